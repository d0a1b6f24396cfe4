// Fields: conversion into each type, cutting, null readers, texts typed with either decimal
// separator, display and edit formats, text handlers and change events.

#include "data/MemTable.h"
#include "TestLocales.h"
#include "core/FormatSettings.h"

#include <QtTest>
#include <memory>

namespace {

// A one-field table in edit state.
struct One {
    // The table owns the field, so the pointer below stays good only as long as this struct lives.
    MemTable table;
    Field* field;
    // A size of 0 leaves the length to the type: the conversions test expects 20 characters for a
    // string made that way.
    One(FieldType type, int size = 0, const QString& displayFormat = {})
        : table(QList<FieldDef>{FieldDef(QStringLiteral("F"), type, size, fkData, {}, displayFormat)})
    {
        // The appended record is pending and empty, so a test can write the field at once and
        // starts from null. Tests that need a stored record post it themselves.
        table.open();
        table.append();
        field = table.field(0);
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the rows for
// the test it is named after. Rename such a pair together, or the test loses its rows.
class tst_Field : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookupFieldFollowsItsKey_data();
    void lookupFieldFollowsItsKey();
    void lookupFieldWithoutItsList();
    void conversions_data();
    void conversions();
    void nullReadsAsZero_data();
    void nullReadsAsZero();
    void decimalSeparators_data();
    void decimalSeparators();
    void badTextRaises_data();
    void badTextRaises();
    void displayFormats_data();
    void displayFormats();
    void integerRanges_data();
    void integerRanges();
    void textHandlers();
    void changeEventSeesNewValue();
    void namesInAnyCase();
    void definitionDefaults();
    void typeOrder();
};

// QFETCH finds the columns by name and type, so a column changed here must be changed in
// conversions() too.
void tst_Field::conversions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<Value>("input");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<bool>("isNull");

    QTest::newRow("string cut") << int(ftString) << 5 << Value("abcdefgh") << "abcde" << false;
    // The size counts characters, not encoded bytes: size 3 keeps "žlu", although that text takes
    // four bytes in UTF-8.
    QTest::newRow("wide string cut") << int(ftWideString) << 3 << Value("žluť") << "žlu" << false;
    QTest::newRow("string default size 20") << int(ftString) << 0 << Value(QString(30, QLatin1Char('x')))
                                            << QString(20, QLatin1Char('x')) << false;
    // Emptiness depends on the type. A string field keeps "" as a value that is not null, while
    // the integer row further down expects the same "" to become null.
    QTest::newRow("empty string is a value") << int(ftString) << 5 << Value("") << "" << false;
    QTest::newRow("memo keeps all") << int(ftMemo) << 0 << Value(QString(300, QLatin1Char('m')))
                                    << QString(300, QLatin1Char('m')) << false;
    QTest::newRow("wide memo null") << int(ftWideMemo) << 0 << Value::null() << "" << true;
    QTest::newRow("string from number") << int(ftString) << 10 << Value(42) << "42" << false;
    QTest::newRow("integer from text") << int(ftInteger) << 0 << Value(" 17 ") << "17" << false;
    QTest::newRow("integer empty text is null") << int(ftInteger) << 0 << Value("") << "" << true;
    // 2 to the power of 40 does not fit 32 bits, so a detour through a plain int would show here.
    QTest::newRow("largeint") << int(ftLargeint) << 0 << Value(int64_t(1) << 40) << "1099511627776" << false;
    QTest::newRow("float") << int(ftFloat) << 0 << Value(2.5) << "2.5" << false;
    // Currency holds four decimals. 0.12345 is 1234.5 ten-thousandths and must come out as 1234 of
    // them, not 1235.
    QTest::newRow("currency from double") << int(ftCurrency) << 0 << Value(0.12345) << "0.1234" << false;
    QTest::newRow("bcd") << int(ftBCD) << 0 << Value(Currency::fromRaw(15000)) << "1.5" << false;
    QTest::newRow("boolean true") << int(ftBoolean) << 0 << Value(true) << "True" << false;
    QTest::newRow("boolean from prefix") << int(ftBoolean) << 0 << Value("f") << "False" << false;
    // A date-time is a count of days with the time as its fraction: 42000 is the day, and .75, or
    // 18:00, must vanish.
    QTest::newRow("date drops time") << int(ftDate) << 0 << Value::fromDateTime(42000.75) << "12/27/2014"
                                     << false;
    // The reverse of the date row: the whole part 42000 goes and .5 of a day remains, which is
    // noon.
    QTest::newRow("time drops date") << int(ftTime) << 0 << Value::fromDateTime(42000.5) << "12:00:00"
                                     << false;
    // A default Value() is unassigned, which differs from Value::null() used above, yet the field
    // must treat both as null.
    QTest::newRow("unassigned is null") << int(ftInteger) << 0 << Value() << "" << true;
}

void tst_Field::conversions()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(Value, input);
    QFETCH(QString, asString);
    QFETCH(bool, isNull);
    // The expected texts, such as "2.5" and "12/27/2014", hold only under these settings, so the
    // scope has to cover both asString() checks.
    FormatSettingsScope fs(FormatSettings::invariant());
    One one(FieldType(type), size);
    one.field->setValue(input);
    QCOMPARE(one.field->asString(), asString);
    QCOMPARE(one.field->isNull(), isNull);
    one.table.post(); // survives storing
    QCOMPARE(one.field->asString(), asString);
}

