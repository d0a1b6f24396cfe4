// Storage of the screen settings in the library settings file.
#include "AppUtilsVx.h"

#include "SysUtilsVx.h"
#include "core/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

namespace {
QString iniPathOr(const QString& iniPath)
{
    return iniPath.isEmpty() ? IniAppLocFile : iniPath;
}

// Section and key names are formatted from the work area's right and bottom edges.
void workAreaEdges(int& R, int& B)
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen both edges stay 0, and the keys become DPI_0_0 and Font_0_0.
    R = B = 0;
    if (!s)
        return;
    const QRect wa = s->availableGeometry();
    if (wa.isValid()) {
        // QRect::right() is one less than x + width, so the edges are summed by hand. A work area
        // at 0,0 of 1920 x 1040 gives DPI_1920_1040. Changing this would orphan the stored
        // settings.
        R = wa.x() + wa.width();
        B = wa.y() + wa.height();
    } else {
        R = s->geometry().width();
        B = s->geometry().height();
    }
}
// The settings are kept per screen size: the DPI key and the font section name carry the
// work area's right and bottom edges.
struct ScreenKeys {
    QString dpiKey;
    QString fontSection;
    ScreenKeys()
    {
        int R = 0, B = 0;
        workAreaEdges(R, B);
        dpiKey = QStringLiteral("DPI_%1_%2").arg(R).arg(B);
        fontSection = QStringLiteral("Font_%1_%2").arg(R).arg(B);
    }
};
} // namespace

// The steps depend on each other: the DPI is set first, the font sizes are scaled by it, and
// rounding the DPI to 96 comes last. An error part way leaves the later settings as they were.
void TScreenVx::LoadFromIni(const QString& iniPath)
{
    const QString path = iniPathOr(iniPath);
    if (path.isEmpty())
        return;
    try {
        IniFile ini(path);
        const ScreenKeys keys;
        const QString& dpiKey = keys.dpiKey;
        const QString& fontSection = keys.fontSection;
        const QString dpiSection = QStringLiteral("DPI");
        // AplPixelsPerInch overrides the DPI for all screen sizes; the grid font sizes and their
        // stored flag are then not read and keep their present values.
        if (ini.valueExists(dpiSection, QStringLiteral("AplPixelsPerInch"))) {
            SetUserDPI(ini.readInteger(dpiSection, QStringLiteral("AplPixelsPerInch"), 96));
        } else {
            // The height class is judged at the user DPI in force before this load, so this must
            // run before SetUserDPI.
            const int def = VyskaMonitoru(QGuiApplication::primaryScreen()) == vmVysoky ? 110 : 96;
            SetUserDPI(ini.readInteger(dpiSection, dpiKey, def));
            SetFontSizeGridSezn(ini.readInteger(fontSection, QStringLiteral("FontSizeGridSezn"), 10));
            SetFontSizeGridDokl(ini.readInteger(fontSection, QStringLiteral("FontSizeGridDokl"), 10));
            // The FontSizeGridDokl key alone decides whether the sizes count as stored.
            SetFontSizesStored(ini.valueExists(fontSection, QStringLiteral("FontSizeGridDokl")));
            if (!FontSizesStored()) {
                // Unless they count as stored, sizes are scaled to the DPI: 10 at 110 DPI gives
                // 11.
                SetFontSizeGridSezn(MulDiv(FontSizeGridSezn(), UserDPI(), 96));
                SetFontSizeGridDokl(MulDiv(FontSizeGridDokl(), UserDPI(), 96));
            }
        }
        SetFontQuality(
            ini.readBool(fontSection, QStringLiteral("ClearType"), true) ? fqClearType : fqDefault);
        // A DPI from 87 to 105 becomes 96. Sizes scaled above keep the former value: 105 DPI turns
        // 10 into 11, although the DPI then ends as 96.
        if (std::abs(UserDPI() - 96) < 10)
            SetUserDPI(96);
    } catch (...) {
        // The settings keep what was read before the error.
    }
}

void TScreenVx::SaveToIni(const QString& iniPath)
{
    const QString path = iniPathOr(iniPath);
    if (path.isEmpty())
        return;
    try {
        IniFile ini(path);
        const ScreenKeys keys;
        const QString& dpiKey = keys.dpiKey;
        const QString& fontSection = keys.fontSection;
        ini.deleteKey(QStringLiteral("DPI"), dpiKey);
        ini.writeInteger(QStringLiteral("DPI"), dpiKey, UserDPI());
        // Writing the sizes makes the next load see them as stored, so sizes already scaled are
        // not scaled a second time.
        ini.writeInteger(fontSection, QStringLiteral("FontSizeGridSezn"), FontSizeGridSezn());
        ini.writeInteger(fontSection, QStringLiteral("FontSizeGridDokl"), FontSizeGridDokl());
        ini.writeBool(fontSection, QStringLiteral("ClearType"), FontQuality() == fqClearType);
    } catch (...) {
    }
}
