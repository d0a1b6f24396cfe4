/*
 * Runs a progress display for a loop on the user-interface thread. The static CreateProgressBar
 * passes to the installed class descriptor, whose factory makes the object before CreateParts and
 * InitValue ready it for the loop. After that DoStep drives the work: it moves the position by one
 * through SetPosition, which times the steps, may open the hidden window, repaints it and mirrors
 * the value on the launcher entry, and it answers with the cancel state. A class must be installed
 * with SetProgressBarClass before the first controller is made.
 */
#include "uProgressBarVx.h"

#include "SysUtilsVx.h"
#include "Win7TaskBarProgressUnit.h"
#include "core/Seam.h"
#include "dbUtilsVx.h"
#include "uExceptionHandlerVx.h"

#include <cmath>
#include <utility>

namespace {

struct ProgressBarClassSlot : Seam<const TProgressBarVxClass*, ProgressBarClassSlot> { };

// The record copier's progress: a controller of ProgressBarClass behind the copier's interface.
class TDumpProgressVx : public IDumpProgress {
public:
    explicit TDumpProgressVx(std::unique_ptr<TProgressBarVx> bar) : m_bar(std::move(bar)) { }
    bool DoStep() override { return m_bar->DoStep(); }

private:
    std::unique_ptr<TProgressBarVx> m_bar;
};

// The class to create must be set: the failure names this unit and its line.
void RequireProgressBarClass()
{
    if (!ProgressBarClassSlot::current())
        throw EAssertionFailed(
            QStringLiteral("ProgressBarClass is not set"), QStringLiteral("uProgressBarVx"), 163);
}

} // namespace

void InstallDumpProgress()
{
    // The factory reads the installed class when a copy starts, not here, so the two may be set in
    // either order. With tsNull the window stays hidden until the timing in SetPosition opens it.
    SetDumpProgressFactory([](int max, const QString& label, const QString& caption, bool showStorno) {
        return std::unique_ptr<IDumpProgress>(std::make_unique<TDumpProgressVx>(
            TProgressBarVx::CreateProgressBar(max, label, caption, showStorno, -1, -1, tsNull)));
    });
}

const TProgressBarVxClass* ProgressBarClass()
{
    return ProgressBarClassSlot::current();
}

const TProgressBarVxClass* SetProgressBarClass(const TProgressBarVxClass* barClass)
{
    return ProgressBarClassSlot::install(barClass);
}

// ---- The class ----

std::unique_ptr<TProgressBarVx> TProgressBarVxClass::CreateProgressBar(int AMax, const QString& AgbLabel,
    const QString& AFormCaption, bool AShowStorno, int ATop, int ALeft, TTristavovy AZobrazitForm) const
{
    RequireProgressBarClass();
    // The check looks at the installed class, not at the descriptor it is called on: the base's
    // own descriptor is refused there, so an application has to install a descendant.
    AbAssert(ProgressBarClassSlot::current() != &ProgressBarClassOf<TProgressBarVx>(),
        QStringLiteral("Nahraď TProgressBarVx proměnnou ProgressBarClass"));
    std::unique_ptr<TProgressBarVx> bar = m_factory();
    // Runs after construction because GetEmbedParams is virtual: called from the base constructor,
    // it would reach the base version and no descendant could embed its window.
    bar->CreateParts();
    bar->InitValue(AMax, AgbLabel, AFormCaption, AShowStorno, ATop, ALeft, AZobrazitForm);
    return bar;
}

// ---- The controller ----

std::unique_ptr<TProgressBarVx> TProgressBarVx::CreateProgressBar(int AMax, const QString& AgbLabel,
    const QString& AFormCaption, bool AShowStorno, int ATop, int ALeft, TTristavovy AZobrazitForm)
{
    RequireProgressBarClass();
    return ProgressBarClassSlot::current()->CreateProgressBar(
        AMax, AgbLabel, AFormCaption, AShowStorno, ATop, ALeft, AZobrazitForm);
}

TProgressBarVx::TProgressBarVx() = default;

TProgressBarVx::~TProgressBarVx()
{
    if (FWin7TaskProgressBar)
        FWin7TaskProgressBar->SetVisible(false);
    FWin7TaskProgressBar.reset();
    // An embedded window also has an owner that may destroy it first. The QPointer is then null
    // and the delete does nothing.
    delete FProgressBarForm.data();
}

void TProgressBarVx::GetEmbedParams(TEmbedParams& Params)
{
    Params.Owner = nullptr;
}

void TProgressBarVx::CreateParts()
{
    // The launcher's bar stays hidden until the window opens: a short loop shows none.
    FWin7TaskProgressBar = std::make_unique<TWin7TaskProgressBar>(TFormVx::MainForm());
    TEmbedParams params;
    GetEmbedParams(params);
    if (params.Owner) {
        FProgressBarForm
            = TfProgressBarFormVx::CreateProgressBarEmbedeed(params.Owner, params.Parent, params.Align);
        FProgressBarForm->SetTypProcessMessages(tpmProcessMessagesApl);
        FProgressBarForm->BtnStornoAlignRight();
    } else {
        FProgressBarForm = new TfProgressBarFormVx(nullptr);
    }
}