void tst_Field::nullReadsAsZero_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("string") << int(ftString);
    QTest::newRow("integer") << int(ftInteger);
    QTest::newRow("float") << int(ftFloat);
    QTest::newRow("currency") << int(ftCurrency);
    QTest::newRow("boolean") << int(ftBoolean);
    QTest::newRow("datetime") << int(ftDateTime);
    QTest::newRow("memo") << int(ftMemo);
}

// Each typed reader must give its zero for a null field without raising, while isNull() and
// value() still tell null from a real zero. The same checks run for all the listed types, so a
// type added to the rows must meet every one of them.
void tst_Field::nullReadsAsZero()
{
    QFETCH(int, type);
    One one(FieldType(type), 10);
    Field* f = one.field;
    QVERIFY(f->isNull());
    QVERIFY(f->value().isNull());
    // QCOMPARE treats a null QString and an empty one as equal, so these three lines ask only for
    // empty text.
    QCOMPARE(f->asString(), QString());
    QCOMPARE(f->text(), QString());
    QCOMPARE(f->displayText(), QString());
    QCOMPARE(f->asInteger(), 0);
    QCOMPARE(f->asLargeInt(), int64_t(0));
    QCOMPARE(f->asFloat(), 0.0);
    QCOMPARE(f->asCurrency(), Currency());
    QCOMPARE(f->asBoolean(), false);
    QCOMPARE(f->asDateTime(), 0.0);
    // Writing 1 has to work for every listed type, memo and datetime included. It makes the field
    // non-null first, so that clear() has something to undo.
    f->setAsInteger(1);
    QVERIFY(!f->isNull());
    f->clear();
    QVERIFY(f->isNull());
}

void tst_Field::decimalSeparators_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");

    QTest::newRow("float dot") << int(ftFloat) << "12.5" << 12.5;
    QTest::newRow("float comma") << int(ftFloat) << "12,5" << 12.5;
    // Blanks are dropped both around the number and between its digits, so " 1 234,75 " reads as
    // 1234.75.
    QTest::newRow("float blanks") << int(ftFloat) << " 1 234,75 " << 1234.75;
    // The no-break space counts as a blank too. Texts formatted under the Czech settings contain
    // it, as the currency row in displayFormats_data shows.
    QTest::newRow("float no-break space") << int(ftFloat) << QStringLiteral("1\u00a0000.5") << 1000.5;
    QTest::newRow("currency dot") << int(ftCurrency) << "0.1" << 0.1;
    QTest::newRow("currency comma negative") << int(ftCurrency) << "-3,25" << -3.25;
    QTest::newRow("bcd comma") << int(ftBCD) << "7,0001" << 7.0001;
}

