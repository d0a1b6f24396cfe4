/*
 * Turns field values into text and back, sums and joins columns, edits SQL texts and copies
 * records between data sets. The text encoding is shared: the record copier uses the same reader
 * when it converts text fields. A copy run picks a bulk or an ordinary path, both of which end in
 * one record loop that filters, locates or appends, fills the fields, posts and then deletes
 * flagged records. Scope objects hold event handlers, disabled controls and the progress display,
 * so these are put back even when an exception or a cancel ends the run.
 */
#include "dbUtilsVx.h"

#include "core/Seam.h"
#include "DateUtilsVx.h"
#include "StrUtilsVx.h"
#include "SysUtilsVx.h"
#include "uResVxEnglish.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "data/MemTable.h"
#include <QStringList>
#include <cmath>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Written by FieldToText and recognised by TextToValue before it looks at the type, so it stands
// for null in fields of any type.
const QString NullToken = QStringLiteral("#Null");

bool isTextType(FieldType t)
{
    return t == ftString || t == ftMemo || t == ftWideString || t == ftWideMemo;
}

bool isIntegerType(FieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftByte;
}

bool isNumberType(FieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD;
}

bool isDateType(FieldType t)
{
    return t == ftDate || t == ftDateTime;
}

// Decides where a keyword ends: "WHERE" is not found inside "WHERE_ID" or "NOWHERE".
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Positions where keyword stands as a whole word (any letter case) outside quoted texts,
// quoted names and bracketed names.
QList<qsizetype> keywordPositions(const QString& sql, const QString& keyword)
{
    QList<qsizetype> found;
    if (keyword.isEmpty())
        return found;
    QChar closing; // the quote that ends the current quoted part; null outside
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar(); // a doubled quote simply reopens at the next character
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            closing = c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            closing = QLatin1Char(']');
            continue;
        }
        // The characters on both sides are checked as well as the text itself; the start and end
        // of the SQL count as word borders.
        if ((i == 0 || !isWordChar(sql.at(i - 1)))
            && sql.mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0
            && (i + keyword.size() >= n || !isWordChar(sql.at(i + keyword.size())))) {
            found.append(i);
            // Jumps to the keyword's last character; the loop's own step then moves past it.
            i += keyword.size() - 1;
        }
    }
    return found;
}

// The last line index (above the first line) holding keyword as a word; -1 when none.
int lastLineWith(const QStringList& lines, const QString& keyword)
{
    // Maps each character of the joined text to its line: lines "ab" and "c" give 0,0,0,1,1, line
    // ends included. The lines are searched as one text so that a quoted part running over several
    // lines still hides the keywords inside it.
    QList<int> lineOf;
    QString text;
    for (int i = 0; i < lines.size(); ++i) {
        text += lines.at(i) + QLatin1Char('\n');
        lineOf.resize(text.size(), i);
    }
    int last = -1;
    for (qsizetype pos : keywordPositions(text, keyword))
        last = lineOf.at(pos);
    return last > 0 ? last : -1;
}

// Restores a data set's event handlers when it goes out of scope.
class EventsSaved {
public:
    // Keeps a reference, so the data set must outlive this object.
    explicit EventsSaved(DataSet& ds) : m_ds(ds), m_saved(snapshot(ds)) { }
    ~EventsSaved() { restore(m_ds, m_saved); }
    // A copy would restore the handlers a second time, at a moment of its own.
    EventsSaved(const EventsSaved&) = delete;
    EventsSaved& operator=(const EventsSaved&) = delete;

    // Every event of the data set off.
    void clearAll() { restore(m_ds, Events{}); }

private:
    // The snapshot below fills this structure by position, so its order has to match the
    // declaration here. A new event must be added here, in snapshot() and in restore().
    struct Events {
        DataSetNotifyEvent beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost,
            beforeCancel, afterCancel, beforeDelete, afterDelete, beforeScroll, afterScroll, onNewRecord;
    };
    static Events snapshot(const DataSet& d)
    {
        return Events{d.beforeInsert, d.afterInsert, d.beforeEdit, d.afterEdit, d.beforePost, d.afterPost,
            d.beforeCancel, d.afterCancel, d.beforeDelete, d.afterDelete, d.beforeScroll, d.afterScroll,
            d.onNewRecord};
    }
    static void restore(DataSet& d, const Events& e)
    {
        d.beforeInsert = e.beforeInsert;
        d.afterInsert = e.afterInsert;
        d.beforeEdit = e.beforeEdit;
        d.afterEdit = e.afterEdit;
        d.beforePost = e.beforePost;
        d.afterPost = e.afterPost;
        d.beforeCancel = e.beforeCancel;
        d.afterCancel = e.afterCancel;
        d.beforeDelete = e.beforeDelete;
        d.afterDelete = e.afterDelete;
        d.beforeScroll = e.beforeScroll;
        d.afterScroll = e.afterScroll;
        d.onNewRecord = e.onNewRecord;
    }

