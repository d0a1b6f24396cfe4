#pragma once
// Names of the report engine's files that non-visual code needs too (the data module chooses the
// resource folder at start without linking the report layer).

#include <QDir>
#include <QString>
#include <QStringList>

// The engine's three resource files, in loading order.
inline const QStringList& ReportResourceFileNames()
{
    static const QStringList names{QStringLiteral("frxrcClass.xml"), QStringLiteral("frxrcDesgn.xml"),
        QStringLiteral("frxrcExports.xml")};
    return names;
}

// The folder of the English defaults shipped with the program, inside programFolder
// (given with or without a trailing separator); the result ends with a separator.
inline QString ReportResourcesFallbackFolder(const QString& programFolder)
{
    return QDir::toNativeSeparators(QDir(programFolder).filePath(QStringLiteral("report-resources")))
        + QDir::separator();
}
