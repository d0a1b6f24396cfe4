#pragma once
// The wait window: a small borderless window telling the user that something runs (an
// asynchronous database fetch), with an optional spinning indicator. It shows without taking
// the focus; the caller's waiting loop keeps it painted with ProcessMessagesWnd, steps the
// indicator and reads Abort (Esc typed into the window). The caller frees the window.
//
// The restricted pump lets the wait window have every event; other windows still repaint,
// see the mouse move and run their timers, but get no clicks, keys or close requests (a left
// click whose point lies inside the wait window's rectangle excepted). A quit request ends
// the application.

#include "uFormVx.h"
#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

class QFrame;
class QLabel;

// The circular progress indicator: Max segments on a ring, the one at Position in the active
// colour, the rest in the inactive colour. It does not animate by itself.
class TAdvCircularProgressVx : public QWidget {
    Q_OBJECT
public:
    explicit TAdvCircularProgressVx(QWidget* parent = nullptr);

    int Max() const { return FMax; }
    void SetMax(int v);
    int Position() const { return FPosition; }
    void SetPosition(int v);
    QColor ActiveSegmentColor = QColor(0x9F, 0x9F, 0xFF); // the platform colour 16752543
    QColor InactiveSegmentColor = QColor(0xC0, 0xC0, 0xC0); // silver

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int FMax = 10;
    int FPosition = 0;
};

class TfFormInfo : public TFormVx {
    Q_OBJECT
public:
    explicit TfFormInfo(QWidget* AOwner = nullptr);
    ~TfFormInfo() override;

    // A new wait window owned by the application, shown without activation, the indicator
    // panel shown when asked.
    static std::unique_ptr<TfFormInfo> CreateFormInfo(const QString& AText, bool AShowProgress);
    // Appends a line to the first open wait window (nothing when none is open).
    static void ShowInfo(const QString& AInfoText);
    // The first open wait window, or nullptr.
    static TfFormInfo* GetForm();

    // Shows AInfoText under two empty lines, grows the window to the text and shows a hidden
    // window when AVisible.
    void Info(const QString& AInfoText, bool AVisible);
    // Advances the indicator, wrapping at its maximum; without a visible indicator it only
    // reports through AbAssert.
    void Step();
    // Runs the restricted pump until nothing more is waiting.
    void ProcessMessagesWnd();

    QString InfoText() const { return FInfoText; }
    bool Abort() const { return FAbort; }
    void SetAbort(bool v) { FAbort = v; }

    bool IsStayOnTop() override { return false; }
    bool VisibleFadeBackground() override { return false; }
    bool ExcludeFromCentring() override { return false; }

    // The designed parts.
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* panelProgress = nullptr;
    TAdvCircularProgressVx* AdvCircularProgress1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SizeToText();
    void CenterOverMainForm();

    QString FInfoText;
    bool FAbort = false;
};
