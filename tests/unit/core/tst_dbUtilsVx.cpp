// Data-set helpers: posting, column sums and joins, record texts, matching, SQL texts and the
// record copier TTableDump.

#include "dbUtilsVx.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "data/MemTable.h"
#include "SeamScope.h"
#include "TestLocales.h"
#include <QtTest>
#include <memory>

namespace {

// Builds an open table that stands on its first record. The caller owns it, and the helpers under
// test only borrow the raw pointer. The type is a parameter because ColumnSum treats data sets
// differently by their class.
template <class T = MemTable>
std::unique_ptr<T> makeTable(const QList<FieldDef>& defs, const QList<ValueRow>& rows)
{
    auto t = std::make_unique<T>();
    t->addFields(defs);
    t->open();
    for (const ValueRow& row : rows)
        t->appendRecord(row);
    // Tests start from record 1, wherever appending has left the cursor.
    t->first();
    return t;
}

QList<FieldDef> idNameDefs()
{
    return {{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Name"), ftString, 20}};
}

// Reads the records by zero-based index instead of stepping through the table. A null shows as an
// empty text, so "1|2||9" has a null in third place.
QString column(DataSet& ds, const QString& name)
{
    QStringList items;
    for (int i = 0; i < ds.recordCount(); ++i)
        items << ds.value(i, name).toString();
    return items.join(QLatin1Char('|'));
}

class CountingProgress : public IDumpProgress {
public:
    int steps = 0;
    int cancelAt = -1;
    bool DoStep() override { return ++steps != cancelAt; }
};

// Record store tied to a table by reference, so the table must outlive it. The test sets and reads
// the editing flag directly.
class FakeMemRecord : public TMemRecordVx {
public:
    explicit FakeMemRecord(DataSet& ds) : m_ds(ds) { }
    bool editing = true;
    bool isEditing() const override { return editing; }
    // Posting the record store moves the table's cursor and ends its edit, as a store may.
    void post() override
    {
        if (m_ds.isEditing())
            m_ds.cancel();
        // Jumping to the last record makes a lost position visible to the test, provided that it
        // did not start there.
        m_ds.last();
        editing = false;
    }

private:
    DataSet& m_ds;
};

} // namespace

// Each slot builds its own tables, so none relies on data left by another. The slots starting with
// "dump" cover TTableDump: its options are plain members set before Dump is called, and they stay
// in force for later calls on the same object, which several tests use by changing one option
// between two dumps.
class TestDbUtilsVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void postIfEditing();
    void postMemRecordIfEditing();
    void columnSum();
    void columnJoin_data();
    void columnJoin();
    void columnJoinFilterByText();
    void columnJoinLeavesControls();
    void fieldsToText();
    void variantsMatch_data();
    void variantsMatch();
    void captionLevelsToText_data();
    void captionLevelsToText();
    void ensureLineBreakBefore_data();
    void ensureLineBreakBefore();
    void replaceWhereClause_data();
    void replaceWhereClause();
    void dumpLocateOrAppend();
    void dumpWritesGeneratedKeysBack();
    void dumpDeletionFlags();
    void dumpChangeFlagAndFilters();
    void dumpFieldRules();
    void dumpErrors();
    void dumpDiscardsFailedRecords();
    void dumpProgress();
    void dumpOneRecordAndNoInsert();
    void dumpEhRunsNoTargetEvents();
    void dumpRestoresTargetEvents();
    void dumpVariantArrays();
};

void TestDbUtilsVx::postIfEditing()
{
    auto t = makeTable(idNameDefs(), {{1, "a"}});
    t->edit();
    t->fieldByName(QStringLiteral("Name"))->setValue(Value(QStringLiteral("b")));
    PostIfEditing(t.get());
    QCOMPARE(t->state(), dsBrowse);
    QCOMPARE(column(*t, QStringLiteral("Name")), QStringLiteral("b"));
    PostIfEditing(t.get()); // browse: nothing
    // A null data set is a caller's mistake and raises, unlike one that merely is not editing.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, PostIfEditing(nullptr));
}

void TestDbUtilsVx::postMemRecordIfEditing()
{
    auto t = makeTable(idNameDefs(), {{1, "a"}, {2, "b"}, {3, "c"}});
    // The middle record is chosen because the fake's post moves to record 3, so staying on 2
    // proves that the position was restored.
    t->setRecNo(2);
    t->edit();
    FakeMemRecord rec(*t);
    PostMemRecordIfEditing(&rec, t.get());
    QVERIFY(!rec.editing);
    // Posting the store has ended the table's edit and moved its cursor. The helper has to bring
    // back both the record number and the edit state.
    QCOMPARE(t->recNo(), 2);
    QCOMPARE(t->state(), dsEdit);
    t->cancel();
    // The first call has cleared the editing flag, so post is not called and the cursor stays
    // where it is.
    PostMemRecordIfEditing(&rec, t.get()); // not editing: nothing
    QCOMPARE(t->recNo(), 2);
    QCOMPARE(t->state(), dsBrowse);
    // The null check comes before the question whether there is anything to post: the record is no
    // longer editing, and the call raises all the same.
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, PostMemRecordIfEditing(&rec, nullptr));
}