void tst_Field::decimalSeparators()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(double, expected);
    // Every text is typed under both settings, because the point and the comma must each work
    // whatever separator the current settings name.
    for (const FormatSettings& fs : {FormatSettings::invariant(), CzechFormatSettings()}) {
        FormatSettingsScope scope(fs);
        One one{FieldType(type)};
        one.field->setText(typed);
        QCOMPARE(one.field->asFloat(), expected);
        // QCOMPARE on doubles allows a small relative error, so currency fields are compared once
        // more as Currency values.
        if (IsCurrencyFieldType(FieldType(type)))
            QCOMPARE(one.field->asCurrency(), ToCurrency(expected));
    }
}

void tst_Field::badTextRaises_data()
{
    // Every refused text is a typing mistake to tell the user about (IsInputError).
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("exception");

    QTest::newRow("integer letters") << int(ftInteger) << "12a"
                                     << "EConvertError";
    // Text that cannot be read as the type raises EConvertError. This one is a proper number that
    // is too large for 32 bits, so the range check raises EDatabaseError instead.
    QTest::newRow("integer beyond its range") << int(ftInteger) << "99999999999"
                                              << "EDatabaseError";
    // -40000 would fit an integer field but lies below the smallint limit of -32768.
    QTest::newRow("smallint beyond its range") << int(ftSmallint) << "-40000"
                                               << "EDatabaseError";
    // Only blanks may group digits. A point followed by a comma is refused rather than taken as
    // 1234.5, even under settings with a decimal comma.
    QTest::newRow("float two separators") << int(ftFloat) << "1.234,5"
                                          << "EConvertError";
    QTest::newRow("currency letters") << int(ftCurrency) << "abc"
                                      << "EConvertError";
    // A prefix is enough for a boolean, as "f" is in conversions_data, but "maybe" begins neither
    // True nor False.
    QTest::newRow("boolean word") << int(ftBoolean) << "maybe"
                                  << "EDatabaseError";
    QTest::newRow("date nonsense") << int(ftDate) << "32.13.2020"
                                   << "EConvertError";
    QTest::newRow("time nonsense") << int(ftTime) << "25:00"
                                   << "EConvertError";
}

// Types text the field must refuse, then checks the exception class, its message, its standing as
// an input error, and that the field kept its value.
void tst_Field::badTextRaises()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, exception);
    FormatSettingsScope scope(CzechFormatSettings());
    One one{FieldType(type)};
    // Starting from a non-null value matters: if a refused text cleared the field, a null start
    // would hide it.
    one.field->setAsInteger(1);
    const Value before = one.field->value();
    QString raised;
    bool typingMistake = false;
    try {
        one.field->setText(typed);
    } catch (const Exception& e) {
        raised = e.className();
        // std::current_exception() gives the exception only while it is being handled, so this
        // call must stay inside the catch block.
        typingMistake = IsInputError(std::current_exception());
        QVERIFY(e.message().contains(typed));
    }
    // When nothing was thrown, raised is still empty and this comparison fails, so no separate
    // check for a missing exception is needed.
    QCOMPARE(raised, exception);
    QVERIFY(typingMistake);
    QCOMPARE(one.field->value(), before); // the old value stays
}

void tst_Field::displayFormats_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("editFormat");
    QTest::addColumn<Value>("input");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");

    // With no edit format, a currency field uses the display format for its edit text as well,
    // hence "12,50" twice.
    QTest::newRow("currency 0.00") << int(ftCurrency) << "0.00"
                                   << "" << Value(12.5) << "12,50"
                                   << "12,50";
    // The blanks in the format are the group separators: 1234567.5 becomes "1 234 567,50" with
    // ordinary blanks, not the no-break space of the unformatted currency row.
    QTest::newRow("grouped by blanks") << int(ftCurrency) << "# ### ##0.00"
                                       << "" << Value(1234567.5) << "1 234 567,50"
                                       << "1 234 567,50";
    // 2.125 is exact in binary, so "0.00" meets a true half and must round it up to 2,13. The edit
    // format "0.####" keeps up to four decimals and drops the unused one, giving 2,125.
    QTest::newRow("edit format wins for text") << int(ftFloat) << "0.00"
                                               << "0.####" << Value(2.125) << "2,13"
                                               << "2,125";
    QTest::newRow("float general") << int(ftFloat) << ""
                                   << "" << Value(2.125) << "2,125"
                                   << "2,125";
    // Without any format the display groups the thousands with a no-break space, but the edit text
    // leaves them ungrouped.
    QTest::newRow("currency without format") << int(ftCurrency) << ""
                                             << "" << Value(1234.5) << "1\u00a0234,50"
                                             << "1234,50";
    // For an integer the display format does not reach the edit text: 7 shows as "007" and is
    // edited as "7".
    QTest::newRow("integer display only") << int(ftInteger) << "000"
                                          << "" << Value(7) << "007"
                                          << "7";
    // The date's edit text ignores the display format too and follows the short date of the Czech
    // settings, without leading zeros.
    QTest::newRow("date format") << int(ftDate) << "dd.mm.yyyy"
                                 << "" << Value::fromDateTime(EncodeDate(2016, 3, 7)) << "07.03.2016"
                                 << "7.3.2016";
    QTest::newRow("boolean") << int(ftBoolean) << ""
                             << "" << Value(false) << "False"
                             << "False";
}

