#pragma once
// A temporary program folder for the data module: the shipped report resources in their
// fallback folder and, when asked, a settings file.

#include "ReportProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

struct ProgramFolderFixture {
    QTemporaryDir dir;

    explicit ProgramFolderFixture(bool withResources = true)
    {
        if (withResources)
            CopyShippedReportResources(dir.path());
    }
    // With a trailing separator, as the program folder is given.
    QString path() const { return dir.path() + QDir::separator(); }
    QString ini() const { return path() + QStringLiteral("KavrelApp.ini"); }
    void writeFile(const QString& name, const QByteArray& text) const
    {
        QFile f(path() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray iniText() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