void TestDbUtilsVx::columnSum()
{
    const QList<FieldDef> defs{{QStringLiteral("F"), ftFloat}, {QStringLiteral("C"), ftCurrency}};
    // F holds half a ten-thousandth twice, C holds one and two ten-thousandths, and the nulls in
    // the last record must add nothing.
    const QList<ValueRow> rows{
        {0.00005, Currency::fromRaw(1)}, {0.00005, Currency::fromRaw(2)}, {Value::null(), Value::null()}};
    auto plain = makeTable<DataSet>(defs, rows);
    auto mem = makeTable<MemTable>(defs, rows);
    auto database = makeTable<DatabaseMemTable>(defs, rows);
    // Starting away from the first record shows that the sum puts the cursor back.
    plain->setRecNo(2);
    mem->setRecNo(2);
    // Each 0.00005 is a tie that goes to 0 before it is added, so the sum is 0 and not 0.0001.
    QCOMPARE(ColumnSum(plain.get(), QStringLiteral("F")), Currency()); // each rounded half to even
    QCOMPARE(plain->recNo(), 2);
    QVERIFY(!plain->controlsDisabled());
    // The document forms' tables sum as any data set does; only the database-backed table adds
    // its stored values exactly and rounds once.
    QCOMPARE(ColumnSum(mem.get(), QStringLiteral("F")), Currency());
    QCOMPARE(mem->recNo(), 2);
    // Here 0.00005 + 0.00005 is added first and gives 0.0001, which is one unit.
    QCOMPARE(ColumnSum(database.get(), QStringLiteral("F")), Currency::fromRaw(1));
    QCOMPARE(ColumnSum(plain.get(), QStringLiteral("C")), Currency::fromRaw(3));
    QCOMPARE(ColumnSum(mem.get(), QStringLiteral("C")), Currency::fromRaw(3));
    QCOMPARE(ColumnSum(database.get(), QStringLiteral("C")), Currency::fromRaw(3));

    // Many values that are not exact in binary still add up exactly.
    auto many = makeTable<DatabaseMemTable>(defs, {});
    // 0.1 has no exact binary form, so adding doubles would drift; a thousand of them must give
    // exactly 100. In the C column a raw value of 1000 is the same 0.1.
    for (int i = 0; i < 1000; ++i)
        many->appendRecord({0.1, Currency::fromRaw(1000)});
    QCOMPARE(ColumnSum(many.get(), QStringLiteral("F")), Currency::fromInt(100));
    QCOMPARE(ColumnSum(many.get(), QStringLiteral("C")), Currency::fromInt(100));

    // A pending edit is posted first.
    plain->edit();
    // The cursor is still on record 2, whose C changes from two units to 50000. With the one unit
    // of record 1 the sum is 50001.
    plain->fieldByName(QStringLiteral("C"))->setValue(Value(Currency::fromInt(5)));
    QCOMPARE(ColumnSum(plain.get(), QStringLiteral("C")), Currency::fromRaw(50001));
    QCOMPARE(plain->state(), dsBrowse);

    auto empty = makeTable<DataSet>(defs, {});
    QCOMPARE(ColumnSum(empty.get(), QStringLiteral("C")), Currency());
    // A missing column raises an error rather than counting as an empty one.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ColumnSum(plain.get(), QStringLiteral("Missing")));
}

void TestDbUtilsVx::columnJoin_data()
{
    QTest::addColumn<QString>("sep");
    QTest::addColumn<bool>("unique");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("filterField");
    // Text already in the result before the call; ColumnJoin adds to it and does not clear it.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");

    // The third city is empty and is written as a single blank, which is why two blanks stand
    // between the last two commas.
    QTest::newRow("all") << ", " << false << false << ""
                         << ""
                         << ""
                         << "Praha, praha ,  , Brno";
    // "praha " drops out as a repeat of "Praha", compared without case and outer blanks. With no
    // separator given, the blank between the names is the one written for the empty city.
    QTest::newRow("unique, empty sep") << "" << true << false << ""
                                       << ""
                                       << ""
                                       << "Praha Brno";
    QTest::newRow("skip empty, quoted") << ";" << true << true << "'"
                                        << ""
                                        << ""
                                        << "'Praha';'Brno'";
    // The empty value is quoted too, and its blank comes after the closing quote.
    QTest::newRow("empty text quoted") << ";" << false << false << "\""
                                       << ""
                                       << ""
                                       << "\"Praha\";\"praha \";\"\" ;\"Brno\"";
    // Since the result already holds "x", a separator goes in front of the first item as well.
    QTest::newRow("appends to R") << ";" << true << true << ""
                                  << ""
                                  << "x"
                                  << "x;Praha;Brno";
    // The filter value is 1 in all rows, but it takes effect only when a filter field is named.
    // Here it keeps the records whose Kind is 1.
    QTest::newRow("filter") << ";" << false << false << ""
                            << "Kind"
                            << ""
                            << "Praha;Brno";
    // An unknown filter field lets no record through and raises nothing, whereas an unknown column
    // to join raises EDatabaseError, as columnJoinLeavesControls checks.
    QTest::newRow("filter on missing field") << ";" << false << false << ""
                                             << "Nope"
                                             << ""
                                             << "";
}

