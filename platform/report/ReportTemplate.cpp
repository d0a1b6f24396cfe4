/*
 * Converts report templates between XML and lists of pages with their objects, and loads and saves
 * them as files. TemplateReader walks the document once and throws at the first error, while toXml
 * and writeObject produce the same vocabulary again. Attributes and elements the reader does not
 * know are kept beside their owner and written back, so the known names in the reader and the
 * names in the writer must stay in step. A process-wide cache keyed by absolute path spares
 * repeated parsing; loading checks it against the file's time and size, and saving drops the
 * entry.
 */
#include "ReportTemplate.h"

#include "core/Exceptions.h"
#include "core/Leftovers.h"
#include "core/PosixFile.h"
#include "core/ReplacingWrite.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

// The message names the path, line and cause, while m_reason leaves out the path, for a caller
// that shows the path itself.
EReportTemplateDamaged::EReportTemplateDamaged(const QString& path, qint64 line, const QString& why)
    : Exception(
        QStringLiteral("The report template %1 is damaged (line %2): %3").arg(path).arg(line).arg(why)),
      m_path(path),
      m_reason(QStringLiteral("line %1: %2").arg(line).arg(why))
{
}

namespace {

// ---- reading ----

bool IsOneOf(QStringView name, std::initializer_list<const char*> names)
{
    // Case is ignored just as in attr(), so an attribute that attr() would find, such as "Width",
    // is not also kept as unknown.
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The element the reader stands on, with everything in it, as XML text; the reader ends on
// its end tag.
QString CaptureElement(QXmlStreamReader& r)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    // Counts open elements: for <a><b/></a> it goes 1, 2, 1, 0, and the loop stops at 0, on the
    // end tag of <a>. The caller's next readNextStartElement() then moves on to the following
    // sibling.
    int depth = 0;
    while (!r.hasError()) {
        // The token is written before the depth is tested, so the closing tag is part of the text.
        w.writeCurrentToken(r);
        if (r.isStartElement())
            ++depth;
        else if (r.isEndElement() && --depth == 0)
            break;
        r.readNext();
    }
    // After a parse error the text is incomplete; keepElement() calls check() right afterwards,
    // which throws.
    return xml;
}

// Writes an element kept by CaptureElement back as it was: indented as a child of its
// parent, its own content exactly as read.
void WriteCaptured(QXmlStreamWriter& w, const QString& xml)
{
    // Formatting stays on for the first token only, which puts the start tag on its own indented
    // line. It is off for the rest, because added line breaks would change the kept content, and
    // is restored at the end for the siblings that follow.
    const bool formatting = w.autoFormatting();
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        // The start and end of the document are tokens too. Passing them on would put an XML
        // declaration into the middle of the file being written.
        if (r.isStartElement() || r.isEndElement() || r.isCharacters() || r.isComment()
            || r.isProcessingInstruction() || r.isEntityReference()) {
            w.writeCurrentToken(r);
            w.setAutoFormatting(false);
        }
    }
    w.setAutoFormatting(formatting);
}

void WriteUnknownAttributes(QXmlStreamWriter& w, const ReportUnknownXml& unknown)
{
    // Must run straight after the element's own attributes: QXmlStreamWriter accepts attributes
    // only before the element gets text or children.
    for (const auto& [name, value] : unknown.attributes)
        w.writeAttribute(name, value);
}

void WriteUnknownElements(QXmlStreamWriter& w, const ReportUnknownXml& unknown)
{
    for (const QString& xml : unknown.elements)
        WriteCaptured(w, xml);
}

// Reads one document in a single pass. Each read method starts with m_xml on its element's start
// tag and leaves it on the end tag, which lets the loops in the callers continue with the next
// sibling. Parse errors and bad values both leave through fail(), so a result is returned only for
// a document read to the end of its root element.
class TemplateReader {
public:
    TemplateReader(const QByteArray& xml, const QString& source) : m_xml(xml), m_source(source) { }

    QList<ReportPage> read()
    {
        QList<ReportPage> pages;
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("no <report> element"));
        if (!is(QStringLiteral("report")))
            fail(QStringLiteral("the root element is not <report>"));
        // The version is not evaluated, but it counts as known: toXml writes its own, and a kept
        // copy would appear twice.
        keepUnknownAttributes(m_unknown, {"version"});
        while (m_xml.readNextStartElement()) {
            if (is(QStringLiteral("page")))
                pages.append(readPage());
            else
                keepElement(m_unknown);
        }
        // readNextStartElement() returns false at the parent's end tag and also on an error;
        // check() tells the two apart.
        check();
        return pages;
    }
    // What the <report> element held that is not known.
    const ReportUnknownXml& unknown() const { return m_unknown; }

