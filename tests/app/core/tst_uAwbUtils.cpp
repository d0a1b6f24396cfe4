// Document files: writing, reading back, header-only list reading and files written by the
// Windows program (code page 1250, CR LF, decimal comma, any field order and letter case).
#include "uAwbUtils.h"

#include "FileUtilsVx.h"
#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "AwbListTable.h"
#include "data/MemTable.h"
#include "dbUtilsVx.h"
#include "uTab.h"
#include "TestLocales.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <memory>

namespace {

// KV_TEST_DATA has to be a string literal, since the compiler joins it with the path that follows.
QString Fixture(const char* name)
{
    return QStringLiteral(KV_TEST_DATA "/documents/") + QLatin1String(name);
}

// The four tables of one waybill, open but without records. read and write pass them in the fixed
// argument order of the document functions, which differs between the two: reading takes dim,
// other, goods and writing takes goods, other, dim.
struct AwbTables {
    MemTable master{AwbMasterFieldDefs()};
    MemTable goods{AwbGoodsFieldDefs()};
    MemTable other{AwbOtherChargesFieldDefs()};
    MemTable dim{AwbDimFieldDefs()};
    AwbTables()
    {
        // Stand-in calculation: the dimension table computes its own volume.
        dim.onCalcFields = [](DataSet& ds) {
            // The cast on the first factor makes the whole product 64-bit, since the
            // multiplication runs from left to right.
            const int64_t cm3 = int64_t(ds.fieldByName("Pcs")->asInteger())
                * ds.fieldByName("Length")->asInteger() * ds.fieldByName("Breadth")->asInteger()
                * ds.fieldByName("Height")->asInteger();
            // One raw unit is 0.0001 m3, which is 100 cm3. So 2 x 120 x 80 x 100 = 1 920 000 cm3
            // becomes raw 19200, or 1.92.
            ds.fieldByName("Volume")->setAsCurrency(Currency::fromRaw(cm3 / 100));
        };
        for (DataSet* ds : {static_cast<DataSet*>(&master), static_cast<DataSet*>(&goods),
                 static_cast<DataSet*>(&other), static_cast<DataSet*>(&dim)})
            ds->open();
    }
    // The false asks for the whole document and not just the header, so the detail tables are
    // filled too.
    void read(const QString& text) { ReadAwbDocument(text, master, false, &dim, &other, &goods); }
    QString write() { return WriteAwbDocument(master, goods, other, dim); }
};

// The caller must have called append or edit on the data set first. The record is posted at the
// end, so each call completes one record.
void SetRecord(DataSet& ds, std::initializer_list<std::pair<const char*, Value>> values)
{
    for (const auto& [name, v] : values)
        ds.fieldByName(QLatin1String(name))->setValue(v);
    ds.post();
}

// Splits at CR LF only, so a lone CR or LF left inside a line would still be there for the checks
// to see. The empty piece after the final line break is dropped.
QStringList Lines(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

using HeaderKind = TDocumentHeaderReader::Kind;

// The FBL list's fields as the main window shows them, and a table whose field names hold
// accents (read through the slower path of names that are not ASCII).
QList<FieldDef> FblListDefs()
{
    return {FieldDef(QStringLiteral("soubor"), ftString, 255),
        FieldDef(QStringLiteral("blno"), ftWideString, 20),
        FieldDef(QStringLiteral("Consignor_1"), ftString, 100),
        FieldDef(QStringLiteral("ConsignedOrder_1"), ftString, 100),
        FieldDef(QStringLiteral("TextDetail"), ftWideMemo)};
}

// One accented name stands beside two plain ones, so a single row exercises both ways of matching
// a field name.
QList<FieldDef> AccentedDefs()
{
    return {FieldDef(QStringLiteral("Náme"), ftString, 10), FieldDef(QStringLiteral("HAWB"), ftString, 20),
        FieldDef(QStringLiteral("Insurance"), ftInteger)};
}

// A row as text, or the error raised: "Field=type:value" for each field that is not null.
QString Describe(const DataSet& table, const std::vector<Value>& row)
{
    QStringList cells;
    for (const auto& f : table.fields()) {
        const Value& v = row.at(size_t(f->index()));
        if (!v.isNull())
            cells << QStringLiteral("%1=%2:%3").arg(f->fieldName()).arg(int(v.type())).arg(v.toString());
    }
    return cells.join(QLatin1Char('|'));
}

// The leading "!" keeps errors apart from rows. Class name and message are both included, so two
// readers agree only if they raise the same error with the same text.
QString Describe(const Exception& e)
{
    return QStringLiteral("!%1: %2").arg(e.className(), e.message());
}

// The list row as the document readers leave it in a new record (header-only for an AWB).
QString ByFullReaders(HeaderKind kind, const QList<FieldDef>& defs, const QByteArray& bytes)
{
    MemTable table(defs);
    table.open();
    table.append();
    try {
        const QString text = TextFromFileBytes(bytes);
        if (kind == HeaderKind::Awb)
            ReadAwbDocument(text, table, true, nullptr, nullptr, nullptr);
        else
            ReadFblDocument(text, table);
    } catch (const Exception& e) {
        return Describe(e);
    }
    // Anything but one posted record is turned into a text that no row can produce, so the
    // comparison shows it.
    if (table.recordCount() != 1 || table.isEditing())
        return QStringLiteral("!no single posted row");
    return Describe(table, table.record(0));
}

// The table is not opened and receives no record: the reader uses it for its fields and returns
// the values as a vector, which Describe reads by field index.
QString ByHeaderReader(HeaderKind kind, const QList<FieldDef>& defs, const QByteArray& bytes)
{
    MemTable table(defs);
    const TDocumentHeaderReader reader(kind, table);
    try {
        return Describe(table, reader.ReadFile(bytes));
    } catch (const Exception& e) {
        return Describe(e);
    }
}

} // namespace

class TestAwbUtils : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. It matters because
    // headerReaderGivesTheReadersRow leaves the code page at 1255.
    void init() { SetSystemCodePage(1250); }

