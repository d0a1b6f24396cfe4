// What the lists show of a document, read from the file's bytes. The main window lists
// thousands of documents at start and needs a few cells of each master record: the cells are
// found in the bytes (TAB, CR, LF and "=" are ASCII in every code page the documents are
// written in) and only the values of the target's fields are decoded.
#include "uAwbUtils.h"

#include "dbUtilsVx.h"
#include "data/DataSet.h"
#include <algorithm>
#include <array>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct TDocumentHeaderReader::Target {
    struct Entry {
        const Field* field = nullptr;
        qsizetype length = 0; // of the name
        QByteArray asciiLower; // the name in small letters when it is ASCII
        bool ascii = false;
        bool text = false; // a text field: its conversion cannot fail, so the last cell is converted alone
    };
    std::vector<Entry> entries; // in the target's field order
    qsizetype longestName = 0;
    // mayName[n * 128 + c]: a field's name has n characters and starts with the ASCII
    // character c in any letter case. With a field name that is not ASCII, by length alone.
    std::vector<char> mayName;
    bool asciiNames = true;

    bool MayName(qsizetype length, char16_t first) const
    {
        if (length > longestName)
            return false;
        if (!asciiNames || first >= 0x80)
            return mayName[size_t(length) * 128] != 0;
        return mayName[size_t(length) * 128 + (first >= u'A' && first <= u'Z' ? first + 32 : first)] != 0;
    }
    // The fields the readers set after the cells; -1 when the target has none.
    int lock = -1;
    int useAsAgreed = -1;
    int nameIssuing = -1;
    int agentName = -1;
};

namespace {

using Target = TDocumentHeaderReader::Target;

// The first unit in [from, end) that is one of Cs, or end. Cells are a few dozen bytes: an
// inline compare of sixteen bytes at a time beats a library call per cell, and one pass finds
// the end of a cell and of its line together.
template <char... Cs> const uchar* FindAny(const uchar* from, const uchar* end)
{
#if defined(__SSE2__)
    for (; end - from >= 16; from += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i hit = (_mm_cmpeq_epi8(block, _mm_set1_epi8(Cs)) | ...);
        if (const int hits = _mm_movemask_epi8(hit))
            return from + __builtin_ctz(unsigned(hits));
    }
#endif
    for (; from != end; ++from)
        if (((*from == uchar(Cs)) || ...))
            return from;
    return end;
}

template <char... Cs> const char16_t* FindAny(const char16_t* from, const char16_t* end)
{
    for (; from != end; ++from)
        if (((*from == char16_t(Cs)) || ...))
            return from;
    return end;
}

// The first C in [from, limit), or limit, where [from, end) may be read: a cell's name is
// short, but its cell mostly holds sixteen bytes to compare at once.
template <char C> const uchar* FindBefore(const uchar* from, const uchar* limit, const uchar* end)
{
#if defined(__SSE2__)
    if (end - from >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(C))));
        const qsizetype n = limit - from;
        const unsigned inRange = n >= 16 ? hits : hits & ((1u << n) - 1);
        if (inRange)
            return from + __builtin_ctz(inRange);
        return n <= 16 ? limit : FindAny<C>(from + 16, limit);
    }
#endif
    return FindAny<C>(from, limit);
}

template <char C> const char16_t* FindBefore(const char16_t* from, const char16_t* limit, const char16_t*)
{
    return FindAny<C>(from, limit);
}

template <typename Unit> bool IsLineBreak(const Unit* p)
{
    return *p == Unit('\r') || *p == Unit('\n');
}

template <typename Unit> bool EqualsAscii(const Unit* begin, const Unit* end, std::string_view ascii)
{
    if (size_t(end - begin) != ascii.size())
        return false;
    for (size_t i = 0; i < ascii.size(); ++i)
        if (begin[i] != Unit(uchar(ascii[i])))
            return false;
    return true;
}

constexpr std::string_view kMasterTag = kTagMaster;
constexpr std::array<std::string_view, 4> kTags = {kTagMaster, kTagGoods, kTagOtherCharges, kTagDim};

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The pieces of a byte text in a piece-decodable code page, and of a UTF-16 text.
struct BytePieces {
    using Unit = uchar;
    const ByteCharacters& characters;
    QString operator()(const uchar* begin, const uchar* end) const
    {
        return DecodeBytePiece(characters, reinterpret_cast<const char*>(begin), end - begin);
    }
};

struct Utf16Pieces {
    using Unit = char16_t;
    QString operator()(const char16_t* begin, const char16_t* end) const
    {
        return QString(reinterpret_cast<const QChar*>(begin), end - begin);
    }
};

Value CellValue(const Field& field, const QString& text)
{
    try {
        Value v;
        TextToValue(field.dataType(), text, v);
        return field.convert(v);
    } catch (Exception& e) {
        NameFieldInReadError(e, field.fieldName());
        throw;
    }
}