void tst_Field::displayFormats()
{
    QFETCH(int, type);
    QFETCH(QString, format);
    QFETCH(QString, editFormat);
    QFETCH(Value, input);
    QFETCH(QString, display);
    QFETCH(QString, text);
    FormatSettingsScope scope(CzechFormatSettings());
    One one(FieldType(type), 0, format);
    // Most rows pass an empty edit format, which must act as if none had been set.
    one.field->setEditFormat(editFormat);
    one.field->setValue(input);
    QCOMPARE(one.field->displayText(), display);
    QCOMPARE(one.field->text(), text);
}

// The columns are 64 bits wide because the refused values, such as 2147483648, do not fit the
// field's own type.
void tst_Field::integerRanges_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qlonglong>("ok");
    QTest::addColumn<qlonglong>("bad");
    QTest::newRow("smallint") << int(ftSmallint) << qlonglong(-32768) << qlonglong(32768);
    // A negative number must be refused here, not wrapped round to 65535.
    QTest::newRow("word") << int(ftWord) << qlonglong(65535) << qlonglong(-1);
    QTest::newRow("byte") << int(ftByte) << qlonglong(255) << qlonglong(256);
    QTest::newRow("integer") << int(ftInteger) << qlonglong(-2147483648LL) << qlonglong(2147483648LL);
}

void tst_Field::integerRanges()
{
    QFETCH(int, type);
    QFETCH(qlonglong, ok);
    QFETCH(qlonglong, bad);
    One one{FieldType(type)};
    one.field->setAsLargeInt(ok);
    QCOMPARE(one.field->asLargeInt(), int64_t(ok));
    // The range check has to come before the store: the limit value written above must still be
    // there after the exception.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, one.field->setAsLargeInt(bad));
    QCOMPARE(one.field->asLargeInt(), int64_t(ok));
}

void tst_Field::textHandlers()
{
    FormatSettingsScope scope(FormatSettings::invariant());
    One one(ftCurrency, 0, QStringLiteral("0.00"));
    Field* f = one.field;
    QStringList calls;
    // Calling defaultText() gives the handler the formatted text. Calling text() or displayText()
    // here would run this handler again without end.
    f->onGetText = [&](Field& sender, QString& text, bool display) {
        calls << (display ? QStringLiteral("display") : QStringLiteral("edit"));
        text = sender.isNull() ? QStringLiteral("AS AGREED") : sender.defaultText(display);
    };
    // The handler takes over the whole write, so nothing is stored unless it stores it. It uses
    // setAsString() because setText() would lead back here.
    f->onSetText = [&](Field& sender, const QString& text) {
        calls << QStringLiteral("set");
        sender.setAsString(text.trimmed().isEmpty() ? QStringLiteral("0") : text);
    };
    QCOMPARE(f->displayText(), QStringLiteral("AS AGREED"));
    // Two blanks trim to nothing, so the handler stores "0". The field is then no longer null, and
    // text() gives "0.00" instead of "AS AGREED".
    f->setText(QStringLiteral("  "));
    QCOMPARE(f->text(), QStringLiteral("0.00"));
    // One entry for each call above, in order, shows that no handler ran twice or set off another.
    QCOMPARE(calls, QStringList({"display", "set", "edit"}));
    // The plain readers bypass the handlers.
    QCOMPARE(f->asString(), QStringLiteral("0"));
}