    void awbWritesOneLinePerRecordInTableOrder()
    {
        // Sets a decimal point, on which the expected "Volume=0.001" depends. The scope object
        // needs a name so that it lives until the end of the test.
        FormatSettingsScope en(FormatSettings::invariant());
        AwbTables t;
        t.master.append();
        SetRecord(t.master, {{"Identification", "X-1"}});
        for (int pcs : {1, 2}) {
            t.goods.append();
            SetRecord(t.goods, {{"PCS", pcs}});
        }
        // The other charges get no record, so the document must go straight from the goods lines
        // to the dimension line.
        t.dim.append();
        SetRecord(t.dim, {{"Pcs", 1}, {"Length", 10}, {"Breadth", 10}, {"Height", 10}});

        const QString text = t.write();
        // A TAB closes each cell, the last one included, so a line ends in TAB, CR, LF.
        QVERIFY(text.endsWith(QStringLiteral("\t\r\n")));
        const QStringList lines = Lines(text);
        QCOMPARE(lines.size(), 4);
        const char* tags[] = {"Header_1", "Header_2", "Header_2", "Header_4"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(lines[i].startsWith(QLatin1String(tags[i]) + QLatin1Char('\t')), qPrintable(lines[i]));
            QVERIFY(lines[i].endsWith(QLatin1Char('\t')));
        }
        // Every field in table order, calculated ones included, null as the token.
        const QStringList cells = lines[0].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        // One tag and 75 master fields. A field added to AwbMasterFieldDefs changes this number,
        // and the first and last names below if it goes to either end.
        QCOMPARE(cells.size(), 1 + 75);
        QCOMPARE(cells[1], QStringLiteral("NameShipper=#Null"));
        QCOMPARE(cells.last(), QStringLiteral("VolTotal=#Null"));
        // 1 x 10 x 10 x 10 cm is 1000 cm3, which the calculation above stores as raw 10, or 0.001.
        QVERIFY2(lines[3].contains(QStringLiteral("\tVolume=0.001\t")), qPrintable(lines[3]));
        // Writing walks the goods table and leaves its cursor at the end. Code that goes on using
        // the table has to position it again.
        QVERIFY(t.goods.eof());
    }

