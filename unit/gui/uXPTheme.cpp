/*
 * Reads the operating system once, on the first call of either function, and keeps both answers in
 * one static struct; outside Windows its false defaults stand.
 */
#include "uXPTheme.h"

#include <QOperatingSystemVersion>

namespace {

struct ThemeFlags {
    bool themesActive = false;
    bool vistaOrLater = false;
};

const ThemeFlags& Flags()
{
    static const ThemeFlags flags = [] {
        ThemeFlags f;
        const QOperatingSystemVersion os = QOperatingSystemVersion::current();
        if (os.type() == QOperatingSystemVersion::Windows) {
            // Qt draws with the system's visual style wherever it runs on Windows.
            f.themesActive = os >= QOperatingSystemVersion(QOperatingSystemVersion::Windows, 5, 1);
            // Windows XP is 5.1 and Vista 6.0, so XP has themes but is not "Vista or later".
            f.vistaOrLater = os.majorVersion() >= 6;
        }
        return f;
    }();
    return flags;
}

} // namespace

bool ThemesActive()
{
    return Flags().themesActive;
}

bool IsVistaOrLater()
{
    return Flags().vistaOrLater;
}
