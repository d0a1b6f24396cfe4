#pragma once
// A bitmap turned into an icon, with one colour as the transparent one.

#include "GraphicsVx.h"
#include <QIcon>
#include <QPixmap>

// A new icon made from the bitmap, MaskColor transparent; a null bitmap raises Exception.
QIcon BitmapToIcon(const QPixmap& Bitmap, TColor MaskColor);
