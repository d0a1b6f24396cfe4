#include "uAwb.h"

#include "data/MemTable.h"
#include "uAwbUtils.h"

TfAwb::TfAwb(QWidget* AOwner) : TFormVx(AOwner)
{
    const QList<FieldDef>* defs[4] = {&AwbMasterFieldDefs(), &AwbGoodsFieldDefs(), &AwbOtherChargesFieldDefs(),
                                      &AwbDimFieldDefs()};
    for (int i = 0; i < 4; ++i) {
        FTables[i] = std::make_unique<MemTable>();
        FTables[i]->addFields(*defs[i]);
        FTables[i]->open();
    }
    md1 = FTables[0].get();
    mdGoods = FTables[1].get();
    mdOtherCharges = FTables[2].get();
    mdDim = FTables[3].get();
    setWindowTitle(QStringLiteral("Air waybill"));
}

TfAwb::~TfAwb() = default;
