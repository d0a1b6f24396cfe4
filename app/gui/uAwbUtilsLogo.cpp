// The visual half of the document unit: checking a logo picture needs the image readers and,
// on failure, a message box, so it links with the widgets.
#include "uAwbUtils.h"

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