// One reading: the cells of the master's lines into the row, as the full readers assign them.
template <typename Pieces> class HeaderScan {
    using Unit = typename Pieces::Unit;

public:
    HeaderScan(const Target& target, TDocumentHeaderReader::Kind kind, const Pieces& pieces)
        : m_target(target),
          m_fbl(kind == TDocumentHeaderReader::Kind::Fbl),
          m_pieces(pieces),
          m_row(target.entries.size(), Value::null()),
          m_last(target.entries.size())
    {
    }

    std::vector<Value> read(const Unit* begin, const Unit* end)
    {
        Scan(begin, end);
        for (size_t i = 0; i < m_last.size(); ++i)
            if (m_last[i].set)
                m_row[i] = CellValue(*m_target.entries[i].field,
                    m_last[i].hasValue ? m_pieces(m_last[i].begin, m_last[i].end) : QString());
        if (m_fbl) {
            Put(m_target.agentName, DocumentAgentCompany(), false);
        } else if (m_masterRead) {
            Put(m_target.lock, false, true);
            Put(m_target.useAsAgreed, false, true);
            Put(m_target.nameIssuing, DocumentAgentCompany(), false);
        }
        return std::move(m_row);
    }

private:
    struct LastCell {
        const Unit* begin = nullptr;
        const Unit* end = nullptr;
        bool hasValue = false;
        bool set = false;
    };

    // CR LF, a lone CR and a lone LF each end a line; an empty line changes nothing.
    void Scan(const Unit* p, const Unit* end)
    {
        while (p != end) {
            const Unit* stop = FindAny<'\t', '\r', '\n'>(p, end);
            if (stop != p || (stop != end && !IsLineBreak(stop)))
                stop = Line(p, stop, end);
            if (stop == end)
                return;
            p = stop + (*stop == Unit('\r') && stop + 1 != end && stop[1] == Unit('\n') ? 2 : 1);
        }
    }

    // The line from begin, its tag up to tagEnd (a TAB, a line break or the end); returns
    // where the line ends.
    const Unit* Line(const Unit* begin, const Unit* tagEnd, const Unit* end)
    {
        if (m_fbl) {
            // Every line from the first master line on belongs to the master.
            if (EqualsAscii(begin, tagEnd, kMasterTag))
                m_known = true;
        } else {
            // A line of an unknown tag goes on with the table before it.
            for (size_t t = 0; t < kTags.size(); ++t) {
                if (EqualsAscii(begin, tagEnd, kTags[t])) {
                    m_inMaster = t == 0;
                    m_known = true;
                    break;
                }
            }
        }
        if (!m_known)
            RaiseNoTagLine();
        if (!m_fbl && !m_inMaster)
            return tagEnd == end || IsLineBreak(tagEnd) ? tagEnd : FindAny<'\r', '\n'>(tagEnd, end);
        m_masterRead = true;
        // The cells after the tag; a trailing TAB adds none.
        const Unit* stop = tagEnd;
        while (stop != end && *stop == Unit('\t')) {
            const Unit* cell = stop + 1;
            stop = FindAny<'\t', '\r', '\n'>(cell, end);
            if (cell == stop && (stop == end || IsLineBreak(stop)))
                break;
            Cell(cell, stop);
        }
        return stop;
    }

    void Cell(const Unit* begin, const Unit* end)
    {
        // Only a name as long as a field's can name one: "=" is looked for that far.
        const Unit* limit = end - begin > m_target.longestName ? begin + m_target.longestName + 1 : end;
        const Unit* eq = FindBefore<'='>(begin, limit, end);
        if (eq == limit && limit != end)
            return;
        const qsizetype length = eq - begin;
        if (length == 0 || !m_target.MayName(length, char16_t(*begin)))
            return;
        const int i = Find(begin, eq);
        if (i < 0)
            return;
        const bool hasValue = eq != end;
        const Unit* value = hasValue ? eq + 1 : end;
        if (m_fbl && hasValue && FindAny<'#'>(value, end) != end) {
            // The bill of lading's reader reads the old "#Variant" as "#Null" anywhere in the
            // text; a field's name holds no "#", so only the value can hold one.
            QString text = m_pieces(value, end);
            text.replace(QLatin1String("#Variant"), QLatin1String("#Null"), Qt::CaseInsensitive);
            Assign(i, text);
        } else if (m_target.entries[size_t(i)].text) {
            m_last[size_t(i)] = {value, end, hasValue, true};
        } else {
            Assign(i, hasValue ? m_pieces(value, end) : QString());
        }
    }

    void Assign(int i, const QString& text)
    {
        m_row[size_t(i)] = CellValue(*m_target.entries[size_t(i)].field, text);
        m_last[size_t(i)].set = false;
    }

    // The target field of a cell name in any letter case; files written here name the fields
    // in table order, so the one after the last found is tried first.
    int Find(const Unit* begin, const Unit* end)
    {
        const qsizetype length = end - begin;
        bool ascii = true;
        for (const Unit* p = begin; p != end; ++p)
            ascii = ascii && *p < 0x80;
        QString name; // decoded only when ASCII letters do not settle it
        const size_t n = m_target.entries.size();
        for (size_t k = 0, i = m_hint; k < n; ++k, i = i + 1 == n ? 0 : i + 1) {
            const Target::Entry& e = m_target.entries[i];
            if (e.length != length)
                continue;
            bool same = false;
            if (ascii && e.ascii) {
                const char* lower = e.asciiLower.constData();
                same = true;
                for (qsizetype j = 0; j < length && same; ++j)
                    same = LowerAscii(char16_t(begin[j])) == char16_t(uchar(lower[j]));
            } else {
                if (name.isNull())
                    name = m_pieces(begin, end);
                same = QStringView(e.field->fieldName()).compare(name, Qt::CaseInsensitive) == 0;
            }
            if (same) {
                m_hint = i + 1 == n ? 0 : i + 1;
                return int(i);
            }
        }
        return -1;
    }

    void Put(int i, const Value& v, bool onlyWhenNull)
    {
        if (i < 0 || (onlyWhenNull && !m_row[size_t(i)].isEmptyOrNull()))
            return;
        m_row[size_t(i)] = m_target.entries[size_t(i)].field->convert(v);
    }

    const Target& m_target;
    const bool m_fbl;
    const Pieces& m_pieces;
    std::vector<Value> m_row;
    std::vector<LastCell> m_last;
    size_t m_hint = 0;
    bool m_known = false; // a tag line was seen
    bool m_inMaster = false; // the lines belong to the master (air waybill)
    bool m_masterRead = false; // a master line was read (the master's fix-ups follow it)
};

} // namespace

