// Feeds random bytes to the core parsers: number, integer and date texts, the 8-bit and BOM
// text decoder and format patterns. Errors must come out as our exceptions only.
#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/Value.h"

#include <cstddef>
#include <cstdint>

namespace {

const FormatSettings& czech()
{
    static const FormatSettings fs = [] {
        FormatSettings f = FormatSettings::fromLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        return f;
    }();
    return fs;
}

template <typename F> void guarded(F f)
{
    try {
        f();
    } catch (const Exception&) {
        // a rejected input: the expected outcome for most random texts
    }
}

void parseNumbers(const QString& s)
{
    const FormatSettings english = FormatSettings::invariant();
    for (const FormatSettings* fs : {&czech(), &english}) {
        double d = 0;
        if (TryStrToFloat(s, d, *fs)) {
            // What parsed must print and parse again.
            const QString back = FloatToStr(d, *fs);
            double again = 0;
            if (!TryStrToFloat(back, again, *fs))
                __builtin_trap();
        }
        Currency c;
        if (TryStrToCurr(s, c, *fs) && StrToCurr(CurrToStr(c, *fs), *fs) != c)
            __builtin_trap();
        guarded([&] { StrToDateTime(s, *fs); });
        guarded([&] { FormatFloat(s, 1234.5678, *fs); });
        guarded([&] { FormatDateTime(s, 45000.25, *fs); });
        guarded([&] { Format(s, {1, 2.5, QStringLiteral("x"), Currency::fromRaw(5), int64_t(-7)}, *fs); });
    }
    int i = 0;
    int64_t i64 = 0;
    if (TryStrToInt(s, i) && !TryStrToInt64(s, i64))
        __builtin_trap();
    const Value v(s);
    guarded([&] { v.toInt(); });
    guarded([&] { v.toCurrency(); });
    guarded([&] { v.toDateTime(); });
    guarded([&] { v.toBool(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeText(bytes, 1250);
    DecodeText(bytes, 1252);
    bool ok = false;
    EncodeText(text, 1250, &ok);
    if (text.isValidUtf16() && DecodeText(EncodeTextForFile(text, 1250), 1250) != text)
        __builtin_trap(); // the file form keeps every character
    if (size < 512)
        parseNumbers(text);
    return 0;
}
