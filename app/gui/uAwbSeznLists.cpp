// The two document lists: loading them from the data folder, and new, edited, copied and
// deleted documents.
#include "uAwbSezn.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "uAwbSpol.h"
#include "uDBGridVx.h"
#include "uExceptionHandlerVx.h"
#include "uProgressBarVx.h"
#include "uAwbUtils.h"
#include "uTab.h"
#include "core/DateTime.h"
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

QString LoadErrorText(const QString& fileName, const QString& message)
{
    return Format(QStringLiteral("Error loading file %s. File may be corrupted. \r\n%s\r\n"),
               {fileName, message})
        + QString(35, QLatin1Char('-')) + QStringLiteral("\r\n\r\n");
}

// The save error; the document stays in its form.
void ShowSaveError(const QString& fileName)
{
    ShowMessageBox(Format(QStringLiteral("Unable to save file. Please check that the filename %s\r\n"
                                         "is correct and the path is accessible."),
                       {fileName}),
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

void TfAwbSezn::LoadList(Kind& k)
{
    MemTable& list = *k.List;
    list.open();
    QString errors;
    {
        // The grid follows once, at the end, not file by file.
        const ControlsDisabled quiet(list);
        const BulkUpdate bulk(list);
        const auto bar = TProgressBarVx::CreateProgressBar(
            0, QStringLiteral("Please wait"), k.Caption, false, -1, -1, tsNull);
        const QString folder = DataFolder();
        const QStringList names = Files().List(folder + k.Mask);
        bar->SetMax(int(names.size()));
        QString path = folder; // one buffer for every file's path
        for (const QString& name : names) {
            path.truncate(folder.size());
            path += name;
            // A file that cannot be opened is reported with the damaged ones; the rest is listed.
            try {
                AppendListedRow(k, name, Files().LoadBytes(path));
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
    // A file that vanished opens as a new document and is saved under the row's name.
    QString text = Files().Load(fileName);
    QStringList values;
    bool modified = false;
    while (k.Edit(text, values, modified)) {
        if (SaveDocument(fileName, text)) {
            list.gotoBookmark(row);
            list.edit();
            PutRowValues(k, values, name);
            return;
        }
        // Nothing typed is lost: the form opens again on the unsaved document.
        modified = true;
    }
}

void TfAwbSezn::InsertNew(Kind& k)
{
    const QString folder = DataFolder();
    QString text;
    QStringList values;
    bool modified = false;
    while (k.Edit(text, values, modified)) {
        modified = true;
        // The name is taken now that the form has closed.
        QString name;
        try {
            name = ReserveDocumentName(folder, k.NewPrefix, ListedNames());
        } catch (const Exception&) {
            ShowSaveError(folder + PlainDocumentName(k.NewPrefix));
            continue;
        }
        if (!SaveDocument(folder + name, text)) {
            Files().Delete(folder + name);
            continue;
        }
        k.List->append();
        PutRowValues(k, values, name);
        return;
    }
}

void TfAwbSezn::CopyCurrent(Kind& k)
{
    MemTable& list = *k.List;
    if (!list.active() || list.recNo() <= 0)
        return;
    const QString folder = DataFolder();
    const QString source = folder + list.fieldByName(FieldSoubor)->asString();
    QString name;
    try {
        name = ReserveDocumentName(folder, k.CopyPrefix, ListedNames());
    } catch (const Exception&) {
        RaiseErrorVx(Format(QStringLiteral("Unable to save file. Please check that the filename %s\r\n"
                                           "is correct and the path is accessible."),
                         {folder + PlainDocumentName(k.CopyPrefix)}),
            IkonaInformation);
    }
    const QString target = folder + name;
    // A copy that is not saved in the end goes again; one that cannot be removed is listed,
    // so that the list shows what the folder holds.
    const auto discard = [&] {
        if (Files().Delete(target))
            return;
        try {
            AppendListedRow(k, name, Files().LoadBytes(target));
            list.last();
        } catch (...) {
            list.append();
            list.fieldByName(FieldSoubor)->setAsString(name);
            list.post();
        }
    };
    try {
        Files().Copy(source, target);
        QString text = Files().Load(target);
        QStringList values;
        bool modified = false;
        while (k.Edit(text, values, modified)) {
            if (SaveDocument(target, text)) {
                list.append();
                PutRowValues(k, values, name);
                return;
            }
            modified = true;
        }
    } catch (...) {
        discard();
        throw;
    }
    discard();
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
                         {fileName}),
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
