#pragma once
// What a PDF says, read with poppler's tools (pdftotext, pdftoppm).

#include <QProcess>
#include <QString>
#include <QStringList>

// The standard output of a program run to its end; empty when it did not end within a minute.
inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF, pages separated by form feeds; options as pdftotext's ("-layout", "-bbox").
inline QString PdfText(const QString& pdf, const QStringList& options = {})
{
    return RunTool(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
}

// The pages of a PDF as pdftotext -layout gives them.
inline QStringList PdfPages(const QString& pdf)
{
    QStringList pages = PdfText(pdf, {QStringLiteral("-layout")}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
