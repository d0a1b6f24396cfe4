#pragma once
// The report designer: a modal window that edits a template and saves it back to its file.
// The page with its objects on the left, the selected object's and the page's properties on the
// right; add and delete objects, undo the last changes, save. Selecting every object (Ctrl+A) and
// moving it with the arrow keys, or changing the page's margins, shifts the whole layout to fit a
// printer.

#include "report/ReportTemplate.h"
#include "uFormVx.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QGroupBox;
class ReportDesignerCanvas;

class TfReportDesigner : public TFormVx {
    Q_OBJECT

public:
    // Edits tmpl in place; a template without pages gets one A4 page to start with.
    explicit TfReportDesigner(ReportTemplate& tmpl, QWidget* AOwner = nullptr);

    ReportDesignerCanvas* canvas() const { return m_canvas; }
    bool isModified() const { return m_modified; }
    bool wasSaved() const { return m_saved; }
    int undoDepth() const { return int(m_undo.size()); }

    // Adds an object of the kind in the page's top left corner and selects it.
    void addObject(ReportObjectKind kind);
    void undo();
    // Writes the template to its file (the old file stays whole when that fails).
    void save();
    // What is shown replaces what the file holds (its file could not be read): closing asks
    // to save even before a change.
    void markReplacement();

    QPushButton* btnSave = nullptr;
    QPushButton* btnUndo = nullptr;
    QPushButton* btnAddMemo = nullptr;
    QPushButton* btnAddPicture = nullptr;
    QPushButton* btnAddLine = nullptr;
    QPushButton* btnAddFrame = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;
    QComboBox* cbPage = nullptr;
    QComboBox* cbZoom = nullptr;
    // Object properties.
    QLineEdit* edName = nullptr;
    QDoubleSpinBox* edLeft = nullptr;
    QDoubleSpinBox* edTop = nullptr;
    QDoubleSpinBox* edWidth = nullptr;
    QDoubleSpinBox* edHeight = nullptr;
    QPlainTextEdit* edText = nullptr;
    QFontComboBox* cbFont = nullptr;
    QDoubleSpinBox* edFontSize = nullptr;
    QCheckBox* chBold = nullptr;
    QCheckBox* chItalic = nullptr;
    QComboBox* cbHAlign = nullptr;
    QComboBox* cbVAlign = nullptr;
    QCheckBox* chWordWrap = nullptr;
    QCheckBox* chFrame[4] = {};
    QDoubleSpinBox* edLineWidth = nullptr;
    // Page properties.
    QDoubleSpinBox* edMargin[4] = {};
    QCheckBox* chDotMatrix = nullptr;

protected:
    TCloseDecision CloseQuery(TCloseReason Reason) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildProperties();
    void pushUndo();
    void markChanged();
    void showProperties();
    // Writes a changed property into the selected objects (or the page) as one undoable change.
    // newStep false adds the change to the last undoable step (typing goes on in one edit).
    void editSelected(const std::function<void(ReportObject&)>& change, bool newStep = true);
    void editPage(const std::function<void(ReportPage&)>& change);
    ReportPage* currentPage();
    QString uniqueName(const QString& prefix) const;
    void updateTitle();

    ReportTemplate& m_template;
    ReportTemplate m_original;
    ReportDesignerCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QGroupBox* m_objectBox = nullptr;
    QList<QList<ReportPage>> m_undo;
    bool m_modified = false;
    bool m_saved = false;
    bool m_showing = false; // filling the property panel: its change signals are not edits
    bool m_typing = false; // the text edit's typing so far is the last undo step
};

// Opens the designer on tmpl, modal; it saves to tmpl.fileName(). True when the user saved.
// An empty tmpl whose file exists is read first; when that file is damaged the user is told
// and starts from the installation's copy or an empty page (or goes back: EAbort).
bool DesignReportTemplate(ReportTemplate& tmpl, QWidget* owner = nullptr);
// Loads the template name from folder (any letter case; a missing file starts empty and is
// created on saving) and designs it.
bool DesignReportFile(const QString& folder, const QString& name, QWidget* owner = nullptr);
// The folder (a Qt resource folder too) holding the installation's copies of the templates,
// by file name in any letter case; empty: none. Returns the previous folder.
QString SetInstalledReportTemplates(const QString& folder);
