#pragma once
// The data module's office page-control styler, in the Windows XP style: the page controls of
// the main window and of the two document forms wear it. Tabs are light, white at the top
// shading to a warm grey, framed in the XP tab-border grey; the selected tab stands taller,
// joins its white page and carries the orange XP top line, which a tab under the mouse also
// shows. Only the tab bar and the page frame change; everything else is drawn by the
// application's style.

#include <QProxyStyle>

class QTabWidget;

class TOfficePagerStyler : public QProxyStyle {
    Q_OBJECT

public:
    TOfficePagerStyler();

    // The colours of the look.
    static constexpr QRgb TabTopColor = 0xFFFFFFFF;
    static constexpr QRgb TabBottomColor = 0xFFECEBE6;
    static constexpr QRgb BorderColor = 0xFF919B9C;
    static constexpr QRgb PageColor = 0xFFFCFCFE;
    static constexpr QRgb HotLineColor
        = 0xFFFFC83C; // the selected tab's top line, and a tab's under the mouse
    static constexpr QRgb HotEdgeColor = 0xFFE68B2C; // the upper edge of that line

    // Gives a page control the look: its page frame and its tab bar.
    void Apply(QTabWidget& pages);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
};
