#pragma once
// The progress shown on the program's task-bar / launcher entry. On this desktop it is the
// launcher-entry D-Bus signal (interface "com.canonical.Unity.LauncherEntry", signal
// "Update" with the properties "progress" 0..1 and "progress-visible"), sent on the session
// bus. Without a session bus the object does nothing.

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

enum TTaskBarProgressStyle { tbpsNone, tbpsIndeterminate, tbpsNormal, tbpsError, tbpsPaused };

class TWin7TaskProgressBar {
public:
    // AHandle: the window the progress belongs to (the main form); may be null, the launcher
    // entry belongs to the whole program.
    explicit TWin7TaskProgressBar(QWidget* AHandle);
    ~TWin7TaskProgressBar();
    TWin7TaskProgressBar(const TWin7TaskProgressBar&) = delete;
    TWin7TaskProgressBar& operator=(const TWin7TaskProgressBar&) = delete;

    int Max() const { return glMax; }
    void SetMax(int AValue);
    int Min() const { return glMin; }
    void SetMin(quint8 AValue) { glMin = AValue; }
    int Progress() const { return glValue; }
    void SetProgress(int AValue);
    bool Marquee() const { return glMarquee; }
    void SetMarquee(bool AValue);
    TTaskBarProgressStyle Style() const { return glStyle; }
    void SetStyle(TTaskBarProgressStyle AValue);
    bool Visible() const { return glVisible; }
    void SetVisible(bool AValue);
    // Whether the launcher entry is reachable (a session bus was there at creation).
    bool Available() const { return glTaskBarInterface; }

    // The program's launcher entry: "application://<desktop file>" and the object path the
    // signal is sent from.
    static QString LauncherAppUri();
    static QString LauncherObjectPath();
    static QString LauncherInterface() { return QStringLiteral("com.canonical.Unity.LauncherEntry"); }

private:
    // The platform's task-bar state codes: none 0, indeterminate 1, normal 2, error 4, paused 8.
    void SetProgressState(int AState);
    void SetProgressValue(int AValue, int AMax);
    void SendUpdate(const QVariantMap& AProperties);

    QPointer<QWidget> glHandle;
    quint8 glMin = 0;
    int glMax = 100;
    int glValue = 10;
    TTaskBarProgressStyle glStyle = tbpsNone;
    bool glVisible = false;
    bool glMarquee = false;
    bool glTaskBarInterface = false;
};