private:
    bool is(const QString& name) const { return m_xml.name().compare(name, Qt::CaseInsensitive) == 0; }

    [[noreturn]] void fail(const QString& reason)
    {
        throw EReportTemplateDamaged(m_source, m_xml.lineNumber(), reason);
    }
    void keepUnknownAttributes(ReportUnknownXml& unknown, std::initializer_list<const char*> known)
    {
        // Looks at the reader's current start tag, not at m_attrs, so it has to be called before
        // the reader moves on to text or children.
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            if (!IsOneOf(a.qualifiedName(), known))
                unknown.attributes.append({a.qualifiedName().toString(), a.value().toString()});
    }
    void keepElement(ReportUnknownXml& unknown)
    {
        unknown.elements.append(CaptureElement(m_xml));
        check();
    }
    // Child elements of an element whose own content is not read.
    void keepChildElements(ReportUnknownXml& unknown)
    {
        while (m_xml.readNextStartElement())
            keepElement(unknown);
    }
    void check()
    {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    QString attr(const QString& name, const QString& def = {}) const
    {
        // Searches the copy in m_attrs. The default stands in only for a missing attribute: one
        // that is present but empty yields an empty string, which number(), flag(), choice() and
        // color() then treat as missing.
        for (const QXmlStreamAttribute& a : m_attrs)
            if (a.name().compare(name, Qt::CaseInsensitive) == 0)
                return a.value().toString();
        return def;
    }
    double number(const QString& name, double def)
    {
        const QString text = attr(name).trimmed();
        if (text.isEmpty())
            return def;
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("attribute %1 is not a number: \"%2\"").arg(name, text));
        return v;
    }
    bool flag(const QString& name, bool def)
    {
        const QString text = attr(name).trimmed().toLower();
        if (text.isEmpty())
            return def;
        if (text == QLatin1String("1") || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("0") || text == QLatin1String("false"))
            return false;
        // fail() does not return, so no value is needed after it; a word such as "yes" ends the
        // load instead of turning into the default.
        fail(QStringLiteral("attribute %1 is not 0 or 1: \"%2\"").arg(name, text));
    }
    template <typename E>
    E choice(const QString& name, std::initializer_list<std::pair<const char*, E>> values, E def)
    {
        const QString text = attr(name).trimmed();
        if (text.isEmpty())
            return def;
        // The words are matched without regard to case, and one outside the list is an error. A
        // new enum value therefore needs its word here and in the matching alignName() or toXml.
        for (const auto& [key, value] : values)
            if (text.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return value;
        fail(QStringLiteral("attribute %1 has an unknown value: \"%2\"").arg(name, text));
    }
    QColor color(const QString& name, const QColor& def)
    {
        const QString text = attr(name).trimmed();
        if (text.isEmpty())
            return def;
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("attribute %1 is not a colour: \"%2\"").arg(name, text));
        return c;
    }

    ReportPage readPage()
    {
        // Copied because the reader's own attributes change as it advances. readObject()
        // overwrites the same member, so all page attributes must be read before the loop over the
        // children.
        m_attrs = m_xml.attributes();
        ReportPage p;
        p.name = attr(QStringLiteral("name"), p.name);
        p.width = number(QStringLiteral("width"), p.width);
        p.height = number(QStringLiteral("height"), p.height);
        if (p.width <= 0 || p.height <= 0)
            fail(QStringLiteral("the page has no size"));
        // Without the attribute the shape decides: 297 by 210 becomes landscape, 210 by 297 and a
        // square become portrait.
        p.orientation = choice<ReportOrientation>(QStringLiteral("orientation"),
            {{"portrait", ReportOrientation::Portrait}, {"landscape", ReportOrientation::Landscape}},
            p.width > p.height ? ReportOrientation::Landscape : ReportOrientation::Portrait);
        p.leftMargin = number(QStringLiteral("left"), 0);
        p.topMargin = number(QStringLiteral("top"), 0);
        p.rightMargin = number(QStringLiteral("right"), 0);
        p.bottomMargin = number(QStringLiteral("bottom"), 0);
        p.dotMatrix = flag(QStringLiteral("dotmatrix"), false);
        // This list has to name each attribute read above and written by toXml. One left out would
        // be kept as unknown as well and then written twice, and XML with a duplicate attribute
        // cannot be parsed again.
        keepUnknownAttributes(p.unknown,
            {"name", "width", "height", "orientation", "left", "top", "right", "bottom", "dotmatrix"});
        while (m_xml.readNextStartElement()) {
            if (is(QStringLiteral("memo")))
                p.objects.append(readObject(ReportObjectKind::Memo));
            else if (is(QStringLiteral("picture")))
                p.objects.append(readObject(ReportObjectKind::Picture));
            else if (is(QStringLiteral("line")))
                p.objects.append(readObject(ReportObjectKind::Line));
            else if (is(QStringLiteral("frame")))
                p.objects.append(readObject(ReportObjectKind::Frame));
            else
                keepElement(p.unknown);
        }
        check();
        return p;
    }

    ReportObject readObject(ReportObjectKind kind)
    {
        // Replaces the page's attributes, which readPage() has finished with by now.
        m_attrs = m_xml.attributes();
        ReportObject o;
        o.kind = kind;
        o.name = attr(QStringLiteral("name"));
        o.rect = QRectF(number(QStringLiteral("left"), 0), number(QStringLiteral("top"), 0),
            number(QStringLiteral("width"), 0), number(QStringLiteral("height"), 0));
        // framewidth is a second name for the same value and counts only when linewidth is missing
        // or empty: linewidth="0.3" framewidth="0.5" gives 0.3. It is parsed in either case, so a
        // malformed framewidth fails even beside a good linewidth.
        o.lineWidth = number(QStringLiteral("linewidth"), number(QStringLiteral("framewidth"), o.lineWidth));
        o.fill = color(QStringLiteral("fill"), QColor());
        // Each branch keeps the unknown attributes first, while the reader still stands on the
        // start tag, and only then reads the content. The lists differ by kind, so "font" on a
        // line, for example, is kept as unknown.
        switch (kind) {
        case ReportObjectKind::Memo:
            keepUnknownAttributes(o.unknown,
                {"name", "left", "top", "width", "height", "linewidth", "framewidth", "fill", "font", "size",
                    "bold", "italic", "underline", "color", "halign", "valign", "wordwrap", "frame"});
            readMemo(o);
            break;
        case ReportObjectKind::Picture:
            keepUnknownAttributes(o.unknown,
                {"name", "left", "top", "width", "height", "linewidth", "framewidth", "fill", "file",
                    "keepaspect"});
            readPicture(o);
            break;
        case ReportObjectKind::Line:
        case ReportObjectKind::Frame:
            keepUnknownAttributes(
                o.unknown, {"name", "left", "top", "width", "height", "linewidth", "framewidth", "fill"});
            // Also moves the reader to the end tag, which readPage() relies on to find the next
            // object.
            keepChildElements(o.unknown);
            break;
        }
        check();
        return o;
    }

    void readMemo(ReportObject& o)
    {
        o.font.family = attr(QStringLiteral("font"), o.font.family);
        o.font.size = number(QStringLiteral("size"), o.font.size);
        if (o.font.size <= 0)
            fail(QStringLiteral("the font size is not positive"));
        o.font.bold = flag(QStringLiteral("bold"), false);
        o.font.italic = flag(QStringLiteral("italic"), false);
        o.font.underline = flag(QStringLiteral("underline"), false);
        o.font.color = color(QStringLiteral("color"), o.font.color);
        o.hAlign = choice<ReportHAlign>(QStringLiteral("halign"),
            {{"left", ReportHAlign::Left}, {"center", ReportHAlign::Center}, {"right", ReportHAlign::Right}},
            ReportHAlign::Left);
        o.vAlign = choice<ReportVAlign>(QStringLiteral("valign"),
            {{"top", ReportVAlign::Top}, {"center", ReportVAlign::Center}, {"bottom", ReportVAlign::Bottom}},
            ReportVAlign::Top);
        o.wordWrap = flag(QStringLiteral("wordwrap"), true);
        o.frameSides = 0;
        const QString sides = attr(QStringLiteral("frame")).toLower();
        // Order and repetition do not matter, since each letter sets its bit: "tl" and "ltl" both
        // give left and top. Any other character, a space included, is an error.
        for (const QChar c : sides) {
            if (c == u'l')
                o.frameSides |= FrameLeft;
            else if (c == u't')
                o.frameSides |= FrameTop;
            else if (c == u'r')
                o.frameSides |= FrameRight;
            else if (c == u'b')
                o.frameSides |= FrameBottom;
            else
                fail(QStringLiteral("attribute frame takes the letters l, t, r, b: \"%1\"").arg(sides));
        }
        // A child element inside a memo raises a reader error, and check() turns it into an
        // exception. A memo therefore has no unknown elements, which is why writeObject() leaves
        // them out for this kind.
        o.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        check();
    }

    void readPicture(ReportObject& o)
    {
        o.fileLink = attr(QStringLiteral("file"));
        o.keepAspect = flag(QStringLiteral("keepaspect"), true);
        // With several <data> elements the last one wins; other children are kept. A parse error
        // ends the loop and is caught by the check() in readObject().
        while (m_xml.readNextStartElement()) {
            if (is(QStringLiteral("data"))) {
                QByteArray base64 = m_xml.readElementText().toLatin1();
                // writeObject() breaks the data into lines, and the strict decoding below rejects
                // whitespace, so it has to go first.
                base64.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
                const auto decoded
                    = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    fail(QStringLiteral("the picture data is not Base64"));
                o.imageData = *decoded;
            } else {
                keepElement(o.unknown);
            }
        }
    }

    QXmlStreamReader m_xml;
    QXmlStreamAttributes m_attrs; // of the element being read
    // Serves only to name the document in error messages.
    QString m_source;
    ReportUnknownXml m_unknown;
};

