// Customisation of the tool bar: the layout (entry order and visibility) is kept in an ini file
// in the user's configuration folder, section CustomizeKeyName, key CustomizeValueName.
#include "uToolBarVx.h"

#include "uToolBarVxCustomizeDlg.h"
#include "core/IniFile.h"

#include <QDir>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QUrl>

namespace {

// One folder for the whole process, created on first use; an empty one selects the standard
// configuration folder.
QString& CustomizeFolder()
{
    static QString folder;
    return folder;
}

// Shared by separators without an object name, so this id is not unique and RestoreLayout() has to
// match such entries in sequence.
const QString SeparatorId = QStringLiteral("-");

} // namespace

QString TToolBarVx::CustomizeFileName()
{
    const QString folder = CustomizeFolder().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        : CustomizeFolder();
    return QDir(folder).filePath(QStringLiteral("ToolBars.ini"));
}

// Applies to every bar and takes effect at the next read or write, since the file name is worked
// out anew each time.
void TToolBarVx::SetCustomizeFolder(const QString& folder)
{
    CustomizeFolder() = folder;
}

bool TToolBarVx::CanInsertAt(int Index)
{
    bool allow = true;
    if (OnCustomizeCanInsert)
        OnCustomizeCanInsert(this, Index, allow);
    return allow;
}

// Without a handler the answer is yes. The index is remembered even when the handler refuses.
bool TToolBarVx::CanDeleteAt(int Index)
{
    bool allow = true;
    if (OnCustomizeCanDelete)
        OnCustomizeCanDelete(this, Index, allow);
    FLastQueryDeleteIndex = Index;
    return allow;
}

// Identifies an entry across runs: an object name comes first, then a button's caption. A button
// without a name therefore loses its saved place when its caption changes, and an unnamed widget
// that is not a button gets an empty id.
QString TToolBarVx::EntryId(QWidget* w) const
{
    auto* b = qobject_cast<TToolButtonVx*>(w);
    if (b && b->IsSeparator() && b->objectName().isEmpty())
        return SeparatorId;
    if (!w->objectName().isEmpty())
        return w->objectName();
    return b ? QStringLiteral("caption:") + b->Caption() : QString();
}

void TToolBarVx::SaveLayout()
{
    QStringList entries;
    // Percent-encoding turns commas and colons inside an id into %2C and %3A, which keeps the
    // comma separator and the ":h" mark unambiguous. A hidden, unnamed button with the caption
    // Open is written as caption%3AOpen:h.
    for (QWidget* w : std::as_const(FButtons))
        entries << QString::fromLatin1(QUrl::toPercentEncoding(EntryId(w)))
                + (EntryVisible(w) ? QString() : QStringLiteral(":h"));
    QDir().mkpath(QFileInfo(CustomizeFileName()).absolutePath());
    IniFile ini(CustomizeFileName());
    ini.writeString(FCustomizeKeyName, FCustomizeValueName, entries.join(QLatin1Char(',')));
}

bool TToolBarVx::RestoreLayout()
{
    IniFile ini(CustomizeFileName());
    // With nothing saved the bar is left untouched.
    if (!ini.valueExists(FCustomizeKeyName, FCustomizeValueName))
        return false;
    const QStringList entries
        = ini.readString(FCustomizeKeyName, FCustomizeValueName).split(QLatin1Char(','), Qt::SkipEmptyParts);
    FRestoring = true;
    // A working copy of the entries not yet matched. Each match leaves it, so two saved "-"
    // entries take two different separators, in bar order.
    QList<QWidget*> rest = FButtons;
    QList<QWidget*> order;
    QList<bool> visible;
    ++FUpdateCount;
    for (const QString& entry : entries) {
        const bool hidden = entry.endsWith(QLatin1String(":h"));
        // The two characters of ":h" are cut before decoding.
        const QString id
            = QUrl::fromPercentEncoding(entry.left(hidden ? entry.size() - 2 : entry.size()).toLatin1());
        QWidget* found = nullptr;
        for (QWidget* w : std::as_const(rest))
            if (EntryId(w) == id) {
                found = w;
                break;
            }
        if (!found && id == SeparatorId) {
            // a saved separator that the bar no longer has becomes a new one
            auto* sep = new TToolButtonVx(this);
            sep->SetStyle(tbsSeparator);
            // The constructor has already entered the separator in the bar. It must not be in rest
            // as well, or it would be placed a second time at the end.
            rest.removeOne(sep);
            found = sep;
        }
        if (!found)
            continue; // a saved entry that no longer exists
        rest.removeOne(found);
        order << found;
        visible << !hidden;
    }
    // entries that the saved layout does not hold were removed by the user: hidden at the end
    for (QWidget* w : std::as_const(rest)) {
        order << w;
        visible << false;
    }
    // The new order holds each matched entry, each new separator and the leftovers, so no entry
    // drops out of the list.
    FButtons = order;
    for (int i = 0; i < order.size(); ++i) {
        if (auto* b = qobject_cast<TToolButtonVx*>(order[i]))
            b->SetButtonVisible(visible[i]);
        else
            order[i]->setVisible(visible[i]);
    }
    // The count must be back down before the bar is laid out, once for the whole restored order.
    --FUpdateCount;
    FRestoring = false;
    RepositionButtons(0);
    return true;
}