    void awbRoundTripsFieldForField()
    {
        // Written under Czech settings with their decimal comma and read back under a decimal
        // point further down.
        FormatSettingsScope cz(CzechFormatSettings());
        AwbTables a;
        a.master.append();
        // The values hold what the format uses as separators: line breaks, a TAB and an equals
        // sign. They come back whole only if the writer escapes them and the reader undoes it.
        SetRecord(a.master,
            {{"NameShipper", QStringLiteral("Příliš žluťoučký kůň")},
                {"Goods", QStringLiteral("line one\r\nline\ttwo = three")},
                {"AccountingInfo", QStringLiteral("lone\rCR")}, {"ppWeightCharge", Currency::fromRaw(123450)},
                {"AgentDate", Value::fromDateTime(EncodeDate(2016, 3, 7) + EncodeTime(14, 5, 0, 0))},
                {"Lock", true}, {"UseAsAgreed", false}});
        a.goods.append();
        SetRecord(a.goods, {{"PCS", 3}, {"Weight", Currency::fromRaw(125000)}, {"Unit", "K"}});
        a.other.append();
        SetRecord(a.other, {{"Code", "AWC"}, {"Price", Currency::fromInt(150)}, {"Agent", false}});
        a.dim.append();
        SetRecord(a.dim,
            {{"Pcs", 2}, {"Length", 120}, {"Breadth", 80}, {"Height", 100}, {"TW", Currency::fromInt(250)}});
        const QString text = a.write();

        // Read back under a decimal point: the numbers do not depend on the locale.
        FormatSettingsScope en(FormatSettings::invariant());
        // A second set of tables, so that nothing left in the first can pass for a value that was
        // read.
        AwbTables b;
        b.read(text);
        QCOMPARE(b.goods.recordCount(), 1);
        QCOMPARE(b.other.recordCount(), 1);
        QCOMPARE(b.dim.recordCount(), 1);
        const std::pair<MemTable*, MemTable*> pairs[]
            = {{&a.goods, &b.goods}, {&a.other, &b.other}, {&a.dim, &b.dim}};
        // Writing moved the cursors of the first set, so both sides go back to their first record.
        // All fields are compared, the calculated volume included.
        for (const auto& [x, y] : pairs) {
            x->first();
            y->first();
            for (int i = 0; i < x->fieldCount(); ++i)
                QCOMPARE(y->field(i)->value(), x->field(i)->value());
        }
        for (int i = 0; i < a.master.fieldCount(); ++i) {
            const QString name = a.master.field(i)->fieldName();
            // These two may differ by design. The reader puts the agent company into NameIssuing,
            // and the lone CR in AccountingInfo comes back as CR LF, which is checked separately
            // below.
            if (name == QLatin1String("NameIssuing") || name == QLatin1String("AccountingInfo"))
                continue;
            QVERIFY2(b.master.field(i)->value() == a.master.field(i)->value(), qPrintable(name));
        }
        // A lone CR is stored as a line break, so the text stays whole.
        QCOMPARE(b.master.fieldByName("AccountingInfo")->asString(), QStringLiteral("lone\r\nCR"));
        QCOMPARE(b.dim.fieldByName("Volume")->asCurrency(), Currency::fromRaw(19200));
    }

    void fblRoundTrips()
    {
        MemTable a(FblMasterFieldDefs());
        a.open();
        a.append();
        SetRecord(a,
            {{"Consignor_1", QStringLiteral("Šťastný export")}, {"Insurance", 2},
                {"TextDetail", QStringLiteral("a\r\nb\tc")}, {"blno", "BL-1"}});
        const QString text = WriteFblDocument(a);
        QCOMPARE(Lines(text).size(), 1);
        // The fields follow the table's order and not the order in which they were set:
        // Consignor_1 first, blno last.
        QVERIFY(text.startsWith(QStringLiteral("Header_1\tConsignor_1=")));
        QVERIFY(text.endsWith(QStringLiteral("\tblno=BL-1\t\r\n")));

        MemTable b(FblMasterFieldDefs());
        b.open();
        ReadFblDocument(text, b);
        QCOMPARE(b.recordCount(), 1);
        for (int i = 0; i < a.fieldCount(); ++i)
            if (a.field(i)->fieldName() != QLatin1String("Agent_name"))
                QCOMPARE(b.field(i)->value(), a.field(i)->value());
    }

