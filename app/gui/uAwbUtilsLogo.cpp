// The visual half of the document unit: checking a logo picture needs the image readers and,
// on failure, a message box, so it links with the widgets.
#include "uAwbUtils.h"

#include "AppUtilsVx.h"
#include <QImageReader>

bool LogoFileLoads(const QString& fileName)
{
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    if (!reader.read().isNull())
        return true;
    ShowMessageBox(QStringLiteral("Unsupported bitmap format.\r\n") + fileName, MB_ICONHAND);
    return false;
}
