/*
 * Converts between XML text and an element tree, with pugixml doing the parsing and the writing.
 * Load empties the document, parses the text, takes over the declaration and then copies the nodes
 * into elements, sending property values and plain texts through the virtual DoDecodeValue. Save
 * goes the other way: it builds a temporary pugixml tree from the elements and turns its bytes
 * into a string. Options steer both directions, so they have to be set before the call.
 */
#include "JclSimpleXMLVx.h"

#include <pugixml.hpp>
#include <string>

namespace {

// Deeper documents are refused: the tree is built and freed recursively.
constexpr int kMaxDepth = 1000;

QString FromPugi(const char* s)
{
    return QString::fromUtf8(s);
}

std::string ToPugi(const QString& s)
{
    return s.toStdString();
}

class StringWriter : public pugi::xml_writer {
public:
    // pugixml may deliver one document in several calls, so the chunks are joined here and
    // converted only when all have arrived.
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
    std::string bytes;
};

} // namespace

// ---- elements ----

TJclSimpleXMLElem::TJclSimpleXMLElem(QString AName, TJclSimpleXMLElem* AParent)
    : Name(std::move(AName)), AutoCreate(AParent && AParent->AutoCreate), FParent(AParent)
{
}

TJclSimpleXMLElem& TJclSimpleXMLElem::Item(int Index) const
{
    if (Index < 0 || Index >= ItemCount())
        throw EJclSimpleXMLError(QStringLiteral("Element \"%1\" has no item %2").arg(Name).arg(Index));
    return *FItems[static_cast<size_t>(Index)];
}

TJclSimpleXMLElem& TJclSimpleXMLElem::AddItem(const QString& AName, const QString& AValue)
{
    // Each child is a separate heap object, so a reference to it stays good when the vector grows;
    // ClearItems or the end of the parent destroys it.
    FItems.push_back(std::make_unique<TJclSimpleXMLElem>(AName, this));
    FItems.back()->Value = AValue;
    return *FItems.back();
}

TJclSimpleXMLElem* TJclSimpleXMLElem::ItemNamed(const QString& AName, bool ACreate)
{
    for (const auto& item : FItems)
        if (item->Name == AName)
            return item.get();
    // The new child copies this element's AutoCreate. Where that is false and only ACreate asked
    // for the child, the next level down needs ACreate again.
    return (ACreate || AutoCreate) ? &AddItem(AName) : nullptr;
}

QString TJclSimpleXMLElem::PropValue(const QString& AName, const QString& ADefault) const
{
    // A property that is present but empty gives the empty string, not ADefault.
    for (const TJclSimpleXMLProp& p : FProps)
        if (p.Name == AName)
            return p.Value;
    return ADefault;
}

void TJclSimpleXMLElem::SetProp(const QString& AName, const QString& AValue)
{
    for (TJclSimpleXMLProp& p : FProps)
        if (p.Name == AName) {
            p.Value = AValue;
            return;
        }
    FProps.push_back({AName, AValue});
}

// ---- the document ----

TJclSimpleXML::TJclSimpleXML()
{
    Clear();
}

TJclSimpleXML::~TJclSimpleXML() = default;

TJclSimpleXMLHeader& TJclSimpleXML::EnsureHeader()
{
    if (!FHeader)
        FHeader = std::make_unique<TJclSimpleXMLHeader>();
    return *FHeader;
}

void TJclSimpleXML::Clear()
{
    // The root is replaced, not emptied, so references taken earlier from Root() or Header()
    // dangle after this. Options and OnDecodeValue stay.
    FRoot = std::make_unique<TJclSimpleXMLElem>(QString());
    FRoot->AutoCreate = Options.testFlag(sxoAutoCreate);
    FHeader.reset();
}

void TJclSimpleXML::DoDecodeValue(QString& Value)
{
    SimpleXMLDecode(Value);
    if (OnDecodeValue)
        OnDecodeValue(*this, Value);
}

void TJclSimpleXML::LoadFromString(const QString& Value)
{
    Load(Value);
}

QString TJclSimpleXML::SaveToString()
{
    return Save();
}

