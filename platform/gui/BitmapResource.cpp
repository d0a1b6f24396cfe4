/*
 * Finds named bitmaps among the program's Qt resources; the check and the load both go through the
 * same path search.
 */
#include "BitmapResource.h"

#include <QFile>

QString BitmapResourcePath(const QString& name)
{
    if (name.isEmpty())
        return {};
    // Resource paths are case-sensitive, so "Open" is tried as given, then as "OPEN" and "open",
    // each with .png before .bmp.
    for (const QString& n : {name, name.toUpper(), name.toLower()})
        for (const char* ext : {".png", ".bmp"}) {
            const QString path = QStringLiteral(":/bitmaps/") + n + QLatin1String(ext);
            if (QFile::exists(path))
                return path;
        }
    return {};
}

bool HasBitmapResource(const QString& name)
{
    return !BitmapResourcePath(name).isEmpty();
}

QPixmap LoadBitmapResource(const QString& name)
{
    const QString path = BitmapResourcePath(name);
    QPixmap pm;
    if (path.isEmpty() || !pm.load(path))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    return pm;
}