void TestDbUtilsVx::columnJoin()
{
    QFETCH(QString, sep);
    QFETCH(bool, unique);
    QFETCH(bool, skipEmpty);
    QFETCH(QString, quote);
    QFETCH(QString, filterField);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    auto t = makeTable({{QStringLiteral("City"), ftString, 20}, {QStringLiteral("Kind"), ftInteger}},
        {{"Praha", 1}, {"praha ", 2}, {"", 2}, {"Brno", 1}});
    QString r = start;
    ColumnJoin(
        t.get(), QStringLiteral("City"), sep, r, unique, skipEmpty, false, quote, Value(1), filterField);
    QCOMPARE(r, expected);
    // The cursor is left at the end of the table. Unlike ColumnSum, ColumnJoin does not go back to
    // the record it started from.
    QVERIFY(t->eof());
}

// The filter compares values as the platform does: the text "1" is the number 1.
void TestDbUtilsVx::columnJoinFilterByText()
{
    auto t = makeTable({{QStringLiteral("City"), ftString, 20}, {QStringLiteral("Kind"), ftInteger}},
        {{"Praha", 1}, {"Plzeň", 2}, {"Brno", 1}});
    QString r;
    ColumnJoin(t.get(), QStringLiteral("City"), QStringLiteral(";"), r, false, false, false, {},
        Value(QStringLiteral("1")), QStringLiteral("Kind"));
    QCOMPARE(r, QStringLiteral("Praha;Brno"));
}

void TestDbUtilsVx::columnJoinLeavesControls()
{
    auto t = makeTable({{QStringLiteral("City"), ftString, 20}}, {{"Praha"}, {"Brno"}});
    // The handler gives capitals for display text only, so the result shows which of the two texts
    // ColumnJoin has read.
    t->fieldByName(QStringLiteral("City"))->onGetText = [](Field& f, QString& text, bool display) {
        text = display ? f.defaultText(true).toUpper() : f.defaultText(false);
    };
    QString r;
    t->disableControls();
    // The last argument asks for the display text, hence the capitals. The call below passes false
    // and gets the stored text.
    ColumnJoin(t.get(), QStringLiteral("City"), QStringLiteral(","), r, false, false, true);
    QCOMPARE(r, QStringLiteral("PRAHA,BRNO"));
    QVERIFY(t->controlsDisabled()); // disabled by the caller: stays so
    t->enableControls();
    r.clear();
    ColumnJoin(t.get(), QStringLiteral("City"), QStringLiteral(","), r, false, false, false);
    QCOMPARE(r, QStringLiteral("Praha,Brno"));
    QVERIFY(!t->controlsDisabled());
    // The error must not leave the controls disabled, or bound controls would stop following the
    // table.
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError, ColumnJoin(t.get(), QStringLiteral("Nope"), {}, r, false, false, false));
    QVERIFY(!t->controlsDisabled());
}

void TestDbUtilsVx::fieldsToText()
{
    // Needed for the comma in "12,5"; the price is stored as 125000 ten-thousandths.
    FormatSettingsScope scope(CzechFormatSettings());
    auto t = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Note"), ftMemo},
                           {QStringLiteral("Price"), ftCurrency}, {QStringLiteral("_del"), ftBoolean}},
        {{7, Value::null(), Currency::fromRaw(125000), false}});
    // The text already there shows that FieldsToText appends.
    QString r = QStringLiteral(">");
    // With names switched on, each field is written as name=value, a null as #Null and a false
    // Boolean as 0. The separator follows the last field too.
    FieldsToText(t.get(), {}, true, r, true, QStringLiteral("\t"));
    QCOMPARE(r, QStringLiteral(">Id=7\tNote=#Null\tPrice=12,5\t_del=0\t"));
    r.clear();
    // With the third argument false, the listed fields are the ones left out, matched without case
    // and outer blanks. Note and Price remain. Without names a null is an empty text, so the
    // result starts with the separator.
    FieldsToText(
        t.get(), {QStringLiteral(" id "), QStringLiteral("_DEL")}, false, r, false, QStringLiteral(";"));
    QCOMPARE(r, QStringLiteral(";12,5;"));
}

void TestDbUtilsVx::variantsMatch_data()
{
    QTest::addColumn<Value>("a");
    QTest::addColumn<Value>("b");
    // Flags: 1 ignores case, 2 accepts b as the beginning of a, and 3 does both.
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("expected");
    const Value abc(QStringLiteral("Žluťoučký"));
    QTest::newRow("same text") << abc << Value(QStringLiteral("Žluťoučký")) << 0 << true;
    QTest::newRow("case counts") << abc << Value(QStringLiteral("žluťoučký")) << 0 << false;
    QTest::newRow("case ignored") << abc << Value(QStringLiteral("ŽLUŤOUČKÝ")) << 1 << true;
    QTest::newRow("prefix") << abc << Value(QStringLiteral("Žluť")) << 2 << true;
    QTest::newRow("prefix case") << abc << Value(QStringLiteral("žLUŤ")) << 3 << true;
    // The prefix test goes one way only: the second value may be shorter than the first, but not
    // longer.
    QTest::newRow("prefix longer") << Value(QStringLiteral("Ž")) << abc << 2 << false;
    QTest::newRow("numbers by value") << Value(2) << Value(2.0) << 0 << true;
    QTest::newRow("number vs text") << Value(2) << Value(QStringLiteral("3")) << 0 << false;
    QTest::newRow("nulls") << Value::null() << Value::null() << 0 << true;
    // When a text meets a number, the text is read as a number, so "1" equals 1 on either side.
    QTest::newRow("text of the number") << Value(QStringLiteral("1")) << Value(1) << 0 << true;
    QTest::newRow("number and its text") << Value(int64_t(1)) << Value(QStringLiteral("1")) << 0 << true;
    QTest::newRow("text of another number") << Value(QStringLiteral("1")) << Value(1.5) << 0 << false;
    // A text that cannot be read as a number is just unequal; no conversion error gets out.
    QTest::newRow("text that is no number") << Value(QStringLiteral("abc")) << Value(1) << 0 << false;
    QTest::newRow("text of a boolean") << Value(QStringLiteral("true")) << Value(true) << 0 << true;
    // An empty text is a value, so it does not match null, while two nulls do match.
    QTest::newRow("text and null") << Value(QStringLiteral("")) << Value::null() << 0 << false;
}

