#pragma once
// The progress window of TProgressBarVx: a header line, a smooth progress bar with its
// percentage and an optional Cancel ("Storno") row. While a loop runs on the user-interface
// thread the window keeps itself painted through a restricted message pump (at most every
// 50 ms) that lets the user press Cancel but not work in other windows. It can also live
// inside a panel of another form (embedded).

#include "StylesVx.h"
#include "uFormVx.h"
#include <QString>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;

// ---- The tick count ----
// Milliseconds of a monotonic clock as a 32-bit count that wraps like the platform's tick
// count; differences taken in 32 bits stay right across one wrap.
quint32 GetTickCountVx();
// Replaces the tick source (tests run a fake clock); an empty provider restores the system
// clock. Returns the previous provider.
using TickCountProvider = std::function<quint32()>;
TickCountProvider SetTickCountProvider(TickCountProvider provider);

// How the window keeps itself painted.
enum TTypProcessMessages {
    tpmNic, // not at all
    tpmProcessMessagesWnd, // the restricted pump
    tpmProcessMessagesApl, // the full event processing (embedded windows)
};

// Where an embedded window sits in its parent.
enum TAlignVx { alNoneVx, alTopVx, alBottomVx, alClientVx };

// The smooth bar: a background, a fill in a gradient and the percentage "%.0f%%" in bold.
class TSmoothProgressVx : public QWidget {
    Q_OBJECT
public:
    explicit TSmoothProgressVx(QWidget* parent = nullptr);

    double Max() const { return FMax; }
    void SetMax(double v);
    double Position() const { return FPosition; }
    void SetPosition(double v);
    // The percentage text as painted ("0%" for an empty maximum).
    QString PercentText() const;
    TProgressColorsVx& Colors() { return FColors; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double FMax = 100.0;
    double FPosition = 0.0;
    TProgressColorsVx FColors;
};

class TfProgressBarFormVx : public TFormVx {
    Q_OBJECT
public:
    explicit TfProgressBarFormVx(QWidget* AOwner = nullptr);
    ~TfProgressBarFormVx() override;

    // A window owned by AOwner that lives inside AParent (no border, aligned, Cancel shown).
    static TfProgressBarFormVx* CreateProgressBarEmbedeed(QWidget* AOwner, QWidget* AParent, TAlignVx Align);

    // Starts a new loop: Cancel cleared, position 0, header and caption (empty caption:
    // "Čekejte prosím"), the designed place ALeft, ATop when ATop > -1, the Cancel row, and
    // shown without activation when AShow.
    void InitValue(const QString& AgbLabel, const QString& AFormCaption, int ATop, int ALeft, bool AShow,
        bool AShowStorno);
    // One step of FStep.
    void Step();
    // Repaints (and runs the pump) unless within 50 ms of the last repaint; Forced ignores that.
    void CheckRepaint(bool ForcedRepaint);
    // Puts the Cancel row to the right of the bar.
    void BtnStornoAlignRight();

    // The header: empty hides it; a text without "Probíhá" gets "Probíhá: " in front.
    void SetLabelText(const QString& AText);
    QString LabelText() const;
    void SetShowStorno(bool AValue);
    bool ShowStorno() const { return FShowStorno; }
    bool Storno() const { return FStorno; }
    double Max() const { return ProgressBar->Max(); }
    // A different maximum resets the position to 0.
    void SetMax(double AValue);
    double BarPosition() const { return ProgressBar->Position(); }
    void SetBarPosition(double AValue);
    double StepSize() const { return FStep; }
    void SetStepSize(double AValue) { FStep = AValue; }
    TTypProcessMessages TypProcessMessages() const { return FTypProcessMessages; }
    void SetTypProcessMessages(TTypProcessMessages v) { FTypProcessMessages = v; }
    // Recomputes the height from the designed one and the visible rows.
    void UpdateHeight();

    bool ExcludeFromCentring() override { return true; }
    bool IsEmbedded() override { return FEmbedded; }

    // The designed parts (read by tests and the controller).
    QWidget* panelHeader = nullptr;
    QLabel* labelHeader = nullptr;
    QWidget* panelProgressBar = nullptr;
    TSmoothProgressVx* ProgressBar = nullptr;
    QWidget* panelBtnCancel = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void btnCancelClick();
    void ProcessMessages();
    void RunRestrictedPump();

    double FStep = 1.0;
    bool FStorno = false;
    quint32 FLastRefresh = 0;
    bool FRefreshed = false; // FLastRefresh holds a repaint's time
    TTypProcessMessages FTypProcessMessages = tpmProcessMessagesWnd;
    int FOriginHeight = 86;
    bool FShowStorno = false;
    bool FStornoRight = false; // the Cancel row sits right of the bar
    bool FEmbedded = false;
    QBoxLayout* FMainLayout = nullptr;
    QBoxLayout* FBarRowLayout = nullptr;
};
