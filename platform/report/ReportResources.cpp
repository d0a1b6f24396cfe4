/*
 * Fills one shared table of named texts from XML files and answers lookups from it. A load of a
 * folder empties the table, merges in the files it finds, in their fixed order, and then raises
 * the revision. Each file is parsed completely before its entries join the table, so a failure in
 * a file surfaces as an exception and leaves the table as it was before that file.
 */
#include "ReportResources.h"

#include "core/Exceptions.h"
#include "core/PosixFile.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cerrno>

ReportResources& ReportResources::instance()
{
    static ReportResources table;
    return table;
}

void ReportResources::clear()
{
    m_texts.clear();
}

void ReportResources::loadFromFile(const QString& fileName)
{
    // Read without waiting, a regular file only and up to a cap: a pipe or device put in the
    // file's place never hangs the start.
    constexpr qint64 kMaxResourceBytes = qint64(16) << 20;
    QByteArray bytes;
    // Preset so that the exception has a cause to show when ReadRegularFile supplies none.
    QString reason = qt_error_string(ENOENT);
    if (ReadRegularFile(fileName, kMaxResourceBytes, bytes, &reason) != FileReadOutcome::Read)
        throw EInOutError(QStringLiteral("Unable to read the report resource file %1: %2")
                              .arg(QDir::toNativeSeparators(fileName), reason));

    // Parse into a local table first so that a broken file adds nothing.
    QHash<QString, QString> entries;
    QXmlStreamReader xml(bytes);
    // An error raised here keeps the loop below from running, so a wrong root and broken XML both
    // end in the one throw after it.
    if (!xml.readNextStartElement())
        xml.raiseError(QStringLiteral("no <resources> element"));
    else if (xml.name() != QLatin1String("resources"))
        xml.raiseError(QStringLiteral("the root element is not <resources>"));
    while (!xml.hasError() && xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("string")) {
            // Skips the element with all its children, so a string nested in an unknown element is
            // not picked up.
            xml.skipCurrentElement();
            continue;
        }
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (name.isEmpty())
            xml.raiseError(QStringLiteral("a <string> without a name"));
        else
            entries.insert(name, text);
    }
    if (xml.hasError())
        throw EConvertError(QStringLiteral("The report resource file %1 is damaged (line %2): %3")
                                .arg(QDir::toNativeSeparators(fileName))
                                .arg(xml.lineNumber())
                                .arg(xml.errorString()));
    // Merging replaces the text of a name already in the table.
    m_texts.insert(entries);
}

int ReportResources::loadFolder(const QString& folder)
{
    clear();
    int loaded = 0;
    const QDir dir(folder);
    for (const QString& name : fileNames()) {
        const QString path = dir.filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        loadFromFile(path);
        ++loaded;
    }
    // Reached only when no file threw, and also when none was found.
    refresh();
    return loaded;
}

QString ReportResources::get(const QString& name, const QString& def) const
{
    return m_texts.value(name, def);
}
