#include "uFbl.h"

#include "data/MemTable.h"
#include "uAwbUtils.h"

TfFbl::TfFbl(QWidget* AOwner) : TFormVx(AOwner), FTable(std::make_unique<MemTable>())
{
    FTable->addFields(FblMasterFieldDefs());
    FTable->open();
    md1 = FTable.get();
    setWindowTitle(QStringLiteral("Bill of Lading"));
}

TfFbl::~TfFbl() = default;
