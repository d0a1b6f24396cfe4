// Screen settings, scaling, key state, focus and form lookup.
#include "AppUtilsVx.h"

#include "gui/KeyState.h"
#include "uFormVx.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {
// These defaults apply until a setter or LoadFromIni replaces them.
struct ScreenSettings {
    int userDPI = 96;
    TFontQualityVx fontQuality = fqDefault;
    int fontSizeGridSezn = 0;
    int fontSizeGridDokl = 0;
    bool fontSizesStored = false;
};

// The one instance behind the static members of TScreenVx, built at its first use, so no start-up
// order matters.
ScreenSettings& settings()
{
    static ScreenSettings s;
    return s;
}

QScreen* monitorOf(QScreen* monitor)
{
    if (monitor)
        return monitor;
    if (QWidget* main = TFormVx::MainForm())
        return main->screen();
    return nullptr; // no main form: no monitor to classify
}

// Halves to the even neighbour, whatever the floating-point rounding mode.
int roundHalfEven(double x)
{
    // Taking the floor first makes diff lie from 0 up to 1 for negative values too: -2.5 gives
    // floor -3 and diff 0.5, and as -3 is odd the result is -2.
    const double fl = std::floor(x);
    const double diff = x - fl;
    if (diff < 0.5)
        return int(fl);
    if (diff > 0.5)
        return int(fl) + 1;
    return std::fmod(fl, 2.0) == 0.0 ? int(fl) : int(fl) + 1;
}

} // namespace

// ---- TScreenVx ----

int TScreenVx::UserDPI()
{
    return settings().userDPI;
}
int TScreenVx::SetUserDPI(int dpi)
{
    return std::exchange(settings().userDPI, dpi);
}
TFontQualityVx TScreenVx::FontQuality()
{
    return settings().fontQuality;
}
void TScreenVx::SetFontQuality(TFontQualityVx quality)
{
    settings().fontQuality = quality;
}
int TScreenVx::FontSizeGridSezn()
{
    return settings().fontSizeGridSezn;
}
void TScreenVx::SetFontSizeGridSezn(int size)
{
    settings().fontSizeGridSezn = size;
}
int TScreenVx::FontSizeGridDokl()
{
    return settings().fontSizeGridDokl;
}
void TScreenVx::SetFontSizeGridDokl(int size)
{
    settings().fontSizeGridDokl = size;
}
bool TScreenVx::FontSizesStored()
{
    return settings().fontSizesStored;
}
void TScreenVx::SetFontSizesStored(bool stored)
{
    settings().fontSizesStored = stored;
}

TSirkaMonitoru TScreenVx::SirkaProSirku(int workAreaWidth)
{
    // The limits grow with the user DPI, and the larger one must be tested first. A work area 1920
    // wide is smSirokouhly1700 at 96 DPI, but at 120 DPI the limits are 2125 and 1600, so it is
    // smSirokouhly1280. A width equal to a limit falls into the lower class.
    const int dpi = UserDPI();
    if (workAreaWidth > qRound(1700.0 * dpi / 96))
        return smSirokouhly1700;
    if (workAreaWidth > qRound(1280.0 * dpi / 96))
        return smSirokouhly1280;
    return smNormal;
}

TVyskaMonitoru TScreenVx::VyskaProVysku(int workAreaHeight)
{
    // At 110 DPI the limit is 1173, so a height of 1173 is still vmNormal and 1174 is vmVysoky.
    return workAreaHeight > qRound(1024.0 * UserDPI() / 96) ? vmVysoky : vmNormal;
}

TSirkaMonitoru TScreenVx::SirkaMonitoru(QScreen* monitor)
{
    QScreen* m = monitorOf(monitor);
    // Without a monitor to measure, the normal class is the answer.
    return m ? SirkaProSirku(m->availableGeometry().width()) : smNormal;
}

TVyskaMonitoru TScreenVx::VyskaMonitoru(QScreen* monitor)
{
    QScreen* m = monitorOf(monitor);
    return m ? VyskaProVysku(m->availableGeometry().height()) : vmNormal;
}

