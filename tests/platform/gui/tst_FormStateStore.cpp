// Form-state storage: property paths, the list text form and the round trip through "FS.ini".

#include "gui/DbLineEdit.h"
#include "gui/FormStateStore.h"

#include "core/IniFile.h"
#include "SeamScope.h"
#include "BytesRead.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <stdexcept>

namespace {

// Runs form-state storage against a small widget tree and files in temporary directories. The path
// followed is: build a Form, attach a store to its root, add property paths, load, change the
// widgets, save, then look at the file through IniFile or at a second form. In the file the
// section is the root's object name and the key is the whole property path. Each test makes its
// own form, so tests share no state beyond the two path constants. A store saves when destroyed
// unless told not to, so it has to be destroyed while the form's widgets still exist.
const QString kEditPath = QStringLiteral("GroupBox2.DBEditEh23.<P>.MRUList.Items.Strings");
const QString kCheckPath = QStringLiteral("Panel1.JvCheckBox1.<P>.Checked");

// A small form laid out like the document forms: a group with an edit, a panel with a check box.
struct Form {
    // Paths are resolved through object names, so these names have to match the constants above.
    // GroupBox2 and Panel1 are separate branches, which lets the path tests name a real component
    // under the wrong parent.
    Form()
    {
        // The root's name is not part of a property path; it becomes the ini section that the
        // tests read back.
        root.setObjectName(QStringLiteral("fFbl"));
        auto* group = new QGroupBox(&root);
        group->setObjectName(QStringLiteral("GroupBox2"));
        edit = new DbLineEdit(group);
        edit->setObjectName(QStringLiteral("DBEditEh23"));
        edit->setMruEnabled(true);
        auto* panel = new QWidget(&root);
        panel->setObjectName(QStringLiteral("Panel1"));
        check = new QCheckBox(panel);
        check->setObjectName(QStringLiteral("JvCheckBox1"));
    }
    // Owns the whole tree through Qt parenting. The two pointers below refer to its descendants
    // and are valid as long as the form lives.
    QWidget root;
    DbLineEdit* edit;
    QCheckBox* check;
};

} // namespace

// Qt Test runs the slots in the order declared here, and a slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class tst_FormStateStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listText_data();
    void listText();
    void listTextReadsHandWritten();
    void propertyPath_data();
    void propertyPath();
    void entriesPersistAcrossStores();
    void savesOnDestroyAndKeepsOtherSections();
    void noFileNameNoStorage();
    void unwritableFile();
    void unreadableFileLoadsNothing();
    void twoFormsKeepEachOthersEntries();
    void saveIsOneReplacementOfTheFile();
    void loadReadsTheFileOnce();
    void pipeInPlaceOfTheFile();
};

// Each row is a list that has to survive being written as text and read back, so the rows collect
// what a plain comma join would lose: separators and quotes inside items, outer blanks and empty
// items.
void tst_FormStateStore::listText_data()
{
    QTest::addColumn<QStringList>("items");
    // No items must come back as no items, not as a list holding one empty string.
    QTest::newRow("empty") << QStringList{};
    QTest::newRow("one") << QStringList{QStringLiteral("Hamburg")};
    // The last item is a lone quote character, which must not be taken for the opening of a quoted
    // item.
    QTest::newRow("commas and quotes")
        << QStringList{QStringLiteral("Prague, CZ"), QStringLiteral("say \"hi\""), QStringLiteral("\"")};
    QTest::newRow("blanks at the ends") << QStringList{QStringLiteral("  lead"), QStringLiteral("trail  ")};
    // The middle item is a null QString. Qt compares null and empty strings as equal, so reading
    // it back as an empty string passes.
    QTest::newRow("empty item between") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("Czech") << QStringList{QStringLiteral("Plzeň"), QStringLiteral("Ústí nad Labem")};
}

void tst_FormStateStore::listText()
{
    QFETCH(QStringList, items);
    const QString text = FormStateStore::listToText(items);
    // A line feed in the text would end the ini value early and turn the rest into a line of its
    // own.
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QCOMPARE(FormStateStore::textToList(text), items);
}

// Covers input that listToText would not return unchanged: loosely typed text and items with line
// breaks. A carriage return with its line feed counts as one break, so "two\r\nlines" gets a
// single blank.
void tst_FormStateStore::listTextReadsHandWritten()
{
    // Blanks around an unquoted item are dropped, so " Brno " gives "Brno", while the comma inside
    // the quotes does not split "Zlín, CZ".
    QCOMPARE(FormStateStore::textToList(QStringLiteral(" Brno , \"Zlín, CZ\",Olomouc")),
        (QStringList{QStringLiteral("Brno"), QStringLiteral("Zlín, CZ"), QStringLiteral("Olomouc")}));
    // An ini value is one line: line breaks inside an item become blanks.
    QCOMPARE(FormStateStore::textToList(
                 FormStateStore::listToText({QStringLiteral("two\r\nlines"), QStringLiteral("x\ny")})),
        (QStringList{QStringLiteral("two lines"), QStringLiteral("x y")}));
}