    void windowsAwbFileReadsAsWritten()
    {
        FormatSettingsScope en(FormatSettings::invariant());
        AwbTables t;
        t.read(LoadTextFile(Fixture("awb160307_140559.kvf")));
        QCOMPARE(t.master.fieldByName("NameShipper")->asString(),
            QStringLiteral("Dopravní společnost Žluťoučký kůň s.r.o."));
        // The equals sign and the TAB belong to the text. Only the first equals sign in a cell
        // separates the name from the value.
        QCOMPARE(t.master.fieldByName("Goods")->asString(),
            QStringLiteral("Machine parts=spare\r\nline two\tend"));
        // Raw units are ten-thousandths, so 12345000 is 1234.5 and the goods weight of 125000
        // below is 12.5.
        QCOMPARE(t.master.fieldByName("ppWeightCharge")->asCurrency(), Currency::fromRaw(12345000));
        QVERIFY(t.master.fieldByName("ccTotal")->isNull());
        QCOMPARE(t.master.fieldByName("AgentDate")->asDateTime(),
            EncodeDate(2016, 3, 7) + EncodeTime(14, 5, 0, 0));
        QCOMPARE(t.master.fieldByName("Lock")->asBoolean(), true);
        QCOMPARE(t.master.fieldByName("UseAsAgreed")->value(), Value(false)); // absent: False
        QCOMPARE(t.goods.recordCount(), 2);
        // Reading leaves the cursor wherever it finished, so the record to check is chosen
        // explicitly.
        t.goods.first();
        QCOMPARE(t.goods.fieldByName("Weight")->asCurrency(), Currency::fromRaw(125000));
        QVERIFY(t.goods.fieldByName("ItemNo")->isNull());
        t.goods.last();
        QCOMPARE(t.goods.fieldByName("PCS")->asInteger(), 1);
        QCOMPARE(t.other.fieldByName("Agent")->asBoolean(), true);
        // The file's calculated volume is replaced by the table's own.
        QCOMPARE(t.dim.fieldByName("Volume")->asCurrency(), Currency::fromRaw(19200));
        QCOMPARE(t.dim.fieldByName("TW")->asCurrency(), Currency::fromInt(250));
    }

    // Shows that the company comes from the program's settings and not from the document: both
    // kinds of file get the same name from the ini file.
    void companyReplacesIssuingAgentAndFblAgent()
    {
        QTemporaryDir dir;
        IniFileSeed(dir.path(), QStringLiteral("Forwarding Ltd."));
        // The object is not used by name again, but it has to exist while the documents are read,
        // since the readers take the company through it. The folder is declared first and so is
        // removed last.
        auto tab = std::make_unique<TTab>(nullptr, dir.path());
        AwbTables t;
        t.read(LoadTextFile(Fixture("awb160307_140559.kvf")));
        QCOMPARE(t.master.fieldByName("NameIssuing")->asString(), QStringLiteral("Forwarding Ltd."));

        MemTable fbl(FblMasterFieldDefs());
        fbl.open();
        ReadFblDocument(LoadTextFile(Fixture("Fbl160307_140600.kvf")), fbl);
        QCOMPARE(fbl.fieldByName("Agent_name")->asString(), QStringLiteral("Forwarding Ltd."));
    }

    void windowsFblFileReadsVariantAsNull()
    {
        MemTable t(FblMasterFieldDefs());
        t.open();
        ReadFblDocument(LoadTextFile(Fixture("Fbl160307_140600.kvf")), t);
        // The file holds a placeholder in this cell, not a number. It must end as null and must
        // not raise a conversion error on an integer field.
        QVERIFY(t.fieldByName("Insurance")->isNull());
        QCOMPARE(t.fieldByName("Consignor_1")->asString(), QStringLiteral("Šťastný export a.s."));
        QCOMPARE(
            t.fieldByName("TextDetail")->asString(), QStringLiteral("10 cartons\r\npřevodovky\t1200 kg"));
        QCOMPARE(t.fieldByName("blno")->asString(), QStringLiteral("BL-2016/01"));
    }

    void headerOnlyFillsTheListRowAlone()
    {
        auto list = NewAwbListTable();
        // The caller appends the record and the reader fills and posts it. That is why a second
        // edit is needed for soubor, which the document itself does not contain.
        list->append();
        ReadAwbDocument(
            LoadTextFile(Fixture("awb160307_140559.kvf")), *list, true, nullptr, nullptr, nullptr);
        list->edit();
        list->fieldByName("soubor")->setAsString(QStringLiteral("awb160307_140559.kvf"));
        list->post();
        // A count of one proves that the reader used the appended record and did not add its own.
        QCOMPARE(list->recordCount(), 1);
        QCOMPARE(list->fieldByName("Identification")->asString(), QStringLiteral("123-45678901"));
        QCOMPARE(list->fieldByName("HAWB")->asString(), QStringLiteral("H-77"));
        QCOMPARE(list->fieldByName("MAWB")->asString(), QStringLiteral("M-99"));
        QCOMPARE(list->fieldByName("Destination")->asString(), QStringLiteral("Praha"));
        // Header-only ignores detail lines even when their tables are passed.
        AwbTables t;
        ReadAwbDocument(
            LoadTextFile(Fixture("awb160307_140559.kvf")), t.master, true, &t.dim, &t.other, &t.goods);
        // The three counts are added because a single zero then covers all the tables.
        QCOMPARE(t.goods.recordCount() + t.other.recordCount() + t.dim.recordCount(), 0);
    }