namespace {

struct Reader {
    TJclSimpleXMLOptions options;
    std::function<void(QString&)> decode;

    QString Trimmed(QString s) const
    {
        qsizetype b = 0, e = s.size();
        if (options.testFlag(sxoTrimPrecedingTextWhitespace))
            while (b < e && s[b].isSpace())
                ++b;
        if (options.testFlag(sxoTrimFollowingTextWhitespace))
            while (e > b && s[e - 1].isSpace())
                --e;
        return s.mid(b, e - b);
    }

    void ReadElement(const pugi::xml_node& node, TJclSimpleXMLElem& elem, int depth)
    {
        // The root has depth 0, so an element at depth 1000 is still read and one at 1001 raises
        // the error.
        if (depth > kMaxDepth)
            throw EJclSimpleXMLError(
                QStringLiteral("The XML document is nested deeper than %1 elements").arg(kMaxDepth));
        elem.Name = FromPugi(node.name());
        for (const pugi::xml_attribute& a : node.attributes()) {
            QString v = FromPugi(a.value());
            decode(v);
            elem.Properties().push_back({FromPugi(a.name()), std::move(v)});
        }
        for (const pugi::xml_node& child : node.children()) {
            switch (child.type()) {
            case pugi::node_element: ReadElement(child, elem.AddItem(QString()), depth + 1); break;
            case pugi::node_pcdata: {
                // Trimming comes before decoding, so whitespace written as a reference survives:
                // with both trim options on, " &#32;x " becomes "&#32;x" and then " x". Each text
                // node is trimmed by itself, so the texts in "a <b/> c" join to "ac".
                QString v = Trimmed(FromPugi(child.value()));
                decode(v);
                elem.Value += v;
                break;
            }
            case pugi::node_cdata:
                // CDATA text is neither trimmed nor decoded. One section marks the whole element,
                // including plain text beside it.
                elem.CData = true;
                elem.Value += FromPugi(child.value());
                break;
            default: break; // comments and processing instructions are not kept
            }
        }
    }
};

void WriteElement(const TJclSimpleXMLElem& elem, pugi::xml_node node)
{
    if (elem.Name.isEmpty())
        throw EJclSimpleXMLError(QStringLiteral("An XML element without a name cannot be written"));
    node.set_name(ToPugi(elem.Name).c_str());
    for (const TJclSimpleXMLProp& p : elem.Properties())
        node.append_attribute(ToPugi(p.Name).c_str()).set_value(ToPugi(p.Value).c_str());
    // The value goes out ahead of the children: "<a>x<b/>y</a>" is read as Value "xy" and written
    // with "xy" before b. A CDATA section is written even for an empty value.
    if (elem.CData)
        node.append_child(pugi::node_cdata).set_value(ToPugi(elem.Value).c_str());
    else if (!elem.Value.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(ToPugi(elem.Value).c_str());
    for (int i = 0; i < elem.ItemCount(); ++i)
        WriteElement(elem.Item(i), node.append_child(pugi::node_element));
}

} // namespace

void TJclSimpleXML::Load(const QString& Value)
{
    Clear();
    const QByteArray utf8 = Value.toUtf8();
    pugi::xml_document doc;
    // Entities are left to the document's own decoding, and line ends inside values stay as
    // they are (CR LF is not folded to LF), so that a saved document reads back the same.
    const unsigned flags
        = (pugi::parse_default & ~pugi::parse_escapes & ~pugi::parse_eol) | pugi::parse_declaration;
    // With parse_escapes on, values would be decoded twice: "&amp;lt;" would become "&lt;" here
    // and "<" in DoDecodeValue.
    const pugi::xml_parse_result r
        = doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), flags, pugi::encoding_utf8);
    if (!r) {
        // The offset counts UTF-8 bytes, so the part before the error is converted and measured as
        // UTF-16: "<a>é" is 5 bytes but 4 characters.
        const auto at = QString::fromUtf8(utf8.left(static_cast<qsizetype>(r.offset))).size();
        throw EJclSimpleXMLError(QStringLiteral("Invalid XML document at character %1: %2")
                                     .arg(at)
                                     .arg(QString::fromLatin1(r.description())));
    }
    pugi::xml_node rootNode;
    // The declaration has to be taken over before any value is decoded, because
    // TJclSimpleXMLVx::DoDecodeValue picks its decoder by the header.
    for (const pugi::xml_node& child : doc.children()) {
        if (child.type() == pugi::node_declaration) {
            TJclSimpleXMLHeader& h = EnsureHeader();
            h.Version = FromPugi(child.attribute("version").as_string("1.0"));
            h.Encoding = FromPugi(child.attribute("encoding").value());
            h.StandAlone = QString::fromUtf8(child.attribute("standalone").value())
                               .compare(QLatin1String("yes"), Qt::CaseInsensitive)
                == 0;
        } else if (child.type() == pugi::node_element) {
            // pugixml accepts several top-level elements, so they are refused here. A document
            // with none has already failed the parse.
            if (rootNode)
                throw EJclSimpleXMLError(QStringLiteral("Invalid XML document: more than one root element"));
            rootNode = child;
        }
    }
    Reader reader{Options, [this](QString& v) { DoDecodeValue(v); }};
    FRoot->AutoCreate = Options.testFlag(sxoAutoCreate);
    try {
        reader.ReadElement(rootNode, *FRoot, 0);
    } catch (...) {
        // Drops the half-filled tree, so the caller finds an empty document after the error.
        Clear();
        throw;
    }
}