// ---- Scaling ----

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits because two int factors can overflow 32 bits. Rounding
    // works on absolute values and the sign is put back at the end: -5 x 1 / 2 gives (5 + 1) / 2 =
    // 3, hence -3.
    const int64_t p = int64_t(a) * b;
    const int64_t ap = std::llabs(p), ac = std::llabs(int64_t(c));
    const int64_t q = (ap + ac / 2) / ac;
    return int(((p < 0) != (c < 0)) ? -q : q);
}

int ScaleToUserDPI(int AValue)
{
    // Rounds halves differently from ScaleValue: at 120 DPI the value 2 scales to 2.5, which
    // becomes 3 here and 2 there.
    return MulDiv(AValue, TScreenVx::UserDPI(), 96);
}

int ScreenPixelsPerInch()
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen 96 stands in, which makes the scale factor 1.
    return s ? qRound(s->logicalDotsPerInchY()) : 96;
}

double ScreenScaleFactor()
{
    return ScreenPixelsPerInch() / 96.0;
}

int ScaleValue(int AValue, bool AScreenPPI, bool AInverse)
{
    const double factor = (AScreenPPI ? ScreenPixelsPerInch() : TScreenVx::UserDPI()) / 96.0;
    // The inverse divides by the same factor, but rounding means a value scaled there and back may
    // not return exactly.
    return roundHalfEven(AInverse ? AValue / factor : AValue * factor);
}

// ---- Key state ----

bool IsShiftDown()
{
    return KeyState::modifiers().testFlag(Qt::ShiftModifier);
}
bool IsCtrlDown()
{
    return KeyState::modifiers().testFlag(Qt::ControlModifier);
}
bool IsAltDown()
{
    return KeyState::modifiers().testFlag(Qt::AltModifier);
}

// ---- Focus, keyboard queue, redraw, form lookup ----

bool TrySetFocus(QWidget* AControl)
{
    try {
        // setFocus on a disabled or hidden control would not give it the focus now, so such cases
        // are reported as false beforehand. True means that the focus was requested.
        if (!AControl || !AControl->isEnabled() || AControl->focusPolicy() == Qt::NoFocus)
            return false;
        QWidget* form = AControl->window();
        if (!form || !form->isVisible() || !AControl->isVisibleTo(form))
            return false;
        AControl->setFocus(Qt::OtherFocusReason);
        return true;
    } catch (...) {
        return false;
    }
}

void FlushKeyboardMessages()
{
    // A null receiver removes the events of that type for all objects, not just for one window.
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride})
        QCoreApplication::removePostedEvents(nullptr, t);
}

void DisableRedraw(QWidget* AHandle)
{
    if (AHandle)
        AHandle->setUpdatesEnabled(false);
}

void EnableRedraw(QWidget* AHandle)
{
    if (!AHandle)
        return;
    // Updates must be enabled before update() is called, since Qt ignores the request while they
    // are off. The loop reaches nested children as well, because findChildren searches
    // recursively.
    AHandle->setUpdatesEnabled(true);
    AHandle->update();
    for (QWidget* child : AHandle->findChildren<QWidget*>())
        child->update();
}

QWidget* FindOpenForm(const char* AClassName, const QString& ACaption, const QString& AName)
{
    // Top-level widgets include hidden ones, and visibility is not tested here, so a hidden form
    // can be returned.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->inherits(AClassName))
            continue;
        if (!ACaption.isEmpty() && w->windowTitle().compare(ACaption, Qt::CaseInsensitive) != 0)
            continue;
        if (!AName.isEmpty() && w->objectName().compare(AName, Qt::CaseInsensitive) != 0)
            continue;
        // The going-away test applies to TFormVx windows; other widgets pass it unchecked.
        if (auto* form = qobject_cast<TFormVx*>(w); form && form->IsGoingAway())
            continue;
        return w;
    }
    return nullptr;
}
