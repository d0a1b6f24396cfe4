// Fuzzes the string and number decoders: whatever the text, they return or raise one of the
// system's exceptions, never crash.

#include "StrUtilsVx.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace {

// Swallows only Exception. Calls made outside this wrapper must not throw at all, since whatever
// they raise leaves the fuzz entry and counts as a crash.
template <class F> void guarded(F f)
{
    try {
        f();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte holds the options; without it, size - 1 below would wrap around.
    if (size == 0)
        return 0;
    // Four independent flags: a first byte of 0x35 gives 5, which sets bits 1 and 4 and leaves 2
    // and 8 clear.
    const int options = data[0] & 15;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString s = QString::fromUtf8(bytes);
    const qsizetype half = s.size() / 2;
    // The separator comes from the text itself: "abcdefgh" has half 4, so sep is "abc" and rest
    // "defgh". Texts shorter than two characters give an empty separator.
    const QString sep = s.left(std::min<qsizetype>(half, 3));
    const QString rest = s.mid(sep.size());

    FormatSettings fs = FormatSettings::invariant();
    if (options & 1)
        fs.decimalSeparator = QLatin1Char(',');
    FormatSettingsScope scope(fs);

    // Runs unguarded, so with false bad text has to yield a result; the same call with true may
    // raise.
    StrToFloatVx(s, false, options & 2);
    guarded([&] { StrToFloatVx(s, true, options & 2); });
    StrToCurrVx(s, false, options & 2);
    guarded([&] { StrToCurrVx(s, true, options & 2); });
    NormalizeNumberText(s, options & 4);
    VarToIntDef(Value(s), 0);
    VarToCurrDef(Value(s), Currency());

    StringArray arr;
    SplitToStrArray(rest, sep, options, arr);
    Value v;
    SplitToVarArray(rest, sep, options & 1, v);
    IndexOfText(arr, sep, options & 2);
    ValueOfName(arr, sep, options & 4);
    StrToNV(s);
    TextToLines(s);

    guarded([&] { HexStrToInt(s); });
    guarded([&] { HexToBytes(bytes); });
    BytesToHex(bytes);

    UnescapeLineBreaks(s);
    const QString escaped = EscapeLineBreaks(s, true);
    if (escaped.contains(QLatin1Char('\n')) || escaped.contains(QLatin1Char('\t')))
        __builtin_trap();
    // Without "#" in the text every escape reads back as written.
    QString plain = s;
    plain.remove(QLatin1Char('#'));
    if (UnescapeLineBreaks(EscapeLineBreaks(plain, true)) != plain)
        __builtin_trap();
    // The result is dropped: this form is only checked for not failing, with no promise about line
    // breaks or tabs.
    EscapeLineBreaks(s, false);

    StripFormatTags(s, options & 1);
    HasFormatTags(s);
    HtmlBreaksToText(s);
    RemoveDiacritics(s);
    // The one-pass replacement finds what Qt's in-place replacement finds.
    if (!sep.isEmpty() && ReplaceAllText(rest, sep, s) != QString(rest).replace(sep, s, Qt::CaseInsensitive))
        __builtin_trap();
    TranslateChars(rest, sep, s);
    return 0;
}