void tst_Field::changeEventSeesNewValue()
{
    MemTable t({FieldDef(QStringLiteral("A"), ftInteger), FieldDef(QStringLiteral("B"), ftInteger)});
    t.open();
    t.append();
    Field* a = t.field(0);
    Field* b = t.field(1);
    int changes = 0;
    // Writing 4 to A must already read as 4 in here, which gives B the value 40.
    a->onChange = [&](Field& f) {
        ++changes;
        b->setAsInteger(f.asInteger() * 10); // a change handler may set other fields
    };
    a->onValidate = [](Field&) {};
    a->setAsInteger(4);
    QCOMPARE(changes, 1);
    QCOMPARE(b->asInteger(), 40);
    QVERIFY(t.modified());
    // The validator reads the proposed value through the field itself: for 5 it sees 5 and throws.
    // The field must then return to 4, and onChange must not run, so the count stays at 1.
    a->onValidate = [](Field& f) {
        if (f.asInteger() > 4)
            throw EConvertError(QStringLiteral("no"));
    };
    QVERIFY_THROWS_EXCEPTION(EConvertError, a->setAsInteger(5));
    QCOMPARE(a->asInteger(), 4);
    QCOMPARE(changes, 1);
}

// The table is never opened: fields can be found from their definitions alone. findField() returns
// null for an unknown name, where fieldByName() raises with the table's object name in front.
void tst_Field::namesInAnyCase()
{
    MemTable t({FieldDef(QStringLiteral("Agent_name"), ftString, 40)});
    t.setObjectName(QStringLiteral("md1"));
    QVERIFY(t.findField(QStringLiteral("AGENT_NAME")) == t.field(0));
    QVERIFY(t.findField(QStringLiteral("agent_Name")) == t.field(0));
    // Case is ignored but the whole name must match, so the beginning of "Agent_name" finds
    // nothing.
    QVERIFY(t.findField(QStringLiteral("Agent")) == nullptr);
    try {
        t.fieldByName(QStringLiteral("Nope"));
        QFAIL("no exception");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), QStringLiteral("md1: Field 'Nope' not found"));
    }
}

void tst_Field::definitionDefaults()
{
    // The chained calls set what the constructor leaves at its default. Code gets no label and
    // must fall back to its field name, and its display width comes from its size of 5.
    MemTable t({FieldDef(QStringLiteral("Price"), ftCurrency)
                    .withLabel(QStringLiteral("Rate/Charge"))
                    .withFormat(QStringLiteral("0.00")),
        FieldDef(QStringLiteral("Code"), ftString, 5).hidden(),
        FieldDef(QStringLiteral("Agent"), ftBoolean).asReadOnly()});
    const Field* price = t.field(0);
    QCOMPARE(price->displayLabel(), QStringLiteral("Rate/Charge"));
    QCOMPARE(price->alignment(), taRightJustify);
    QCOMPARE(t.field(1)->displayLabel(), QStringLiteral("Code"));
    QCOMPARE(t.field(1)->alignment(), taLeftJustify);
    QVERIFY(!t.field(1)->visible());
    QCOMPARE(t.field(1)->displayWidth(), 5);
    QVERIFY(t.field(2)->readOnly());
    QCOMPARE(t.field(2)->index(), 2);
    // Turning a field back into a definition must keep what the definition gave it, here the
    // format and the label.
    const FieldDef back = price->definition();
    QCOMPARE(back.displayFormat, QStringLiteral("0.00"));
    QCOMPARE(back.displayLabel, QStringLiteral("Rate/Charge"));
}

void tst_Field::typeOrder()
{
    // Stored documents and the value encoding rely on these ordinals.
    QCOMPARE(int(ftString), 1);
    QCOMPARE(int(ftBoolean), 5);
    QCOMPARE(int(ftDateTime), 11);
    QCOMPARE(int(ftMemo), 16);
    QCOMPARE(int(ftWideString), 24);
    QCOMPARE(int(ftWideMemo), 39);
    QCOMPARE(int(ftByte), 44);
    QVERIFY(ftWideMemo < ftByte);
    QCOMPARE(FieldTypeName(ftByte), QStringLiteral("ftByte"));
}