// ---- writing ----

QString num(double v)
{
    // Ten significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, and 210.0 as 210.
    // The decimal sign is a point whatever the locale, as number() expects.
    return QString::number(v, 'g', 10);
}

const char* alignName(ReportHAlign a)
{
    // The words must be ones that the choice lists in readMemo() accept, otherwise a saved memo
    // could not be loaded again.
    switch (a) {
    case ReportHAlign::Center: return "center";
    case ReportHAlign::Right: return "right";
    case ReportHAlign::Left: break;
    }
    return "left";
}

const char* alignName(ReportVAlign a)
{
    switch (a) {
    case ReportVAlign::Center: return "center";
    case ReportVAlign::Bottom: return "bottom";
    case ReportVAlign::Top: break;
    }
    return "top";
}

const char* kindName(ReportObjectKind kind)
{
    // These must be the element names that readPage() tests for; under another name the object
    // would come back as an unknown element.
    switch (kind) {
    case ReportObjectKind::Picture: return "picture";
    case ReportObjectKind::Line: return "line";
    case ReportObjectKind::Frame: return "frame";
    case ReportObjectKind::Memo: break;
    }
    return "memo";
}

void writeObject(QXmlStreamWriter& w, const ReportObject& o)
{
    w.writeStartElement(QLatin1String(kindName(o.kind)));
    w.writeAttribute(QStringLiteral("name"), o.name);
    w.writeAttribute(QStringLiteral("left"), num(o.rect.left()));
    w.writeAttribute(QStringLiteral("top"), num(o.rect.top()));
    w.writeAttribute(QStringLiteral("width"), num(o.rect.width()));
    w.writeAttribute(QStringLiteral("height"), num(o.rect.height()));
    // A default object supplies the line width the reader falls back to, so leaving out an equal
    // value loses nothing.
    const ReportObject defaults;
    if (o.kind != ReportObjectKind::Picture && o.lineWidth != defaults.lineWidth)
        w.writeAttribute(QStringLiteral("linewidth"), num(o.lineWidth));
    // An invalid colour stands for no fill and is expressed by leaving the attribute out. The ARGB
    // form keeps the transparency: half transparent red is #80ff0000.
    if (o.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), o.fill.name(QColor::HexArgb));
    switch (o.kind) {
    case ReportObjectKind::Memo: {
        w.writeAttribute(QStringLiteral("font"), o.font.family);
        w.writeAttribute(QStringLiteral("size"), num(o.font.size));
        // The three style flags are written only when set, because readMemo() takes a missing one
        // as false.
        if (o.font.bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (o.font.italic)
            w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (o.font.underline)
            w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
        if (o.font.color != QColor(Qt::black))
            w.writeAttribute(QStringLiteral("color"), o.font.color.name(QColor::HexArgb));
        w.writeAttribute(QStringLiteral("halign"), QLatin1String(alignName(o.hAlign)));
        w.writeAttribute(QStringLiteral("valign"), QLatin1String(alignName(o.vAlign)));
        // Written in both states, although a missing one reads as true.
        w.writeAttribute(QStringLiteral("wordwrap"), o.wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
        if (o.frameSides) {
            QString sides;
            if (o.frameSides & FrameLeft)
                sides += u'l';
            if (o.frameSides & FrameTop)
                sides += u't';
            if (o.frameSides & FrameRight)
                sides += u'r';
            if (o.frameSides & FrameBottom)
                sides += u'b';
            w.writeAttribute(QStringLiteral("frame"), sides);
        }
        // Has to come before the text, which closes the start tag.
        WriteUnknownAttributes(w, o.unknown);
        w.writeCharacters(o.text);
        break;
    }
    case ReportObjectKind::Picture:
        if (!o.fileLink.isEmpty())
            w.writeAttribute(QStringLiteral("file"), o.fileLink);
        // Only the exception is written: readPicture() takes a missing attribute as true.
        if (!o.keepAspect)
            w.writeAttribute(QStringLiteral("keepaspect"), QStringLiteral("0"));
        WriteUnknownAttributes(w, o.unknown);
        if (!o.imageData.isEmpty()) {
            w.writeStartElement(QStringLiteral("data"));
            // Lines of 76 characters keep the file diffable.
            const QByteArray b64 = o.imageData.toBase64();
            // The leading line break puts the data on lines of its own. 100 bytes make 136 Base64
            // characters, written as one line of 76 and one of 60; readPicture() removes the
            // breaks.
            QString text = QStringLiteral("\n");
            for (qsizetype i = 0; i < b64.size(); i += 76)
                text += QString::fromLatin1(b64.mid(i, 76)) + u'\n';
            w.writeCharacters(text);
            w.writeEndElement();
        }
        break;
    case ReportObjectKind::Line:
    case ReportObjectKind::Frame: WriteUnknownAttributes(w, o.unknown); break;
    }
    if (o.kind != ReportObjectKind::Memo) // a memo's content is its text
        WriteUnknownElements(w, o.unknown);
    w.writeEndElement();
}

} // namespace

