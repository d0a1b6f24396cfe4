#pragma once
// The tables of one sample air waybill and one bill of lading, for benchmarks that write many
// document files: every text field filled (Czech accents included), three goods and dimension
// lines. Callers change the key fields per file and write the tables with the document writer.

#include "data/MemTable.h"
#include "uAwbUtils.h"

#include <QString>

struct SampleDocumentTables {
    MemTable awb{AwbMasterFieldDefs()};
    MemTable goods{AwbGoodsFieldDefs()};
    MemTable other{AwbOtherChargesFieldDefs()};
    MemTable dim{AwbDimFieldDefs()};
    MemTable fbl{FblMasterFieldDefs()};

    SampleDocumentTables()
    {
        for (MemTable* t : {&awb, &goods, &other, &dim, &fbl})
            t->open();
        fillTexts(awb, QStringLiteral("Žluťoučký kůň %1"));
        fillTexts(fbl, QStringLiteral("Šumavské sklárny %1"));
        for (int i = 0; i < 3; ++i) {
            goods.append();
            goods.fieldByName("PCS")->setAsInteger(i + 1);
            goods.fieldByName("Weight")->setAsCurrency(Currency::fromInt(10 * i));
            goods.post();
            dim.append();
            dim.fieldByName("Pcs")->setAsInteger(1);
            dim.fieldByName("Length")->setAsInteger(120);
            dim.post();
        }
    }

    // Sets one field of a one-record master table.
    static void set(MemTable& master, const char* field, const QString& value)
    {
        master.edit();
        master.fieldByName(field)->setAsString(value);
        master.post();
    }

    QString awbText() { return WriteAwbDocument(awb, goods, other, dim); }
    QString fblText() { return WriteFblDocument(fbl); }

private:
    // One record whose text fields hold the pattern filled with the field's name.
    static void fillTexts(MemTable& master, const QString& pattern)
    {
        master.append();
        for (const auto& f : master.fields())
            if (IsStringFieldType(f->dataType()))
                f->setAsString(pattern.arg(f->fieldName()).left(f->size()));
        master.post();
    }
};
