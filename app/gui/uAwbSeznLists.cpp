// The two document lists: loading them from the data folder, and new, edited, copied and
// deleted documents.
#include "uAwbSezn.h"

#include "AppUtilsVx.h"
#include "OpenDocuments.h"
#include "SysUtilsVx.h"
#include "uAwbSpol.h"
#include "uDBGridVx.h"
#include "gui/GuardedCall.h"
#include "uProgressBarVx.h"
#include "uAwbUtils.h"
#include "uTab.h"
#include "FileUtilsVx.h"
#include "core/DateTime.h"
#include "core/FileNameBytes.h"
#include "core/Format.h"
#include "data/MemTable.h"

namespace {

const QString FieldSoubor = QStringLiteral("soubor");

QString DataFolder()
{
    return Tab ? Tab->AdrData() : QString();
}

TDocumentFiles& Files()
{
    return TDocumentFiles::Current();
}

// Messages name a file as the clerk reads it (a name that is not UTF-8 included).
QString LoadErrorText(const QString& fileName, const QString& message)
{
    return Format(QStringLiteral("Error loading file %s. File may be corrupted. \r\n%s\r\n"),
               {ReadableFileName(fileName), message})
        + QString(35, QLatin1Char('-')) + QStringLiteral("\r\n\r\n");
}

// A document that cannot be opened for editing, named with the reason.
void ShowOpenError(const QString& fileName, const QString& reason)
{
    ShowMessageBox(
        LoadErrorText(fileName, reason), MB_ICONEXCLAMATION, QStringLiteral("Error while loading file"));
}

// The save error; the document stays in its form.
void ShowSaveError(const QString& fileName)
{
    ShowMessageBox(Format(QStringLiteral("Unable to save file. Please check that the filename %s\r\n"
                                         "is correct and the path is accessible."),
                       {ReadableFileName(fileName)}),
        MB_ICONASTERISK);
}

// Writes a document; a failure is shown and answered with false.
bool SaveDocument(const QString& fileName, const QString& text)
{
    try {
        Files().Save(fileName, text);
        return true;
    } catch (const Exception&) {
        ShowSaveError(fileName);
        return false;
    }
}

// What a form was opened on: the file's bytes then, or that there was no file.
struct OpenedFile {
    bool existed = false;
    QByteArray bytes;
};

OpenedFile ReadOpenedFile(const QString& fileName)
{
    OpenedFile f;
    f.bytes = Files().LoadBytes(fileName);
    f.existed = Files().Exists(fileName);
    return f;
}

// Before a document is written over: the file must still be what the form was opened on, or
// the clerk decides. Another clerk may have saved or deleted it meanwhile; nothing of theirs is
// replaced without a word. True: write; false: the form opens again.
bool MayReplace(const QString& fileName, const OpenedFile& opened)
{
    OpenedFile now;
    try {
        now = ReadOpenedFile(fileName);
    } catch (const Exception& e) {
        // What the file holds now is unknown: it may be another clerk's, so the clerk decides.
        return ShowMessageBox(Format(QStringLiteral("File %s cannot be read now, so it may have been "
                                                    "changed at another workstation after you opened "
                                                    "it.\r\n%s\r\nReplace it with your document?"),
                                  {ReadableFileName(fileName), e.message()}),
                   MB_YESNO | MB_ICONWARNING)
            == IDYES;
    }
    if (now.existed == opened.existed && now.bytes == opened.bytes)
        return true;
    const QString text = opened.existed && !now.existed
        ? QStringLiteral("File %s was deleted at another workstation after you opened it.\r\n"
                         "Save your document under its name again?")
        : QStringLiteral("File %s was changed at another workstation after you opened it.\r\n"
                         "Replace it with your document?");
    return ShowMessageBox(Format(text, {ReadableFileName(fileName)}), MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The column that tells a document at a glance (its number): the list's first shown field.
Field* KeyField(const MemTable& list)
{
    for (const auto& f : list.fields())
        if (f->visible())
            return f.get();
    return nullptr;
}

const QString RecoveredMark = QStringLiteral("(recovered) ");

// The clerk is told which documents have unsaved text kept, under which names, and how the list
// shows them.
void ShowRecovered(const MemTable& list, int fileNameIndex, const QList<RecoveredDocument>& recovered)
{
    const Field* key = KeyField(list);
    QString lines;
    for (const RecoveredDocument& r : recovered) {
        QString number;
        for (int i = 0; key && i < list.recordCount(); ++i)
            if (list.value(i, fileNameIndex).toString() == r.recovered)
                number = list.value(i, key).toString();
        const QString where = number.isEmpty() ? QString() : number + QStringLiteral(", file ");
        // A new document whose first save did not finish has no other text: the kept text is
        // the document itself.
        lines += r.original == r.recovered
            ? Format(QStringLiteral("%s%s: kept in its own file\r\n"), {where, ReadableFileName(r.original)})
            : Format(QStringLiteral("%s%s: kept as %s\r\n"),
                {where, ReadableFileName(r.original), ReadableFileName(r.recovered)});
    }
    ShowMessageBox(QStringLiteral("A save that did not finish left unsaved text. It is kept as a document "
                                  "of its own, beside the document it belongs to, and the list marks it "
                                  "\"")
            + RecoveredMark.trimmed() + QStringLiteral("\":\r\n\r\n") + lines,
        MB_ICONEXCLAMATION, QStringLiteral("Unsaved text kept"));
}

// Edits a document until what the clerk saves is written or the clerk gives up: a save that
// fails opens the form again on the typed text, marked as changed. A form's own state is
// written after its document.
void EditUntilSaved(const std::function<bool(QString&, QStringList&, bool)>& edit, QString& text,
    const std::function<bool(const QStringList& values)>& save)
{
    QStringList values;
    for (bool modified = false;; modified = true) {
        const TFormsFreedAfterSave formsAfterSave;
        if (!edit(text, values, modified) || save(values))
            return;
    }
}

// The name a new document would have without a clash (for messages before it has one).
QString PlainDocumentName(const QString& prefix)
{
    return prefix + DateTimeToQDateTime(Now()).toString(QStringLiteral("yyMMdd_HHmmss"))
        + QStringLiteral(".kvf");
}

} // namespace

void TfAwbSezn::LoadAwbList()
{
    LoadList(*FAwb);
}

void TfAwbSezn::LoadFblList()
{
    LoadList(*FFbl);
}

void TfAwbSezn::MarkRecoveredRows(MemTable& list)
{
    Field* key = KeyField(list);
    const Field* soubor = list.fieldByName(FieldSoubor);
    if (!key)
        return;
    // Read for the row being shown, so the mark follows the file's name.
    key->onGetText = [soubor](Field& sender, QString& text, bool display) {
        text = sender.defaultText(display);
        if (display && IsRecoveredFileName(soubor->asString()))
            text.prepend(RecoveredMark);
    };
}

void TfAwbSezn::LoadList(Kind& k)
{
    MemTable& list = *k.List;
    list.open();
    QString errors;
    QList<RecoveredDocument> recovered;
    {
        // The grid follows once, at the end, not file by file.
        const ControlsDisabled quiet(list);
        const BulkUpdate bulk(list);
        const auto bar = TProgressBarVx::CreateProgressBar(
            0, QStringLiteral("Please wait"), k.Caption, false, -1, -1, tsNull);
        const QString folder = DataFolder();
        // Saves killed before their end: their leftovers go, or come into the list when they
        // hold text their document lacks.
        recovered = Files().Recover(folder + k.Mask);
        const QStringList names = Files().List(folder + k.Mask);
        bar->SetMax(int(names.size()));
        QString path = folder; // one buffer for every file's path
        for (const QString& name : names) {
            path.truncate(folder.size());
            path += name;
            // A file that cannot be opened is reported with the damaged ones; the rest is listed.
            try {
                const QByteArray bytes = Files().LoadBytes(path);
                // An empty file is no document: a name reserved by a save that has not written
                // it yet (or never will), or a file gone since the folder was read.
                if (!bytes.isEmpty())
                    AppendListedRow(k, name, bytes);
            } catch (...) {
                WithException(std::current_exception(),
                    [&](const Exception& e) { errors += LoadErrorText(path, e.message()); });
            }
            bar->DoStep();
        }
        list.first();
    }
    if (!errors.isEmpty())
        ShowMessageBox(errors, MB_ICONEXCLAMATION, QStringLiteral("Error while loading file"));
    if (!recovered.isEmpty())
        ShowRecovered(list, k.FileNameIndex, recovered);
}

void TfAwbSezn::AppendListedRow(Kind& k, const QString& name, const QByteArray& bytes)
{
    std::vector<Value> row = k.Header->ReadFile(bytes);
    row[size_t(k.FileNameIndex)] = Value(name);
    k.List->appendRecord(std::move(row));
}

QStringList TfAwbSezn::ListedNames() const
{
    QStringList names;
    for (const MemTable* list : {mdAWB, mdFBL}) {
        const Field* soubor = list->fieldByName(FieldSoubor);
        for (int i = 0; i < list->recordCount(); ++i)
            names.append(list->value(i, soubor).toString());
    }
    return names;
}

void TfAwbSezn::PutRowValues(Kind& k, const QStringList& values, const QString& name)
{
    MemTable& list = *k.List;
    for (int i = 0; i < k.Outputs.size(); ++i)
        list.fieldByName(k.Outputs[i])->setAsString(values.value(i));
    list.fieldByName(FieldSoubor)->setAsString(name);
    list.post();
}

void TfAwbSezn::EditCurrent(Kind& k)
{
    MemTable& list = *k.List;
    if (list.isEmpty() || list.recNo() <= 0)
        return;
    const Bookmark row = list.bookmark();
    const QString name = list.fieldByName(FieldSoubor)->asString();
    const QString fileName = DataFolder() + name;
    OpenedFile opened;
    try {
        opened = ReadOpenedFile(fileName);
    } catch (const Exception& e) {
        // A document that cannot be read is the clerk's to see to, not a fault of the program.
        ShowOpenError(fileName, e.message());
        return;
    }
    // A file that vanished opens as a new document and is saved under the row's name; the
    // clerk is told first.
    if (!opened.existed)
        ShowMessageBox(Format(QStringLiteral("File %s no longer exists.\r\nIt opens as a new document."),
                           {ReadableFileName(fileName)}),
            MB_ICONEXCLAMATION);
    QString text = TextFromFileBytes(opened.bytes);
    const TDocumentFileScope editedFile(fileName, false);
    try {
        EditUntilSaved(k.Edit, text, [&](const QStringList& values) {
            if (!MayReplace(fileName, opened) || !SaveDocument(fileName, text))
                return false;
            list.gotoBookmark(row);
            list.edit();
            PutRowValues(k, values, name);
            return true;
        });
    } catch (const EDocumentReadError& e) {
        // A damaged document is the clerk's to see to, named like one that cannot be read.
        ShowOpenError(fileName, e.message());
    }
}

void TfAwbSezn::InsertNew(Kind& k)
{
    QString text;
    const TDocumentFileScope newFile(DataFolder() + k.NewPrefix, true);
    EditUntilSaved(
        k.Edit, text, [&](const QStringList& values) { return SaveAsNew(k, k.NewPrefix, text, values); });
}

bool TfAwbSezn::SaveAsNew(Kind& k, const QString& prefix, const QString& text, const QStringList& values)
{
    const QString folder = DataFolder();
    // The name is taken now that the form has closed.
    QString name;
    try {
        name = ReserveDocumentName(folder, prefix, ListedNames());
    } catch (const Exception&) {
        ShowSaveError(folder + PlainDocumentName(prefix));
        return false;
    }
    if (!SaveDocument(folder + name, text)) {
        Files().Delete(folder + name);
        return false;
    }
    k.List->append();
    PutRowValues(k, values, name);
    return true;
}

void TfAwbSezn::CopyCurrent(Kind& k)
{
    MemTable& list = *k.List;
    if (!list.active() || list.recNo() <= 0)
        return;
    const QString folder = DataFolder();
    const QString source = folder + list.fieldByName(FieldSoubor)->asString();
    // The copy gets its file when the clerk saves it, as a new document does: until then the
    // folder holds no duplicate (a program ended meanwhile leaves none), and a copy not saved
    // leaves nothing behind.
    if (!Files().Exists(source))
        RaiseErrorVx(QStringLiteral("Chyba kopírování souboru. ") + ReadableFileName(source)
                + QStringLiteral(" -> ") + folder + PlainDocumentName(k.CopyPrefix),
            IkonaInformation);
    // A document that cannot be read, or does not read, is named as "Edit" names it.
    QString text;
    try {
        text = Files().Load(source);
    } catch (const Exception& e) {
        ShowOpenError(source, e.message());
        return;
    }
    const TDocumentFileScope copyFile(folder + k.CopyPrefix, true);
    try {
        EditUntilSaved(k.Edit, text,
            [&](const QStringList& values) { return SaveAsNew(k, k.CopyPrefix, text, values); });
    } catch (const EDocumentReadError& e) {
        ShowOpenError(source, e.message());
    }
}

void TfAwbSezn::DeleteCurrent(Kind& k)
{
    MemTable& list = *k.List;
    if (list.isEmpty() || list.recNo() <= 0)
        return;
    if (ShowMessageBox(QStringLiteral("Delete file?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const QString fileName = DataFolder() + list.fieldByName(FieldSoubor)->asString();
    // The row stays with a file that is still there, so the list keeps showing what exists.
    if (Files().Exists(fileName) && !Files().Delete(fileName))
        RaiseErrorVx(Format(QStringLiteral("Unable to delete file %s.\r\n"
                                           "The file may be open in another program or write-protected."),
                         {ReadableFileName(fileName)}),
            IkonaWarning);
    list.deleteRecord();
}

void TfAwbSezn::DBNavigatorVx1ClickInsert()
{
    InsertNew(*FAwb);
}
void TfAwbSezn::DBNavigatorVx1ClickEdit()
{
    EditCurrent(*FAwb);
}
void TfAwbSezn::DBNavigatorVx1ClickDelete()
{
    DeleteCurrent(*FAwb);
}
void TfAwbSezn::DBNavigatorVx2ClickInsert()
{
    InsertNew(*FFbl);
}
void TfAwbSezn::DBNavigatorVx2ClickEdit()
{
    EditCurrent(*FFbl);
}
void TfAwbSezn::DBNavigatorVx2ClickDelete()
{
    DeleteCurrent(*FFbl);
}
void TfAwbSezn::SBCopyAwbClick()
{
    CopyCurrent(*FAwb);
}
void TfAwbSezn::SBCopyFBLClick()
{
    CopyCurrent(*FFbl);
}