    DataSet& m_ds;
    Events m_saved;
};

// Holds the callback that creates the progress display; without one the copier runs silently.
struct ProgressFactorySlot : Seam<DumpProgressFactory, ProgressFactorySlot> { };

// The platform's same-value comparison: a text and a value of another kind are compared after
// the text is converted to that kind ("1" is 1); a text that does not convert matches nothing.
bool SameValue(const Value& a, const Value& b)
{
    // Plain comparison is enough when both are texts or neither is, and conversion makes no sense
    // for empty values or arrays. After this line exactly one side is a text.
    if (a.isString() == b.isString() || a.isEmptyOrNull() || b.isEmptyOrNull() || a.isArray() || b.isArray())
        return a == b;
    const Value& text = a.isString() ? a : b;
    const Value& other = a.isString() ? b : a;
    try {
        switch (other.type()) {
        case ValueType::Bool: return text.toBool() == other.toBool();
        case ValueType::DateTime: return text.toDateTime() == other.toDateTime();
        // All other kinds are compared as numbers, so "1.0" can match the integer 1.
        default: return Value(text.toDouble()) == other;
        }
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

// ---- Field value encoding ----

QString FieldToText(const Field* field, bool nullAsToken)
{
    KV_ASSERT(field, QStringLiteral("FieldToText: no field"));
    const FieldType type = field->dataType();
    const bool isMemo = type == ftMemo || type == ftWideMemo;
    // A memo that reports null but still returns text is written as text; it counts as null only
    // when the text is empty too.
    const bool isNull = field->isNull() && (!isMemo || field->asString().isEmpty());
    if (isNull)
        return nullAsToken ? NullToken : QString();
    if (isTextType(type))
        return EscapeLineBreaks(field->asString(), true);
    if (isIntegerType(type))
        return QString::number(field->asLargeInt());
    if (type == ftBoolean)
        return field->asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    if (type == ftFloat)
        return FloatToStr(field->asFloat());
    if (type == ftCurrency || type == ftBCD)
        return CurrToStr(field->asCurrency());
    if (isDateType(type))
        return FormatDateStamp(field->asDateTime());
    if (type == ftTime)
        return FormatTimeStamp(field->asDateTime());
    // A type without a text form gives an empty text rather than an error.
    return QString();
}

void TextToValue(FieldType type, const QString& s, Value& v)
{
    if (s == NullToken) {
        v = Value::null();
        return;
    }
    // Relies on the order of the FieldType values: the types handled below must not lie above
    // ftByte. The null token is tested earlier, so it works for unknown types too.
    if (type > ftByte)
        return; // a type this encoding does not know: the caller's value stands
    v = Value();
    if (isTextType(type)) {
        v = Value(UnescapeLineBreaks(s));
    } else if (isIntegerType(type)) {
        const QString t = TrimText(s);
        int i = 0;
        // Blank text becomes null, while text that is not a number becomes 0: "12" gives 12, ""
        // gives null and "abc" gives 0.
        v = t.isEmpty() ? Value::null() : Value(TryStrToInt(t, i) ? i : 0);
    } else if (type == ftBoolean) {
        // Only the exact forms that FieldToText writes are accepted; "true", for example, becomes
        // null.
        if (s == QLatin1String("1"))
            v = Value(true);
        else if (s == QLatin1String("0"))
            v = Value(false);
        else
            v = Value::null();
    } else if (type == ftCurrency || type == ftBCD) {
        // Fixed-point fields read the decimal text directly: every value they can hold reads
        // back exactly, and one beyond their range is a bad number like any other.
        v = Value(StrToCurrVx(s, false, false));
    } else if (isNumberType(type)) {
        v = Value(StrToFloatVx(s, false, false));
    } else if (isDateType(type)) {
        v = s.isEmpty() ? Value::null() : Value::fromDateTime(ParseDateStamp(s));
    } else if (type == ftTime) {
        v = s.isEmpty() ? Value::null() : Value::fromDateTime(ParseTimeStamp(s, 0));
    }
}

void TextToField(Field* field, const QString& s, bool keepWhenNull)
{
    KV_ASSERT(field, QStringLiteral("TextToField: no field"));
    Value v;
    TextToValue(field->dataType(), s, v);
    // With keepWhenNull a text that yields null does not wipe a value the field already has; a
    // field that is null is still assigned.
    if (keepWhenNull && !field->isNull() && v.isNull())
        return;
    field->setValue(v);
}

// ---- Posting ----

void PostIfEditing(DataSet* dataSet)
{
    KV_ASSERT(dataSet, QStringLiteral("PostIfEditing: no data set"));
    if (dataSet->isEditing())
        dataSet->post();
}

// Posting the memory record may move the data set or end its edit state, so both are noted first
// and put back afterwards.
void PostMemRecordIfEditing(TMemRecordVx* memRecord, DataSet* dataSet)
{
    KV_ASSERT(memRecord, QStringLiteral("PostMemRecordIfEditing: no memory record"));
    KV_ASSERT(dataSet, QStringLiteral("PostMemRecordIfEditing: no data set"));
    if (!memRecord->isEditing())
        return;
    const bool wasEditing = dataSet->isEditing();
    const int recNo = dataSet->recNo();
    memRecord->post();
    // A record number of 0 or less means there was no current record to return to.
    if (dataSet->recNo() != recNo && recNo > 0)
        dataSet->setRecNo(recNo);
    if (wasEditing && !dataSet->isEditing())
        dataSet->edit();
}

// ---- Columns and records ----

Currency ColumnSum(DataSet* dataSet, const QString& fieldName)
{
    // A pending edit is posted first so that the sum includes it. This also checks the data set
    // for null before it is used below.
    PostIfEditing(dataSet);
    // An empty data set gives zero before the field name is even looked up.
    if (dataSet->isEmpty())
        return Currency();
    const Field* field = dataSet->fieldByName(fieldName);
    // A memory table is read by row index, so its cursor does not move and no bookmark is needed.
    if (dynamic_cast<const DatabaseMemTable*>(dataSet)) {
        // Stored values added exactly: fixed-point and integer values as Currency, floats in
        // extended precision with compensation; rounded to four decimals once.
        Currency exact;
        long double floats = 0;
        long double compensation = 0;
        bool hasFloats = false;
        for (int i = 0; i < dataSet->recordCount(); ++i) {
            const Value v = dataSet->value(i, field);
            if (v.isEmptyOrNull())
                continue;
            if (v.type() == ValueType::Double) {
                const long double x = v.toDouble();
                const long double t = floats + x;
                // Catches the low digits lost in each addition. With 80-bit long double, 1e20 + 1
                // stays 1e20, and (1e20 - 1e20) + 1 puts the lost 1 into compensation. The larger
                // operand has to be subtracted first, hence the test. Fast floating-point compiler
                // options could optimise this away.
                compensation += std::fabs(floats) >= std::fabs(x) ? (floats - t) + x : (x - t) + floats;
                floats = t;
                hasFloats = true;
            } else {
                exact += v.toCurrency();
            }
        }
        return hasFloats ? exact + Currency::fromDouble(double(floats + compensation)) : exact;
    }
    const Bookmark saved = dataSet->bookmark();
    Currency total;
    {
        // The block ends after the bookmark is restored, so controls stay disabled during the scan
        // and the way back, and are released even when a row throws.
        ControlsDisabled disabled(*dataSet);
        for (dataSet->first(); !dataSet->eof(); dataSet->next())
            total += ToCurrency(field->asFloat());
        if (saved && dataSet->bookmarkValid(saved))
            dataSet->gotoBookmark(saved);
    }
    return total;
}

// Appends to whatever r already holds. The scan moves the data set's cursor and leaves it at the
// end.
void ColumnJoin(DataSet* dataSet, const QString& fieldName, const QString& sep, QString& r, bool unique,
    bool skipEmpty, bool useDisplayText, const QString& quote, const Value& filterValue,
    const QString& filterField)
{
    KV_ASSERT(dataSet, QStringLiteral("ColumnJoin: no data set"));
    const Field* field = dataSet->fieldByName(fieldName);
    const Field* filter = filterField.isEmpty() ? nullptr : dataSet->findField(filterField);
    // Controls are enabled again only if they were disabled here, so a caller's own disabling
    // stays in force.
    const bool disable = !dataSet->controlsDisabled();
    if (disable)
        dataSet->disableControls();
    try {
        StringArray joined;
        for (dataSet->first(); !dataSet->eof(); dataSet->next()) {
            // A filter field that is named but does not exist lets no record through, rather than
            // switching the filter off.
            if (!filterField.isEmpty() && (!filter || !SameValue(filter->value(), filterValue)))
                continue;
            const QString plain = field->asString();
            const QString text = useDisplayText ? field->displayText() : plain;
            // Emptiness is judged by the stored text, even when the display text is what gets
            // joined.
            if (skipEmpty && plain.isEmpty())
                continue;
            if (unique) {
                if (IndexOfText(joined, text, false) >= 0)
                    continue;
                joined.append(text);
            }
            // Tests the result rather than a counter, so text passed in by the caller is also
            // followed by a separator.
            if (!r.isEmpty())
                r += sep;
            r += quote + text + quote;
            // The blank marks an empty value and keeps r from staying empty, which would drop the
            // next separator: with sep "," and no quote, "" and "a" give " ,a".
            if (plain.isEmpty())
                r += QLatin1Char(' ');
        }
    } catch (...) {
        if (disable)
            dataSet->enableControls();
        throw;
    }
    if (disable)
        dataSet->enableControls();
}

void FieldsToText(const DataSet* dataSet, const StringArray& excluded, bool withNames, QString& r,
    bool nullAsToken, const QString& sep)
{
    KV_ASSERT(dataSet, QStringLiteral("FieldsToText: no data set"));
    for (const auto& field : dataSet->fields()) {
        if (IndexOfText(excluded, field->fieldName(), false) >= 0)
            continue;
        // Each field ends with the separator, the last one too: with names and sep ";" the result
        // looks like "ID=5;NAME=abc;".
        if (withNames)
            r += field->fieldName() + QLatin1Char('=');
        r += FieldToText(field.get(), nullAsToken) + sep;
    }
}

bool VariantsMatch(const Value& a, const Value& b, int options)
{
    if (IsTextVariant(a) && IsTextVariant(b)) {
        const QString bText = b.toString();
        // The prefix test is one-sided: a is cut to the length of b, so "Praha 1" matches "Praha"
        // but not the reverse. An empty b matches any text.
        const QString aText = (options & vmPrefix) ? a.toString().left(bText.size()) : a.toString();
        return aText.compare(bText, (options & vmCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive)
            == 0;
    }
    return SameValue(a, b);
}

// ---- Caption and SQL texts ----

QString CaptionLevelsToText(const QString& caption, const QString& sep, bool noLineBreaks)
{
    // One leading bar is dropped so that the result does not start with a separator: "|Price|Net"
    // with " / " becomes "Price / Net".
    QString r = caption.startsWith(QLatin1Char('|')) ? caption.mid(1) : caption;
    r.replace(QLatin1Char('|'), sep);
    // Done after the separators are in, so line breaks that came with sep are removed as well.
    if (noLineBreaks)
        r.remove(CrLf);
    return r;
}

void EnsureLineBreakBefore(QString& sql, const QString& keyword)
{
    const QList<qsizetype> found = keywordPositions(sql, keyword);
    // With several hits, for example in a subquery, it is unclear which one is meant, so the text
    // is left alone.
    if (found.size() != 1)
        return;
    const qsizetype pos = found.first();
    if (pos >= 2 && sql.mid(pos - 2, 2) == CrLf)
        return;
    sql.insert(pos, CrLf);
}

QString ReplaceWhereClause(const QString& sql, const QString& whereText)
{
    QString text = sql;
    // Puts each clause on a line of its own, because the code below replaces or inserts whole
    // lines. "SELECT * FROM T WHERE A=1 ORDER BY B" becomes three lines, and only the middle one
    // is exchanged.
    for (const char* keyword : {"WHERE", "ORDER", "GROUP"})
        EnsureLineBreakBefore(text, QString::fromLatin1(keyword));
    QStringList lines = TextToLines(text);
    const int whereLine = lastLineWith(lines, QStringLiteral("WHERE"));
    if (whereLine >= 0) {
        // The whole line goes, keyword included, so whereText has to bring its own WHERE.
        lines[whereLine] = whereText;
    } else {
        // A new condition goes before GROUP BY, else before ORDER BY, else at the end: after
        // either clause it would not be a valid statement.
        int before = lastLineWith(lines, QStringLiteral("GROUP"));
        if (before < 0)
            before = lastLineWith(lines, QStringLiteral("ORDER"));
        if (before >= 0)
            lines.insert(before, whereText);
        else
            lines.append(whereText);
    }
    return lines.join(CrLf);
}

// ---- The record copier ----

DumpProgressFactory SetDumpProgressFactory(DumpProgressFactory factory)
{
    return ProgressFactorySlot::install(std::move(factory));
}

TTableDump::~TTableDump() = default;

void TTableDump::TableDump(DataSet* source, DataSet* target, TDumpMode aDumpMode)
{
    TTableDump dump;
    dump.DumpMode = aDumpMode;
    dump.Dump(source, target);
}

void TTableDump::Dump(DataSet* source, DataSet* target)
{
    KV_ASSERT(source && target, QStringLiteral("TTableDump.Dump: no data set"));
    auto* memTable = dynamic_cast<MemTable*>(target);
    // The bulk path switches the target's events off, so it is taken only when none of the
    // handlers tested here is set. ZakazatDumpEh forces the ordinary path.
    if (!ZakazatDumpEh && memTable && !BeforePost && !BeforeDelete && !target->beforePost
        && !target->afterPost && !target->onNewRecord) {
        DumpEh(source, memTable);
        return;
    }
    EventsSaved saved(*target);
    target->beforeDelete = BeforeDelete;
    // The copier calls its own BeforePost with both data sets, so the target's handler is switched
    // off for the run; saved brings it back.
    target->beforePost = nullptr;
    copyRecords(*source, *target);
}

void TTableDump::DumpEh(DataSet* source, MemTable* target)
{
    KV_ASSERT(source && target, QStringLiteral("TTableDump.DumpEh: no data set"));
    EventsSaved saved(*target);
    saved.clearAll();
    // Declared after saved and therefore destroyed before it, so the bulk update ends while the
    // events are still off.
    BulkUpdate bulk(*target);
    copyRecords(*source, *target);
}

void TTableDump::copyRecords(DataSet& source, DataSet& target)
{
    PostIfEditing(&source);
    ControlsDisabled sourceDisabled(source);
    ControlsDisabled targetDisabled(target);
    // Releases the progress display on every way out, including a cancel from stepProgress(). It
    // must exist before prepareProgress() creates the display.
    struct ProgressRelease {
        std::unique_ptr<IDumpProgress>& progress;
        ~ProgressRelease() { progress.reset(); }
    } release{m_progress};
    prepareProgress(source.recordCount());
    KV_ASSERT(
        !NazevPoleId.contains(QLatin1Char(';')), QStringLiteral("TTableDump: NazevPoleId contains ';'"));

    if (DumpMode == dmAllRecords)
        source.first();
    int count = 0;
    // In dmAllRecords mode it runs to the end of the source; otherwise it handles the current
    // record once, if there is one.
    while (DumpMode == dmAllRecords ? !source.eof() : (count == 0 && !source.isEmpty())) {
        ++count;
        const bool deleted = copyRecord(source, target, count);
        stepProgress();
        bool moveOn = true;
        if (deleted) {
            // Has to be read before the deletion changes both numbers.
            const bool wasLast = source.recNo() == source.recordCount();
            deleteRecord(source, target);
            // After a deletion the cursor is expected on the following record, so moving on would
            // skip one. Deleting the last of three records instead falls back to the second,
            // already handled, and next() is needed to reach the end.
            moveOn = wasLast;
        }
        if (DumpMode == dmAllRecords && moveOn && !source.eof())
            source.next();
    }
    if (DumpMode == dmAllRecords)
        target.first();
}

// Copies one source record when it is to be copied; true when it is flagged for deletion.
bool TTableDump::copyRecord(DataSet& source, DataSet& target, int count)
{
    const Field* srcDel = source.findField(NazevPoleDel);
    const Field* srcZmena = source.findField(NazevPoleZmena);
    Field* srcId = source.findField(NazevPoleId);
    const Field* tgtId = target.findField(NazevPoleId);

    const bool deleted = srcDel && srcDel->asBoolean();
    // A record flagged as deleted is normally not copied; with DeleteSourceOnly it is copied first
    // and then removed from the source.
    bool copy = !deleted || DeleteSourceOnly;
    // An unset change flag stops the copying only; the deletion flag is still returned to the
    // loop.
    if (srcZmena && !srcZmena->asBoolean())
        copy = false;
    if (copy && FiltrDataSet && !FiltrDataSet(source))
        copy = false;
    if (copy && FiltrDataSet2 && !FiltrDataSet2(source))
        copy = false;
    if (!copy)
        return deleted;

    bool appended = false;
    // These two settings write into the target's current record without any search. Otherwise a
    // record is located by its id, and a null id or no match leads to an append.
    if (NoInsert || NoLocate == nlEdit) {
        target.edit();
    } else if (NoLocate == nlLocate && srcId && !srcId->isNull() && tgtId
        && target.locate(tgtId->fieldName(), srcId->value())) {
        target.edit();
    } else {
        target.append();
        appended = true;
    }

    // Stands outside the try block, so an error while filling fields ends the run whatever
    // ZahazovatChyby says.
    copyFields(source, target);

    try {
        if (BeforePost)
            BeforePost(source, target);
        target.post();
    } catch (Exception& e) {
        const QString msg = e.message() + QLatin1Char(' ') + ResStr(ResVxEnglish::Line) + QLatin1Char(':')
            + QString::number(count);
        // Without ZahazovatChyby the error goes on to the caller, with the record's number added
        // to its message.
        if (!ZahazovatChyby) {
            e.setMessage(msg);
            throw;
        }
        AbAssert(false, msg);
        target.cancel();
        return deleted;
    }

    // Posting may give a new record another id in the target. It is written back to the source, so
    // a later run can locate the same record instead of appending it again.
    if (appended && !NekopirujId && srcId && tgtId && srcId->value() != tgtId->value()) {
        source.edit();
        srcId->setValue(tgtId->value());
        source.post();
    }
    return deleted;
}

void TTableDump::copyFields(DataSet& source, DataSet& target)
{
    for (const auto& tf : target.fields()) {
        if (tf->isCalculated())
            continue;
        const QString srcName = sourceNameOf(tf->fieldName());
        try {
            const int def = defFieldIndex(tf->fieldName());
            // A fixed value comes first: it wins over the source field and applies even when the
            // field is forbidden or has no source.
            if (def >= 0) {
                tf->setValue(DefFields.at(def).Value);
                continue;
            }
            const Field* sf = source.findField(srcName);
            if (!sf || isForbidden(srcName) || isForbidden(tf->fieldName()))
                continue;
            // A null flag is not copied, so the target's boolean keeps the value it has, such as a
            // default.
            if (tf->dataType() == ftBoolean && sf->isNull())
                continue;
            if (UseConvert && !sf->isNull() && isTextType(sf->dataType()) && !isTextType(tf->dataType())) {
                Value v;
                TextToValue(tf->dataType(), sf->asString(), v);
                tf->setValue(v);
            } else {
                tf->setValue(sf->value());
            }
        } catch (Exception& e) {
            // Names the source field, since the error alone would not tell which of the fields
            // failed.
            e.setMessage(e.message() + CrLf + QStringLiteral("Field: ") + srcName);
            throw;
        }
    }
}

void TTableDump::deleteRecord(DataSet& source, DataSet& target)
{
    // The target record goes first, because the id needed to find it is lost once the source
    // record is deleted.
    if (!DeleteSourceOnly) {
        const Field* srcId = source.findField(NazevPoleId);
        const Field* tgtId = target.findField(NazevPoleId);
        if (srcId && tgtId && !srcId->isNull() && target.locate(tgtId->fieldName(), srcId->value()))
            target.deleteRecord();
    }
    source.deleteRecord();
}

void TTableDump::Dump(DataSet* source, VariantArray& target)
{
    KV_ASSERT(source, QStringLiteral("TTableDump.Dump: no data set"));
    // With PoleNazvu the names fix the positions; without it the array has room for each source
    // field.
    target = VariantArray(PoleNazvu.isEmpty() ? source->fieldCount() : PoleNazvu.size());
    int next = 0;
    for (const auto& field : source->fields()) {
        const QString name = targetNameOf(field->fieldName());
        if (isForbidden(name) || isForbidden(field->fieldName()))
            continue;
        // Forbidden fields have been skipped by now and use up no position: with A, B, C and B
        // forbidden, A goes to 0, C to 1, and element 2 keeps its initial value.
        const int pos = PoleNazvu.isEmpty() ? next++ : IndexOfText(PoleNazvu, name, false);
        if (pos < 0)
            continue;
        const int def = defFieldIndex(name);
        target[pos] = def >= 0 ? DefFields.at(def).Value : field->value();
    }
}

void TTableDump::Dump(const VariantArray& source, DataSet* target, bool nedelatPost)
{
    KV_ASSERT(target, QStringLiteral("TTableDump.Dump: no data set"));
    // A record already being inserted or edited is filled as it stands.
    if (target->state() == dsBrowse)
        target->edit();
    int next = 0;
    for (const auto& field : target->fields()) {
        const QString name = field->fieldName();
        if (isForbidden(name))
            continue;
        // A calculated field still uses up its position here, as it does when the array is
        // written, so the later values stay in step.
        const int pos = PoleNazvu.isEmpty() ? next++ : IndexOfText(PoleNazvu, name, false);
        if (pos < 0 || field->isCalculated())
            continue;
        const int def = defFieldIndex(name);
        if (def >= 0)
            field->setValue(DefFields.at(def).Value);
        else if (pos < source.size())
            field->setValue(source.at(pos));
    }
    // With nedelatPost the record stays in edit state, and posting is up to the caller.
    if (!nedelatPost)
        target->post();
}

void TTableDump::prepareProgress(int max)
{
    switch (ShowProgressBar) {
    case spbNone: break;
    case spbNoButton:
    case spbButton: {
        AbAssert(!m_progress, QStringLiteral("TTableDump: progress controller already exists"));
        QString label = ResStr(ResVxEnglish::LoadingData);
        if (!UserTableName.isEmpty())
            label += QStringLiteral(" - ") + UserTableName;
        // Without a factory m_progress stays null and stepProgress() does nothing.
        if (ProgressFactorySlot::current())
            m_progress = ProgressFactorySlot::current()(
                max, label, ResStr(ResVxEnglish::PleaseWait), ShowProgressBar == spbButton);
        break;
    }
    case spbExternal:
        KV_ASSERT(ExternalProgressBar, QStringLiteral("TTableDump: ExternalProgressBar not set"));
        break;
    default: RaiseInternalError(QStringLiteral("TTableDump: ShowProgressBar %1").arg(int(ShowProgressBar)));
    }
}

void TTableDump::stepProgress()
{
    IDumpProgress* progress = ShowProgressBar == spbExternal ? ExternalProgressBar : m_progress.get();
    // Called once for each record, copied or not, to match a maximum taken from the record count.
    // A false answer from DoStep() stops the run through Abort().
    if (progress && !progress->DoStep())
        Abort();
}

// The other side of a "source=target" pair naming `name` on its own side; `name` itself when
// no pair does.
static QString TranslatedName(const StringArray& pairs, const QString& name, bool fromTarget)
{
    // The first matching pair wins. With "ID = Cislo", the target name "Cislo" gives "ID" and the
    // source name "ID" gives "Cislo"; blanks around the equals sign do not matter.
    for (const QString& pair : pairs) {
        const TNV nv = StrToNV(pair);
        const QString& own = fromTarget ? nv.Value : nv.Name;
        if (TrimText(own).compare(name, Qt::CaseInsensitive) == 0)
            return TrimText(fromTarget ? nv.Name : nv.Value);
    }
    return name;
}

QString TTableDump::sourceNameOf(const QString& targetName) const
{
    return TranslatedName(PolePrekladu, targetName, true);
}

QString TTableDump::targetNameOf(const QString& sourceName) const
{
    return TranslatedName(PolePrekladu, sourceName, false);
}

bool TTableDump::isForbidden(const QString& name) const
{
    return IndexOfText(ZakazanaPole, name, false) >= 0;
}

int TTableDump::defFieldIndex(const QString& name) const
{
    // The last argument is the highest index, so an empty list passes -1. Callers take a negative
    // result as no fixed value.
    return IndexOfNVV(name, DefFields, int(DefFields.size()) - 1);
}
