// Random bytes into both document readers, the lists' header reader and the value decoder:
// nothing may crash; the readers may only raise the system's exceptions; the header reader
// gives the row (or the error) that the full readers give.
#include "uAwbUtils.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "data/MemTable.h"
#include "dbUtilsVx.h"
#include "FileUtilsVx.h"
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

struct Tables {
    MemTable master{AwbMasterFieldDefs()};
    MemTable goods{AwbGoodsFieldDefs()};
    MemTable other{AwbOtherChargesFieldDefs()};
    MemTable dim{AwbDimFieldDefs()};
    MemTable fbl{FblMasterFieldDefs()};
    Tables()
    {
        for (DataSet* ds : {static_cast<DataSet*>(&master), static_cast<DataSet*>(&goods),
                 static_cast<DataSet*>(&other), static_cast<DataSet*>(&dim), static_cast<DataSet*>(&fbl)})
            ds->open();
    }
};

// A row's values, or the error raised, as one text.
QString Outcome(const std::function<std::vector<Value>()>& read)
{
    try {
        QString out;
        for (const Value& v : read())
            out += QString::number(int(v.type())) + QLatin1Char(':') + v.toString() + QLatin1Char('\t');
        return out;
    } catch (const Exception& e) {
        return QLatin1Char('!') + e.className() + QLatin1String(": ") + e.message();
    }
}

// The header reader against the full readers on a new row of a table of these fields.
void CompareHeaderReader(
    TDocumentHeaderReader::Kind kind, const QList<FieldDef>& defs, const QByteArray& bytes)
{
    MemTable byReaders(defs);
    byReaders.open();
    const QString expected = Outcome([&] {
        byReaders.append();
        const QString text = TextFromFileBytes(bytes);
        if (kind == TDocumentHeaderReader::Kind::Awb)
            ReadAwbDocument(text, byReaders, true, nullptr, nullptr, nullptr);
        else
            ReadFblDocument(text, byReaders);
        return byReaders.record(0);
    });
    MemTable byHeader(defs);
    const TDocumentHeaderReader reader(kind, byHeader);
    const QString actual = Outcome([&] { return reader.ReadFile(bytes); });
    if (actual != expected) {
        std::fprintf(
            stderr, "header reader: %s\nfull readers: %s\n", qPrintable(actual), qPrintable(expected));
        std::abort();
    }
}

QList<FieldDef> ListDefs(const QList<FieldDef>& all, std::initializer_list<const char*> names)
{
    QList<FieldDef> defs;
    for (const FieldDef& d : all)
        for (const char* name : names)
            if (d.name == QLatin1String(name))
                defs << d;
    return defs;
}

template <typename Fn> void Guarded(Fn&& fn)
{
    try {
        fn();
    } catch (const Exception&) {
        // A damaged document is reported, not a crash.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeText(bytes, 1250);
    {
        Tables t;
        Guarded([&] { ReadAwbDocument(text, t.master, false, &t.dim, &t.other, &t.goods); });
        Guarded([&] { ReadAwbDocument(text, t.master, true, nullptr, nullptr, nullptr); });
        Guarded([&] { ReadFblDocument(text, t.fbl); });
    }
    SetSystemCodePage(1250);
    static const QList<FieldDef> awbList
        = ListDefs(AwbMasterFieldDefs(), {"Identification", "HAWB", "MAWB", "NameShipper", "Destination"});
    static const QList<FieldDef> fblList
        = ListDefs(FblMasterFieldDefs(), {"blno", "Consignor_1", "ConsignedOrder_1", "TextDetail"});
    CompareHeaderReader(TDocumentHeaderReader::Kind::Awb, awbList, bytes);
    CompareHeaderReader(TDocumentHeaderReader::Kind::Awb, AwbMasterFieldDefs(), bytes);
    CompareHeaderReader(TDocumentHeaderReader::Kind::Fbl, fblList, bytes);
    CompareHeaderReader(TDocumentHeaderReader::Kind::Fbl, FblMasterFieldDefs(), bytes);
    for (FieldType type : {ftString, ftWideMemo, ftInteger, ftSmallint, ftBoolean, ftFloat, ftCurrency,
             ftDate, ftTime, ftDateTime, ftBytes}) {
        Value v;
        Guarded([&] { TextToValue(type, text, v); });
    }
    return 0;
}
