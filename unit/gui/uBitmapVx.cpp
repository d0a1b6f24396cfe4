/*
 * Makes an icon from a bitmap, masking out one colour; an invalid mask colour leaves the picture
 * without that mask.
 */
#include "uBitmapVx.h"

#include "core/Exceptions.h"

#include <QBitmap>

QIcon BitmapToIcon(const QPixmap& Bitmap, TColor MaskColor)
{
    if (Bitmap.isNull())
        throw Exception(QStringLiteral("Invalid bitmap"));
    QPixmap image = Bitmap;
    const QColor mask = ColorToQColor(MaskColor);
    if (mask.isValid())
        image.setMask(Bitmap.createMaskFromColor(mask, Qt::MaskInColor));
    return QIcon(image);
}
