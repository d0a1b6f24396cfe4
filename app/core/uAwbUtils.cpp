#include "uAwbUtils.h"

#include "StrUtilsVx.h"
#include "dbUtilsVx.h"
#include "data/DataSet.h"
#include "uTab.h"
#include <QStringView>
#include <algorithm>
#include <array>
#include <string>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool IsTextField(const Field& f)
{
    return IsStringFieldType(f.dataType()) || IsMemoFieldType(f.dataType());
}

// A lone CR would end the line on reading and cut the value in two, so it is stored as a
// line break (CR LF) like the ones the edits produce.
QString LoneCrToLineBreak(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == QLatin1Char('\r') && (i + 1 == s.size() || s[i + 1] != QLatin1Char('\n')))
            out += QLatin1Char('\n');
    }
    return out;
}

QString CellValue(const Field& f)
{
    if (IsTextField(f) && !f.isNull()) {
        const QString s = f.asString();
        if (s.contains(QLatin1Char('\r')))
            return EscapeLineBreaks(LoneCrToLineBreak(s), true);
    }
    return FieldToText(&f, true);
}

void AppendRecordLine(QString& out, const char* tag, const DataSet& ds)
{
    out += QLatin1String(tag);
    out += QLatin1Char('\t');
    for (const auto& f : ds.fields()) {
        out += f->fieldName();
        out += QLatin1Char('=');
        out += CellValue(*f);
        out += QLatin1Char('\t');
    }
    out += kCrLf;
}

void AppendTableLines(QString& out, const char* tag, DataSet& ds)
{
    ds.first();
    while (!ds.eof()) {
        AppendRecordLine(out, tag, ds);
        ds.next();
    }
}

void Post(DataSet* ds)
{
    if (ds)
        PostIfEditing(ds);
}

// Cells are short: a plain loop beats the general search's call overhead.
qsizetype IndexOfChar(QStringView s, char16_t c)
{
    const char16_t* const begin = s.utf16();
    const char16_t* const found = std::char_traits<char16_t>::find(begin, size_t(s.size()), c);
    return found ? found - begin : -1;
}

// One line of a document text, cut into cells at TABs (a trailing TAB adds no cell).
class CellReader {
public:
    explicit CellReader(QStringView line) : m_rest(line), m_done(line.isEmpty()) { }
    bool next(QStringView& cell)
    {
        if (m_done)
            return false;
        const qsizetype tab = m_rest.indexOf(u'\t'); // values are long: the vectorised search
        if (tab < 0) {
            cell = m_rest;
            m_done = true;
        } else {
            cell = m_rest.left(tab);
            m_rest = m_rest.mid(tab + 1);
            m_done = m_rest.isEmpty();
        }
        return true;
    }

private:
    QStringView m_rest;
    bool m_done;
};

// Cuts a text into lines: CR LF, a lone CR and a lone LF each end a line. The breaks are
// found with Qt's vectorised character search, the next CR and LF each looked up once.
template <typename Fn> void ForEachLine(QStringView text, Fn&& fn)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype cr = -2;
    qsizetype lf = -2;
    while (start < n) {
        if (cr != -1 && cr < start)
            cr = text.indexOf(u'\r', start);
        if (lf != -1 && lf < start)
            lf = text.indexOf(u'\n', start);
        qsizetype end = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf));
        if (end < 0) {
            fn(text.mid(start));
            return;
        }
        fn(text.mid(start, end - start));
        if (end == cr && lf == cr + 1)
            ++end;
        start = end + 1;
    }
}

// Field lookup by name in any letter case without building a key per cell: files written
// here hold the fields in table order, so the field after the last one found is tried first,
// and a scan compares lengths before letters.
// A cheap first test before the full comparison in any letter case: the last characters
// match ignoring ASCII case (anything else goes on to the full comparison).
bool MayEqualIgnoringCase(QStringView a, QStringView b)
{
    if (a.isEmpty())
        return true;
    const char16_t x = a.back().unicode();
    const char16_t y = b.back().unicode();
    return x >= 0x80 || y >= 0x80 || (x | 0x20) == (y | 0x20);
}

class FieldFinder {
public:
    explicit FieldFinder(DataSet& ds) : m_fields(ds.fields()) { }
    Field* find(QStringView name)
    {
        const size_t n = m_fields.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (m_hint + k) % n;
            const QString& candidate = m_fields[i]->fieldName();
            if (candidate.size() == name.size() && MayEqualIgnoringCase(candidate, name)
                && QStringView(candidate).compare(name, Qt::CaseInsensitive) == 0) {
                m_hint = i + 1;
                return m_fields[i].get();
            }
        }
        return nullptr;
    }

private:
    const std::vector<std::unique_ptr<Field>>& m_fields;
    size_t m_hint = 0;
};