void TToolBarVx::BeginCustomize()
{
    FCustomizing = true;
    FSeparators = 0;
    // The handler runs before the layout is saved, so changes it makes belong to the state that
    // ResetCustomize() returns to.
    if (OnCustomizing)
        OnCustomizing(this);
    if (!FRestoring)
        SaveLayout();
}

void TToolBarVx::Customize()
{
    if (!FCustomizable || FCustomizing)
        return;
    BeginCustomize();
    try {
        TfToolBarCustomizeVx dlg(this);
        dlg.ShowModal();
    } catch (...) {
        // FCustomizing must not stay set after an exception, because Customize() would then refuse
        // to open the dialog again.
        EndCustomize();
        throw;
    }
    EndCustomize();
}

void TToolBarVx::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && FCustomizable)
        Customize();
    else
        QWidget::mouseDoubleClickEvent(e);
}

void TToolBarVx::EndCustomize()
{
    FCustomizing = false;
    if (OnCustomized)
        OnCustomized(this);
}

void TToolBarVx::ResetCustomize()
{
    RestoreLayout();
    if (OnCustomizeReset)
        OnCustomizeReset(this);
}

bool TToolBarVx::CustomizeDelete(int Index)
{
    auto* b = Button(Index);
    if (!b || !CanDeleteAt(Index))
        return false;
    if (OnCustomizeDelete)
        OnCustomizeDelete(this, b);
    b->SetButtonVisible(false);
    // The button is hidden and kept, not destroyed. Deleting entry 1 of A B C D gives A C D B, and
    // the dialog can offer B again.
    FButtons.move(Index, int(FButtons.size()) - 1);
    RepositionButtons(0);
    return true;
}

TToolButtonVx* TToolBarVx::CustomizeInsert(int Index)
{
    // An index equal to the count is valid and means the end.
    if (Index < 0 || Index > FButtons.size() || !CanInsertAt(Index))
        return nullptr;
    TToolButtonVx* b = nullptr;
    if (OnCustomizeNewButton)
        OnCustomizeNewButton(this, Index, b);
    if (!b) {
        b = new TToolButtonVx(this);
        b->SetStyle(tbsSeparator);
        // Counts the separators made since BeginCustomize() set the number to zero.
        ++FSeparators;
    } else if (b->ToolBar() != this) {
        b->setParent(this);
        InsertEntry(b);
    }
    b->SetButtonVisible(true);
    // The button is already in the list here, so the last valid place is one less than the count.
    // Appending to three entries gives index 3 of 4; bringing back one of four with index 4 also
    // ends at 3.
    FButtons.move(IndexOf(b), qMin(Index, int(FButtons.size()) - 1));
    RepositionButtons(0);
    if (OnCustomizeAdded)
        OnCustomizeAdded(this, b);
    return b;
}

bool TToolBarVx::CustomizeMove(int From, int To)
{
    // The range is checked first so that handlers see valid indexes only. A move needs leave to
    // remove at From and to insert at To.
    if (From < 0 || From >= FButtons.size() || To < 0 || To >= FButtons.size() || !CanDeleteAt(From)
        || !CanInsertAt(To))
        return false;
    MoveButton(From, To);
    return true;
}
