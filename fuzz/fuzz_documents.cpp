// Random bytes into both document readers and the value decoder: nothing may crash; the
// readers may only raise the system's exceptions.
#include "uAwbUtils.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "data/MemTable.h"
#include "dbUtilsVx.h"
#include <cstddef>
#include <cstdint>

namespace {

struct Tables
{
    MemTable master{AwbMasterFieldDefs()};
    MemTable goods{AwbGoodsFieldDefs()};
    MemTable other{AwbOtherChargesFieldDefs()};
    MemTable dim{AwbDimFieldDefs()};
    MemTable fbl{FblMasterFieldDefs()};
    Tables()
    {
        for (DataSet* ds : {static_cast<DataSet*>(&master), static_cast<DataSet*>(&goods),
                            static_cast<DataSet*>(&other), static_cast<DataSet*>(&dim),
                            static_cast<DataSet*>(&fbl)})
            ds->open();
    }
};

template <typename Fn>
void Guarded(Fn&& fn)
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
    for (FieldType type : {ftString, ftWideMemo, ftInteger, ftSmallint, ftBoolean, ftFloat,
                           ftCurrency, ftDate, ftTime, ftDateTime, ftBytes}) {
        Value v;
        Guarded([&] { TextToValue(type, text, v); });
    }
    return 0;
}
