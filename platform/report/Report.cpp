/*
 * Turns a report template into prepared pages: expressions in square brackets in memo texts become
 * field values or variables, and pictures are read in. Bridges and variables must be in place
 * before prepare runs, because it stores finished texts that later data changes do not reach.
 * Printing works from those prepared pages, while preview and designer are installed functions
 * that are called with the report. Parsed memo texts are cached across all reports.
 */
#include "Report.h"

#include "core/Seam.h"
#include "ReportPrinting.h"
#include "core/Exceptions.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

// ---- bridge ----

ReportDataBridge::ReportDataBridge(const QString& userName, QObject* parent)
    : QObject(parent), m_userName(userName)
{
}

// ---- variables ----

int ReportVariables::indexOf(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ReportVariables::set(const QString& name, const QString& value)
{
    // Replacing a value keeps the entry's place and first spelling: setting "Total" and then
    // "TOTAL" leaves one entry named "Total".
    const int i = indexOf(name);
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({name, value});
}

QString ReportVariables::value(const QString& name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_items[i].second : QString();
}

void ReportVariables::remove(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_items.removeAt(i);
}

QStringList ReportVariables::names() const
{
    QStringList out;
    for (const auto& item : m_items)
        out << item.first;
    return out;
}

ReportVariables& ReportGlobalVariables()
{
    // Created on the first call and shared by all reports, which fall back to it for names they do
    // not hold themselves.
    static ReportVariables variables;
    return variables;
}

// ---- report ----

namespace {

const QString kCopyNameToken = QStringLiteral("CopyName#");

// [Name."Field"] or [Name.Field]
const QRegularExpression& dataExpression()
{
    // Group 1 is the bridge name, group 2 a quoted field name and group 3 a bare one. Only the
    // quoted form allows blanks, dots or non-ASCII letters in the field name.
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*([^."\[\]]+?)\s*\.\s*(?:"([^"]*)"|([A-Za-z_][A-Za-z0-9_]*))\s*$)re"));
    return re;
}

const QRegularExpression& variableExpression()
{
    // Blanks inside a name belong to it, while the lazy group leaves those at the end outside: "
    // Page No " gives "Page No".
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_ ]*?)\s*$)"));
    return re;
}

} // namespace

Report::Report(QObject* parent) : QObject(parent)
{
}

Report::~Report() = default;

// There are three outcomes: true when loaded, false when there was no template to load, and
// EReportTemplateDamaged, which is passed on to the caller. In the last two the file name is set
// here.
bool Report::loadFromFile(const QString& path)
{
    bool loaded = false;
    try {
        loaded = m_template.loadFromFile(path);
    } catch (const EReportTemplateDamaged&) {
        // Named all the same, so the designer can offer to make it anew.
        m_template.clear();
        m_template.setFileName(path);
        throw;
    }
    // A missing template is still named, so the designer creates it on saving.
    if (!loaded)
        m_template.setFileName(path);
    return loaded;
}

void Report::addBridge(ReportDataBridge* bridge)
{
    m_bridges.append(bridge);
}

ReportDataBridge* Report::findBridge(const QString& userName) const
{
    // A bridge destroyed in the meantime has become a null pointer and is passed over; of two with
    // the same name the one added first wins.
    for (const QPointer<ReportDataBridge>& b : m_bridges)
        if (b && b->userName().compare(userName, Qt::CaseInsensitive) == 0)
            return b.data();
    return nullptr;
}

QString Report::variableValue(const QString& name) const
{
    // Decided by contains and not by an empty value, so a report variable set to an empty text
    // still hides the global one of that name.
    if (m_variables.contains(name))
        return m_variables.value(name);
    return ReportGlobalVariables().value(name);
}

namespace {

// A memo text cut into literal parts and expressions.
struct TextPiece {
    enum Kind { Literal, CopyName, Field, Variable } kind = Literal;
    QString text; // Literal: the text; Field: the expression as written; Variable: the name
    QString bridge; // Field
    QString field; // Field
};

// Cuts at each "[" and the next "]". "Sum: [Orders.Total] [x" gives the literal "Sum: ", the field
// Total of Orders and the literal " [x", as the last bracket is never closed.
QList<TextPiece> parseText(const QString& text)
{
    QList<TextPiece> pieces;
    const auto literal = [&](const QString& part) {
        if (part.isEmpty())
            return;
        // Joins neighbouring literals, so "a[1]b", whose bracket is no expression, ends up as a
        // single piece.
        if (!pieces.isEmpty() && pieces.last().kind == TextPiece::Literal)
            pieces.last().text += part;
        else
            pieces.append({TextPiece::Literal, part, {}, {}});
    };
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        if (open < 0 || close < 0) {
            literal(text.mid(pos));
            break;
        }
        literal(text.mid(pos, open - pos));
        const QString inner = text.mid(open + 1, close - open - 1);
        const QString written = text.mid(open, close - open + 1);
        pos = close + 1;
        if (inner.trimmed().compare(kCopyNameToken, Qt::CaseInsensitive) == 0)
            pieces.append({TextPiece::CopyName, {}, {}, {}});
        else if (const auto m = dataExpression().match(inner); m.hasMatch())
            pieces.append({TextPiece::Field, written, m.captured(1),
                m.captured(2).isNull() ? m.captured(3) : m.captured(2)});
        else if (const auto v = variableExpression().match(inner); v.hasMatch())
            pieces.append({TextPiece::Variable, v.captured(1), {}, {}});
        else
            literal(written); // not an expression of ours: printed as it stands
    }
    return pieces;
}

