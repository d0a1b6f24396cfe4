#pragma once
// The main window: the air waybills and bills of lading of the data folder on two pages, where
// documents are created, opened, copied and deleted; the program version, the support mail
// link, the remembered page and the settings dialog.
//
// Saving never loses what the clerk typed: a document whose file cannot be written opens again
// in its form, marked as changed, after the error is shown. New and copied documents never take
// the name of an existing file (in any letter case) nor of a listed row.

#include "FileUtilsVx.h"
#include "uFormVx.h"
#include "core/Exceptions.h"
#include "core/Leftovers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DataSet;
class DataSource;
class DbMemo;
class MemTable;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class TDBGridVx;
class TDBNavigatorVx;
class TDocumentHeaderReader;

// The main window's access to the document files. The default works on the disk through the
// library's file helpers; a test installs its own with TDocumentFilesScope (a file that cannot
// be opened, written or deleted, whoever runs the test).
class TDocumentFiles {
public:
    virtual ~TDocumentFiles();
    // The names (no folder) matching a mask such as folder + "awb*.kvf", in any letter case.
    virtual QStringList List(const QString& mask);
    // Tidies what saves killed before their end left beside the files of the mask: the
    // documents whose unsaved text was kept, each with the name it is kept under.
    virtual QList<RecoveredDocument> Recover(const QString& mask);
    // Every name of a folder (files and folders alike).
    virtual QStringList FolderNames(const QString& folder);
    // The file's bytes; empty when it does not exist; EFOpenError when it cannot be opened.
    virtual QByteArray LoadBytes(const QString& fileName);
    // The file's text: its bytes decoded.
    QString Load(const QString& fileName);
    // Replaces the file's contents (a failed write leaves the old file); EInOutError on failure.
    virtual void Save(const QString& fileName, const QString& text);
    // Creates an empty file of that exact name; false when a file of the name exists already.
    // EInOutError when it cannot be created for another reason.
    virtual bool CreateNew(const QString& fileName);
    // Copies source over target; the library's user-facing errors on failure.
    virtual void Copy(const QString& source, const QString& target);
    virtual bool Exists(const QString& fileName);
    // False when the file is still there afterwards.
    virtual bool Delete(const QString& fileName);

    // The installed file access (the default one unless a scope replaced it).
    static TDocumentFiles& Current();
};

// Installs a file access for its lifetime and restores the previous one.
class TDocumentFilesScope {
public:
    explicit TDocumentFilesScope(TDocumentFiles& files);
    ~TDocumentFilesScope();
    TDocumentFilesScope(const TDocumentFilesScope&) = delete;
    TDocumentFilesScope& operator=(const TDocumentFilesScope&) = delete;

private:
    TDocumentFiles* m_previous;
};

// The name of a new or copied document: prefix + the local date and time "yymmdd_hhnnss" +
// ".kvf", or with "_2", "_3" ... before the extension when a file of the folder or a name of
// `listed` has that name in any letter case. The file is created empty at once, so nothing
// else takes the name before the document is written. EInOutError when it cannot be created.
QString ReserveDocumentName(const QString& folder, const QString& prefix, const QStringList& listed);

// A document text that does not read into its form (a value that is no date, no number...):
// the file's to mend, shown to the clerk with the file's name rather than as a program fault.
KV_DECLARE_EXCEPTION(EDocumentReadError, Exception)

// Edits one air waybill in the AWB form; an empty Text is a new document, filled with the
// issuing agent from the settings. True when the user saved: Text then holds the new document
// and the outputs the list's values. Modified: Text holds changes not saved yet (the form
// starts as changed, so closing it asks again). EDocumentReadError when Text does not read.
bool EditAwbDocument(QString& Text, QString& Identification, QString& HAWB, QString& MAWB,
    QString& NameShipper, QString& Destination, bool Modified = false);
// The same for one bill of lading in the FBL form.
bool EditFblDocument(QString& Text, QString& Consignor_1, QString& ConsignedOrder_1, QString& BlNo,
    QString& TextDetail, bool Modified = false);

// The order of a save: while one of these exists, a form that EditAwbDocument or
// EditFblDocument closed with a save is freed only when the scope ends, and only then does it
// write its remembered state ("FS.ini"). The caller writes the document first, so nothing about
// a form's state can hold a document back. Without a scope the form is freed at once.
class TFormsFreedAfterSave {
public:
    TFormsFreedAfterSave();
    ~TFormsFreedAfterSave();
    TFormsFreedAfterSave(const TFormsFreedAfterSave&) = delete;
    TFormsFreedAfterSave& operator=(const TFormsFreedAfterSave&) = delete;

    // Frees the form when the innermost scope ends (at once without one).
    static void Release(std::unique_ptr<TFormVx> form);

private:
    TFormsFreedAfterSave* m_previous;
    std::vector<std::unique_ptr<TFormVx>> m_forms;
};