// A valid path is component names joined by dots, then "<P>", then a property that this kind of
// component offers. Each invalid row breaks one of these parts.
void tst_FormStateStore::propertyPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("valid");
    QTest::newRow("edit entries") << kEditPath << true;
    QTest::newRow("check box") << kCheckPath << true;
    // The group is left out here: the first name may lie deeper than the root's direct children.
    QTest::newRow("nested name found below")
        << QStringLiteral("DBEditEh23.<P>.MRUList.Items.Strings") << true;
    QTest::newRow("no <P>") << QStringLiteral("GroupBox2.DBEditEh23.MRUList.Items.Strings") << false;
    QTest::newRow("unknown component")
        << QStringLiteral("GroupBox2.DBEditEh99.<P>.MRUList.Items.Strings") << false;
    // DBEditEh23 exists, but under GroupBox2. Matching on the last name alone would wrongly accept
    // this path.
    QTest::newRow("wrong parent") << QStringLiteral("Panel1.DBEditEh23.<P>.MRUList.Items.Strings") << false;
    QTest::newRow("unknown property") << QStringLiteral("Panel1.JvCheckBox1.<P>.Colour") << false;
    // The property is a known one, so it must be refused because of the component's type, not its
    // spelling.
    QTest::newRow("list on a check box")
        << QStringLiteral("Panel1.JvCheckBox1.<P>.MRUList.Items.Strings") << false;
    QTest::newRow("nothing after <P>") << QStringLiteral("Panel1.JvCheckBox1.<P>") << false;
    QTest::newRow("empty") << QString() << false;
}

// The three answers have to agree: checkPropertyPath returns an empty text for a valid path,
// addStoredProp returns true, and the path is listed. A refused path leaves the list empty, also
// when it is added a second time.
void tst_FormStateStore::propertyPath()
{
    QFETCH(QString, path);
    QFETCH(bool, valid);
    Form form;
    FormStateStore store(&form.root);
    // No manager is passed and only paths are under test, so the destructor must not try to save.
    store.setSaveOnDestroy(false);
    QCOMPARE(store.checkPropertyPath(path).isEmpty(), valid);
    QCOMPARE(store.addStoredProp(path), valid);
    QCOMPARE(store.storedProps().size(), valid ? 1 : 0);
    store.addStoredProp(path); // listed once
    QCOMPARE(store.storedProps().size(), valid ? 1 : 0);
}

void tst_FormStateStore::entriesPersistAcrossStores()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FormStateManager manager(dir.filePath(QStringLiteral("FS.ini")));
    // The second entry holds a comma and quotes, so the list's quoting is also tried on its way
    // through the ini file.
    const QStringList entries{
        QStringLiteral("Port of Hamburg"), QStringLiteral("Rotterdam, \"NL\""), QStringLiteral("Koper")};
    {
        // The form is declared before the store and therefore outlives it, which the save in the
        // store's destructor needs.
        Form form;
        FormStateStore store(&form.root, &manager);
        QVERIFY(store.addStoredProp(kEditPath));
        QVERIFY(store.addStoredProp(kCheckPath));
        store.load(); // no file yet: nothing changes
        QVERIFY(form.edit->mruItems().isEmpty());
        form.edit->setMruItems(entries);
        form.check->setChecked(true);
        int before = 0, after = 0;
        store.beforeSave = [&] { ++before; };
        store.afterSave = [&] { ++after; };
        store.save();
        QCOMPARE(before, 1);
        QCOMPARE(after, 1);
    }
    QVERIFY(QFile::exists(manager.fileName()));
    // Looks at the file without the store, to pin down the layout: section from the root's name,
    // key from the full path.
    const IniFile ini(manager.fileName());
    QVERIFY(ini.valueExists(QStringLiteral("fFbl"), kEditPath));

    // Stands for a later run of the program. Nothing but the file connects this form with the
    // first one, so whatever appears in it was read from there.
    Form again;
    FormStateStore store(&again.root, &manager);
    store.setSaveOnDestroy(false);
    store.addStoredProp(kEditPath);
    store.addStoredProp(kCheckPath);
    store.load();
    QCOMPARE(again.edit->mruItems(), entries);
    QVERIFY(again.check->isChecked());
}

