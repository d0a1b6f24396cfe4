#pragma once
// The report component: one loaded template, the data-set bridges it reads, its variables and
// the document prepared from it.
//
// Use:
//   Report report;
//   ReportDataBridge master(QStringLiteral("DataSet"));
//   report.addBridge(&master);
//   master.setDataSet(table);                      // cleared by itself when table goes
//   report.loadFromFile(path);                     // missing file: empty template, no error
//   report.onBeforePrint = [](ReportObject& o) { if (o.name == "frxX") o.text = "..."; };
//   report.prepare(false);                         // appends its pages to the prepared ones
//   report.showPreparedReport(parent);             // or print(), or a ReportExportFilter
//   report.clear();
//
// Preparation works on copies of the template's objects: the before-print callback and the
// expressions never change the loaded template. A memo whose text the callback replaced is
// printed as that text (no expressions are read in it, so data can never turn into an
// expression); otherwise its expressions are replaced:
//   [DataSet."Field"]  the display text of the field in the current record of the bridge
//                      with that user name (any letter case); empty when the bridge has no
//                      data set or the field does not exist
//   [Name]             the report's own variable of that name, else the global one; empty
//                      when neither exists
//   [CopyName#]        the copy name of the copy being printed: copy k shows the variable
//                      "CopyName<k>" as it was when the report was prepared; nothing beyond
//                      the names given. Preview and export show the document as copy 1.
// Text in brackets that is none of these is printed as it stands.

#include "ReportPictures.h"
#include "ReportPrepared.h"
#include "ReportTemplate.h"
#include "data/DataSet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// A data set as the report sees it, under a user name ("DataSet", "DataSetDetail1"). The data
// set is held by a guarded reference: when it is destroyed the bridge holds none.
class ReportDataBridge : public QObject {
    Q_OBJECT

public:
    explicit ReportDataBridge(const QString& userName, QObject* parent = nullptr);
    const QString& userName() const { return m_userName; }
    DataSet* dataSet() const { return m_dataSet.data(); }
    void setDataSet(DataSet* dataSet) { m_dataSet = dataSet; }

private:
    QString m_userName;
    QPointer<DataSet> m_dataSet;
};

// Named text values; names in any letter case, kept in the order they were first set.
class ReportVariables {
public:
    void set(const QString& name, const QString& value);
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    QString value(const QString& name) const;
    void remove(const QString& name);
    void clear() { m_items.clear(); }
    int count() const { return int(m_items.size()); }
    QStringList names() const;

private:
    int indexOf(const QString& name) const;
    QList<std::pair<QString, QString>> m_items;
};

// The engine's global variable list, shared by every report of the run.
ReportVariables& ReportGlobalVariables();

// Printing settings of a report: the printer by name (empty or unknown: the system's default
// printer) and the number of copies.
struct ReportPrintSettings {
    QString printerName;
    int copies = 1;
};

class Report : public QObject {
    Q_OBJECT

public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // ---- template ----
    ReportTemplate& reportTemplate() { return m_template; }
    const ReportTemplate& reportTemplate() const { return m_template; }
    // Loads a template file; a missing file leaves the template empty and returns false,
    // a damaged one leaves it empty too and raises EReportTemplateDamaged naming the file and
    // line. Either way fileName() is the path.
    bool loadFromFile(const QString& path);

    // ---- data ----
    // Bridges the expressions can read; the report does not own them (a destroyed bridge
    // drops out by itself).
    void addBridge(ReportDataBridge* bridge);
    ReportDataBridge* findBridge(const QString& userName) const;
    // The report's own variables (cleared by clear()); global ones are ReportGlobalVariables().
    ReportVariables& variables() { return m_variables; }
    // The value of a variable: the report's own, else the global one; empty when neither.
    QString variableValue(const QString& name) const;

    // The report is printed on a dot-matrix printer onto pre-printed paper. This flag, set by
    // the caller, replaces the flag of the template's pages in the prepared document; such a
    // document goes to the printer in greyscale. Preview and export are not affected.
    bool dotMatrix() const { return m_dotMatrix; }
    void setDotMatrix(bool value) { m_dotMatrix = value; }

    // Called for every object while the report is prepared, on the object's copy.
    std::function<void(ReportObject& object)> onBeforePrint;

    // ---- preparation ----
    // Prepares the loaded template; clearLast false appends its pages to those prepared before.
    // Pictures are read as ReportPictures.h describes; EReportPictureError when the pictures
    // of the document pass the memory limit.
    void prepare(bool clearLast = true);
    const ReportPreparedDocument& prepared() const { return m_prepared; }
    ReportPreparedDocument& prepared() { return m_prepared; }
    // Removes the template's objects, the prepared pages and the report's own variables.
    void clear();

    // ---- output ----
    ReportPrintSettings printSettings;
    // The modal preview of the prepared document (print and export from there too), as the
    // installed preview shows it (none installed raises Exception).
    void showPreparedReport(QWidget* parent = nullptr);
    using Preview = std::function<void(Report& report, QWidget* parent)>;
    // Installs the preview and returns the previous one. The report windows install theirs
    // (InstallReportWindows), since the engine stands below the library's forms.
    static Preview setPreview(Preview preview);
    // Prints the prepared document through the printer output (ReportPrinting.h).
    void print();
    // The designer on the loaded template, modal, as the installed designer shows it (none
    // installed raises Exception).
    void designReport(QWidget* parent = nullptr);
    using Designer = std::function<void(Report& report, QWidget* parent)>;
    // Installs the designer and returns the previous one (tests replace it too).
    static Designer setDesigner(Designer designer);

    // Evaluates the expressions of a text and returns it split at each [CopyName#] (one
    // part when there is none).
    QStringList evaluate(const QString& text) const;

private:
    ReportPreparedObject prepareObject(const ReportObject& object);

    ReportTemplate m_template;
    QList<QPointer<ReportDataBridge>> m_bridges;
    ReportVariables m_variables;
    bool m_dotMatrix = false;
    ReportPreparedDocument m_prepared;
    ReportPictureBudget m_pictures;
};
