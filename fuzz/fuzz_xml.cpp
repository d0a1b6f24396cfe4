// Fuzzes the XML document: any text either loads or raises EJclSimpleXMLError; a loaded
// document writes out and reads back with the same shape. The entity decoders never grow
// a text.

#include "JclSimpleXMLVx.h"
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int CountElements(const TJclSimpleXMLElem& e)
{
    int n = 1;
    for (int i = 0; i < e.ItemCount(); ++i)
        n += CountElements(e.Item(i));
    return n;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QString decoded = text;
    XMLDecodeValueVx(decoded, (size & 1) != 0);
    Check(decoded.size() <= text.size());
    decoded = text;
    SimpleXMLDecode(decoded);
    Check(decoded.size() <= text.size());

    auto xml = CreateSimpleXMLVx(false);
    try {
        xml->LoadFromString(text);
    } catch (const EJclSimpleXMLError&) {
        return 0;
    }
    const QString saved = xml->SaveToString();
    auto back = CreateSimpleXMLVx(false);
    back->LoadFromString(saved); // our own output must always read back
    Check(CountElements(back->Root()) == CountElements(xml->Root()));
    Check(back->Root().Name == xml->Root().Name);
    return 0;
}
