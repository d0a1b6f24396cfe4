/*
 * Draws the check-box and check-mark bitmaps and works out where they go. DrawCheckBoxBitmap and
 * DrawCheckMark16 both end in DrawResBitmap, while the placing functions only compute and draw
 * nothing.
 */
#include "ToolCtrlsVx.h"

#include "gui/BitmapResource.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

TCheckBoxState CheckBoxStateOf(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void DrawResBitmap(QPainter& Canvas, int X, int Y, bool Transparent, const QString& ResName)
{
    QImage img = LoadBitmapResource(ResName).toImage();
    if (Transparent && !img.isNull()) {
        img = img.convertToFormat(QImage::Format_ARGB32);
        // The key is read after the conversion to ARGB32, so it compares directly with the
        // scan-line words; writing 0 makes a pixel fully transparent.
        const QRgb key = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
    }
    Canvas.drawImage(QPoint(X, Y), img);
}

void DrawCheckBoxBitmap(QPainter& Canvas, int X, int Y, TCheckBoxState State)
{
    DrawResBitmap(
        Canvas, X, Y, false, QString::fromLatin1(CheckBoxBitmapNames.at(static_cast<size_t>(State))));
}

void DrawCheckMark16(QPainter& Canvas, int X, int Y)
{
    DrawResBitmap(Canvas, X, Y, true, QStringLiteral("CHECK_16"));
}

QPoint OfficeCheckBoxGlyphPos(
    const QSize& client, TTextLayout ButtonVertAlign, int textHeightGh, bool rightAligned)
{
    int y = 0;
    switch (ButtonVertAlign) {
    case tlTop:
        // A text height of 16 gives 3 / 2 + 4 = 5, and 12 gives -1 / 2 + 4 = 4.
        y = (textHeightGh - 13) / 2 + 4; // truncates toward zero, as the platform's div
        break;
    case tlCenter: y = client.height() / 2 - 6; break;
    case tlBottom: y = client.height() - 13; break;
    }
    // 14 is the glyph's 13 pixels plus one left free: in a width of 100 it covers 86 to 98.
    return QPoint(rightAligned ? client.width() - 14 : 0, y);
}

QSize DefaultCheckBoxSize()
{
    static const QSize size = [] {
        const QString grayed = QString::fromLatin1(CheckBoxBitmapNames[cbGrayed]);
        if (HasBitmapResource(grayed))
            return LoadBitmapResource(grayed).size();
        const QStyle* style = QApplication::style();
        return QSize(
            style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
    }();
    return size;
}

QRect CheckBoxRectInCell(const QRect& cell, Qt::Alignment align)
{
    const QSize def = DefaultCheckBoxSize();
    // A 10 x 20 cell with a 13 x 13 default gives 10 x 13, so the box does not leave the cell.
    const QSize size(qMin(def.width(), cell.width()), qMin(def.height(), cell.height()));
    return QStyle::alignedRect(Qt::LeftToRight, align, size, cell);
}