// A lookup field reads the result field of the list record whose key its key fields hold; the
// value follows the key in a pending edit and in stored records, two-field keys included.
void tst_Field::lookupFieldFollowsItsKey_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("listKeys");
    QTest::newRow("one key field") << QStringLiteral("Firma") << QStringLiteral("Id");
    // Key names are separated by semicolons and paired by position: Firma with Id, then Kind with
    // Kind.
    QTest::newRow("two key fields") << QStringLiteral("Firma;Kind") << QStringLiteral("Id;Kind");
}

void tst_Field::lookupFieldFollowsItsKey()
{
    QFETCH(QString, keys);
    QFETCH(QString, listKeys);
    MemTable list({FieldDef(QStringLiteral("Id"), ftInteger), FieldDef(QStringLiteral("Kind"), ftString, 2),
        FieldDef(QStringLiteral("Name"), ftString, 20)});
    list.open();
    list.appendRecord({1, QStringLiteral("A"), QStringLiteral("Alfa")});
    list.appendRecord({2, QStringLiteral("A"), QStringLiteral("Beta")});
    // The lookup field keeps a pointer to the list, which is declared first and so outlives this
    // table.
    MemTable data(
        {FieldDef(QStringLiteral("Firma"), ftInteger), FieldDef(QStringLiteral("Kind"), ftString, 2),
            FieldDef(QStringLiteral("FirmaName"), ftString, 20)
                .asLookup(&list, keys, listKeys, QStringLiteral("Name"))});
    Field* lookup = data.fieldByName(QStringLiteral("FirmaName"));
    QVERIFY(lookup->isLookup());
    QCOMPARE(lookup->lookupDataSet(), &list);
    QCOMPARE(lookup->keyFields(), keys);
    QCOMPARE(lookup->lookupKeyFields(), listKeys);
    QCOMPARE(lookup->lookupResultField(), QStringLiteral("Name"));
    QCOMPARE(lookup->definition().lookupResultField, QStringLiteral("Name"));
    data.open();
    // Only the key fields are given values. The lookup field comes last and takes its text from
    // the list.
    data.appendRecord({2, QStringLiteral("A")});
    data.appendRecord({7, QStringLiteral("A")});
    data.first();
    QCOMPARE(lookup->asString(), QStringLiteral("Beta"));
    data.next();
    QVERIFY(lookup->isNull()); // no list record with that key
    data.edit();
    // The key changes from 7 to 1 in the pending edit, and the lookup must give "Alfa" before
    // anything is posted.
    data.fieldByName(QStringLiteral("Firma"))->setAsInteger(1);
    QCOMPARE(lookup->asString(), QStringLiteral("Alfa"));
    data.fieldByName(QStringLiteral("Firma"))->clear();
    QVERIFY(lookup->isNull());
    // Cancelling brings back key 7, which the list does not hold, so the lookup is null again for
    // a different reason than the cleared key above.
    data.cancel();
    QVERIFY(lookup->isNull());
}

void tst_Field::lookupFieldWithoutItsList()
{
    // Held by pointer so that the list can be destroyed while the table that looks into it is
    // still in use.
    auto list = std::make_unique<MemTable>(QList<FieldDef>{
        FieldDef(QStringLiteral("Id"), ftInteger), FieldDef(QStringLiteral("Name"), ftString, 20)});
    MemTable data({FieldDef(QStringLiteral("Firma"), ftInteger),
        FieldDef(QStringLiteral("FirmaName"), ftString, 20)
            .asLookup(list.get(), QStringLiteral("Firma"), QStringLiteral("Id"), QStringLiteral("Name"))});
    data.open();
    data.appendRecord({1}); // the list is closed: no value
    data.first();
    QVERIFY(data.fieldByName(QStringLiteral("FirmaName"))->isNull());
    list.reset(); // a list that is gone is forgotten, not read
    QCOMPARE(data.fieldByName(QStringLiteral("FirmaName"))->lookupDataSet(), nullptr);
    // Adding a record after the list has gone shows that the append does not need it either.
    data.appendRecord({1});
    QCOMPARE(data.recordCount(), 2);
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_Field)
#include "tst_Field.moc"