void tst_FormStateStore::savesOnDestroyAndKeepsOtherSections()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FormStateManager manager(dir.filePath(QStringLiteral("FS.ini")));
    {
        // Puts another form's section in place first, so that a save which rewrote the file with
        // its own section alone would be noticed.
        IniFile ini(manager.fileName());
        ini.writeString(QStringLiteral("fAwb"), kCheckPath, QStringLiteral("1"));
    }
    {
        Form form;
        auto store = std::make_unique<FormStateStore>(&form.root, &manager);
        store->addStoredProp(kEditPath);
        form.edit->addMruItem(QStringLiteral("Genoa"));
        // The store goes first, while the edit is still alive to be read. There is no explicit
        // save, so the entry found below comes from the destructor.
        store.reset(); // as when the form is destroyed
    }
    const IniFile ini(manager.fileName());
    QCOMPARE(FormStateStore::textToList(ini.readString(QStringLiteral("fFbl"), kEditPath)),
        QStringList{QStringLiteral("Genoa")});
    QCOMPARE(ini.readString(QStringLiteral("fAwb"), kCheckPath), QStringLiteral("1"));
}

// A default-constructed manager has no file name, which turns storage off: save and load both
// return without an error, and the edit keeps its entry. The destructor's save at the end of the
// scope meets the same manager.
void tst_FormStateStore::noFileNameNoStorage()
{
    Form form;
    const FormStateManager unnamed;
    FormStateStore store(&form.root, &unnamed);
    store.addStoredProp(kEditPath);
    form.edit->addMruItem(QStringLiteral("x"));
    store.save(); // nothing to write to, and no error
    store.load();
    QCOMPARE(form.edit->mruItems(), QStringList{QStringLiteral("x")});
}

void tst_FormStateStore::unwritableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The directory "missing" is never created, so the file can be neither found nor created.
    const FormStateManager manager(dir.filePath(QStringLiteral("missing/FS.ini")));
    Form form;
    // Held by pointer so that the destructor runs at a chosen point, after its warning has been
    // announced.
    auto store = std::make_unique<FormStateStore>(&form.root, &manager);
    store->addStoredProp(kCheckPath);
    store->load(); // nothing to read is no error
    // An explicit save reports the failure to its caller. The destructor below cannot do so, since
    // an exception leaving a destructor ends the program.
    QVERIFY_THROWS_EXCEPTION(EInOutError, store->save());
    // The announced message is also required: Qt Test fails the test if it does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Form state not saved")));
    store.reset(); // the destructor only logs
}

// Loading a form's state reads the file once, however many properties it stores.
void tst_FormStateStore::loadReadsTheFileOnce()
{
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FormStateManager manager(dir.filePath(QStringLiteral("FS.ini")));
    // The two stored values come first and the filler goes into another section, so the load has
    // something to restore and a large file to get through.
    QByteArray text = "[fFbl]\r\n" + kCheckPath.toLatin1() + "=1\r\n" + kEditPath.toLatin1()
        + "=\"Genoa\"\r\n[Other]\r\n";
    // Fills the file to at least 1 MiB (1048576 bytes), so that a second pass over it stands out
    // from small reads made elsewhere in the process.
    for (int i = 0; text.size() < (1 << 20); ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray(60, 'x') + "\r\n";
    QFile file(manager.fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    // Closing flushes QFile's buffer; until then part of the text may not be in the file.
    file.close();
    Form form;
    FormStateStore store(&form.root, &manager);
    store.setSaveOnDestroy(false);
    store.addStoredProp(kEditPath);
    store.addStoredProp(kCheckPath);
    // The count covers the whole process, so it is taken right before the load and the difference
    // is used.
    const qint64 before = BytesReadSoFar();
    QVERIFY(before >= 0);
    store.load();
    const qint64 read = BytesReadSoFar() - before;
    // One pass reads about the file's size, some 1 MiB. A pass for each of the two properties
    // would reach 2 * text.size() and fail.
    QVERIFY2(read < 2 * text.size(), qPrintable(QString::number(read)));
    // Shows that the low count does not come from a load that read nothing.
    QVERIFY(form.check->isChecked());
    QCOMPARE(form.edit->mruItems(), QStringList{QStringLiteral("Genoa")});
#else
    QSKIP("reads the process's read count from /proc");
#endif
}

// A pipe in place of the file is not waited on: the form opens without what it remembered.
void tst_FormStateStore::pipeInPlaceOfTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FormStateManager manager(dir.filePath(QStringLiteral("FS.ini")));
    // Nobody opens the pipe for writing, so an ordinary blocking open for reading would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(manager.fileName()).constData(), 0600), 0);
    Form form;
    FormStateStore store(&form.root, &manager);
    store.setSaveOnDestroy(false);
    store.addStoredProp(kCheckPath);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Form state not loaded.*Unable to read")));
    store.load();
    QVERIFY(!form.check->isChecked());
    // Saving does not wait on the pipe or replace it either; it fails with an exception, unlike
    // the load, which only logs.
    QVERIFY_THROWS_EXCEPTION(EInOutError, store.save());
}

// A file in the way that cannot be read (a folder of that name): the form keeps what it has, and
// the failure is logged, not raised into the form's opening.
void tst_FormStateStore::unreadableFileLoadsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FormStateManager manager(dir.filePath(QStringLiteral("FS.ini")));
    // Creates a folder with the file's name: the path exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(manager.fileName()));
    Form form;
    // Differs from the check box's initial state, so a load that fell back to a default would
    // show.
    form.check->setChecked(true);
    FormStateStore store(&form.root, &manager);
    store.setSaveOnDestroy(false);
    store.addStoredProp(kCheckPath);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Form state not loaded from .*FS.ini")));
    store.load();
    QVERIFY(form.check->isChecked());
}