void TestDbUtilsVx::variantsMatch()
{
    QFETCH(Value, a);
    QFETCH(Value, b);
    QFETCH(int, options);
    QFETCH(bool, expected);
    QCOMPARE(VariantsMatch(a, b, options), expected);
}

void TestDbUtilsVx::captionLevelsToText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("noLineBreaks");
    QTest::addColumn<QString>("expected");
    // A bar at the start opens no empty level, so the result does not begin with the joining text.
    QTest::newRow("levels") << "|Weight|Gross" << false << "Weight - Gross";
    QTest::newRow("no leading bar") << "A|B|C" << false << "A - B - C";
    QTest::newRow("line breaks kept") << "A\r\nx|B" << false << "A\r\nx - B";
    // The line break goes without a blank in its place: "A\r\nx" becomes "Ax".
    QTest::newRow("line breaks removed") << "A\r\nx|B" << true << "Ax - B";
    QTest::newRow("plain") << "A" << true << "A";
}

void TestDbUtilsVx::captionLevelsToText()
{
    QFETCH(QString, caption);
    QFETCH(bool, noLineBreaks);
    QFETCH(QString, expected);
    QCOMPARE(CaptionLevelsToText(caption, QStringLiteral(" - "), noLineBreaks), expected);
}

void TestDbUtilsVx::ensureLineBreakBefore_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The keyword is found in any case and keeps its own spelling. The blank before it stays at
    // the end of the first line.
    QTest::newRow("once") << "SELECT * FROM t where a=1"
                          << "SELECT * FROM t \r\nwhere a=1";
    QTest::newRow("already at line start") << "SELECT * FROM t\r\nWHERE a=1"
                                           << "SELECT * FROM t\r\nWHERE a=1";
    // Two keywords outside quotes leave it open which one is meant, so the text is not changed at
    // all.
    QTest::newRow("twice") << "SELECT * FROM t WHERE a IN (SELECT b FROM u WHERE c=1)"
                           << "SELECT * FROM t WHERE a IN (SELECT b FROM u WHERE c=1)";
    // The word inside the literal is not counted, so one keyword remains and gets its line break.
    QTest::newRow("inside quotes ignored") << "SELECT 'x where y' FROM t WHERE a=1"
                                           << "SELECT 'x where y' FROM t \r\nWHERE a=1";
    // Names in square brackets or double quotes are skipped in the same way as literals.
    QTest::newRow("quoted name ignored") << "SELECT [where], \"Where\" FROM t WHERE a=1"
                                         << "SELECT [where], \"Where\" FROM t \r\nWHERE a=1";
    // A letter before the word or an underscore after it makes it part of a longer name.
    QTest::newRow("part of a word") << "SELECT nowhere, where_x FROM t"
                                    << "SELECT nowhere, where_x FROM t";
    // The doubled quote does not end the literal. If it did, the "where" inside would count as a
    // second keyword and the text would be left as it is.
    QTest::newRow("doubled quote") << "SELECT 'it''s where' FROM t WHERE a=1"
                                   << "SELECT 'it''s where' FROM t \r\nWHERE a=1";
    // The start of the text does not count as a line start that already has its break, so one is
    // added here as well.
    QTest::newRow("at start") << "WHERE a=1"
                              << "\r\nWHERE a=1";
}

void TestDbUtilsVx::ensureLineBreakBefore()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // The text is changed in place, so sql itself is compared afterwards.
    EnsureLineBreakBefore(sql, QStringLiteral("WHERE"));
    QCOMPARE(sql, expected);
}

