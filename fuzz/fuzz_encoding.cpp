// Fuzzes the field value decoders: every type of the encoding, the stamps and the field level
// over an in-memory table. Bad text reads as a value or raises the system's exception.

#include "DateUtilsVx.h"
#include "StrUtilsVx.h"
#include "dbUtilsVx.h"
#include "core/Exceptions.h"
#include "data/MemTable.h"
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const FieldType EncodedTypes[] = {ftString, ftMemo, ftWideString, ftWideMemo, ftSmallint, ftInteger, ftWord,
    ftByte, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftDateTime, ftTime, ftLargeint, ftBytes, ftSingle};

// Built on the first call and kept for the whole process, so its single row can still hold values
// from earlier inputs; a failure may depend on more than the last input.
MemTable& table()
{
    static std::unique_ptr<MemTable> t = [] {
        QList<FieldDef> defs;
        int i = 0;
        for (FieldType type : EncodedTypes) {
            // These two types are tried only as bare values in the fuzz entry, leaving 16 columns,
            // F0 to F15.
            if (type == ftBytes || type == ftSingle)
                continue;
            defs.append(FieldDef{QStringLiteral("F%1").arg(i++), type, type == ftString ? 8 : 0});
        }
        auto table = std::make_unique<MemTable>(defs);
        table->open();
        table->append();
        return table;
    }();
    return *t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (FieldType type : EncodedTypes) {
        // The try sits inside the loop so that a type rejecting the text does not keep the later
        // types from running. Any exception not derived from Exception escapes and ends the run.
        try {
            Value v;
            TextToValue(type, s, v);
            VariantToStrPD(v, true);
        } catch (const Exception&) {
        }
    }
    try {
        FormatDateStamp(ParseDateStamp(s));
    } catch (const Exception&) {
    }
    try {
        FormatTimeStamp(ParseTimeStamp(s, 0));
    } catch (const Exception&) {
    }
    MemTable& t = table();
    for (const auto& field : t.fields()) {
        try {
            // The input's length picks the flag: 3 bytes pass 1, 4 bytes pass 0.
            TextToField(field.get(), s, size & 1);
            FieldToText(field.get(), true);
        } catch (const Exception&) {
        }
    }
    return 0;
}
