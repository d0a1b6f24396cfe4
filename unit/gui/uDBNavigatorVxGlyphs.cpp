// The navigator's glyphs for Insert, Edit, Delete, Post, Cancel and Refresh, drawn as paths on a
// 16-unit grid, so that they stay crisp at any scale; the disabled look is the same shape in grey.
#include "uDBNavigatorVx.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

class TNavGlyphEngine : public QIconEngine {
public:
    explicit TNavGlyphEngine(TNavigateBtn AButton) : FButton(AButton) { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const bool disabled = mode == QIcon::Disabled;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        Draw(*painter, disabled);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels: the glyph is drawn for them, not scaled up from 16 pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        p.end();
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QIconEngine* clone() const override { return new TNavGlyphEngine(FButton); }
    QString key() const override { return QStringLiteral("TNavGlyphEngine"); }

private:
    static QColor Ink(const QColor& c, bool disabled) { return disabled ? QColor(0xA0, 0xA0, 0xA0) : c; }

    // A shape filled in its colour with a darker outline of one unit.
    static void Fill(QPainter& p, const QPainterPath& path, const QColor& c, bool disabled)
    {
        const QColor fill = Ink(c, disabled);
        p.setPen(QPen(fill.darker(150), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(fill);
        p.drawPath(path);
    }

    void Draw(QPainter& p, bool disabled) const
    {
        switch (FButton) {
        case nbInsert: { // a green plus
            QPainterPath plus;
            plus.addRect(6.5, 2.5, 3, 11);
            plus.addRect(2.5, 6.5, 11, 3);
            Fill(p, plus.simplified(), QColor(0x2E, 0x9E, 0x3C), disabled);
            break;
        }
        case nbEdit: { // a pencil from the upper right to its point at the lower left
            QPainterPath shaft;
            shaft.moveTo(11.0, 2.0);
            shaft.lineTo(14.0, 5.0);
            shaft.lineTo(6.0, 13.0);
            shaft.lineTo(3.0, 10.0);
            shaft.closeSubpath();
            Fill(p, shaft, QColor(0xE8, 0xA3, 0x17), disabled);
            QPainterPath tip;
            tip.moveTo(3.0, 10.0);
            tip.lineTo(6.0, 13.0);
            tip.lineTo(2.0, 14.0);
            tip.closeSubpath();
            Fill(p, tip, QColor(0x50, 0x50, 0x50), disabled);
            break;
        }
        case nbDelete: { // a red minus
            QPainterPath minus;
            minus.addRect(2.5, 6.5, 11, 3);
            Fill(p, minus, QColor(0xD0, 0x30, 0x30), disabled);
            break;
        }
        case nbPost: { // a green tick
            p.setPen(QPen(
                Ink(QColor(0x2E, 0x9E, 0x3C), disabled), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            QPainterPath tick;
            tick.moveTo(2.5, 8.5);
            tick.lineTo(6.5, 12.5);
            tick.lineTo(13.5, 3.5);
            p.drawPath(tick);
            break;
        }
        case nbCancel: { // a red cross
            p.setPen(QPen(Ink(QColor(0xD0, 0x30, 0x30), disabled), 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        }
        case nbRefresh: { // a blue circular arrow
            const QColor c = Ink(QColor(0x1F, 0x6F, 0xC5), disabled);
            p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::FlatCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(3.0, 3.0, 10.0, 10.0), 100 * 16, 280 * 16);
            QPainterPath head;
            head.moveTo(7.0, 0.8);
            head.lineTo(11.2, 3.3);
            head.lineTo(7.0, 5.8);
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(head);
            break;
        }
        default: break;
        }
    }

    TNavigateBtn FButton;
};

} // namespace

QIcon NavigatorGlyph(TNavigateBtn AButton)
{
    switch (AButton) {
    case nbInsert:
    case nbEdit:
    case nbDelete:
    case nbPost:
    case nbCancel:
    case nbRefresh: return QIcon(new TNavGlyphEngine(AButton));
    default: return {}; // the moving buttons show their caption alone
    }
}
