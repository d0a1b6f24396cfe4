#pragma once
// The report engine's resource table: the texts that the preview, the designer and the export
// filters show, looked up by name. The table is filled from the engine's resource files
// ("frxrcClass.xml", "frxrcDesgn.xml", "frxrcExports.xml"); English defaults of all three ship
// with the program in a folder of their own (ReportResourcesFallbackFolder).
//
// File format (UTF-8 XML):
//   <resources>
//     <string name="preview.print">Print</string>
//   </resources>
// A later file or entry with a name already in the table replaces its text.

#include "core/ReportFiles.h"

#include <QHash>
#include <QString>
#include <QStringList>

class ReportResources {
public:
    // The process-wide table of the report engine.
    static ReportResources& instance();

    // The three resource files, in loading order.
    static const QStringList& fileNames() { return ReportResourceFileNames(); }

    void clear();
    // Adds the entries of one resource file; raises EInOutError when the file cannot be read
    // and EConvertError (naming the file and line) when it is not a resource file.
    void loadFromFile(const QString& fileName);
    // Clears the table, loads each of fileNames() that exists in folder (a missing one is
    // skipped) and refreshes the engine. Returns how many files were loaded.
    int loadFolder(const QString& folder);

    bool contains(const QString& name) const { return m_texts.contains(name); }
    // The text of name; def when the table does not hold it.
    QString get(const QString& name, const QString& def = {}) const;
    void set(const QString& name, const QString& text) { m_texts.insert(name, text); }
    int count() const { return int(m_texts.size()); }

    // Tells the engine's users that the texts changed; revision() counts the refreshes so that
    // a window can tell whether its captions are stale.
    void refresh() { ++m_revision; }
    int revision() const { return m_revision; }

private:
    QHash<QString, QString> m_texts;
    int m_revision = 0;
};