namespace {

// Templates read before, by path, with the file's time and size when read: a print reads the
// same few templates again and again, and a changed file is read anew.
struct CachedTemplate {
    QDateTime modified;
    // No file has this size, so an entry that was never filled in cannot match one.
    qint64 size = -1;
    QList<ReportPage> pages;
    ReportUnknownXml unknown;
};

QHash<QString, CachedTemplate>& templateCache()
{
    // Shared by all ReportTemplate objects of the process and created at the first call.
    static QHash<QString, CachedTemplate> cache;
    return cache;
}

// The most a template file may hold: far beyond any drawn form, well within memory.
constexpr qint64 kMaxTemplateBytes = qint64(64) << 20;

} // namespace

// A missing file is an ordinary result, false with an empty template; a file that cannot be read
// or is damaged raises an exception.
bool ReportTemplate::loadFromFile(const QString& path)
{
    const QFileInfo info(path);
    // The absolute path lets relative and absolute spellings share an entry. saveToFile() must
    // build its key in the same way to remove the right one.
    const QString key = info.absoluteFilePath();
    // A hit needs the file to be there still, with the same time and size; otherwise the entry is
    // ignored and later overwritten by a successful read.
    if (auto it = templateCache().constFind(key); info.isFile() && it != templateCache().cend()
        && it->modified == info.lastModified() && it->size == info.size()) {
        // The lists are implicitly shared, so this is cheap, and a later change to this template
        // detaches its own copy and leaves the cached pages alone.
        pages = it->pages;
        unknown = it->unknown;
        m_fileName = path;
        return true;
    }
    // Read without waiting, a regular file only and up to a cap: whatever stands in the
    // template's place never hangs a print.
    QByteArray xml;
    QString reason;
    switch (ReadRegularFile(path, kMaxTemplateBytes, xml, &reason)) {
    case FileReadOutcome::Read: break;
    case FileReadOutcome::Missing: clear(); return false;
    case FileReadOutcome::Failed:
        // Cleared before the throw, so a caller that catches it does not go on with the pages of
        // an earlier template.
        clear();
        throw EInOutError(QStringLiteral("Unable to read the report template %1: %2")
                              .arg(QDir::toNativeSeparators(path), reason));
    }
    loadFromXml(xml, QDir::toNativeSeparators(path));
    // Set after loadFromXml(), which clears the name.
    m_fileName = path;
    // Reached only after a successful parse, so a damaged file is not cached and is parsed again
    // at the next try.
    templateCache().insert(key, CachedTemplate{info.lastModified(), info.size(), pages, unknown});
    return true;
}

