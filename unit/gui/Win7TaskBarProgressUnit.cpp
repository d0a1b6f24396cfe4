/*
 * Turns progress settings into "Update" signals for the launcher entry on the session bus. Style
 * changes end in SetProgressState and value changes in SetProgressValue; both build a property map
 * that SendUpdate sends. The bus is tested once, in the constructor; without it those two return
 * early, while the setters still store what they are given. Visibility and marquee both work by
 * changing glStyle, so the last of these calls decides it.
 */
#include "Win7TaskBarProgressUnit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QHash>

namespace {

constexpr int kStateNoProgress = 0;
constexpr int kStateIndeterminate = 1;
constexpr int kStateNormal = 2;
constexpr int kStateError = 4;
constexpr int kStatePaused = 8;

} // namespace

QString TWin7TaskProgressBar::LauncherAppUri()
{
    QString name = QGuiApplication::desktopFileName();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    if (!name.endsWith(QLatin1String(".desktop")))
        name += QLatin1String(".desktop");
    return QStringLiteral("application://") + name;
}

QString TWin7TaskProgressBar::LauncherObjectPath()
{
    // The explicit seed 0 keeps qHash free of the per-process random seed, so the path depends on
    // the URI alone.
    return QStringLiteral("/com/canonical/unity/launcherentry/")
        + QString::number(qHash(LauncherAppUri(), 0));
}

TWin7TaskProgressBar::TWin7TaskProgressBar(QWidget* AHandle) : glHandle(AHandle)
{
    glTaskBarInterface = QDBusConnection::sessionBus().isConnected();
    if (!glTaskBarInterface)
        return;
    SetProgressState(kStateNoProgress);
    glMin = 0;
    glMax = 100;
    glValue = 10;
    // Normal style, but not visible: the entry shows no bar until asked.
    glStyle = tbpsNormal;
    SetVisible(false);
}

TWin7TaskProgressBar::~TWin7TaskProgressBar()
{
    if (glTaskBarInterface)
        SetProgressState(kStateNoProgress);
}

void TWin7TaskProgressBar::SetStyle(TTaskBarProgressStyle AValue)
{
    glStyle = AValue;
    switch (AValue) {
    case tbpsNone: SetProgressState(kStateNoProgress); break;
    case tbpsIndeterminate: SetProgressState(kStateIndeterminate); break;
    case tbpsNormal: SetProgressState(kStateNormal); break;
    case tbpsError: SetProgressState(kStateError); break;
    case tbpsPaused: SetProgressState(kStatePaused); break;
    }
}

void TWin7TaskProgressBar::SetVisible(bool AValue)
{
    glVisible = AValue;
    if (!AValue)
        SetStyle(tbpsNone);
    else if (glStyle != tbpsNormal)
        SetStyle(tbpsNormal);
}

void TWin7TaskProgressBar::SetMarquee(bool AValue)
{
    glMarquee = AValue;
    if (AValue) {
        SetStyle(tbpsIndeterminate);
        return;
    }
    SetStyle(tbpsNone);
    // glMarquee is already false here, so SetProgress sends again. A SetProgress(40) made during
    // the marquee was only stored; with a maximum of 100 it now goes out as 0.4, before the bar is
    // shown.
    if (glVisible) {
        SetProgress(glValue);
        SetStyle(tbpsNormal);
    }
}

void TWin7TaskProgressBar::SetProgress(int AValue)
{
    glValue = AValue;
    if (!glMarquee)
        SetProgressValue(glValue, glMax);
}

void TWin7TaskProgressBar::SetMax(int AValue)
{
    glMax = AValue;
    // The fraction depends on the maximum, so it is sent again: value 10 goes from 0.1 to 0.05
    // when the maximum rises from 100 to 200.
    SetProgress(glValue);
}

void TWin7TaskProgressBar::SetProgressState(int AState)
{
    if (!glTaskBarInterface)
        return;
    // The launcher entry knows only a shown or hidden bar; an error asks for attention.
    QVariantMap props;
    // Indeterminate, normal and paused therefore send the same two values.
    props.insert(QStringLiteral("progress-visible"), AState != kStateNoProgress);
    props.insert(QStringLiteral("urgent"), AState == kStateError);
    SendUpdate(props);
}

void TWin7TaskProgressBar::SetProgressValue(int AValue, int AMax)
{
    if (!glTaskBarInterface)
        return;
    // Kept within 0 to 1: 150 of 100 gives 1.0, a negative value 0.0. A maximum of 0 or less gives
    // 0.0 without dividing.
    const double fraction = AMax > 0 ? qBound(0.0, double(AValue) / double(AMax), 1.0) : 0.0;
    SendUpdate({{QStringLiteral("progress"), fraction}});
}

void TWin7TaskProgressBar::SendUpdate(const QVariantMap& AProperties)
{
    QDBusMessage msg
        = QDBusMessage::createSignal(LauncherObjectPath(), LauncherInterface(), QStringLiteral("Update"));
    msg << LauncherAppUri() << AProperties;
    QDBusConnection::sessionBus().send(msg);
}