void TProgressBarVx::InitValue(int AMax, const QString& AgbLabel, const QString& AFormCaption,
    bool AShowStorno, int ATop, int ALeft, TTristavovy AZobrazitForm)
{
    CheckMainThread();
    FPrvniKrokZmeren = false;
    CasPrvnihoKroku = 0;
    PozicePrvnihoKroku = 0;
    FTaskBarShown = false;
    FZobrazitForm = AZobrazitForm;
    // Precedes the window's InitValue, which may show the window at once when tsTrue is given; it
    // then opens with the new maximum.
    SetMax(AMax);
    FProgressBarForm->InitValue(AgbLabel, AFormCaption, ATop, ALeft, AZobrazitForm == tsTrue, AShowStorno);
    FSpusten = true;
}

bool TProgressBarVx::DoStep()
{
    // Position drops any fraction, so a bar standing at 2.7 reads as 2 and goes to 3.
    SetPosition(Position() + 1);
    return !Storno();
}

void TProgressBarVx::Show()
{
    if (FProgressBarForm->isVisible())
        return;
    FProgressBarForm->ShowNoActive();
    FProgressBarForm->CheckRepaint(true);
}

bool TProgressBarVx::Visible() const
{
    return FProgressBarForm->isVisible();
}

int TProgressBarVx::Max() const
{
    return int(std::trunc(FProgressBarForm->Max()));
}

void TProgressBarVx::SetMax(int AValue)
{
    FProgressBarForm->SetMax(AValue);
}

int TProgressBarVx::Position() const
{
    return int(std::trunc(FProgressBarForm->BarPosition()));
}

void TProgressBarVx::SetPosition(int AValue)
{
    CheckMainThread();
    // Going back to 0 starts a new measurement; the next positive position becomes the first step
    // again.
    if (AValue == 0) {
        FPrvniKrokZmeren = false;
        CasPrvnihoKroku = 0;
        PozicePrvnihoKroku = 0;
    }
    // Lazy show: the first step is timed, a later one estimates the whole loop.
    if (AValue > 0) {
        if (!FPrvniKrokZmeren) {
            CasPrvnihoKroku = GetTickCountVx();
            PozicePrvnihoKroku = AValue;
            FPrvniKrokZmeren = true;
        } else if (AValue > PozicePrvnihoKroku && FZobrazitForm == tsNull && !FProgressBarForm->isVisible()) {
            // Example: from 0xFFFFFF00 to 0x00000100 the unsigned difference is 0x200, that is 512
            // ms.
            const quint32 elapsed = GetTickCountVx() - CasPrvnihoKroku; // right across one wrap
            // The condition above keeps the divisor at 1 or more, and qint64 keeps the subtraction
            // from overflowing.
            const double perStep = double(elapsed) / double(qint64(AValue) - PozicePrvnihoKroku);
            // Example: first step at position 1, position 2 reached 300 ms later. A maximum of 10
            // gives 3000 and opens the window; a maximum of 5 gives 1500 and leaves it hidden
            // until a later step estimates more. A maximum of 0 never opens it.
            if (double(Max()) * perStep >= 2000.0)
                Show();
        }
    }
    FProgressBarForm->SetBarPosition(AValue);
    if (!FProgressBarForm->isVisible())
        return;
    FProgressBarForm->CheckRepaint(false);
    // The repaint can run the message pump, and events handled there may close or destroy the
    // window, so everything is tested again before the launcher entry is touched.
    if (!FProgressBarForm || !FProgressBarForm->isVisible() || !FWin7TaskProgressBar)
        return;
    if (!FTaskBarShown) {
        // Value and maximum first, so that the bar never appears with a stale value.
        FTaskBarShown = true;
        FWin7TaskProgressBar->SetProgress(AValue);
        FWin7TaskProgressBar->SetMax(Max());
        FWin7TaskProgressBar->SetVisible(true);
    }
    FWin7TaskProgressBar->SetProgress(AValue);
}

bool TProgressBarVx::Storno() const
{
    if (FProgressBarForm && FProgressBarForm->Storno())
        return true;
    // An ending application counts as a cancel, so a loop that obeys DoStep stops even when the
    // window has no Cancel row.
    const ApplicationObject* app = ApplicationObject::instance();
    return app && app->terminated();
}

void TProgressBarVx::SetLabelText(const QString& AValue)
{
    FProgressBarForm->SetLabelText(AValue);
}

void TProgressBarVx::SetShowStorno(bool AValue)
{
    FProgressBarForm->SetShowStorno(AValue);
}
