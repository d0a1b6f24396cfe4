/*
 * Shows the bar's entries in two lists and turns the dialog's buttons into calls on the bar, which
 * holds the only copy of the layout. Each row stores the entry's index in the bar, or -1 for the
 * separator on offer, because hidden entries make row numbers and bar indexes differ. A step that
 * changes the bar makes the stored indexes stale, so the lists are then rebuilt from the bar and a
 * row is selected again.
 */
#include "uToolBarVxCustomizeDlg.h"

#include "uToolBarVx.h"
#include "gui/GuardedCall.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

QString EntryText(QWidget* w)
{
    auto* b = qobject_cast<TToolButtonVx*>(w);
    if (b && b->IsSeparator())
        return QStringLiteral("Separator");
    // Accelerator marks are dropped, so "&Open" is listed as Open. Without a caption the object
    // name is used.
    const QString caption = b ? QString(b->Caption()).remove(QLatin1Char('&')) : QString();
    return caption.isEmpty() ? w->objectName() : caption;
}

bool Shown(QWidget* w)
{
    auto* b = qobject_cast<TToolButtonVx*>(w);
    // isHidden() is used because isVisible() would also be false for entries of a bar that is
    // itself not on screen.
    return b ? b->ButtonVisible() : !w->isHidden();
}

constexpr int EntryRole = Qt::UserRole;

} // namespace

TfToolBarCustomizeVx::TfToolBarCustomizeVx(TToolBarVx* ABar)
    : TFormVx(ABar ? ABar->window() : nullptr), FBar(ABar)
{
    setWindowTitle(QStringLiteral("Customize Toolbar"));
    lstAvailable = new QListWidget(this);
    lstCurrent = new QListWidget(this);
    btnAdd = new QPushButton(QStringLiteral("&Add ->"), this);
    btnRemove = new QPushButton(QStringLiteral("<- &Remove"), this);
    btnUp = new QPushButton(QStringLiteral("Move &Up"), this);
    btnDown = new QPushButton(QStringLiteral("Move &Down"), this);
    btnReset = new QPushButton(QStringLiteral("R&eset"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setProperty("Cancel", true);
    auto* lay = new QGridLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("A&vailable toolbar buttons:"), this), 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("&Toolbar buttons:"), this), 0, 2);
    lay->addWidget(lstAvailable, 1, 0, 4, 1);
    lay->addWidget(btnAdd, 1, 1);
    lay->addWidget(btnRemove, 2, 1);
    lay->addWidget(lstCurrent, 1, 2, 4, 1);
    lay->addWidget(btnClose, 1, 3);
    lay->addWidget(btnReset, 2, 3);
    lay->addWidget(btnUp, 3, 3);
    lay->addWidget(btnDown, 4, 3);
    GuardedConnect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    GuardedConnect(btnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    GuardedConnect(btnUp, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    GuardedConnect(btnDown, &QPushButton::clicked, this, [this] { MoveClick(1); });
    GuardedConnect(btnReset, &QPushButton::clicked, this, [this] { ResetClick(); });
    GuardedConnect(btnClose, &QPushButton::clicked, this, [this] { Cancel(); });
    // Comes last since it needs both lists and reads the bar, which must not be null.
    Fill(0);
}

// Rebuilds both lists. With A shown, B hidden and C shown, the rows of the current list store 0
// and 2. Hidden separators and hidden widgets that are not buttons appear in neither list.
void TfToolBarCustomizeVx::Fill(int currentRow)
{
    lstAvailable->clear();
    lstCurrent->clear();
    auto* separator = new QListWidgetItem(QStringLiteral("Separator"), lstAvailable);
    separator->setData(EntryRole, -1);
    for (int i = 0; i < FBar->ButtonCount(); ++i) {
        QWidget* w = FBar->Buttons(i);
        auto* b = qobject_cast<TToolButtonVx*>(w);
        if (Shown(w))
            (new QListWidgetItem(EntryText(w), lstCurrent))->setData(EntryRole, i);
        else if (b && !b->IsSeparator())
            (new QListWidgetItem(EntryText(w), lstAvailable))->setData(EntryRole, i);
    }
    lstAvailable->setCurrentRow(0);
    // Removing the last of four rows asks for row 3 again and selects row 2.
    lstCurrent->setCurrentRow(qBound(0, currentRow, lstCurrent->count() - 1));
}

int TfToolBarCustomizeVx::SelectedEntry() const
{
    const QListWidgetItem* item = lstCurrent->currentItem();
    return item ? item->data(EntryRole).toInt() : -1;
}

void TfToolBarCustomizeVx::AddClick()
{
    const QListWidgetItem* chosen = lstAvailable->currentItem();
    if (!chosen)
        return;
    // Read before Fill() clears the lists; -1 when nothing is selected.
    const int row = lstCurrent->currentRow();
    // Before the selected shown entry; at the end when there is none.
    const int at = SelectedEntry() >= 0 ? SelectedEntry() : FBar->ButtonCount();
    const int hidden = chosen->data(EntryRole).toInt();
    if (hidden < 0) {
        FBar->CustomizeInsert(at);
    } else {
        // A hidden button comes back itself: no new button is asked for.
        auto* b = FBar->Button(hidden);
        const TTBNewButtonEventVx own = FBar->OnCustomizeNewButton;
        // CustomizeInsert() takes its button from this event, so the handler is swapped for one
        // that hands over the hidden button. As that button already belongs to the bar, it is just
        // shown and moved; the bar's own handler is put back afterwards.
        FBar->OnCustomizeNewButton = [b](TToolBarVx*, int, TToolButtonVx*& Button) { Button = b; };
        FBar->CustomizeInsert(at);
        FBar->OnCustomizeNewButton = own;
    }
    Fill(qMax(row, 0));
}

void TfToolBarCustomizeVx::RemoveClick()
{
    const int row = lstCurrent->currentRow();
    // When the bar refuses, the lists stay as they are. Otherwise the same row now selects the
    // entry that followed the removed one.
    if (SelectedEntry() >= 0 && FBar->CustomizeDelete(SelectedEntry()))
        Fill(row);
}

void TfToolBarCustomizeVx::MoveClick(int step)
{
    const int row = lstCurrent->currentRow();
    const QListWidgetItem* other = lstCurrent->item(row + step);
    // The row test matters for a step of 1 with no selection, where -1 + 1 would find the first
    // row.
    if (row < 0 || !other)
        return;
    // The target is the neighbour's index in the bar, not the entry's own index plus step. With a
    // hidden entry at 1 between shown ones at 0 and 2, moving the first down goes from 0 to 2. The
    // selection follows the moved entry.
    if (FBar->CustomizeMove(SelectedEntry(), other->data(EntryRole).toInt()))
        Fill(row + step);
}

void TfToolBarCustomizeVx::ResetClick()
{
    FBar->ResetCustomize();
    Fill(0);
}
