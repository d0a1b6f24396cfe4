#pragma once
// A temporary program folder with the shipped report templates in "reports" and the report
// engine's resource texts, and the data module made on it: what the report driver needs.
// Used by the report tests, the benchmark and the demo (no Qt Test dependency).

#include "core/ReportFiles.h"
#include "report/ReportResources.h"
#include "uTab.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#ifndef KV_SOURCE_DIR
#define KV_SOURCE_DIR KV_TEST_DATA "/../.."
#endif

// Copies the shipped report templates into folder (made when missing).
inline void CopyShippedTemplates(const QString& folder)
{
    QDir().mkpath(folder);
    const QDir shipped(QStringLiteral(KV_SOURCE_DIR) + QStringLiteral("/app/reports"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(shipped.filePath(name), QDir(folder).filePath(name));
}

// Copies the report engine's shipped resource texts into the fallback resource folder of
// programFolder, where the data module finds them.
inline void CopyShippedReportResources(const QString& programFolder)
{
    const QString source = QStringLiteral(KV_SOURCE_DIR) + QStringLiteral("/platform/report/resources/");
    const QString target = ReportResourcesFallbackFolder(programFolder);
    QDir().mkpath(target);
    for (const QString& name : ReportResources::fileNames())
        QFile::copy(source + name, target + name);
}

struct ReportProgramFolder {
    QTemporaryDir dir;
    std::unique_ptr<TTab> tab;

    ReportProgramFolder()
    {
        CopyShippedReportResources(dir.path());
        CopyShippedTemplates(reportsFolder());
        TTab::SetReportResourceLoader(
            [](const QString& folder) { ReportResources::instance().loadFolder(folder); });
        tab = std::make_unique<TTab>(nullptr, path());
    }
    QString path() const { return dir.path() + QDir::separator(); }
    QString reportsFolder() const { return dir.filePath(QStringLiteral("reports")); }
    // Changes the settings record of the data module.
    template <typename F> void settings(F change)
    {
        TAppNG s = tab->AppNG();
        change(s);
        tab->SetAppNG(s);
    }
};
