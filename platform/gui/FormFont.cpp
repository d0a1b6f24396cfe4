/*
 * Finds the font family on the first call and returns that same name on every later one.
 */
#include "FormFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

QString FormFontFamily()
{
    static const QString family = [] {
        const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        if (QFile::exists(tahoma)) {
            const int id = QFontDatabase::addApplicationFont(tahoma);
            // A file that fails to load has id -1 and no families, which leads to the fallback.
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}