void TestDbUtilsVx::replaceWhereClause_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The clause is passed complete with its keyword, and each expected text contains it as given.
    const QString w = QStringLiteral("WHERE Id = :Id");
    // The old clause goes, up to ORDER BY. The new one takes its place on a line of its own, and
    // the blank after "t" is kept.
    QTest::newRow("replace") << "SELECT * FROM t WHERE a=1 ORDER BY b"
                             << "SELECT * FROM t \r\n" + w + "\r\nORDER BY b";
    QTest::newRow("insert before order") << "SELECT * FROM t ORDER BY b"
                                         << "SELECT * FROM t \r\n" + w + "\r\nORDER BY b";
    // With no WHERE to replace, the clause must come before GROUP BY, the first of the clauses
    // that follow it in SQL. ORDER BY is moved to its own line too.
    QTest::newRow("insert before group") << "SELECT a FROM t GROUP BY a ORDER BY a"
                                         << "SELECT a FROM t \r\n" + w + "\r\nGROUP BY a \r\nORDER BY a";
    // Nothing follows the clause, so the result has no line break at the end.
    QTest::newRow("where on the first line") << "WHERE a=1"
                                             << "\r\n" + w;
    // With neither an old WHERE nor a later clause, the new one is added at the end after a line
    // break, and no blank is put before it.
    QTest::newRow("append") << "SELECT * FROM t"
                            << "SELECT * FROM t\r\n" + w;
    // The keyword inside a literal must be left alone, so this is treated like "append".
    QTest::newRow("quoted keyword not a clause") << "SELECT 'where' FROM t"
                                                 << "SELECT 'where' FROM t\r\n" + w;
    QTest::newRow("multi-line") << "SELECT *\r\nFROM t\r\nWHERE a=1\r\nORDER BY b"
                                << "SELECT *\r\nFROM t\r\n" + w + "\r\nORDER BY b";
}

void TestDbUtilsVx::replaceWhereClause()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceWhereClause(sql, QStringLiteral("WHERE Id = :Id")), expected);
}

void TestDbUtilsVx::dumpLocateOrAppend()
{
    // One record has a key found in the target, one has no key and one has a key new to the
    // target.
    auto source = makeTable(idNameDefs(), {{2, "two new"}, {Value::null(), "no key"}, {9, "nine"}});
    auto target = makeTable(idNameDefs(), {{1, "one"}, {2, "two"}});
    TTableDump dump;
    dump.NekopirujId = true;
    dump.Dump(source.get(), target.get());
    // Id 2 is found and its name overwritten in place; the other two are appended in source order.
    QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("one|two new|no key|nine"));
    QCOMPARE(column(*target, QStringLiteral("Id")), QStringLiteral("1|2||9"));
    // The target is back on the record where it stood before the dump.
    QCOMPARE(target->recNo(), 1);

    auto appendAll = makeTable(idNameDefs(), {{2, "two"}});
    TTableDump append;
    // Without the search by key, Id 2 is added although it is there already, so "two" stays beside
    // "two new".
    append.NoLocate = nlAppend;
    append.Dump(source.get(), appendAll.get());
    QCOMPARE(column(*appendAll, QStringLiteral("Name")), QStringLiteral("two|two new|no key|nine"));
}

void TestDbUtilsVx::dumpWritesGeneratedKeysBack()
{
    auto source = makeTable(idNameDefs(), {{Value::null(), "a"}, {Value::null(), "b"}});
    auto target = makeTable(idNameDefs(), {{100, "x"}});
    int nextId = 101;
    // Gives new records their key, as a database might. The lambda holds nextId by reference, so
    // the counter has to live as long as the target can still append.
    target->onNewRecord
        = [&nextId](DataSet& ds) { ds.fieldByName(QStringLiteral("Id"))->setValue(Value(nextId++)); };
    TTableDump dump;
    // Keeps Id out of the copied fields, so the source's null cannot replace the key just
    // generated. The name is matched in any case.
    dump.ZakazanaPole = {QStringLiteral("ID")};
    dump.Dump(source.get(), target.get());
    // The keys made by the target, 101 and 102, are written into the source records they came
    // from.
    QCOMPARE(column(*source, QStringLiteral("Id")), QStringLiteral("101|102"));
    QCOMPARE(column(*target, QStringLiteral("Id")), QStringLiteral("100|101|102"));

    // NekopirujId keeps the source's keys.
    auto source2 = makeTable(idNameDefs(), {{Value::null(), "c"}});
    dump.NekopirujId = true;
    dump.Dump(source2.get(), target.get());
    QCOMPARE(column(*source2, QStringLiteral("Id")), QString());
}

void TestDbUtilsVx::dumpDeletionFlags()
{
    const QList<FieldDef> defs{{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Name"), ftString, 20},
        {QStringLiteral("_del"), ftBoolean}};
    // Shared by both blocks: the second starts with the single record that the first has left.
    auto target = makeTable(idNameDefs(), {{1, "one"}, {2, "two"}, {3, "three"}});
    {
        // Flagged records go from both sides; the last record flagged too.
        auto source = makeTable(defs, {{1, "one", true}, {2, "two!", false}, {3, "three", true}});
        TTableDump dump;
        dump.Dump(source.get(), target.get());
        // Records 1 and 3 are gone from the source and, found by their keys, from the target;
        // record 2 is copied as usual.
        QCOMPARE(column(*source, QStringLiteral("Name")), QStringLiteral("two!"));
        QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("two!"));
    }
    {
        auto source = makeTable(defs, {{5, "five", true}, {6, "six", true}});
        TTableDump dump;
        // Flagged records now leave the source only. They are still copied, so five and six arrive
        // in the target although their flag is set.
        dump.DeleteSourceOnly = true;
        dump.Dump(source.get(), target.get());
        QCOMPARE(source->recordCount(), 0);
        QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("two!|five|six"));
    }
}

