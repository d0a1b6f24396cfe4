#include "CodePage.h"

#include <QStringDecoder>
#include <array>
#include <cstring>
#include <vector>
#include <memory>
#include <mutex>
#include <atomic>
#include <cerrno>
#include <iconv.h>

namespace {

std::atomic<int> g_codePage{0}; // 0 = not yet taken from the locale

// One iconv conversion descriptor, closed with its owner.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) { }
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return m_cd != iconv_t(-1); }
    // Converts as much as it can; returns false on an invalid sequence at `in`.
    bool run(const char*& in, size_t& inLeft, QByteArray& out)
    {
        char buf[4096];
        while (inLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            char* src = const_cast<char*>(in);
            const size_t r = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
            in = src;
            out.append(buf, qsizetype(sizeof buf - dstLeft));
            if (r == size_t(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t m_cd;
};

QByteArray iconvName(int codePage)
{
    return "CP" + QByteArray::number(codePage);
}

int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// The Windows code pages that map each byte to one character on their own. The others
// (Hebrew and Vietnamese compose combining marks) keep going through iconv.
bool isSimpleSingleByte(int codePage)
{
    switch (codePage) {
    case 874:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1256:
    case 1257: return true;
    default: return false;
    }
}

using ByteTable = ByteCharacters;

struct SingleByteCodePage {
    ByteTable table;
    bool highBytesStayNonAscii = true; // no byte above 0x7F reads as an ASCII character
};

std::unique_ptr<SingleByteCodePage> makeSingleByteCodePage(int codePage)
{
    Iconv cd("UTF-16LE", iconvName(codePage).constData());
    if (!cd.valid())
        return nullptr;
    auto page = std::make_unique<SingleByteCodePage>();
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const char* in = &byte;
        size_t left = 1;
        QByteArray out;
        const bool ok = cd.run(in, left, out);
        const char16_t c
            = ok && out.size() == 2 ? char16_t(uchar(out[0]) | (uchar(out[1]) << 8)) : char16_t(b);
        page->table[size_t(b)] = c;
        if (b >= 0x80 && c < 0x80)
            page->highBytesStayNonAscii = false;
    }
    return page;
}

// The characters of all 256 bytes of a single-byte code page, asked of iconv once: most
// reading is document files in the system code page, and a table lookup per byte is many
// times cheaper than a conversion call. A byte the code page leaves undefined stands for the
// character of the same number, as in the general path below. Made once per code page and
// kept for the run; the lists ask for it once per file, so a made table is found without a lock.
const SingleByteCodePage* singleByteCodePage(int codePage)
{
    if (!isSimpleSingleByte(codePage))
        return nullptr;
    // 874 and 1250..1257 (of which isSimpleSingleByte names a few).
    static std::array<std::atomic<const SingleByteCodePage*>, 9> pages{};
    std::atomic<const SingleByteCodePage*>& slot = pages[size_t(codePage == 874 ? 0 : codePage - 1249)];
    if (const SingleByteCodePage* made = slot.load(std::memory_order_acquire))
        return made;
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const SingleByteCodePage* made = slot.load(std::memory_order_acquire))
        return made;
    static std::vector<std::unique_ptr<SingleByteCodePage>> owned;
    std::unique_ptr<SingleByteCodePage> page = makeSingleByteCodePage(codePage);
    if (!page)
        return nullptr;
    slot.store(page.get(), std::memory_order_release);
    owned.push_back(std::move(page));
    return owned.back().get();
}

const ByteTable* byteTable(int codePage)
{
    const SingleByteCodePage* page = singleByteCodePage(codePage);
    return page ? &page->table : nullptr;
}

bool hasBom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Bytes below 0x80 are ASCII in every Windows code page: a widening copy (which the
// compiler vectorises) does those, and the table fixes up the rest.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#endif
void decodeSingleByte(const ByteTable& table, const uchar* src, qsizetype n, char16_t* dst)
{
    unsigned high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        dst[i] = char16_t(src[i]);
        high |= src[i];
    }
    if (!(high & 0x80))
        return;
    // Most eight-byte runs of a document are plain ASCII even in Czech text: skip them whole.
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, src + i, sizeof word);
        if (!(word & 0x8080808080808080ULL))
            continue;
        for (qsizetype k = i; k < i + 8; ++k)
            if (src[k] & 0x80)
                dst[k] = table[src[k]];
    }
    for (; i < n; ++i)
        if (src[i] & 0x80)
            dst[i] = table[src[i]];
}

} // namespace

int CodePageForLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Polish:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
    case QLocale::Bosnian: return 1250;
    case QLocale::Serbian: return locale.script() == QLocale::LatinScript ? 1250 : 1251;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Bulgarian:
    case QLocale::Belarusian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Mongolian:
    case QLocale::Tajik: return 1251;
    case QLocale::Greek: return 1253;
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
    case QLocale::Uzbek: return locale.script() == QLocale::CyrillicScript ? 1251 : 1254;
    case QLocale::Hebrew: return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu: return 1256;
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian: return 1257;
    case QLocale::Vietnamese: return 1258;
    default: return 1252;
    }
}

int SystemCodePage()
{
    int cp = g_codePage.load();
    if (cp == 0) {
        cp = CodePageForLocale(QLocale::system());
        int expected = 0;
        if (!g_codePage.compare_exchange_strong(expected, cp))
            cp = expected; // another thread (or a test) set it first
    }
    return cp;
}

void SetSystemCodePage(int codePage)
{
    g_codePage.store(codePage);
}

bool IsAnsiCodePage(int codePage)
{
    return codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

QString DecodeText(const QByteArray& bytes, int codePage)
{
    // The decoders read and drop exactly one BOM; a U+FEFF after it is text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)(bytes);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16, QStringDecoder::Flag::Stateless)(bytes);
    if (const ByteTable* table = byteTable(codePage)) {
        QString text(bytes.size(), Qt::Uninitialized);
        decodeSingleByte(*table, reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(),
            reinterpret_cast<char16_t*>(text.data()));
        return text;
    }
    Iconv cd("UTF-8", iconvName(codePage).constData());
    if (!cd.valid())
        return QString::fromLatin1(bytes);
    QByteArray utf8;
    const char* in = bytes.constData();
    size_t left = size_t(bytes.size());
    while (!cd.run(in, left, utf8)) {
        // A byte the code page leaves undefined stands for the character of the same number,
        // as Windows reads it; nothing is dropped.
        utf8 += QString(QChar(uchar(*in))).toUtf8();
        ++in;
        --left;
    }
    return QString::fromUtf8(utf8);
}

QByteArray EncodeText(const QString& text, int codePage, bool* ok)
{
    if (ok)
        *ok = true;
    const QByteArray utf8 = text.toUtf8();
    Iconv cd(iconvName(codePage).constData(), "UTF-8");
    if (!cd.valid()) {
        if (ok)
            *ok = false;
        return text.toLatin1();
    }
    QByteArray out;
    const char* in = utf8.constData();
    size_t left = size_t(utf8.size());
    while (!cd.run(in, left, out)) {
        if (ok)
            *ok = false;
        out += '?';
        const size_t skip = std::min<size_t>(size_t(utf8Length(uchar(*in))), left);
        in += skip;
        left -= skip;
    }
    return out;
}

QByteArray EncodeTextForFile(const QString& text, int codePage)
{
    bool ok = true;
    QByteArray bytes = EncodeText(text, codePage, &ok);
    if (ok)
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

const ByteCharacters* PieceDecodableBytes(const QByteArray& bytes, int codePage)
{
    if (hasBom(bytes))
        return nullptr;
    const SingleByteCodePage* page = singleByteCodePage(codePage);
    return page && page->highBytesStayNonAscii ? &page->table : nullptr;
}

QString DecodeBytePiece(const ByteCharacters& characters, const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    decodeSingleByte(
        characters, reinterpret_cast<const uchar*>(data), size, reinterpret_cast<char16_t*>(text.data()));
    return text;
}