TDocumentHeaderReader::TDocumentHeaderReader(Kind kind, const DataSet& target) : m_kind(kind)
{
    auto t = std::make_shared<Target>();
    for (const auto& f : target.fields()) {
        KV_ASSERT(!f->isCalculated() && !f->readOnly() && !f->required() && !f->onChange && !f->onValidate,
            QStringLiteral("TDocumentHeaderReader: %1 is no plain data field").arg(f->fieldName()));
        KV_ASSERT(kind == Kind::Awb || !f->fieldName().contains(QLatin1Char('#')),
            QStringLiteral("TDocumentHeaderReader: a bill of lading's field name holds \"#\""));
        Target::Entry e;
        e.field = f.get();
        e.length = f->fieldName().size();
        e.ascii = std::all_of(
            f->fieldName().begin(), f->fieldName().end(), [](QChar c) { return c.unicode() < 0x80; });
        if (e.ascii)
            e.asciiLower = f->fieldName().toLatin1().toLower();
        e.text = IsStringFieldType(f->dataType()) || IsMemoFieldType(f->dataType());
        t->entries.push_back(e);
        t->longestName = std::max(t->longestName, f->fieldName().size());
    }
    t->asciiNames
        = std::all_of(t->entries.begin(), t->entries.end(), [](const Target::Entry& e) { return e.ascii; });
    t->mayName.assign(size_t(t->longestName + 1) * 128, 0);
    for (const Target::Entry& e : t->entries) {
        const size_t row = size_t(e.length) * 128;
        t->mayName[row] = 1; // by length alone
        if (e.ascii && e.length > 0)
            t->mayName[row + uchar(e.asciiLower[0])] = 1;
    }
    const auto indexOf = [&target](const char* name) {
        const Field* f = target.findField(QLatin1String(name));
        return f ? f->index() : -1;
    };
    t->lock = indexOf("Lock");
    t->useAsAgreed = indexOf("UseAsAgreed");
    t->nameIssuing = indexOf("NameIssuing");
    t->agentName = indexOf("Agent_Name");
    m_fields = std::move(t);
}

std::vector<Value> TDocumentHeaderReader::ReadFile(const QByteArray& bytes, int codePage) const
{
    const ByteCharacters* characters = PieceDecodableBytes(bytes, codePage);
    if (!characters)
        return ReadText(DecodeText(bytes, codePage));
    const BytePieces pieces{*characters};
    const auto* begin = reinterpret_cast<const uchar*>(bytes.constData());
    return HeaderScan<BytePieces>(*m_fields, m_kind, pieces).read(begin, begin + bytes.size());
}

std::vector<Value> TDocumentHeaderReader::ReadText(QStringView text) const
{
    const Utf16Pieces pieces;
    const char16_t* begin = text.utf16();
    return HeaderScan<Utf16Pieces>(*m_fields, m_kind, pieces).read(begin, begin + text.size());
}
