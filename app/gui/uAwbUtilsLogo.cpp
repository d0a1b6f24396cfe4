/*
 * Decodes a logo file's bytes through the report picture reader and tells the user when no picture
 * comes out.
 */
#include "uAwbUtilsLogo.h"

#include "AppUtilsVx.h"
#include "report/ReportPictures.h"

bool LogoFileLoads(const QString& fileName, const QByteArray& bytes)
{
    ReportPictureBudget budget(fileName);
    if (!ReadReportPicture(QString(), bytes, QString(), budget).isNull())
        return true;
    ShowMessageBox(QStringLiteral("Unsupported bitmap format.\r\n") + fileName, MB_ICONHAND);
    return false;
}