void ReportTemplate::loadFromXml(const QByteArray& xml, const QString& source)
{
    TemplateReader reader(xml, source);
    // read() throws before the assignment, so a damaged document leaves the earlier pages, unknown
    // content and file name in place. unknown() is filled by read() and must be fetched after it.
    pages = reader.read();
    unknown = reader.unknown();
    m_fileName.clear();
}

QByteArray ReportTemplate::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    WriteUnknownAttributes(w, unknown);
    for (const ReportPage& p : pages) {
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("name"), p.name);
        w.writeAttribute(QStringLiteral("width"), num(p.width));
        w.writeAttribute(QStringLiteral("height"), num(p.height));
        w.writeAttribute(QStringLiteral("orientation"),
            p.orientation == ReportOrientation::Landscape ? QStringLiteral("landscape")
                                                          : QStringLiteral("portrait"));
        w.writeAttribute(QStringLiteral("left"), num(p.leftMargin));
        w.writeAttribute(QStringLiteral("top"), num(p.topMargin));
        w.writeAttribute(QStringLiteral("right"), num(p.rightMargin));
        w.writeAttribute(QStringLiteral("bottom"), num(p.bottomMargin));
        w.writeAttribute(
            QStringLiteral("dotmatrix"), p.dotMatrix ? QStringLiteral("1") : QStringLiteral("0"));
        // Unknown attributes precede the objects, as the writer requires, and unknown elements
        // follow them. A page holding memo, barcode, memo is thus written as memo, memo, barcode.
        WriteUnknownAttributes(w, p.unknown);
        for (const ReportObject& o : p.objects)
            writeObject(w, o);
        WriteUnknownElements(w, p.unknown);
        w.writeEndElement();
    }
    WriteUnknownElements(w, unknown);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void ReportTemplate::saveToFile(const QString& path) const
{
    // What a save killed before its rename left beside the template goes now.
    RemoveReplacingLeftovers(path);
    // Success is a null string, not merely an empty one, hence isNull().
    if (const QString error = WriteFileReplacing(path, toXml()); !error.isNull())
        throw EInOutError(QStringLiteral("Cannot write the report template %1: %2")
                              .arg(QDir::toNativeSeparators(path), error));
    // Dropped explicitly, because a rewrite of equal length within the file time's resolution
    // would still match the old entry.
    templateCache().remove(QFileInfo(path).absoluteFilePath());
}