void AssignCells(CellReader& cells, DataSet& ds)
{
    FieldFinder finder(ds);
    QStringView cell;
    while (cells.next(cell)) {
        const qsizetype eq = IndexOfChar(cell, u'=');
        const QStringView name = eq < 0 ? cell : cell.left(eq);
        Field* f = finder.find(name);
        // Calculated fields are written for readers of the file but recomputed by the table.
        if (!f || f->isCalculated())
            continue;
        try {
            TextToField(f, eq < 0 ? QString() : cell.mid(eq + 1).toString(), false);
        } catch (Exception& e) {
            NameFieldInReadError(e, f->fieldName());
            throw;
        }
    }
}

void StartRecord(DataSet& ds, bool isMaster)
{
    if (isMaster) {
        if (!ds.isEditing())
            ds.edit();
    } else {
        ds.append();
    }
}

void SetOnMaster(DataSet& master, QStringView fieldName, const Value& v, bool onlyWhenNull)
{
    Field* f = FieldFinder(master).find(fieldName);
    if (!f || (onlyWhenNull && !f->isNull()))
        return;
    if (!master.isEditing())
        master.edit();
    f->setValue(v);
}

} // namespace

void RaiseNoTagLine()
{
    throw EDocumentFormat(
        QStringLiteral("The text is not a document: its first line does not start with \"Header_1\"."));
}

QString DocumentAgentCompany()
{
    return Tab ? Tab->AppNG().Agent_Company : QString();
}

void SplitNameValue(const QString& cell, QString& name, QString& value)
{
    const qsizetype eq = cell.indexOf(QLatin1Char('='));
    if (eq < 0) {
        name = cell;
        value.clear();
    } else {
        name = cell.left(eq);
        value = cell.mid(eq + 1);
    }
}

QString WriteAwbDocument(DataSet& master, DataSet& goods, DataSet& otherCharges, DataSet& dim)
{
    QString out;
    out.reserve(4096);
    AppendRecordLine(out, kTagMaster, master);
    AppendTableLines(out, kTagGoods, goods);
    AppendTableLines(out, kTagOtherCharges, otherCharges);
    AppendTableLines(out, kTagDim, dim);
    return out;
}

QString WriteFblDocument(DataSet& master)
{
    QString out;
    out.reserve(2048);
    AppendRecordLine(out, kTagMaster, master);
    return out;
}

void ReadAwbDocument(const QString& text, DataSet& master, bool headerOnly, DataSet* dim,
    DataSet* otherCharges, DataSet* goods)
{
    const std::array<std::pair<const char*, DataSet*>, 4> tags
        = {{{kTagMaster, &master}, {kTagGoods, goods}, {kTagOtherCharges, otherCharges}, {kTagDim, dim}}};
    DataSet* table = nullptr;
    bool known = false; // a tag line was seen, so untagged lines have a table (or are skipped)
    bool read = false;
    ForEachLine(text, [&](QStringView line) {
        CellReader cells(line);
        QStringView tag;
        if (!cells.next(tag))
            return; // an empty line changes nothing
        Post(&master);
        Post(goods);
        Post(otherCharges);
        for (const auto& [name, ds] : tags) {
            if (tag == QLatin1String(name)) {
                table = ds;
                known = true;
                break;
            }
        }
        if (!known)
            RaiseNoTagLine();
        // Skipped: a detail line in header-only mode, or a table the caller did not pass.
        if (!table || (headerOnly && table != &master))
            return;
        StartRecord(*table, table == &master);
        AssignCells(cells, *table);
        PostIfEditing(table);
        read = true;
    });
    // The master's fix-ups follow a line that was read; a text without one (empty, only
    // blank lines) leaves the master as it was.
    if (read) {
        SetOnMaster(master, u"Lock", false, true);
        SetOnMaster(master, u"UseAsAgreed", false, true);
        SetOnMaster(master, u"NameIssuing", DocumentAgentCompany(), false);
    }
    Post(&master);
    Post(goods);
    Post(otherCharges);
    Post(dim);
}

void ReadFblDocument(const QString& text, DataSet& master)
{
    QString source = text;
    source.replace(QLatin1String("#Variant"), QLatin1String("#Null"), Qt::CaseInsensitive);
    bool known = false;
    ForEachLine(source, [&](QStringView line) {
        CellReader cells(line);
        QStringView tag;
        if (!cells.next(tag))
            return;
        Post(&master);
        if (tag == QLatin1String(kTagMaster))
            known = true;
        if (!known)
            RaiseNoTagLine();
        StartRecord(master, true);
        AssignCells(cells, master);
        PostIfEditing(&master);
    });
    SetOnMaster(master, u"Agent_Name", DocumentAgentCompany(), false);
    Post(&master);
}

void NameFieldInReadError(Exception& error, const QString& fieldName)
{
    error.setMessage(error.message() + QStringLiteral("\r\nField: ") + fieldName);
}
