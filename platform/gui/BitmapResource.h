#pragma once
// The program's named bitmap resources (Qt resources under ":/bitmaps/", PNG or BMP; names in
// any letter case as on the original platform).

#include "core/Exceptions.h"
#include <QPixmap>
#include <QString>

// A resource that the program does not hold.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EResNotFound"); }
};

// The resource path of a bitmap, or an empty text when the program holds none of that name.
QString BitmapResourcePath(const QString& name);
bool HasBitmapResource(const QString& name);
// Raises EResNotFound ("Resource %s not found") when the program holds no such bitmap.
QPixmap LoadBitmapResource(const QString& name);
