// Where a form opens: the remembered position, size and window state in the library
// settings file, the centring over the previously active form, the correction that keeps a
// form on its monitor, and the fade overlay requests to the main form.

#include "uFormVx.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "core/IniFile.h"
#include "uScreenFitVx.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

const QString kFormPosition = QStringLiteral("FormPosition");

// The work area of the monitor that holds the rectangle (the primary one when none does).
QRect WorkAreaFor(const QRect& r)
{
    QScreen* s = QGuiApplication::screenAt(r.center());
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

int WindowStateValue(Qt::WindowStates st)
{
    if (st & Qt::WindowMinimized)
        return 1;
    if (st & Qt::WindowMaximized)
        return 2;
    return 0;
}

} // namespace

void TFormVx::PrepareCentring()
{
    auto* prev = qobject_cast<TFormVx*>(FBylAktivniForm.data());
    if ((FPosition == poDefaultPosOnly || FPosition == poMainFormCenter) && prev && prev != this
        && !prev->ExcludeFromCentring()) {
        FPosition = poDefaultPosOnly;
        FCentrovatPoziciFormulare = true;
        const QRect b = prev->frameGeometry();
        FScreenActiveFormLeft = b.left();
        FScreenActiveFormTop = b.top();
        FScreenActiveFormWidth = b.width();
        FScreenActiveFormHeight = b.height();
        return;
    }
    if (FPosition == poDefaultPosOnly)
        FPosition = poMainFormCenter;
    FCentrovatPoziciFormulare = false;
    FScreenActiveFormLeft = FScreenActiveFormTop = FScreenActiveFormWidth = FScreenActiveFormHeight = 0;
}

TPersistFlags TFormVx::GetPersistFlags()
{
    return (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) ? TPersistFlags(pfSize)
                                                                         : TPersistFlags();
}

void TFormVx::GetDefaultSize(TFormDefaultSize& ADefaultSize)
{
    ADefaultSize = TFormDefaultSize{};
}

void TFormVx::LoadFormPosition()
{
    bool posLoaded = false, sizeLoaded = false, maxLoaded = false;
    if (GetPersistFlags())
        ReadFormPosition(posLoaded, sizeLoaded, maxLoaded);

    if (!sizeLoaded) {
        TFormDefaultSize ds;
        GetDefaultSize(ds);
        if (ds.Width > 0 || ds.Height >= 1) {
            int w = ds.Width > 0 ? ds.Width : width();
            int h = ds.Height > 0 ? ds.Height : height();
            if (ds.ScaleByDPI) {
                w = ScaleValue(w);
                h = ScaleValue(h);
            }
            resize(w, h);
        }
        if (ds.HeightRule == 1 && FBylAktivniForm && FBylAktivniForm->height() < height())
            resize(width(), FBylAktivniForm->height());
    }

    if (!posLoaded && isWindow()) {
        if (FCentrovatPoziciFormulare && FPosition == poDefaultPosOnly) {
            CentrovatFormular(
                FScreenActiveFormLeft, FScreenActiveFormTop, FScreenActiveFormWidth, FScreenActiveFormHeight);
        } else {
            // The designed placement.
            QRect anchor;
            if (FPosition == poScreenCenter || FPosition == poDesktopCenter) {
                if (QScreen* s = QGuiApplication::primaryScreen())
                    anchor = s->geometry();
            } else if (FPosition == poMainFormCenter && MainForm() && MainForm() != this) {
                anchor = MainForm()->frameGeometry();
            } else if (FPosition == poOwnerFormCenter && parentWidget()) {
                anchor = parentWidget()->window()->frameGeometry();
            }
            if (anchor.isValid())
                CentrovatFormular(anchor.left(), anchor.top(), anchor.width(), anchor.height());
        }
    }
    // Maximised once on screen, so that the window system keeps the loaded bounds as the
    // restore bounds.
    FMaximizeOnShow = maxLoaded;
}

bool TFormVx::ReadFormPosition(bool& posLoaded, bool& sizeLoaded, bool& maxLoaded)
{
    if (IniAppLocFile.isEmpty())
        return false;
    try {
        IniFile ini(IniAppLocFile);
        const QString section = GetIniSectionName(kFormPosition);
        if (ini.sectionExists(section)) {
            const TPersistFlags flags = GetPersistFlags();
            QRect b = geometry();
            if ((flags & pfSize) && ini.readInteger(section, QStringLiteral("height"), -1) >= 0) {
                b.setHeight(ini.readInteger(section, QStringLiteral("height"), height()));
                b.setWidth(ini.readInteger(section, QStringLiteral("width"), width()));
                sizeLoaded = true;
            }
            // A form stored above the primary screen (negative top) is not restored.
            if ((flags & pfPosition) && ini.readInteger(section, QStringLiteral("top"), -1) >= 0) {
                b.moveTo(ini.readInteger(section, QStringLiteral("left"), x()),
                    ini.readInteger(section, QStringLiteral("top"), y()));
                posLoaded = true;
            }
            if (posLoaded || sizeLoaded) {
                // Set before maximising, so that they become the restore bounds.
                move(b.topLeft());
                resize(b.size());
            }
            if (ini.readInteger(section, QStringLiteral("WindowState"), WindowStateValue(windowState())) == 2
                && HasMaximizeButton())
                maxLoaded = true;
        }
    } catch (const std::exception&) {
    }
    FFormPositionSizeChange = false;
    FFormWindowStateChange = false;
    return posLoaded || sizeLoaded || maxLoaded;
}

