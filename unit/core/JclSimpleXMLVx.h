#pragma once
// The library's XML document: a small element tree (elements with a value, properties and
// child elements, CDATA sections kept as such) read and written through pugixml. Documents
// are loaded from and saved to (UTF-16) strings. Values are decoded by the library's own
// entity decoder when the document declares no encoding or "iso-8859-1", by the standard
// XML rules otherwise. Malformed input raises EJclSimpleXMLError naming the place.

#include "core/Exceptions.h"
#include <QFlags>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

KV_DECLARE_EXCEPTION(EJclSimpleXMLError, Exception)

enum TJclSimpleXMLOption {
    sxoAutoCreate = 0x01, // ItemNamed creates a missing element
    sxoAutoIndent = 0x02, // written with one element a line, indented
    sxoAutoEncodeValue = 0x04, // (kept for completeness: values are always encoded)
    sxoAutoEncodeEntity = 0x08, // &, <, >, quotes written as entities
    sxoTrimPrecedingTextWhitespace = 0x10, // leading whitespace of texts dropped on reading
    sxoTrimFollowingTextWhitespace = 0x20, // trailing whitespace of texts dropped on reading
};
Q_DECLARE_FLAGS(TJclSimpleXMLOptions, TJclSimpleXMLOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TJclSimpleXMLOptions)

// The entity decoder of the library: one pass, "&#N;" / "&#xH;" (code 1 or more, a valid
// Unicode scalar), "&amp;" "&lt;" "&gt;" "&apos;" "&quot;" in any letter case; every other
// "&" stays as it is. AWhitespace also collapses a run of one repeated whitespace character
// to one and reads CR as LF.
void XMLDecodeValueVx(QString& Value, bool AWhitespace = false);
// The standard XML decoding: as above, but the named entities only in lower case.
void SimpleXMLDecode(QString& Value);

struct TJclSimpleXMLProp {
    QString Name;
    QString Value;
};

class TJclSimpleXMLElem {
public:
    explicit TJclSimpleXMLElem(QString AName, TJclSimpleXMLElem* AParent = nullptr);

    QString Name;
    QString Value;
    // The value is written as a CDATA section (set when it was read from one).
    bool CData = false;

    TJclSimpleXMLElem* Parent() const { return FParent; }
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TJclSimpleXMLElem& Item(int Index) const;
    TJclSimpleXMLElem& AddItem(const QString& AName, const QString& AValue = {});
    // The first child of that name (exact letter case); nullptr when none, unless the
    // document's sxoAutoCreate (or ACreate) makes one.
    TJclSimpleXMLElem* ItemNamed(const QString& AName, bool ACreate = false);
    void ClearItems() { FItems.clear(); }

    std::vector<TJclSimpleXMLProp>& Properties() { return FProps; }
    const std::vector<TJclSimpleXMLProp>& Properties() const { return FProps; }
    // The property's value, or ADefault when the element has none of that name.
    QString PropValue(const QString& AName, const QString& ADefault = {}) const;
    void SetProp(const QString& AName, const QString& AValue);

    bool AutoCreate = false; // inherited from the document

private:
    TJclSimpleXMLElem* FParent;
    std::vector<std::unique_ptr<TJclSimpleXMLElem>> FItems;
    std::vector<TJclSimpleXMLProp> FProps;
};

// The prolog's XML declaration.
struct TJclSimpleXMLHeader {
    QString Version = QStringLiteral("1.0");
    QString Encoding; // empty: the declaration names none
    bool StandAlone = false;
};

class TJclSimpleXML {
public:
    using TDecodeValueEvent = std::function<void(TJclSimpleXML& Sender, QString& Value)>;

    TJclSimpleXML();
    virtual ~TJclSimpleXML();
    TJclSimpleXML(const TJclSimpleXML&) = delete;
    TJclSimpleXML& operator=(const TJclSimpleXML&) = delete;

    TJclSimpleXMLOptions Options;
    TDecodeValueEvent OnDecodeValue;

    TJclSimpleXMLElem& Root() { return *FRoot; }
    // The prolog's declaration; nullptr when the document has none.
    TJclSimpleXMLHeader* Header() { return FHeader.get(); }
    // Gives the document a declaration (or returns the one it has).
    TJclSimpleXMLHeader& EnsureHeader();
    void Clear();

    virtual void LoadFromString(const QString& Value);
    virtual QString SaveToString();

protected:
    // Decodes one read value (element text or property); the platform's rule, then OnDecodeValue.
    virtual void DoDecodeValue(QString& Value);
    void Load(const QString& Value);
    QString Save();

private:
    std::unique_ptr<TJclSimpleXMLElem> FRoot;
    std::unique_ptr<TJclSimpleXMLHeader> FHeader;
};

class TJclSimpleXMLVx : public TJclSimpleXML {
public:
    void LoadFromString(const QString& Value) override;
    QString SaveToString() override;
    // AcData with every "<ANodeName>" and "</ANodeName>" (any letter case), tab, CR LF,
    // "<![CDATA[" and "]]>" removed, then trimmed.
    static QString CDataToString(const QString& ACData, const QString& ANodeName);

protected:
    void DoDecodeValue(QString& Value) override;
};

// A new document with the library's standard options (indentation, entity encoding, texts
// trimmed on both sides, sxoAutoCreate when asked) and the declaration "utf-16", standalone.
std::unique_ptr<TJclSimpleXMLVx> CreateSimpleXMLVx(bool AAutoCreate);