// The pieces of a text, kept by text: the templates' texts come again on every print.
const QList<TextPiece>& parsedText(const QString& text)
{
    // The returned reference holds only until another text is parsed: an insertion can move the
    // entries, and a full table is emptied.
    static QHash<QString, QList<TextPiece>> parsed;
    if (const auto it = parsed.constFind(text); it != parsed.cend())
        return *it;
    // Keeps the table from growing without end, since texts edited or built at run time would add
    // ever new entries.
    if (parsed.size() >= 4096)
        parsed.clear();
    return *parsed.insert(text, parseText(text));
}

bool hasExpressions(const QString& text)
{
    const QList<TextPiece>& pieces = parsedText(text);
    return std::any_of(pieces.cbegin(), pieces.cend(),
        [](const TextPiece& piece) { return piece.kind != TextPiece::Literal; });
}

} // namespace

QStringList Report::evaluate(const QString& text) const
{
    // Starts with one part, so last() is valid from the beginning. Each [CopyName#] opens another:
    // "A[CopyName#]B" gives "A" and "B", and the border between them marks where the copy name
    // belongs.
    QStringList parts{QString()};
    for (const TextPiece& piece : parsedText(text)) {
        switch (piece.kind) {
        case TextPiece::Literal: parts.last() += piece.text; break;
        case TextPiece::CopyName: parts.append(QString()); break;
        case TextPiece::Field:
            if (ReportDataBridge* bridge = findBridge(piece.bridge)) {
                DataSet* ds = bridge->dataSet();
                // With a known bridge, a closed or empty data set or a missing field prints
                // nothing; only an unknown bridge leaves the expression visible.
                Field* field = ds && ds->active() ? ds->findField(piece.field) : nullptr;
                if (field && !ds->isEmpty())
                    parts.last() += field->displayText();
            } else {
                // No such bridge: printed as it stands.
                parts.last() += piece.text;
            }
            break;
        case TextPiece::Variable: parts.last() += variableValue(piece.text); break;
        }
    }
    return parts;
}

ReportPreparedObject Report::prepareObject(const ReportObject& object)
{
    ReportPreparedObject out;
    // The handler below gets this copy, so what it changes holds for this preparation and the
    // template stays as it was.
    out.object = object;
    if (onBeforePrint)
        onBeforePrint(out.object);
    switch (out.object.kind) {
    case ReportObjectKind::Memo:
        // Compared before out.object.text is overwritten below. A text the handler changed is
        // final: brackets in it are not evaluated, and it counts as filled whatever it holds.
        if (out.object.text == object.text) {
            out.textParts = evaluate(object.text);
            out.filled = hasExpressions(object.text);
        } else {
            out.textParts = QStringList{out.object.text};
            out.filled = true;
        }
        // The joined text no longer shows where the copy names belong; only textParts keeps that.
        out.object.text = out.textParts.join(QString());
        break;
    case ReportObjectKind::Picture:
        out.image
            = ReadReportPicture(out.object.fileLink, out.object.imageData, m_template.fileName(), m_pictures);
        break;
    case ReportObjectKind::Line:
    case ReportObjectKind::Frame: break;
    }
    return out;
}

void Report::prepare(bool clearLast)
{
    // Without clearLast the new pages are added behind those already prepared, which is how
    // several runs form one document.
    if (clearLast)
        m_prepared.clear();
    // The pictures of all pages prepared into one document share one budget.
    if (m_prepared.isEmpty())
        m_pictures.reset(m_template.fileName());
    else
        m_pictures.setTemplateFile(m_template.fileName());
    for (const ReportPage& page : m_template.pages) {
        ReportPreparedPage prepared;
        prepared.page = page;
        // The page's own objects still hold the unevaluated texts; the prepared ones go into
        // prepared.objects instead.
        prepared.page.objects.clear();
        prepared.page.dotMatrix = m_dotMatrix;
        prepared.objects.reserve(page.objects.size());
        for (const ReportObject& object : page.objects)
            prepared.objects.append(prepareObject(object));
        m_prepared.pages.append(std::move(prepared));
    }
    // The copy names as they stand now: CopyName1, CopyName2, ... up to the first one missing.
    m_prepared.copyNames.clear();
    // A name counts whether the report or the global variables hold it. With CopyName1 and
    // CopyName3 set, the list has one entry.
    for (int i = 1;; ++i) {
        const QString name = QStringLiteral("CopyName%1").arg(i);
        if (!m_variables.contains(name) && !ReportGlobalVariables().contains(name))
            break;
        m_prepared.copyNames << variableValue(name);
    }
}

void Report::clear()
{
    m_template.clear();
    m_prepared.clear();
    // Bridges, print settings and the dot-matrix choice are not touched by clearing.
    m_pictures.reset(QString());
    m_variables.clear();
}

namespace {
struct PreviewSlot : Seam<Report::Preview, PreviewSlot> { };
} // namespace

void Report::showPreparedReport(QWidget* parent)
{
    if (!PreviewSlot::current())
        throw Exception(QStringLiteral("The report preview is not available."));
    PreviewSlot::current()(*this, parent);
}

Report::Preview Report::setPreview(Preview preview)
{
    return PreviewSlot::install(std::move(preview));
}

void Report::print()
{
    // Uses the pages of the last prepare; a template or variable changed since then needs another
    // prepare to show on paper.
    ReportPrinting::print(m_prepared, printSettings);
}

namespace {
struct DesignerSlot : Seam<Report::Designer, DesignerSlot> { };
} // namespace

void Report::designReport(QWidget* parent)
{
    if (!DesignerSlot::current())
        throw Exception(QStringLiteral("The report designer is not available."));
    // A QObject cannot be copied, so the designer works on this very report.
    DesignerSlot::current()(*this, parent);
}

Report::Designer Report::setDesigner(Designer designer)
{
    return DesignerSlot::install(std::move(designer));
}