void ReportTemplate::clear()
{
    pages.clear();
    unknown = {};
    m_fileName.clear();
}

ReportObject* ReportTemplate::findObject(const QString& name)
{
    // The first match in page order, then object order, wins. The pointer leads into the lists and
    // becomes invalid when pages or objects are added, removed or reloaded.
    for (ReportPage& p : pages)
        for (ReportObject& o : p.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

const ReportObject* ReportTemplate::findObject(const QString& name) const
{
    return const_cast<ReportTemplate*>(this)->findObject(name);
}

QString FindTemplateFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact name is tried first, so it wins over a neighbour that differs only in case and
    // usually spares the listing.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // With no match the path is still built from the given name, so loadFromFile() can report it
    // as missing and a message has a path to show.
    return dir.filePath(name);
}

namespace {

// "<barcode name="bcAwb">" for an element kept as XML text.
QString DescribeElement(const QString& xml)
{
    QXmlStreamReader r(xml);
    // Only the outermost start tag is needed, so the content is never parsed. Text without an
    // element gives an empty string.
    if (!r.readNextStartElement())
        return QString();
    const QString name = r.attributes().value(QStringLiteral("name")).toString();
    return QStringLiteral("<%1%2>").arg(
        r.qualifiedName().toString(), name.isEmpty() ? QString() : QStringLiteral(" name=\"%1\"").arg(name));
}

void DescribeUnknown(const ReportUnknownXml& unknown, const QString& owner, QStringList& out)
{
    // Attributes carry their owner, as in rotation="90" (Memo1), since they say little alone.
    // Those of the report element have an empty owner and no suffix.
    for (const auto& [name, value] : unknown.attributes)
        out << QStringLiteral("%1=\"%2\"").arg(name, value)
                + (owner.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(owner));
    for (const QString& xml : unknown.elements)
        out << DescribeElement(xml);
}

} // namespace

QStringList ReportTemplate::unknownContent() const
{
    // Listed from the outside in: the report, then each page followed by its objects.
    QStringList out;
    DescribeUnknown(unknown, QString(), out);
    for (const ReportPage& p : pages) {
        DescribeUnknown(p.unknown, p.name, out);
        for (const ReportObject& o : p.objects)
            DescribeUnknown(o.unknown, o.name, out);
    }
    return out;
}
