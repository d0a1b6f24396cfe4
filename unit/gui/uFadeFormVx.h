#pragma once
// The fade overlay: a translucent black child widget that darkens a form behind a modal
// window or a pop-up input panel. It covers its form, follows the form's size and takes
// mouse presses (a pop-up panel closes on them).

#include <QPointer>
#include <QWidget>
#include <functional>

class TFadeForm : public QWidget {
    Q_OBJECT

public:
    explicit TFadeForm(QWidget* AFormCenter);

    QWidget* FormCenter() const { return FFormCenter; }
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int alpha);

    std::function<void()> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> FFormCenter;
    int FAlphaBlendValue = 0;
};

// Shows a fade overlay over AFormCenter with the alpha AAlphaBlend (0 to 255), named
// "FadeForm" + ANameSuffix (or a generated name when that one is taken or not a valid
// name), without activating it. The caller frees it; it goes with AFormCenter at the latest.
TFadeForm* ShowFadeForm(QWidget* ACaller, QWidget* AFormCenter, int AAlphaBlend, const QString& ANameSuffix);
