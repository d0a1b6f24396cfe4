// The AWB form's buttons, keys and print entry points.
#include "uAwb.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "UserDlg.h"
#include "dbUtilsVx.h"
#include "data/MemTable.h"
#include "gui/DbCheckBox.h"
#include "gui/DbLineEdit.h"
#include "gui/DbMemo.h"
#include "uDBGridVx.h"
#include "gui/GuardedCall.h"
#include "uInputValueVx.h"
#include "uTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

// ---- "AS AGREED" ----

void TfAwb::RefreshAgreedEdits()
{
    for (DbLineEdit* e : FAgreedEdits)
        ResetControlDataLink(e);
}

void TfAwb::DBHBEUseAsAgreedClick()
{
    // The state follows the box whenever it changes, also when it shows a loaded document.
    const bool agreed = DBHBEUseAsAgreed->isChecked();
    for (DbLineEdit* e : FAgreedEdits)
        e->setEnabled(!agreed);
    RefreshAgreedEdits();
}

// ---- leaving a detail grid posts its line ----

namespace {
// w is the grid, a part of it, or of a window it opened: the list dropped down from a cell
// belongs to the cell's editor, so the focus going there does not leave the grid.
bool PartOf(const QWidget* grid, const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w == grid)
            return true;
    return false;
}
} // namespace

void TfAwb::FocusLeavesGrid(QWidget* old, QWidget* now)
{
    for (TDBGridVx* grid : {DBGridVx1, DBGridVx2}) {
        const bool wasIn = PartOf(grid, old);
        const bool isIn = PartOf(grid, now);
        if (wasIn && !isIn)
            Guarded([grid] { PostIfEditing(grid->dataSet()); });
    }
}

// ---- dimension totals into the goods ----

void TfAwb::BitBtn1Click()
{
    // A dimension line still being typed belongs to the totals.
    PostIfEditing(mdDim);
    if (!mdGoods->isEmpty()) {
        switch (UDGoods->Show()) {
        case 0: break;
        case 1:
            mdGoods->emptyTable();
            DoZmena(true);
            break;
        case 2: throw EAbort(QStringLiteral("Operation aborted"));
        default: RaiseInternalError(QStringLiteral("TfAwb.BitBtn1Click: unexpected answer"));
        }
    }
    int64_t pieces = 0;
    const Field* pcs = mdDim->fieldByName(QStringLiteral("Pcs"));
    for (int i = 0; i < mdDim->recordCount(); ++i) {
        const Value v = mdDim->value(i, pcs);
        if (!v.isEmptyOrNull())
            pieces += v.toInt64();
    }
    if (pieces > std::numeric_limits<int>::max() || pieces < std::numeric_limits<int>::min())
        RaiseErrorVx(
            QStringLiteral("The value of field 'PCS' is too large: the sum of the pieces is beyond the "
                           "range of whole numbers. Nothing was changed."),
            16);
    const Currency weight = ColumnSum(mdDim, QStringLiteral("TW"));
    const Field* cwTotal = md1->fieldByName(QStringLiteral("CWTotal"));
    const Currency chargeable = cwTotal->isNull() ? Currency() : cwTotal->asCurrency();
    mdGoods->append();
    try {
        mdGoods->fieldByName(QStringLiteral("PCS"))->setAsInteger(int(pieces));
        mdGoods->fieldByName(QStringLiteral("Weight"))->setAsCurrency(weight);
        mdGoods->fieldByName(QStringLiteral("ChargeableWeight"))->setAsCurrency(chargeable);
        mdGoods->post();
    } catch (...) {
        mdGoods->cancel();
        throw;
    }
    PageControl2->setCurrentWidget(tsGoods);
    if (TrySetFocus(DBGridVx1))
        DBGridVx1->SetSelectedIndex(DBGridVx1->FindColumn(QStringLiteral("RateCharge")));
}

// ---- print, preview, design, export ----

void TfAwb::ExportClick()
{
    int index = 0;
    if (!InputRadioChoice(index, QStringLiteral("PDF\r\nHTML"), QStringLiteral("Export"), windowTitle()))
        return;
    PrintAwbDocument(index == 0 ? ttExportPDF : ttExportHTML);
}

void TfAwb::PrintAwbDocument(TTypTisku Mode)
{
    const bool background = JvCheckBox1->isChecked();
    SumCharges();
    TTiskAwb driver; // freed also when printing fails
    if (IsShiftDown())
        Mode = ttDesign;
    const TAppNG settings = Settings();
    driver.PrintAwb(Mode, this, TTiskAwb::FileName(background), !background, md1, mdGoods, mdDim,
        settings.TiskKopie, settings.LeftMarginAwb, settings.TopMarginAwb);
}