// Supplies main with the application object that widgets need. Test bodies may follow the moc
// include below, because it depends on the class declaration alone.
QTEST_MAIN(tst_FormStateStore)
#include "tst_FormStateStore.moc"

// Two forms (two programs) on one file: the entries each added are offered next time, and an
// entry a form dropped stays dropped.
void tst_FormStateStore::twoFormsKeepEachOthersEntries()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FormStateManager manager(dir.filePath(QStringLiteral("FS.ini")));
    IniFile(manager.fileName())
        .writeString(QStringLiteral("fFbl"), kEditPath, FormStateStore::listToText({"Genoa", "Koper"}));
    Form first, second;
    FormStateStore one(&first.root, &manager), two(&second.root, &manager);
    // Both stores load Genoa and Koper before either changes anything. What a form added or
    // dropped is judged against that loaded list.
    for (FormStateStore* store : {&one, &two}) {
        store->setSaveOnDestroy(false);
        store->addStoredProp(kEditPath);
        store->load();
    }
    // A new entry goes to the front, giving Hamburg, Genoa, Koper.
    first.edit->addMruItem(QStringLiteral("Hamburg"));
    second.edit->addMruItem(QStringLiteral("Rotterdam"));
    second.edit->setMruItems({QStringLiteral("Rotterdam"), QStringLiteral("Genoa")}); // Koper dropped
    two.save();
    // Saves last, over the other form's result. Hamburg, Genoa and Koper are its own list;
    // Rotterdam, which it never loaded, is taken from the file and appended. The merged list also
    // goes back into the edit.
    one.save();
    const IniFile ini(manager.fileName());
    QCOMPARE(FormStateStore::textToList(ini.readString(QStringLiteral("fFbl"), kEditPath)),
        (QStringList{"Hamburg", "Genoa", "Koper", "Rotterdam"}));
    // Koper was in the file when the first form loaded it, so the first form keeps it: only the
    // form that dropped an entry drops it.
    QCOMPARE(first.edit->mruItems(), (QStringList{"Hamburg", "Genoa", "Koper", "Rotterdam"}));
}

// Every stored property of a form goes into the file in one replacement: a save stopped there
// leaves the file as it was.
void tst_FormStateStore::saveIsOneReplacementOfTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FormStateManager manager(dir.filePath(QStringLiteral("FS.ini")));
    Form form;
    FormStateStore store(&form.root, &manager);
    store.setSaveOnDestroy(false);
    store.addStoredProp(kEditPath);
    store.addStoredProp(kCheckPath);
    form.edit->addMruItem(QStringLiteral("Genoa"));
    form.check->setChecked(true);
    int replacements = 0;
    {
        // The hook runs when the new content is about to take the file's place. Throwing from it
        // stands for a program killed at that moment; the hook is removed at the end of the block.
        const auto stop = InstallForScope(IniFile::setBeforeReplace, [&](const QString&) {
            ++replacements;
            throw std::runtime_error("killed");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.save());
    }
    // The hook throws on its first call, so this shows that the save reached the replacement and
    // did not try again after the failure.
    QCOMPARE(replacements, 1);
    // There was no file before the save, so leaving things as they were means there is still none.
    QVERIFY(!QFile::exists(manager.fileName()));
    // With the hook gone the same store saves normally: the interrupted attempt left it usable.
    store.save();
    const IniFile ini(manager.fileName());
    QCOMPARE(ini.readString(QStringLiteral("fFbl"), kCheckPath), QStringLiteral("1"));
}