void TFormVx::SaveFormPosition()
{
    const TPersistFlags flags = GetPersistFlags();
    if (IsEmbedded() || !flags || IniAppLocFile.isEmpty())
        return;
    if (!FFormPositionSizeChange && !FFormWindowStateChange)
        return;
    try {
        IniFile ini(IniAppLocFile);
        const QString section = GetIniSectionName(kFormPosition);
        // Saved for a maximise of the window system, which has already happened: the state and
        // the bounds the form had before it.
        const Qt::WindowStates st = FStateBeforeMaximize.value_or(windowState());
        const QRect bounds
            = FStateBeforeMaximize && FNormalBounds.isValid() ? FNormalBounds : QRect(pos(), size());
        if (FFormPositionSizeChange
            && !(st & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            if (flags & pfPosition) {
                ini.writeInteger(section, QStringLiteral("top"), bounds.top());
                ini.writeInteger(section, QStringLiteral("left"), bounds.left());
            }
            if (flags & pfSize) {
                ini.writeInteger(section, QStringLiteral("height"), bounds.height());
                ini.writeInteger(section, QStringLiteral("width"), bounds.width());
            }
        }
        if (FFormWindowStateChange)
            ini.writeInteger(section, QStringLiteral("WindowState"), WindowStateValue(st));
    } catch (...) {
        // A settings file that cannot be written costs only the remembered place.
    }
}

void TFormVx::NoteNormalBounds()
{
    // The window system may move and size a window it maximises before it tells the new state:
    // the bounds are taken once the window system's events of the moment have been handled, in
    // the normal state, and a frame as large as the work area is not taken for them.
    if (!isWindow() || FNormalBoundsPending)
        return;
    FNormalBoundsPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FNormalBoundsPending = false;
            const QRect frame = frameGeometry();
            if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
                && frame.size() != WorkAreaFor(frame).size())
                FNormalBounds = QRect(pos(), size());
        },
        Qt::QueuedConnection);
}

void TFormVx::CentrovatFormular(int AL, int AT, int AW, int AH)
{
    // A form that nobody sized takes its layout's size now, as showing would do afterwards:
    // the centring needs the size the form opens with.
    if (isWindow() && !testAttribute(Qt::WA_Resized))
        adjustSize();
    const QSize size = frameGeometry().size();
    int left = AL + (AW - size.width()) / 2;
    int top = AT + (AH - size.height()) / 2;
    const QRect wa = WorkAreaFor(QRect(QPoint(left, top), size));
    if (wa.isValid()) {
        const int waRight = wa.left() + wa.width();
        const int waBottom = wa.top() + wa.height();
        if (wa.width() >= size.width() && left + size.width() > waRight) {
            const int moved = left - (left + size.width() - waRight);
            if (moved >= wa.left())
                left = moved;
        }
        if (wa.height() >= size.height() && top + size.height() > waBottom) {
            const int moved = top - (top + size.height() - waBottom);
            if (moved >= wa.top())
                top = moved;
        }
    }
    move(left, top);
}

void TFormVx::KeepOnMonitor()
{
    if (IsEmbedded() || !isWindow()
        || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect wa = WorkAreaFor(frameGeometry());
    if (!wa.isValid())
        return;
    const bool posChange = FFormPositionSizeChange, stateChange = FFormWindowStateChange;
    int left = x(), top = y();
    const int waRight = wa.left() + wa.width();
    const int waBottom = wa.top() + wa.height();
    if (left < wa.left())
        left = wa.left();
    if (left + 20 > waRight)
        left = wa.left();
    if (top + 20 > waBottom)
        top = wa.top();
    if (top < wa.top())
        top = wa.top();
    // The bounds include the window system's frame: the client area is what is left of the work area.
    const QSize extra = WindowFrameExtra(this);
    const int w = qMin(width(), wa.width() - extra.width());
    const int h = qMin(height(), wa.height() - extra.height());
    if (QPoint(left, top) != pos())
        move(left, top);
    if (QSize(w, h) != size()) {
        if (minimumSize() == maximumSize()) // a fixed border: its content scrolls or is cut
            setFixedSize(w, h);
        else
            resize(w, h);
    }
    FFormPositionSizeChange = posChange;
    FFormWindowStateChange = stateChange;
}

void TFormVx::RequestFadeForm()
{
    if (FFadeFormZobrazen || !VisibleFadeBackground() || TApplicationVx::VypnoutDoubleBuffered())
        return;
    QWidget* main = MainForm();
    if (!main || main == this || !main->isVisible())
        return;
    if (auto* mf = qobject_cast<TFormVx*>(main))
        mf->FadeFormMessage(WM_FADEFORM_SHOW, this);
    FFadeFormZobrazen = true;
}

void TFormVx::ReleaseFadeForm()
{
    if (!FFadeFormZobrazen)
        return;
    FFadeFormZobrazen = false;
    if (auto* mf = qobject_cast<TFormVx*>(MainForm()))
        mf->FadeFormMessage(WM_FADEFORM_HIDE, this);
}