class TfAwbSezn : public TFormVx {
    Q_OBJECT

public:
    explicit TfAwbSezn(QWidget* AOwner = nullptr);
    ~TfAwbSezn() override;

    // Fill a list from the data folder; files that cannot be opened or read are reported
    // together in one box after the loop, every other file is listed.
    void LoadAwbList();
    void LoadFblList();

    // ---- handlers ----
    void DBNavigatorVx1ClickInsert();
    void DBNavigatorVx1ClickEdit();
    void DBNavigatorVx1ClickDelete();
    void DBNavigatorVx2ClickInsert();
    void DBNavigatorVx2ClickEdit();
    void DBNavigatorVx2ClickDelete();
    void DBGridVx1DblClick() { DBNavigatorVx1ClickEdit(); }
    void DBGridVx2DblClick() { DBNavigatorVx2ClickEdit(); }
    void SBCopyAwbClick();
    void SBCopyFBLClick();
    void DSmdAWBDataChange();
    void DSmdFBLDataChange();
    void Label3Click();
    void Configuration1Click();
    void Button1Click() { close(); }
    void Exit1Click() { close(); }

    // ---- controls ----
    QLabel* Image1 = nullptr; // the program picture
    QLabel* Label2 = nullptr; // "Tolvik"
    QLabel* Label3 = nullptr; // the mail link
    QLabel* Label1 = nullptr; // "Version ..."
    QGroupBox* GroupBox1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TSAwb = nullptr;
    QWidget* TSFbl = nullptr;
    TDBGridVx* DBGridVx1 = nullptr;
    TDBNavigatorVx* DBNavigatorVx1 = nullptr;
    QPushButton* SBCopyAwb = nullptr;
    TDBGridVx* DBGridVx2 = nullptr;
    TDBNavigatorVx* DBNavigatorVx2 = nullptr;
    QPushButton* SBCopyFBL = nullptr;
    QSplitter* Splitter1 = nullptr;
    QGroupBox* GroupBox2 = nullptr; // "Goods"
    DbMemo* DBMemo1 = nullptr;
    QPushButton* Button1 = nullptr; // "&Close"
    QMenuBar* MainMenu1 = nullptr;
    QMenu* System1 = nullptr;
    QAction* Configuration1 = nullptr;
    QAction* Exit1 = nullptr;

    // The two lists (in-memory, never written as such) and their data sources.
    MemTable* mdAWB = nullptr;
    MemTable* mdFBL = nullptr;
    DataSource* DSmdAWB = nullptr;
    DataSource* DSmdFBL = nullptr;

protected:
    // Version, mail link, active page, both lists. An exception of one list goes to the
    // application's display and leaves that list empty; the window opens all the same.
    void FormCreate();
    // Stores the active page; a failed write is shown and the window closes all the same.
    void DoClose(TCloseAction& Action) override;

private:
    // What the two lists differ in; the routines below serve both.
    struct Kind {
        MemTable* List = nullptr;
        TDBGridVx* Grid = nullptr;
        QString Mask; // the file names of the list: "awb*.kvf" ...
        QString Caption; // the progress window's caption while the list loads
        QString NewPrefix; // the name prefix of a new document
        QString CopyPrefix; // ... and of a copied one
        QStringList Outputs; // the list fields the editor's outputs fill, in their order
        std::shared_ptr<const TDocumentHeaderReader> Header; // what the list shows of a file
        std::function<bool(QString& text, QStringList& outputs, bool modified)> Edit;
        int FileNameIndex = -1; // the list's field of the file name
    };

    void BuildControls();
    QWidget* BuildListPage(QWidget* page, TDBGridVx*& grid, TDBNavigatorVx*& nav, QPushButton*& copy,
        const QString& copyName, DataSource* source);
    void LoadList(Kind& k);
    // A row whose file keeps a killed save's unsaved text shows a mark before its number.
    static void MarkRecoveredRows(MemTable& list);
    // Lists a document from its file's bytes; raises (listing nothing) for a damaged one.
    void AppendListedRow(Kind& k, const QString& name, const QByteArray& bytes);
    void EditCurrent(Kind& k);
    void InsertNew(Kind& k);
    void CopyCurrent(Kind& k);
    // Saves a new document or copy under a new name and lists it; false (the clerk was told)
    // when it could not be written.
    bool SaveAsNew(Kind& k, const QString& prefix, const QString& text, const QStringList& values);
    void DeleteCurrent(Kind& k);
    void PutRowValues(Kind& k, const QStringList& values, const QString& name);
    QStringList ListedNames() const;

    std::unique_ptr<Kind> FAwb;
    std::unique_ptr<Kind> FFbl;
};

// The main window of the run (set while it exists).
extern TfAwbSezn* fAwbSezn;