QString TJclSimpleXML::Save()
{
    pugi::xml_document doc;
    if (FHeader) {
        pugi::xml_node decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version").set_value(ToPugi(FHeader->Version).c_str());
        if (!FHeader->Encoding.isEmpty())
            decl.append_attribute("encoding").set_value(ToPugi(FHeader->Encoding).c_str());
        if (FHeader->StandAlone)
            decl.append_attribute("standalone").set_value("yes");
    }
    WriteElement(*FRoot, doc.append_child(pugi::node_element));
    // Keeps pugixml from adding a declaration of its own; the one built from FHeader is a node and
    // is still written.
    unsigned format = pugi::format_no_declaration;
    format |= Options.testFlag(sxoAutoIndent) ? pugi::format_indent : pugi::format_raw;
    // Without entity encoding the values go out as they stand, so they must already be escaped.
    if (!Options.testFlag(sxoAutoEncodeEntity))
        format |= pugi::format_no_escapes;
    StringWriter w;
    doc.save(w, "  ", format, pugi::encoding_utf8);
    return QString::fromStdString(w.bytes);
}

// ---- the library's document ----

void TJclSimpleXMLVx::LoadFromString(const QString& Value)
{
    Load(Value);
}

QString TJclSimpleXMLVx::SaveToString()
{
    return Save();
}

void TJclSimpleXMLVx::DoDecodeValue(QString& Value)
{
    const TJclSimpleXMLHeader* h = Header();
    // No declaration, or "iso-8859-1", leads to the library's decoder; a declaration that names no
    // encoding takes the standard branch. That branch returns at once because the base method has
    // already run OnDecodeValue.
    if (h && h->Encoding.compare(QLatin1String("iso-8859-1"), Qt::CaseInsensitive) != 0) {
        TJclSimpleXML::DoDecodeValue(Value);
        return;
    }
    XMLDecodeValueVx(Value);
    if (OnDecodeValue)
        OnDecodeValue(*this, Value);
}

std::unique_ptr<TJclSimpleXMLVx> CreateSimpleXMLVx(bool AAutoCreate)
{
    auto xml = std::make_unique<TJclSimpleXMLVx>();
    xml->Options = sxoAutoIndent | sxoAutoEncodeEntity | sxoTrimPrecedingTextWhitespace
        | sxoTrimFollowingTextWhitespace;
    if (AAutoCreate)
        xml->Options |= sxoAutoCreate;
    // The constructor made the root while Options was still empty, so the flag has to be copied to
    // it here.
    xml->Root().AutoCreate = AAutoCreate;
    TJclSimpleXMLHeader& h = xml->EnsureHeader();
    h.Encoding = QStringLiteral("utf-16");
    h.StandAlone = true;
    return xml;
}