void TestDbUtilsVx::dumpChangeFlagAndFilters()
{
    // Where the source has a _zmena field, only records with true in it are copied; false and null
    // both mean there is nothing to copy.
    auto source = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Name"), ftString, 20},
                                {QStringLiteral("_zmena"), ftBoolean}},
        {{1, "a", true}, {2, "b", false}, {3, "c", Value::null()}, {4, "d", true}});
    auto target = makeTable(idNameDefs(), {});
    TTableDump dump;
    // The filter comes on top of the change flag: a and d are flagged, but d has Id 4 and is
    // refused.
    dump.FiltrDataSet = [](DataSet& s) { return s.fieldByName(QStringLiteral("Id"))->asInteger() != 4; };
    dump.Dump(source.get(), target.get());
    QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("a"));
    // Must be cleared, because it would go on refusing Id 4, the one record that the second filter
    // lets through.
    dump.FiltrDataSet = nullptr;
    dump.FiltrDataSet2 = [](DataSet& s) { return s.fieldByName(QStringLiteral("Id"))->asInteger() == 4; };
    dump.Dump(source.get(), target.get());
    // "a" comes from the first dump; the second adds "d".
    QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("a|d"));
}

void TestDbUtilsVx::dumpFieldRules()
{
    FormatSettingsScope scope(CzechFormatSettings());
    auto source
        = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Jmeno"), ftString, 20},
                        {QStringLiteral("Vaha"), ftString, 20}, {QStringLiteral("Secret"), ftString, 20},
                        {QStringLiteral("Flag"), ftBoolean}},
            {{1, "Alfa", "12,5", "s", Value::null()}});
    auto target = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Name"), ftString, 20},
                                {QStringLiteral("Vaha"), ftFloat}, {QStringLiteral("Secret"), ftString, 20},
                                {QStringLiteral("Flag"), ftBoolean}, {QStringLiteral("Src"), ftString, 5}},
        {});
    // Sets Flag on each new record, so that a null copied over it would show.
    target->onNewRecord = [](DataSet& ds) { ds.fieldByName(QStringLiteral("Flag"))->setValue(Value(true)); };
    TTableDump dump;
    // Source name on the left, target name on the right: Jmeno is written to Name.
    dump.PolePrekladu = {QStringLiteral("Jmeno=Name")};
    dump.ZakazanaPole = {QStringLiteral("secret")};
    // A fixed value for a target field that the source does not have, with the name matched in any
    // case.
    dump.DefFields = {TNVV{QStringLiteral("src"), Value(QStringLiteral("dump"))}};
    // With conversion on, the text "12,5" reaches the Float field as 12.5, read with the Czech
    // comma.
    dump.UseConvert = true;
    dump.Dump(source.get(), target.get());
    QCOMPARE(target->recordCount(), 1);
    QCOMPARE(target->value(0, QStringLiteral("Name")), Value(QStringLiteral("Alfa")));
    QCOMPARE(target->value(0, QStringLiteral("Vaha")), Value(12.5));
    // Null shows that the field was left out, since the source holds "s".
    QVERIFY(target->value(0, QStringLiteral("Secret")).isNull());
    QCOMPARE(target->value(0, QStringLiteral("Flag")), Value(true)); // a null source leaves a Boolean alone
    QCOMPARE(target->value(0, QStringLiteral("Src")), Value(QStringLiteral("dump")));
}

