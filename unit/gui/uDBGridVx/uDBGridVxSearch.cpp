// Text search of the grid: accent-insensitive matching, the incremental search of read-only
// lists and the find dialog.
#include "uDBGridVx.h"
#include "AppUtilsVx.h"
#include "uClassVx.h"
#include "StrUtilsVx.h"
#include "data/TableModel.h"
#include "gui/GuardedCall.h"
#include <QApplication>
#include "gui/DbCheckBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

// Asked about the search text alone, to decide whether accents count in a comparison. An empty
// string gives false.
bool TextHasDiacritics(const QString& S)
{
    const QString& alphabet = AccentedChars();
    for (QChar ch : S)
        if (alphabet.contains(ch))
            return true;
    return false;
}

// Accents count only when the search text itself has one: "pri" finds "Příjem" when case is
// ignored, while "pří" does not find "Prijem". Upper-casing comes first, so with
// ltoCaseInsensitiveEh the accent test sees upper-case letters. An empty search would match any
// field in the two partial modes; findTextRow turns it away beforehand.
bool LocateTextMatchesVx(const QString& fieldText, const QString& searchText, TLocateTextOptionsEh options,
    TLocateTextMatchTypeEh matching)
{
    QString field = fieldText;
    QString search = searchText;
    if (options & ltoCaseInsensitiveEh) {
        const QLocale locale;
        field = locale.toUpper(field);
        search = locale.toUpper(search);
    }
    if (!TextHasDiacritics(search))
        field = RemoveDiacritics(field);
    switch (matching) {
    case ltmWholeEh: return field == search;
    case ltmFromBegingEh: return field.startsWith(search);
    case ltmAnyPartEh:
    default: return field.contains(search);
    }
}

QString TCustomDBGridVx::rowText(int row, const Field* f) const
{
    DataSet* ds = dataSet();
    // A negative index means the row has no stored record. The text then comes from the field
    // itself, and just for the current row; another such row reads as empty.
    const int rec = m_model->recordIndex(row);
    if (rec >= 0)
        return ds->displayText(rec, f);
    return row == ds->currentRow() ? f->displayText() : QString(); // the pending insert
}

// Returns the first row, going from start by step, in which one of the searched fields matches, or
// -1. A start outside the list ends the loop at once, so callers may pass the row after the last
// or -1. The step must not be 0, or a row without a match would be tested forever.
int TCustomDBGridVx::findTextRow(const QString& text, TLocateTextOptionsEh options,
    TLocateTextMatchTypeEh matching, int start, int step) const
{
    DataSet* ds = dataSet();
    if (!ds || !ds->active() || text.isEmpty())
        return -1;
    QList<const Field*> fields;
    // Searching all fields means the visible columns that have a field. Otherwise the selected
    // column alone counts; if it has no field, the list stays empty and the result is -1.
    if (options & ltoAllFieldsEh) {
        for (TColumnEh* c : VisibleColumns())
            if (const Field* f = c->field())
                fields.append(f);
    } else if (TColumnEh* c = Column(SelectedIndex()); c && c->field()) {
        fields.append(c->field());
    }
    for (int row = start; row >= 0 && row < m_model->rowCount(); row += step)
        for (const Field* f : fields)
            if (LocateTextMatchesVx(rowText(row, f), text, options, matching))
                return row;
    return -1;
}

bool TCustomDBGridVx::LocateText(const QString& Text, TLocateTextOptionsEh Options,
    TLocateTextDirectionEh Direction, TLocateTextMatchTypeEh Matching)
{
    const int current = Row();
    int start = 0, step = 1;
    // Down and up leave out the current row, so a repeated search moves on instead of finding the
    // same row: from row 4 they start at 5 and 3. Other directions scan down from row 0. Nothing
    // wraps round here.
    if (Direction == ltdDownEh)
        start = current + 1;
    else if (Direction == ltdUpEh)
        start = current - 1, step = -1;
    const int row = findTextRow(Text, Options, Matching, start, step);
    if (row < 0)
        return false;
    moveToRow(row);
    // Success is judged by where the grid ended up, so a move that did not reach the found row
    // returns false.
    return Row() == row;
}

// True means the key was used up by the search, even if nothing matched; false leaves it to the
// caller.
bool TCustomDBGridVx::incSearchKey(QKeyEvent* e)
{
    // Typing searches only where it is not needed for editing cells, or where dghPreferIncSearch
    // puts the search first.
    const bool listLike = m_readOnly || !(m_options & dgEditing) || (m_optionsEh & dghPreferIncSearch);
    if (!(m_optionsEh & dghIncSearch) || !listLike)
        return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // The new text is tried on a copy and stored only after a match. With "No" found, an "x" that
    // matches nothing beeps and leaves "No", so a following "v" searches for "Nov".
    QString text = m_incSearch;
    if (e->key() == Qt::Key_Backspace && !text.isEmpty())
        text.chop(1);
    else if (!e->text().isEmpty() && e->text().at(0).isPrint())
        text += e->text();
    else
        return false;
    // Backspace took the last character: the search ends and the current row stays.
    if (text.isEmpty()) {
        m_incSearch.clear();
        return true;
    }
    // From the current row down, then from the top (the search wraps round).
    const int start = qMax(0, Row());
    int row = findTextRow(text, ltoCaseInsensitiveEh, ltmFromBegingEh, start, 1);
    // The second pass is needed only if the first one started below the top; with start 0 the
    // whole list has already been scanned.
    if (row < 0 && start > 0)
        row = findTextRow(text, ltoCaseInsensitiveEh, ltmFromBegingEh, 0, 1);
    if (row < 0) {
        QApplication::beep();
        return true;
    }
    moveToRow(row);
    m_incSearch = text; // after the move, which clears a search of its own
    return true;
}

