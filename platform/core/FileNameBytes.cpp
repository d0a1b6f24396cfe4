/*
 * Turns file names from bytes into QString and back so that the bytes survive the round trip.
 * FileNameFromBytes decodes one sequence at a time and stores each byte that DecodeSequence
 * refuses as a lone low surrogate; FileNameToBytes turns such units back into their byte and
 * encodes the rest as UTF-8. This holds only because DecodeSequence lets no surrogate through as
 * text. ReadableFileName is for display, since its U+FFFD would encode to other bytes than the
 * name had.
 */
#include "FileNameBytes.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte (0x80..0xFF)

bool IsEscapedByte(char16_t u)
{
    return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF;
}

bool IsContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// The code point of a valid UTF-8 sequence at p (n bytes left) and its length; 0 when the
// bytes there are no valid sequence (overlong forms, surrogates and code points past U+10FFFF
// included).
int DecodeSequence(const uchar* p, qsizetype n, char32_t& cp)
{
    const uchar b = p[0];
    int length = 0;
    char32_t min = 0;
    // C0 and C1 could only start overlong forms, and F5 and up would pass U+10FFFF, so they fall
    // to the last branch with stray continuation bytes.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (n < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(p[i]))
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The bytes ED B2 80 would decode to U+DC80, which FileNameToBytes writes as the single byte
    // 80, so surrogates must be refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Doesn't test for surrogates; FileNameToBytes sorts them out before it calls this.
void AppendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

QString FileNameFromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            name.append(QChar(p[i++]));
            continue;
        }
        char32_t cp = 0;
        if (const int length = DecodeSequence(p + i, n - i, cp)) {
            const char32_t units[] = {cp};
            name.append(QString::fromUcs4(units, 1));
            i += length;
        } else {
            // Only one byte is escaped before decoding starts again: E2 82 41 becomes U+DCE2,
            // U+DC82 and "A".
            name.append(QChar(char16_t(kEscapeBase + p[i++])));
        }
    }
    return name;
}

QByteArray FileNameToBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    const auto* u = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        // Pairs come first: U+1F480 is D83D DC80, and its second unit alone would pass for the
        // escaped byte 80.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(c, u[++i]));
        } else if (IsEscapedByte(c)) {
            bytes.append(char(c - kEscapeBase));
        } else if (QChar::isSurrogate(c)) {
            AppendUtf8(bytes, QChar::ReplacementCharacter); // half a pair: no name holds one
        } else {
            AppendUtf8(bytes, c);
        }
    }
    return bytes;
}

QString ReadableFileName(const QString& name)
{
    QString readable = name;
    for (qsizetype i = 0; i < readable.size(); ++i) {
        const char16_t c = readable[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < readable.size() && readable[i + 1].isLowSurrogate())
            ++i; // a pair's low half may look like an escaped byte
        else if (IsEscapedByte(c))
            readable[i] = QChar::ReplacementCharacter;
    }
    return readable;
}