void TestDbUtilsVx::dumpErrors()
{
    // The first record converts and the second does not, so the dump fails in the middle of its
    // work.
    auto source = makeTable(
        {{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Qty"), ftString, 10}}, {{1, "5"}, {2, "many"}});
    auto target = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Qty"), ftInteger}}, {});
    TTableDump dump;
    try {
        dump.Dump(source.get(), target.get());
        QFAIL("no error");
    } catch (const Exception& e) {
        // The name of the field that could not be written is added to the message on a new line.
        QVERIFY2(e.message().endsWith(QStringLiteral("\r\nField: Qty")), qPrintable(e.message()));
    }
    // Both tables must have their controls enabled again even when the dump ends with an error.
    QVERIFY(!source->controlsDisabled());
    QVERIFY(!target->controlsDisabled());

    auto target2 = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Qty"), ftString, 10}}, {});
    // The hook gets the source first and the target second. Its error on record 2 has nothing to
    // do with a single field.
    dump.BeforePost = [](DataSet& s, DataSet&) {
        if (s.fieldByName(QStringLiteral("Id"))->asInteger() == 2)
            throw EConvertError(QStringLiteral("bad record"));
    };
    try {
        dump.Dump(source.get(), target2.get());
        QFAIL("no error");
    } catch (const EConvertError& e) {
        // The class of the error is kept and the number of the source record is added to its
        // message.
        QCOMPARE(e.message(), QStringLiteral("bad record Line:2"));
    }
    dump.NazevPoleId = QStringLiteral("Id;Name");
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, dump.Dump(source.get(), target2.get()));
}

void TestDbUtilsVx::dumpDiscardsFailedRecords()
{
    auto source = makeTable(idNameDefs(), {{1, "a"}, {2, "b"}, {3, "c"}});
    auto target = makeTable(idNameDefs(), {});
    TTableDump dump;
    // A failing record is dropped and the dump goes on with the next one instead of passing the
    // error to the caller.
    dump.ZahazovatChyby = true;
    dump.BeforePost = [](DataSet& s, DataSet&) {
        if (s.fieldByName(QStringLiteral("Id"))->asInteger() == 2)
            throw EConvertError(QStringLiteral("bad record"));
    };
    dump.Dump(source.get(), target.get());
    QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("a|c"));
    // The insert begun for the failed record must be cancelled, or the target would be left in the
    // middle of an edit.
    QCOMPARE(target->state(), dsBrowse);
}

void TestDbUtilsVx::dumpProgress()
{
    auto source = makeTable(idNameDefs(), {{1, "a"}, {2, "b"}, {3, "c"}});
    auto target = makeTable(idNameDefs(), {});
    CountingProgress external;
    TTableDump dump;
    // An external bar must be supplied as well; asking for it without setting one is refused.
    dump.ShowProgressBar = spbExternal;
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, dump.Dump(source.get(), target.get()));
    // Only a pointer is stored, so the bar has to live until the dump is done.
    dump.ExternalProgressBar = &external;
    dump.Dump(source.get(), target.get());
    // One step for each of the three source records.
    QCOMPARE(external.steps, 3);

    external.steps = 0;
    // The second step returns false, which ends the dump with EAbort.
    external.cancelAt = 2;
    auto target2 = makeTable(idNameDefs(), {});
    QVERIFY_THROWS_EXCEPTION(EAbort, dump.Dump(source.get(), target2.get()));
    // The step comes after the record is posted, so the record on which the user stops is already
    // in the target, and nothing is rolled back.
    QCOMPARE(target2->recordCount(), 2);
    QVERIFY(!source->controlsDisabled() && !target2->controlsDisabled());

    // Holds what the factory was asked for and how many steps were made. It is kept apart from the
    // progress object because that one is handed over by unique_ptr and is not the test's to read
    // afterwards.
    struct Made {
        int max = -1;
        QString label, caption;
        bool storno = false;
        int steps = 0;
    } made;
    class Owned : public IDumpProgress {
    public:
        explicit Owned(Made& m) : m_made(m) { }
        // The count is at least 1 after the increment, so this bar never asks for a stop.
        bool DoStep() override { return ++m_made.steps > 0; }

    private:
        Made& m_made;
    };
    // The factory applies while this variable lives, so the result must not be thrown away. It is
    // declared after made and therefore destroyed before it, which keeps the captured reference
    // valid.
    auto progress = InstallForScope(SetDumpProgressFactory,
        DumpProgressFactory([&made](int max, const QString& label, const QString& caption, bool storno) {
            made.max = max;
            made.label = label;
            made.caption = caption;
            made.storno = storno;
            return std::make_unique<Owned>(made);
        }));
    TTableDump internal;
    internal.ShowProgressBar = spbButton;
    internal.UserTableName = QStringLiteral("AWB");
    // The temporary target lives until the end of the whole statement, so its pointer is good for
    // the entire dump.
    internal.Dump(source.get(), makeTable(idNameDefs(), {}).get());
    // The maximum is the number of source records, which matches the one step per record.
    QCOMPARE(made.max, 3);
    QCOMPARE(made.label, QStringLiteral("Loading data - AWB"));
    QCOMPARE(made.caption, QStringLiteral("Please wait"));
    QVERIFY(made.storno);
    QCOMPARE(made.steps, 3);

    // A number outside the known modes raises an error instead of passing for "no progress bar".
    internal.ShowProgressBar = TShowProgressBar(9);
    QVERIFY_THROWS_EXCEPTION(Exception, internal.Dump(source.get(), target.get()));
}

void TestDbUtilsVx::dumpOneRecordAndNoInsert()
{
    auto source = makeTable(idNameDefs(), {{1, "a"}, {2, "b"}, {3, "c"}});
    auto target = makeTable(idNameDefs(), {{7, "x"}, {8, "y"}});
    source->setRecNo(2);
    // The static call copies just the current source record. Its key 2 is not among 7 and 8, so it
    // is appended.
    TTableDump::TableDump(source.get(), target.get(), dmOneRecord);
    QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("x|y|b"));
    QCOMPARE(source->recNo(), 2);

    // With NoInsert the current target record is the one to be written, so the cursor decides
    // which record changes.
    target->setRecNo(1);
    TTableDump dump;
    dump.DumpMode = dmOneRecord;
    dump.NoInsert = true;
    dump.NekopirujId = true;
    dump.Dump(source.get(), target.get());
    // Record 1 is overwritten although record 3 already has the key 2: the target is not searched
    // in this mode. The last "b" is left from the dump above.
    QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("b|y|b"));
}