// ---- find dialog ----

namespace {
// Only collects the input. ShowFindDialog fills the widgets before the modal run and reads them
// afterwards, which is why they are public.
class TDBGridFindDialogVx : public TFormVx {
public:
    explicit TDBGridFindDialogVx(QWidget* owner) : TFormVx(owner)
    {
        setWindowTitle(QStringLiteral("Find"));
        auto* lay = new QGridLayout(this);
        Text = new QLineEdit(this);
        Text->setObjectName(QStringLiteral("edText"));
        Where = new QComboBox(this);
        Where->setObjectName(QStringLiteral("cbWhere"));
        Where->addItems({QStringLiteral("Current column"), QStringLiteral("All columns")});
        Matching = new QComboBox(this);
        Matching->setObjectName(QStringLiteral("cbMatching"));
        // The item index is cast to TLocateTextMatchTypeEh and back, so the items must keep the
        // order of that enumeration's values.
        Matching->addItems({QStringLiteral("Any part of field"), QStringLiteral("Whole field"),
            QStringLiteral("Beginning of field")});
        CaseInsensitive = new DbCheckBox(QStringLiteral("Case insensitive"), this);
        CaseInsensitive->setObjectName(QStringLiteral("chkCaseInsensitive"));
        auto* find = new QPushButton(QStringLiteral("Find"), this);
        find->setObjectName(QStringLiteral("btnFind"));
        find->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        cancel->setProperty("Cancel", true); // Esc closes the dialog
        lay->addWidget(new QLabel(QStringLiteral("Text to find:"), this), 0, 0);
        lay->addWidget(Text, 0, 1, 1, 2);
        lay->addWidget(new QLabel(QStringLiteral("Find in:"), this), 1, 0);
        lay->addWidget(Where, 1, 1, 1, 2);
        lay->addWidget(new QLabel(QStringLiteral("Matching:"), this), 2, 0);
        lay->addWidget(Matching, 2, 1, 1, 2);
        lay->addWidget(CaseInsensitive, 3, 1, 1, 2);
        lay->addWidget(find, 4, 1);
        lay->addWidget(cancel, 4, 2);
        GuardedConnect(find, &QPushButton::clicked, this, [this] { Confirm(); });
        GuardedConnect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    }
    QLineEdit* Text;
    QComboBox* Where;
    QComboBox* Matching;
    QCheckBox* CaseInsensitive;
};

// The current row stays where it was: without a word the clerk would take it for the match.
void TellNotFound(const QString& text)
{
    ShowMessageBox(QStringLiteral("Search string '%1' not found.").arg(text), MB_OK | MB_ICONINFORMATION);
}

} // namespace

void TCustomDBGridVx::ShowFindDialog()
{
    DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return;
    TDBGridFindDialogVx dlg(this);
    dlg.setObjectName(QStringLiteral("TDBGridFindDialogVx"));
    dlg.Text->setText(m_lastFindText);
    dlg.Where->setCurrentIndex(m_lastFindAllColumns ? 1 : 0);
    dlg.Matching->setCurrentIndex(int(m_lastFindMatching));
    dlg.CaseInsensitive->setChecked(m_lastFindOptions & ltoCaseInsensitiveEh);
    dlg.ShowModal();
    // A cancelled dialog or an empty text leaves all remembered settings as they were, so FindNext
    // goes on with the previous search.
    if (!dlg.Res() || dlg.Text->text().isEmpty())
        return;
    m_lastFindText = dlg.Text->text();
    m_lastFindAllColumns = dlg.Where->currentIndex() == 1;
    m_lastFindMatching = TLocateTextMatchTypeEh(dlg.Matching->currentIndex());
    // The column choice is remembered apart from these options; ltoAllFieldsEh is added each time
    // a search starts, here and in FindNext.
    m_lastFindOptions = dlg.CaseInsensitive->isChecked() ? ltoCaseInsensitiveEh : 0;
    // The first search runs over the whole list from the top.
    const TLocateTextOptionsEh opts = m_lastFindOptions | (m_lastFindAllColumns ? ltoAllFieldsEh : 0);
    if (!LocateText(m_lastFindText, opts, ltdAllEh, m_lastFindMatching))
        TellNotFound(m_lastFindText);
}

bool TCustomDBGridVx::FindNext()
{
    // With no remembered text the dialog opens instead and does the first search itself.
    if (m_lastFindText.isEmpty()) {
        ShowFindDialog();
        return !m_lastFindText.isEmpty();
    }
    const TLocateTextOptionsEh opts = m_lastFindOptions | (m_lastFindAllColumns ? ltoAllFieldsEh : 0);
    // Continues below the current row with the remembered settings and does not wrap, so after the
    // last match the user gets the not-found message.
    const bool found = LocateText(m_lastFindText, opts, ltdDownEh, m_lastFindMatching);
    if (!found)
        TellNotFound(m_lastFindText);
    return found;
}