    // The list's reader gives, for every sample document and awkward text, the row the full
    // readers give (or the same error), for the lists' tables and the whole master tables,
    // in code pages read piece by piece and in one read whole.
    void headerReaderGivesTheReadersRow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each file in the folder becomes a row under its own name, damaged ones included, since
        // equal errors count as agreement. A new sample file is tested without any change here.
        const auto addFiles = [](const QString& folder) {
            const QDir dir(folder);
            const QStringList names = dir.entryList(QDir::Files, QDir::Name);
            // An empty or wrong folder would otherwise just give fewer rows and go unnoticed. The
            // macro leaves only the lambda, so the rows after it are still added.
            QVERIFY(!names.isEmpty());
            for (const QString& name : names) {
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QTest::newRow(qPrintable(name)) << f.readAll();
            }
        };
        addFiles(QStringLiteral(KV_TEST_DATA "/documents"));
        addFiles(QStringLiteral(KV_TEST_DATA "/../../fuzz/corpus/fuzz_documents"));
        // Rows with accents are encoded by hand, because the source text is Unicode while the
        // readers expect the bytes of a file.
        const auto cp1250 = [](const QString& text) { return EncodeText(text, 1250); };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("tag alone") << QByteArray("Header_1");
        QTest::newRow("no tag first") << QByteArray("HAWB=1\t\r\nHeader_1\tHAWB=2\t\r\n");
        // A document that opens with a detail line. As with the other awkward rows, no result is
        // written down here: the full reader decides whether this is an error or a row.
        QTest::newRow("detail tag first") << QByteArray("Header_2\tPCS=1\t\r\nHeader_1\tHAWB=2\t\r\n");
        QTest::newRow("empty lines before the tag") << QByteArray("\r\n\n\rHeader_1\tHAWB=1");
        QTest::newRow("lone CR, LF, unknown tag")
            << QByteArray("Header_1\tIdentification=A\t\rHAWB=H\t\nHeader_9\tMAWB=M\t\r\n");
        QTest::newRow("master after details") << QByteArray(
            "Header_1\tHAWB=1\t\r\nHeader_2\tHAWB=x\tblno=y\t\r\nHeader_1\tMAWB=2\tblno=z\t\r\n");
        // A repeated field, first within one line and then over two. The last cells are #Null and
        // an empty value, so the row also covers a later cell that takes a value away.
        QTest::newRow("later cells win")
            << QByteArray("Header_1\tHAWB=1\tHAWB=2\tblno=a\t\r\nHeader_1\tHAWB=#Null\tblno=\r\n");
        QTest::newRow("any letter case, no =")
            << QByteArray("Header_1\thawb\tIDENTIFICATION=x\tBLNO\tconsignor_1=c\t");
        QTest::newRow("empty cells, trailing TABs") << QByteArray("Header_1\t\t\tHAWB=\t=x\t\t");
        // Names one character too long and too short, to catch a reader that matches only the
        // beginning of a name. In HAWB==5 the value starts with an equals sign.
        QTest::newRow("names longer and shorter")
            << QByteArray("Header_1\tIdentificationX=1\tIdentificatio=2\tHAW=3\tblno_=4\tHAWB==5\t");
        QTest::newRow("value with =") << QByteArray("Header_1\tDestination=a=b\tblno=c=d\t");
        QTest::newRow("variant in any case") << QByteArray(
            "Header_1\tblno=#VARIANT\tConsignor_1=a#variantb#Variant\tTextDetail=#Variant#Enter\t"
            "Insurance=#Variant\tHAWB=#Variant\t\r\n");
        QTest::newRow("escapes") << QByteArray(
            "Header_1\tNameShipper=a#Enterb#Str10c#Tabd#nulae\tTextDetail=x#Entery\t");
        // The length is given because a QByteArray built from the pointer alone would end at the
        // first NUL. The text has 25 bytes, so 26 takes in the literal's closing NUL as well.
        QTest::newRow("NUL byte") << QByteArray("Header_1\tHAWB=a\0b\tblno=\0\t", 26);
        // HAWB takes 20 characters and blno 20 in the list, so 30 and 40 digits have to be cut the
        // same way by both readers.
        QTest::newRow("long values are cut")
            << QByteArray("Header_1\tHAWB=" + QByteArray(30, '7') + "\tblno=" + QByteArray(40, '8'));
        QTest::newRow("accents") << cp1250(
            QStringLiteral("Header_1\tNameShipper=Žluťoučký kůň\tNáme=ř\tNÁME=š\t"
                           "Consignor_1=Šťastný\tNÁMĚ=x\t\r\n"));
        // Two lines with a good cell first. The bad integer concerns tables that have Insurance
        // and the bad date those that have AgentDate, so one row gives different outcomes for
        // different targets.
        QTest::newRow("bad integer and date") << QByteArray(
            "Header_1\tIdentification=OK\tInsurance=12x\t\r\nHeader_1\tAgentDate=31132016xx00\t\r\n");
        QTest::newRow("integer out of range") << QByteArray("Header_1\tInsurance=99999999999\t");
        QTest::newRow("flags") << QByteArray(
            "Header_1\tLock=0\tUseAsAgreed=yes\tNameIssuing=x\tAgent_name=y\t");
        // The three leading bytes mark the text as UTF-8 whatever the system code page is. The
        // emoji takes four bytes here and two units in a QString, which tests the cutting and
        // counting of characters.
        QTest::newRow("utf-8 signature") << QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("Header_1\tNameShipper=Žluť 😀\tNáme=ř\tblno=€\t").toUtf8();
        // Sequences broken off in the middle: E2 announces three bytes and F0 four, but a TAB or
        // an equals sign follows too early. The separators must still be recognised after the
        // damage.
        QTest::newRow("utf-8 signature, damaged")
            << QByteArray("\xEF\xBB\xBFHeader_1\tHAWB=a\xE2\tMAWB=\xC5\t\xE2=x\tblno=\xF0\x9F\t");
        const QString utf16 = QStringLiteral("Header_1\tHAWB=ř\tNáme=x\tblno=y\r\n");
        // FF FE announces the low byte first, while utf16() returns the machine's own order, so
        // this row assumes a little-endian machine. The length is in bytes, two for each unit.
        QTest::newRow("utf-16 signature") << QByteArray("\xFF\xFE")
                + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    }
    void headerReaderGivesTheReadersRow()
    {
        QFETCH(QByteArray, bytes);
        const QList<FieldDef> list = NewAwbListTable()->fieldDefs();
        // Six targets under three code pages give 18 comparisons for each row. The small tables
        // matter as much as the whole ones: a reader must skip cells for which the table has no
        // field.
        const std::pair<HeaderKind, QList<FieldDef>> targets[]
            = {{HeaderKind::Awb, list}, {HeaderKind::Awb, AwbMasterFieldDefs()},
                {HeaderKind::Awb, AccentedDefs()}, {HeaderKind::Fbl, FblListDefs()},
                {HeaderKind::Fbl, FblMasterFieldDefs()}, {HeaderKind::Fbl, AccentedDefs()}};
        // 1250 and 1252 are read piece by piece, 1255 (which composes characters) whole.
        for (int codePage : {1250, 1252, 1255}) {
            SetSystemCodePage(codePage);
            for (const auto& [kind, defs] : targets) {
                // The expectation is computed by the full reader under the same code page. A
                // change in how documents are read therefore has to be made in both readers, or
                // this comparison fails.
                const QString expected = ByFullReaders(kind, defs, bytes);
                QCOMPARE(ByHeaderReader(kind, defs, bytes), expected);
            }
        }
    }

    // The comparison test above runs without a TTab. This one supplies a company, so that the
    // fix-ups after reading are covered for the header reader too.
    void headerReaderPutsTheAgentCompany()
    {
        QTemporaryDir dir;
        IniFileSeed(dir.path(), QStringLiteral("Forwarding Ltd."));
        auto tab = std::make_unique<TTab>(nullptr, dir.path());
        MemTable awb(AwbMasterFieldDefs());
        const std::vector<Value> awbRow = TDocumentHeaderReader(HeaderKind::Awb, awb)
                                              .ReadFile(LoadFileBytes(Fixture("awb160307_140559.kvf")));
        // The row is a plain vector in field order, so a value is found through the index of its
        // field.
        QCOMPARE(awbRow[size_t(awb.fieldByName("NameIssuing")->index())],
            Value(QStringLiteral("Forwarding Ltd.")));
        // Comparing the Value, not asBoolean, checks that the field really holds False and was not
        // left null.
        QCOMPARE(awbRow[size_t(awb.fieldByName("UseAsAgreed")->index())], Value(false));
        MemTable fbl(FblMasterFieldDefs());
        const std::vector<Value> fblRow = TDocumentHeaderReader(HeaderKind::Fbl, fbl)
                                              .ReadFile(LoadFileBytes(Fixture("Fbl160307_140600.kvf")));
        QCOMPARE(
            fblRow[size_t(fbl.fieldByName("Agent_name")->index())], Value(QStringLiteral("Forwarding Ltd.")));
        // Beyond the one field, the whole row must equal what the full reader leaves in its table
        // while the same company is in force.
        QCOMPARE(Describe(fbl, fblRow),
            ByFullReaders(
                HeaderKind::Fbl, FblMasterFieldDefs(), LoadFileBytes(Fixture("Fbl160307_140600.kvf"))));
    }

    void textsAreCutToTheFieldSize()
    {
        AwbTables t;
        // Thirty digits go in and the first twenty stay. Text that is too long is shortened
        // without an error.
        t.read(QStringLiteral("Header_1\tHAWB=%1\t\r\n").arg(QString(30, QLatin1Char('7'))));
        QCOMPARE(t.master.fieldByName("HAWB")->asString(), QString(20, QLatin1Char('7')));
    }

    // Only a line that was read brings the master's fix-ups: an empty text makes no record.
    void emptyTextLeavesTheMasterAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // Holds CR LF, LF and a lone CR, so each kind of line break is tried without any content.
        QTest::newRow("blank lines") << QStringLiteral("\r\n\n\r");
    }
    void emptyTextLeavesTheMasterAlone()
    {
        QFETCH(QString, text);
        AwbTables t;
        t.read(text);
        QCOMPARE(t.master.recordCount(), 0);
        // Not being in an edit state shows that no half-finished record is left behind either.
        QVERIFY(!t.master.isEditing());
        QCOMPARE(t.goods.recordCount(), 0);
    }

    void linesWithoutTagFollowThePreviousTable()
    {
        // A lone CR from an old file splits a record; the rest stays with its table, and
        // unknown tags, empty lines and missing fields are no errors.
        AwbTables t;
        // Header_1 selects the master. The line starting with "rest" has no tag and Header_9 is
        // unknown, so both stay with the master, and H and M arrive in the same single record as
        // A.
        t.read(QStringLiteral("Header_1\tIdentification=A\t\r\n\r\nrest\tHAWB=H\t\nHeader_9\tMAWB=M\t\r\n"));
        QCOMPARE(t.master.recordCount(), 1);
        QCOMPARE(t.master.fieldByName("Identification")->asString(), QStringLiteral("A"));
        QCOMPARE(t.master.fieldByName("HAWB")->asString(), QStringLiteral("H"));
        QCOMPARE(t.master.fieldByName("MAWB")->asString(), QStringLiteral("M"));
    }

    // A number that does not fit its field is a bad number (0), not the end of the document;
    // the extremes the writer can produce read back.
    void numbersOutOfRangeReadAsZero()
    {
        AwbTables t;
        // The money limit is 922337203685477.5807. ccTotal sits exactly on it, while 1e20 and
        // -1E300 lie beyond it and 1e400 does not even fit a double. The good cells after the bad
        // ones show that the line is read to its end.
        t.read(QStringLiteral("Header_1\tppTotal=1e20\tccTotal=922337203685477,5807\tIdentification=A\t\r\n"
                              "Header_2\tPCS=1\tWeight=1e20\tTotal=-1E300\tRateCharge=1e400\tItemNo=7\t\r\n"
                              "Header_2\tPCS=2\tWeight=922337203685477,5\t\r\n"));
        QCOMPARE(t.master.fieldByName("ppTotal")->asCurrency(), Currency());
        // The largest raw value. At this size a double moves in steps of 0.125, so the digits 5807
        // survive only if the text is converted without passing through one.
        QCOMPARE(t.master.fieldByName("ccTotal")->asCurrency(),
            Currency::fromRaw(std::numeric_limits<int64_t>::max()));
        QCOMPARE(t.master.fieldByName("Identification")->asString(), QStringLiteral("A"));
        QCOMPARE(t.goods.recordCount(), 2);
        t.goods.first();
        QCOMPARE(t.goods.fieldByName("Weight")->asCurrency(), Currency());
        QCOMPARE(t.goods.fieldByName("Total")->asCurrency(), Currency());
        QCOMPARE(t.goods.fieldByName("RateCharge")->asCurrency(), Currency());
        QCOMPARE(t.goods.fieldByName("ItemNo")->asInteger(), 7);
        t.goods.next();
        QCOMPARE(t.goods.fieldByName("Weight")->asCurrency(), Currency::fromRaw(9223372036854775000));

        // Writes the extremes and reads them into fresh tables. A writer that rounded or shortened
        // them would push ccTotal over the limit or change its last digits.
        AwbTables back;
        back.read(t.write());
        QCOMPARE(back.master.fieldByName("ccTotal")->asCurrency(),
            Currency::fromRaw(std::numeric_limits<int64_t>::max()));
        // The second goods line holds the large weight; the first one has the zeros.
        back.goods.last();
        QCOMPARE(back.goods.fieldByName("Weight")->asCurrency(), Currency::fromRaw(9223372036854775000));
    }

    void damagedFilesRaiseClearErrors()
    {
        AwbTables t;
        QVERIFY_THROWS_EXCEPTION(EDocumentFormat, t.read(LoadTextFile(Fixture("awb_damaged.kvf"))));
        MemTable fbl(FblMasterFieldDefs());
        fbl.open();
        // The first line has no tag, so there is no table it could belong to. That is a format
        // error here, unlike an untagged line that follows a tagged one.
        QVERIFY_THROWS_EXCEPTION(EDocumentFormat, ReadFblDocument(QStringLiteral("x=1\t\r\n"), fbl));

        // A bad date ends the reading; what was read so far stays.
        AwbTables u;
        // A different exception class from the damaged file above: the layout is fine and a single
        // value cannot be converted. The cells before it are already in the record.
        QVERIFY_THROWS_EXCEPTION(EConvertError, u.read(LoadTextFile(Fixture("awb_baddate.kvf"))));
        QCOMPARE(u.master.fieldByName("Identification")->asString(), QStringLiteral("OK-1"));
        // A stamp one digit short has no hour: a bad date too.
        AwbTables v;
        // A full stamp has twelve digits, as in 070320161405 for 7 March 2016, 14:05. This one has
        // eleven: after the eight of the date only 051 is left for hour and minute.
        QVERIFY_THROWS_EXCEPTION(EConvertError,
            v.read(QStringLiteral("Header_1\tIdentification=OK-2\tAgentDate=07032016051\t\r\n")));
        QCOMPARE(v.master.fieldByName("Identification")->asString(), QStringLiteral("OK-2"));
    }

    void splitNameValue_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "A=1"
                               << "A"
                               << "1";
        // The split is at the first equals sign, so the rest of the text keeps its own.
        QTest::newRow("value with =") << "Goods=a=b"
                                      << "Goods"
                                      << "a=b";
        // Without an equals sign the whole cell is the name and the value is empty. This is how a
        // tag such as Header_1 passes through the same function, and the value cannot be told from
        // that of "A=".
        QTest::newRow("no =") << "Header_1"
                              << "Header_1"
                              << "";
        QTest::newRow("empty value") << "A="
                                     << "A"
                                     << "";
    }
    void splitNameValue()
    {
        QFETCH(QString, cell);
        QString name, value;
        SplitNameValue(cell, name, value);
        // QTEST compares with the column of the given name in the current row, so name and value
        // need no QFETCH.
        QTEST(name, "name");
        QTEST(value, "value");
    }

private:
    // Prepares a folder from which TTab can be built. The text is appended, so the folder should
    // be a fresh one, and it must be filled before the TTab is created.
    static void IniFileSeed(const QString& folder, const QString& company)
    {
        AppendTextToFile(folder + QStringLiteral("/KavrelApp.ini"),
            QStringLiteral("[setApp]\r\nagent_company=%1\r\n").arg(company), true);
        // The report engine's resources beside the program make it the resource folder.
        AppendTextToFile(folder + QStringLiteral("/frxrcClass.xml"), QStringLiteral("<Resources/>"), true);
    }
};

// No GUI application is started, so code under test, TTab included, has to manage without one. The
// moc file follows because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestAwbUtils)
#include "tst_uAwbUtils.moc"
