#pragma once
// What a PDF says, read with poppler's tools (pdftotext, pdftoppm).

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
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

// A word of a PDF page: its box in points from the page's top left, its text and its page, the first being 1.
struct PdfWord {
    QRectF box;
    QString text;
    int page;
};

// The words of a PDF as pdftotext -bbox finds them, page after page.
inline QList<PdfWord> PdfWords(const QString& pdf)
{
    const QString html = PdfText(pdf, {QStringLiteral("-bbox")});
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    int pageNo = 0;
    for (const QString& part : html.split(page)) {
        auto it = word.globalMatch(part);
        while (it.hasNext()) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&apos;"), QLatin1String("'"))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            words.append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                              QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                text, pageNo});
        }
        ++pageNo;
    }
    return words;
}

// The words of a PDF, kept for look-ups by their text.
struct PdfWordsOf {
    using Word = PdfWord;
    QList<Word> words;
    explicit PdfWordsOf(const QString& pdf) : words(PdfWords(pdf)) { }
    // The first word of that text; nullptr when none.
    const Word* find(const QString& text) const
    {
        for (const Word& w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
};