void TestDbUtilsVx::dumpEhRunsNoTargetEvents()
{
    auto source = makeTable(idNameDefs(), {{1, "a"}});
    auto target = makeTable(idNameDefs(), {});
    int afterInsertCalls = 0;
    target->afterInsert = [&afterInsertCalls](DataSet&) { ++afterInsertCalls; };
    TTableDump dump;
    dump.Dump(source.get(), target.get()); // the fast path: no events of the target
    QCOMPARE(afterInsertCalls, 0);
    QCOMPARE(column(*target, QStringLiteral("Name")), QStringLiteral("a"));
    // The handler is off only during the dump and must be in place again afterwards.
    QVERIFY(target->afterInsert);

    // Turns the fast path off, so the target's own handlers run.
    dump.ZakazatDumpEh = true;
    // Id 1 is already in the target, so without this the record would be found and updated, and
    // afterInsert would not be called.
    dump.NoLocate = nlAppend;
    dump.Dump(source.get(), target.get());
    QCOMPARE(afterInsertCalls, 1);
}

void TestDbUtilsVx::dumpRestoresTargetEvents()
{
    // A single record flagged for deletion, so the dump does nothing but delete.
    auto source
        = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("_del"), ftBoolean}}, {{1, true}});
    auto target = makeTable({{QStringLiteral("Id"), ftInteger}}, {{1}});
    int ownBeforePost = 0, ownBeforeDelete = 0, dumpBeforeDelete = 0;
    target->beforePost = [&ownBeforePost](DataSet&) { ++ownBeforePost; };
    target->beforeDelete = [&ownBeforeDelete](DataSet&) { ++ownBeforeDelete; };
    TTableDump dump;
    // While the dump runs, its own hook takes the place of the target's handler, so one counter
    // moves and the other stays at 0.
    dump.BeforeDelete = [&dumpBeforeDelete](DataSet&) { ++dumpBeforeDelete; };
    dump.Dump(source.get(), target.get());
    QCOMPARE(dumpBeforeDelete, 1);
    QCOMPARE(ownBeforeDelete, 0);
    QCOMPARE(target->recordCount(), 0);
    // Ordinary work after the dump has to run the target's own handlers again, once for the post
    // and once for the deletion.
    target->append();
    target->post();
    QCOMPARE(ownBeforePost, 1);
    target->deleteRecord();
    QCOMPARE(ownBeforeDelete, 1);
}

void TestDbUtilsVx::dumpVariantArrays()
{
    auto source = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Name"), ftString, 20},
                                {QStringLiteral("Note"), ftString, 20}},
        {{5, "five", "n"}});
    TTableDump dump;
    VariantArray arr;
    // With no names given, the current record's values are stored in field order.
    dump.Dump(source.get(), arr);
    QCOMPARE(arr, (VariantArray{Value(5), Value(QStringLiteral("five")), Value(QStringLiteral("n"))}));

    // Sets the layout of the array: one place per name, in this order, whatever the order of the
    // fields in the table.
    dump.PoleNazvu
        = {QStringLiteral("Note"), QStringLiteral("Id"), QStringLiteral("Nazev"), QStringLiteral("X")};
    // The source field Name fills the place called Nazev, here the third.
    dump.PolePrekladu = {QStringLiteral("Name=Nazev")};
    // The fixed value wins over the "n" that the source holds in Note.
    dump.DefFields = {TNVV{QStringLiteral("Note"), Value(QStringLiteral("fixed"))}};
    dump.ZakazanaPole = {QStringLiteral("Id")};
    dump.Dump(source.get(), arr);
    // The size follows the list of names, not the three source fields, so a place without a value
    // is kept and later ones do not shift.
    QCOMPARE(arr.size(), 4);
    QCOMPARE(arr.at(0), Value(QStringLiteral("fixed")));
    // Id is barred from copying, so its place stays unassigned.
    QVERIFY(arr.at(1).isUnassigned());
    QCOMPARE(arr.at(2), Value(QStringLiteral("five")));

    auto target = makeTable({{QStringLiteral("Id"), ftInteger}, {QStringLiteral("Note"), ftString, 20},
                                {QStringLiteral("Nazev"), ftString, 20}},
        {{1, "old", "old"}});
    // Without the fixed value, "fixed" can reach the target only through the array.
    dump.DefFields.clear();
    // The other way round, the same names say which target field each place belongs to. The last
    // argument leaves the record in edit, so the caller can still change or cancel it.
    dump.Dump(arr, target.get(), true);
    QCOMPARE(target->state(), dsEdit);
    QCOMPARE(target->fieldByName(QStringLiteral("Nazev"))->value(), Value(QStringLiteral("five")));
    QCOMPARE(target->fieldByName(QStringLiteral("Note"))->value(), Value(QStringLiteral("fixed")));
    // The barred Id is not written, so its empty place in the array does not wipe out the key.
    QCOMPARE(target->fieldByName(QStringLiteral("Id"))->value(), Value(1));
    // Puts "old" back into the record, which the last comparison relies on.
    target->cancel();

    TTableDump plain;
    // With the last argument false the record is posted at once. The single value goes to Id, the
    // first field, and the fields without a value keep theirs.
    plain.Dump(VariantArray{Value(9)}, target.get(), false); // a short array fills what it has
    QCOMPARE(target->state(), dsBrowse);
    QCOMPARE(column(*target, QStringLiteral("Id")), QStringLiteral("9"));
    QCOMPARE(column(*target, QStringLiteral("Note")), QStringLiteral("old"));
}

// This file builds into a test program of its own, again with no graphical application object.
QTEST_GUILESS_MAIN(TestDbUtilsVx)
#include "tst_dbUtilsVx.moc"
