// The lookup combo box: binding to the data set and the list, the key value, the text and
// the search of the list.
#include "uDBEls.h"

#include "core/Exceptions.h"
#include "gui/GuardedCall.h"

#include <QScopedValueRollback>
#include <QToolButton>

namespace {

// Blank parts are dropped and the order is kept: " A ; ;B" gives A and B.
QStringList SplitNames(const QString& names)
{
    QStringList list;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            list.append(n.trimmed());
    return list;
}

// The fields named "A;B" of a data set (the data set's missing-field error for a wrong name).
QList<Field*> ResolveFields(const DataSet* ds, const QString& names)
{
    // The order of the names is kept because compound keys pair fields and values by position.
    QList<Field*> fields;
    for (const QString& n : SplitNames(names))
        fields.append(ds->fieldByName(n));
    return fields;
}

// Null equals only null, and arrays are compared element by element with the same rule, so {1,
// null} equals {1, null}. A single value never equals an array, not even 1 and {1}.
bool SameValue(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.type() == ValueType::Array || b.type() == ValueType::Array) {
        if (a.type() != b.type())
            return false;
        const ValueList& x = a.toList();
        const ValueList& y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!SameValue(x[i], y[i]))
                return false;
        return true;
    }
    return a == b;
}

} // namespace

// ---- special row ----

QString TSpecRowVx::CellText(int index) const
{
    // An index outside the cells gives an empty string, so callers need not check the range.
    return CellsText.split(QLatin1Char(';')).value(index);
}

bool TSpecRowVx::HoldsKey(const Value& key) const
{
    // A hidden row holds no key, so callers can ask without testing Visible first. A visible row
    // whose RowValue is null holds the null key.
    return Visible && SameValue(RowValue, key);
}

// ---- links ----

class TCustomDBEls::DataLinkEls : public DataLink {
public:
    explicit DataLinkEls(TCustomDBEls* c) : m_c(c) { }

protected:
    void activeChanged() override { m_c->RefreshDataFields(); }
    void layoutChanged() override { m_c->RefreshDataFields(); }
    void dataSetChanged() override { m_c->LoadFromData(); }
    void recordChanged(Field* field) override
    {
        // A null field stands for the whole record. A change of a field that is not part of the
        // key leaves the control as it is.
        if (!field || m_c->FMasterFields.contains(field))
            m_c->LoadFromData();
    }
    void editingChanged() override { m_c->ApplyEditReadOnly(); }
    void updateData() override
    {
        // An untouched control writes nothing, so posting a record does not rewrite its fields.
        if (m_c->FModified)
            m_c->UpdateData();
    }

private:
    TCustomDBEls* m_c;
};

// Passes changes in the list's structure on to RefreshListFields and is the way LocateKey searches
// the current list.
class TCustomDBEls::ListLinkEls : public DataLink {
public:
    explicit ListLinkEls(TCustomDBEls* c) : m_c(c) { }
    // Searches the list: through the tree list of a list that keeps one while it is active.
    bool Locate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options)
    {
        // Both conditions are the caller's duty; LocateKey tests for a data set before it comes
        // here.
        KV_ASSERT(dataSource() != nullptr, QStringLiteral("uDBEls: the list link has no data source"));
        DataSet* ds = dataSet();
        KV_ASSERT(ds != nullptr, QStringLiteral("uDBEls: the list source has no data set"));
        if (auto* tree = dynamic_cast<ILookupTreeListVx*>(ds); tree && tree->LookupTreeListActive())
            return tree->LookupTreeListLocate(KeyFields, KeyValues, Options);
        return ds->locate(KeyFields, KeyValues, Options);
    }

protected:
    void activeChanged() override { m_c->RefreshListFields(); }
    void layoutChanged() override { m_c->RefreshListFields(); }
    void dataSetChanged() override { } // the list's own moves change nothing here

private:
    TCustomDBEls* m_c;
};

// ---- creation ----

TCustomDBEls::TCustomDBEls(QWidget* AOwner)
    : QLineEdit(AOwner),
      FDataLink(std::make_unique<DataLinkEls>(this)),
      FListLink(std::make_unique<ListLinkEls>(this))
{
    // The lookup source exists from the start without a data set. CurrentListSource answers it
    // only in lookup mode, after SwitchLookupMode has filled it.
    FLookupSource = std::make_unique<DataSource>(static_cast<DataSet*>(nullptr));
    FKeyValue = Value::null();
    FDropDownBox.Rows = 7;
    FKeyTextIndependent = true;
    FWidthComboBox = 80;
    FButton = new QToolButton(this);
    FButton->setObjectName(QStringLiteral("EditButton"));
    FButton->setArrowType(Qt::DownArrow);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setCursor(Qt::ArrowCursor);
    GuardedConnect(FButton, &QToolButton::pressed, this, [this] {
        bool handled = false;
        if (FOnButtonDown)
            FOnButtonDown(*this, handled);
        // The answer is kept for the click that follows the press: a press that was handled keeps
        // that click from calling FOnButtonClick or opening the list.
        FButtonHandled = handled;
    });
    GuardedConnect(FButton, &QToolButton::clicked, this, [this] {
        bool handled = FButtonHandled;
        if (!handled && FOnButtonClick)
            FOnButtonClick(*this, handled);
        if (handled)
            return;
        if (FListVisible)
            CloseUp(false);
        else
            DropDown();
    });
    UpdateEditButton();
    // The up-down halves step through the list while the data can be changed.
    const auto makeStep = [this](Qt::ArrowType arrow, const char* name, bool prior) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
        // Holding the button down repeats the clicked signal, so the list keeps stepping.
        b->setAutoRepeat(true);
        b->hide();
        GuardedConnect(b, &QToolButton::clicked, this, [this, prior] {
            Guarded([this, prior] { SelectNextValue(prior); }, this); // only while the data can go into edit
        });
        return b;
    };
    FUpButton = makeStep(Qt::UpArrow, "UpButton", true);
    FDownButton = makeStep(Qt::DownArrow, "DownButton", false);
    FEditInfo = new TEditEls(this);
    FDataList = new TPopupDataGridVx(this);
    GuardedConnect(this, &QLineEdit::textChanged, this, [this] {
        // During a search the change is only noted. LocateListText calls OnChange once at its end,
        // when key and text agree again.
        if (FSearching) {
            FTextBeenChanged = true;
            return;
        }
        // Text set by SetInternalText shows a value that is already known, so it must not count as
        // an edit.
        if (FInternalTextSetting)
            return;
        FModified = true; // edited text is written back like a chosen key
        if (OnChange)
            OnChange(*this);
    });
    ApplyEditReadOnly();
    UpdateInfoLayout();
}

TCustomDBEls::~TCustomDBEls()
{
    // The links point back to this control, so they are detached while its members still exist.
    FListLink->setDataSource(nullptr);
    FDataLink->setDataSource(nullptr);
    delete FDataList;
    FDataList = nullptr;
}

// ---- binding ----

DataSource* TCustomDBEls::GetDataSource() const
{
    return FDataLink->dataSource();
}

void TCustomDBEls::SetDataSource(DataSource* source)
{
    FDataLink->setDataSource(source);
    RefreshDataFields();
}

void TCustomDBEls::SetDataField(const QString& name)
{
    if (name == FDataFieldName)
        return;
    FDataFieldName = name;
    RefreshDataFields();
}

DataSource* TCustomDBEls::ListSource() const
{
    // In lookup mode the list comes from the lookup field, so there is no source of the control's
    // own to report.
    return FLookupMode ? nullptr : FListSource.data();
}

DataSet* TCustomDBEls::ListDataSet() const
{
    return FListLink->dataSet();
}

void TCustomDBEls::CheckNotLookupMode() const
{
    if (FLookupMode)
        throw EDatabaseError(QStringLiteral("Property already defined by lookup field"));
}

void TCustomDBEls::SetListSource(DataSource* source)
{
    CheckNotLookupMode();
    if (FListSource == source)
        return;
    // Without this, the later destruction of the old source would clear the new FListSource.
    if (FListSource)
        disconnect(FListSource, &QObject::destroyed, this, nullptr);
    FListSource = source;
    // A list source that goes away leaves the control without a list.
    if (source)
        GuardedConnect(source, &QObject::destroyed, this, [this] {
            // The pointer is cleared first, or RepointListLink would attach the link to the source
            // that is going away.
            FListSource = nullptr;
            RepointListLink();
        });
    RepointListLink();
    UpdateKeyTextMode();
}

DataSource* TCustomDBEls::CurrentListSource() const
{
    // The drop-down's own source counts only while the control has focus, so the answer changes
    // with focus and the list link has to be repointed then.
    if (hasFocus() && FDropDownBox.ListSource)
        return FDropDownBox.ListSource;
    return FLookupMode ? FLookupSource.get() : FListSource.data();
}

bool TCustomDBEls::ListSourceIsDropDownSource() const
{
    DataSource* current = CurrentListSource();
    return current && current == FDropDownBox.ListSource;
}

void TCustomDBEls::RepointListLink()
{
    // This method runs many times for the same source; the unique connection keeps the slot from
    // being called more than once. That works for a member function but not for a lambda.
    if (DataSource* own = FDropDownBox.ListSource; own && CurrentListSource() == own)
        connect(own, &QObject::destroyed, this, &TCustomDBEls::DropDownListSourceGone, Qt::UniqueConnection);
    // The source may be the same while the field names have changed, so the fields are renewed in
    // either case.
    if (FListLink->dataSource() == CurrentListSource()) {
        RefreshListFields();
        return;
    }
    FListLink->setDataSource(CurrentListSource());
    RefreshListFields();
}

void TCustomDBEls::DropDownListSourceGone()
{
    // Cleared first so that CurrentListSource falls back to the base list. The drop-down must be
    // closed before the link is repointed, because RefreshListFields does nothing while the list
    // is visible.
    FDropDownBox.ListSource = nullptr;
    if (FListVisible)
        CloseUp(false);
    RepointListLink();
    LoadFromData();
    selectAll();
}

void TCustomDBEls::SetKeyField(const QString& names)
{
    // In lookup mode the key names belong to the lookup field, so setting them here raises an
    // error.
    CheckNotLookupMode();
    if (names == FKeyFieldName)
        return;
    FKeyFieldName = names;
    RefreshListFields();
}

void TCustomDBEls::SetListField(const QString& names)
{
    // This is allowed in lookup mode too; RefreshListFields then puts the lookup result field in
    // front unless it is already named.
    FListFieldName = names;
    RefreshListFields();
}

void TCustomDBEls::SetListFieldIndex(int index)
{
    FListFieldIndex = index;
    RefreshListFields();
}

void TCustomDBEls::SetKeyFieldEditInfo(const QString& name)
{
    FKeyFieldEditInfo = name;
    RefreshEditInfo();
}

void TCustomDBEls::SetDbReadOnly(bool v)
{
    FReadOnly = v;
    ApplyEditReadOnly();
}

Field* TCustomDBEls::GetField() const
{
    // An unbound control gives null.
    return FDataFields.value(0);
}

void TCustomDBEls::SetStyle(TDBLookupComboboxEhStyle style)
{
    FStyle = style;
    ApplyEditReadOnly();
}

void TCustomDBEls::ClearDataProps()
{
    FKeyTextIndependent = true;
    {
        // While the properties are half cleared, the refreshes below would work out the text mode
        // anew. The lock keeps it at true, so they do not reload the text, and the mode is
        // computed once after this block.
        QScopedValueRollback lock(FLockUpdateKeyTextIndependent, true);
        FDataLink->setDataSource(nullptr);
        FDataFieldName.clear();
        FKeyFieldName.clear();
        FListFieldName.clear();
        RefreshDataFields(); // leaves the lookup mode
        FListSource = nullptr;
        FListLink->setDataSource(nullptr);
        RefreshListFields();
    }
    UpdateKeyTextMode();
}

void TCustomDBEls::UpdateKeyTextMode()
{
    if (FLockUpdateKeyTextIndependent)
        return;
    // The text is free of any key only while no source and no field name is set; a single one of
    // them ends that.
    FKeyTextIndependent = !GetDataSource() && FDataFieldName.isEmpty() && !ListSource()
        && FListFieldName.isEmpty() && KeyField().isEmpty();
}

void TCustomDBEls::ApplyEditReadOnly()
{
    // Typing into the line edit needs the free-text style and no read-only mark. A bound control
    // also needs a record in edit or a source that enters edit by itself.
    const bool writable = FStyle == csDropDownEh && !FReadOnly
        && (!GetDataSource() || FDataLink->editing() || (GetDataSource() && GetDataSource()->autoEdit()));
    setReadOnly(!writable);
    // The text of a list-style control is no place for an I-beam.
    setCursor(FStyle == csDropDownListEh ? Qt::ArrowCursor : Qt::IBeamCursor);
    // A bound control shows its text left-aligned.
    if (GetDataSource())
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Both refresh methods call this, since a change on either side can close the circle. A list that
// is not active is not checked.
static void CheckNoCircularLink(const DataLink& list, const DataLink& data)
{
    // The list may not be the bound data set, nor a master of it however far up.
    if (list.active() && list.dataSet()->isLinkedTo(data.dataSource()))
        throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
}

void TCustomDBEls::RefreshDataFields()
{
    if (FDataFieldsUpdating)
        return;
    // Switching the mode and loading can raise notices that lead back here; the flag ends such
    // nested calls at once.
    QScopedValueRollback guard(FDataFieldsUpdating, true);
    FDataFields.clear();
    FMasterFields.clear();
    FMasterFieldNames.clear();
    if (FDataLink->active() && !FDataFieldName.isEmpty()) {
        CheckNoCircularLink(*FListLink, *FDataLink);
        FDataFields = ResolveFields(FDataLink->dataSet(), FDataFieldName);
        // A lookup field is not written itself. For a field CustomerName looked up through
        // CustomerId, FDataFields holds CustomerName and FMasterFields holds CustomerId, which
        // takes the value.
        if (FDataFields.size() == 1 && FDataFields[0]->isLookup())
            FMasterFields = ResolveFields(FDataLink->dataSet(), FDataFields[0]->keyFields());
        else
            FMasterFields = FDataFields;
        QStringList names;
        for (Field* f : FMasterFields)
            names.append(f->fieldName());
        FMasterFieldNames = names.join(QLatin1Char(';'));
        // The length of typed text follows the field's size; a string field with size 0 gets 20.
        if (Field* f = FDataLink->dataSet()->findField(FDataFieldName); f && IsStringFieldType(f->dataType()))
            setMaxLength(f->size() > 0 ? f->size() : 20);
    }
    // This must follow the resolving above, because SwitchLookupMode reads FDataFields[0]. Without
    // a bound field it leaves the lookup mode.
    SwitchLookupMode(FDataFields.size() == 1 && FDataFields[0]->isLookup());
    UpdateKeyTextMode();
    ApplyEditReadOnly();
    if (!FKeyTextIndependent)
        LoadFromData();
}

void TCustomDBEls::SwitchLookupMode(bool on)
{
    if (on == FLookupMode)
        return;
    if (on) {
        Field* lookup = FDataFields[0];
        FLookupSource->setDataSet(lookup->lookupDataSet());
        // Data set and key names are taken over from the field, and the control's own list source
        // is given up.
        FKeyFieldName = lookup->lookupKeyFields();
        FLookupMode = true;
        FListSource = nullptr;
    } else {
        FLookupMode = false;
        FKeyFieldName.clear();
        FLookupSource->setDataSet(nullptr);
        // Outside lookup mode the bound fields take the key themselves.
        FMasterFields = FDataFields;
    }
    FListLink->setDataSource(CurrentListSource());
    RefreshListFields();
}

void TCustomDBEls::SetOnButtonClick(TButtonEvent Value)
{
    FOnButtonClick = std::move(Value);
    UpdateEditButton();
}

void TCustomDBEls::SetOnButtonDown(TButtonEvent Value)
{
    FOnButtonDown = std::move(Value);
    UpdateEditButton();
}

void TCustomDBEls::UpdateEditButton()
{
    // Without a list and without a handler the button would have nothing to do.
    FButton->setEnabled(FListActive || FOnButtonClick || FOnButtonDown);
}

void TCustomDBEls::RefreshListFields()
{
    // The fields stay fixed while the drop-down shows them, so a change made meanwhile needs
    // another refresh after closing.
    if (FListVisible)
        return;
    // Everything is emptied before the names are resolved, so an error for a wrong name leaves the
    // list inactive instead of showing old fields.
    FListActive = false;
    FListField = nullptr;
    FListFields.clear();
    FKeyFields.clear();
    if (FListLink->active() && !FKeyFieldName.isEmpty()) {
        CheckNoCircularLink(*FListLink, *FDataLink);
        DataSet* ds = FListLink->dataSet();
        FKeyFields = ResolveFields(ds, FKeyFieldName);
        FListFields = ResolveFields(ds, FListFieldName);
        if (FLookupMode) {
            // The lookup field's result field leads the list and is the text shown.
            Field* result = ds->fieldByName(FDataFields[0]->lookupResultField());
            if (!FListFields.contains(result))
                FListFields.prepend(result);
            FListField = result;
        } else {
            // Without named list fields the key itself is shown.
            if (FListFields.isEmpty())
                FListFields = FKeyFields;
            // With "Code;Name", index 1 picks Name, while index 5 or -1 falls back to Code.
            FListField = FListFieldIndex >= 0 && FListFieldIndex < FListFields.size()
                ? FListFields[FListFieldIndex]
                : FListFields.value(0);
        }
        FListActive = FListField != nullptr;
    }
    UpdateEditButton();
    UpdateKeyTextMode();
    ApplyEditReadOnly();
    // The text set below is only a display of the key, so a pending edit must come out with its
    // mark unchanged.
    const bool wasModified = FModified;
    if (!FKeyTextIndependent) {
        DataSource* base = FLookupMode ? FLookupSource.get() : FListSource.data();
        // The order decides which text wins: the base list for a focused control with its own
        // drop-down source, then the special row, then the list's record, and last the bound
        // field's own text.
        if (!FListActive) {
            SetInternalText(QString());
        } else if (hasFocus() && ListSourceIsDropDownSource() && LocateKeyInSource(base)) {
            // The drop-down's own list may lack the key's record: the text comes from the list.
            const Field* f = base->dataSet()->findField(FListField->fieldName());
            SetInternalText(f ? f->displayText() : QString());
        } else if (SpecRowTakesKey()) {
            SetInternalText(FDropDownBox.SpecRow.CellText(FListFieldIndex));
        } else if (LocateKey()) {
            SetInternalText(FListField->displayText());
            RefreshTextEditInfo();
        } else {
            const Field* bound
                = FDataLink->dataSet() ? FDataLink->dataSet()->findField(FDataFieldName) : nullptr;
            SetInternalText(bound ? bound->asString() : QString());
            FEditInfo->setText(EmptyInfoText());
        }
    }
    FModified = wasModified;
    update();
}

bool TCustomDBEls::EditData()
{
    if (FDataLink->editing())
        return true;
    // Entering edit tells the links that the record changed; the control's pending value must
    // not be reloaded over by that.
    QScopedValueRollback guard(FEnteringEdit, true);
    return FDataLink->edit();
}

void TCustomDBEls::LoadFromData()
{
    if (FEnteringEdit)
        return;
    if (DataIndependent() && FDataIndependentValueAsText) {
        // Typed text that was in no record comes back as text and is searched for again.
        const QString typed = FDataIndependentValue.isNull() ? QString() : FDataIndependentValue.toString();
        SetInternalText(typed);
        LocateListText(typed, false);
        FModified = false;
        return;
    }
    if (FDataLink->active() && !FMasterFields.isEmpty() && !FMasterFieldNames.isEmpty()) {
        // One field gives a plain value, several give an array in field order.
        // KeyValueFitsKeyFields expects the same shapes.
        if (FMasterFields.size() == 1) {
            AssignKeyValue(FMasterFields[0]->value());
        } else {
            ValueList values;
            for (Field* f : FMasterFields)
                values.append(f->value());
            AssignKeyValue(Value(values));
        }
    } else {
        AssignKeyValue(DataIndependent() ? FDataIndependentValue : Value::null());
    }
    if (FListActive) {
        // The special row is asked first, since it can take a key that the list does not have.
        // After a successful LocateKey the list stands on the key's record, so FListField gives
        // its text.
        if (SpecRowTakesKey()) {
            SetInternalText(FDropDownBox.SpecRow.CellText(FListFieldIndex));
        } else if (!LocateKey()) {
            const Field* bound
                = FDataLink->dataSet() ? FDataLink->dataSet()->findField(FDataFieldName) : nullptr;
            SetInternalText(bound ? bound->asString() : QString());
        } else {
            SetInternalText(FListField->displayText());
        }
    }
    // This comes last because KeyValueChanged marks the control as modified even for a value that
    // was only loaded.
    FModified = false;
}

bool TCustomDBEls::SpecRowTakesKey()
{
    const TSpecRowVx& spec = FDropDownBox.SpecRow;
    // The search runs only when the row does not hold the key itself, and a success moves the
    // list. With ShowIfNotInKeyList a null key goes to the row as well, because LocateKey answers
    // false for null.
    return spec.Visible && (spec.HoldsKey(FKeyValue) || (spec.ShowIfNotInKeyList && !LocateKey()));
}

void TCustomDBEls::SetSpecRow(const TSpecRowVx& specRow)
{
    FDropDownBox.SpecRow = specRow;
    SpecRowChanged();
}

void TCustomDBEls::SpecRowChanged()
{
    // The text is reloaded first with the new row. The grid then gets a pointer to the stored row,
    // but only while the drop-down is open and the row is visible.
    LoadFromData();
    RefreshListFields();
    FDataList->SetSpecRow(FListVisible && FDropDownBox.SpecRow.Visible ? &FDropDownBox.SpecRow : nullptr);
}

bool TCustomDBEls::DataIndependent() const
{
    // Either part missing is enough: a source without a field name still leaves the value with the
    // control.
    return !GetDataSource() || FDataFieldName.isEmpty();
}

Value TCustomDBEls::GetValue() const
{
    // A bound control answers from its fields, so typed text that has not been written yet is not
    // included.
    if (DataIndependent())
        return FDataIndependentValue;
    if (FMasterFields.isEmpty())
        return Value::null();
    if (FMasterFields.size() == 1)
        return FMasterFields[0]->value();
    ValueList values;
    for (const Field* f : FMasterFields)
        values.append(f->value());
    return Value(values);
}

void TCustomDBEls::SetInternalText(const QString& text)
{
    // The same text again keeps the caret and the selection.
    if (text == this->text())
        return;
    // The flag makes the textChanged handler skip this change, so there is no modified mark and no
    // OnChange.
    QScopedValueRollback guard(FInternalTextSetting, true);
    setText(text);
}

// ---- key value ----

void TCustomDBEls::AssignKeyValue(const Value& V)
{
    // An unchanged key raises no event and leaves the modified mark alone. Null still resets the
    // info text, which may show an earlier record.
    if (SameValue(V, FKeyValue)) {
        if (V.isNull())
            FEditInfo->setText(EmptyInfoText());
        return;
    }
    FKeyValue = V.isNull() ? Value::null() : V;
    // This must come before RefreshEditInfo, which may drop a key that is not in the list.
    // OnKeyValueChanged thus still sees the key as it was assigned.
    KeyValueChanged();
    RefreshEditInfo();
}

void TCustomDBEls::KeyValueChanged()
{
    FModified = true;
    // LocateKey puts the list on the record whose text is read next. A key held by the special row
    // does not take a record's text.
    if (!FKeyTextIndependent && FListActive && LocateKey() && !FDropDownBox.SpecRow.HoldsKey(FKeyValue))
        SetInternalText(FListField->displayText());
    if (FListVisible && FListLink->dataSet()) {
        if (SpecRowTakesKey())
            FDataList->SelectSpecRow();
        else
            FDataList->SetCurrentRecord(LocateKey() ? FListLink->dataSet()->currentIndex() : -1, true);
    }
    if (FStyle == csDropDownListEh)
        selectAll();
    if (OnKeyValueChanged)
        OnKeyValueChanged(*this);
}

void TCustomDBEls::RefreshEditInfo()
{
    DataSet* ds = FListLink->dataSet();
    if (!FEditInfo || !ds || !ds->active())
        return;
    // A success leaves the list on the key's record, which RefreshTextEditInfo then reads.
    if (LocateKey()) {
        RefreshTextEditInfo();
    } else {
        FEditInfo->setText(EmptyInfoText());
        // A key that is not in the list is dropped, without an event; the special row's own
        // value is a key of its own and stays.
        if (!FDropDownBox.SpecRow.HoldsKey(FKeyValue))
            FKeyValue = Value::null();
    }
}

void TCustomDBEls::RefreshTextEditInfo()
{
    // The text comes from the list's current record, so callers locate the key first.
    DataSet* ds = FListLink->dataSet();
    if (!ds || !ds->active())
        return;
    // Without a named field the info edit stays empty.
    FEditInfo->setText(
        FKeyFieldEditInfo.isEmpty() ? QString() : ds->fieldByName(FKeyFieldEditInfo)->displayText());
}

QString TCustomDBEls::EmptyInfoText() const
{
    // A special row without a second cell (the input dialog's "Vše") keeps the plain mark: its
    // rows are defined by the program itself, so a missing cell is no reason to stop the user.
    const TSpecRowVx& spec = FDropDownBox.SpecRow;
    // The cells "All;none" give "none", while "All" alone gives the mark.
    return spec.Visible && spec.CellsText.count(QLatin1Char(';')) >= 1 ? spec.CellText(1)
                                                                       : QStringLiteral("--");
}

bool TCustomDBEls::KeyValueFitsKeyFields(int FieldCount, const Value& V)
{
    // One key field takes a plain value and n fields take an array of exactly n: with two fields,
    // {5, "A"} fits but 5 does not. With no key fields nothing fits.
    const bool isArray = V.type() == ValueType::Array;
    if (FieldCount == 1)
        return !isArray;
    return FieldCount > 1 && isArray && V.toList().size() == FieldCount;
}

// Finding the key also moves the list to its record, and callers rely on that when they read texts
// or step on from there. A null or ill-fitting key answers false without moving anything.
bool TCustomDBEls::LocateKey()
{
    DataSet* ds = FListLink->dataSet();
    if (FKeyValue.isNull() || !ds || !ds->active()
        || !KeyValueFitsKeyFields(int(FKeyFields.size()), FKeyValue))
        return false;
    return FListLink->Locate(FKeyFieldName, FKeyValue, loCaseInsensitive);
}

// The same search in a given source, past the list link, so the base list can be asked while the
// link serves the drop-down's own list.
bool TCustomDBEls::LocateKeyInSource(DataSource* source)
{
    DataSet* ds = source ? source->dataSet() : nullptr;
    if (!ds || FKeyValue.isNull() || !ds->active()
        || !KeyValueFitsKeyFields(int(FKeyFields.size()), FKeyValue))
        return false;
    if (auto* tree = dynamic_cast<ILookupTreeListVx*>(ds); tree && tree->LookupTreeListActive())
        return tree->LookupTreeListLocate(FKeyFieldName, FKeyValue, 0);
    return ds->locate(FKeyFieldName, FKeyValue, loCaseInsensitive);
}

// Reads the key of the record on which the list stands, so the caller must position it first. The
// result has the shape that KeyValueFitsKeyFields accepts.
Value TCustomDBEls::ListKeyValue() const
{
    if (FKeyFields.size() == 1)
        return FKeyFields[0]->value();
    ValueList values;
    for (Field* f : FKeyFields)
        values.append(f->value());
    return Value(values);
}

bool TCustomDBEls::AnyMasterRequired() const
{
    for (const Field* f : FMasterFields)
        if (f->required())
            return true;
    return false;
}

// With Edit true this is more than a question: it puts the bound data set into edit and answers
// false if that fails. An unbound control needs only a writable state and a usable list or free
// text.
bool TCustomDBEls::CanModifyValue(bool Edit)
{
    if (!(FKeyTextIndependent || FListActive) || FReadOnly)
        return false;
    if (!GetDataSource())
        return true;
    if (FMasterFields.isEmpty())
        return false;
    for (const Field* f : FMasterFields)
        if (!f->canModify())
            return false;
    if (Edit)
        return EditData();
    return true;
}

void TCustomDBEls::SetKeyValue(const Value& value)
{
    if (FMasterFields.isEmpty()) {
        AssignKeyValue(value);
        // A value set from within OnUpdateData must not start UpdateData again, or the handler
        // would be called without end.
        if (!FInUpdateDataHandler)
            UpdateData();
    } else if (EditData()) {
        if (FMasterFields.size() == 1) {
            FMasterFields[0]->setValue(value);
        } else {
            // Missing parts become null: the value 5 for the fields "A;B" sets A to 5 and B to
            // null.
            const ValueList values = value.type() == ValueType::Array ? value.toList() : ValueList{value};
            for (qsizetype i = 0; i < FMasterFields.size(); ++i)
                FMasterFields[i]->setValue(values.value(i, Value::null()));
        }
    }
    // A key without a record has no text to show, unless the special row holds it or stands in for
    // keys outside the list.
    if (FListActive && !LocateKey() && !FDropDownBox.SpecRow.HoldsKey(FKeyValue)
        && !(FDropDownBox.SpecRow.Visible && FDropDownBox.SpecRow.ShowIfNotInKeyList))
        SetInternalText(QString());
}

Value TCustomDBEls::ControlValue() const
{
    Value result;
    const Field* bound = FDataFields.value(0);
    if (FStyle == csDropDownEh) {
        // An empty text becomes null for a numeric field, which cannot hold an empty string. A
        // bound text field gets the empty string itself.
        if (text().isEmpty() && (FKeyTextIndependent || (bound && bound->isNumeric())))
            result = Value::null();
        else if (!bound && !FKeyTextIndependent)
            result = Value::null();
        else
            result = Value(text());
    } else {
        result = FKeyValue;
    }
    // The special row's value stands for its text, and for nothing in a numeric field.
    const TSpecRowVx& spec = FDropDownBox.SpecRow;
    // The result is compared with the whole CellsText, so a row with the single cell "All" is
    // recognised by the text "All".
    if (spec.Visible
        && ((!result.isNull() && result.toString() == spec.CellsText)
            || (bound && bound->isNumeric() && result.isEmptyOrNull())))
        result = spec.RowValue;
    return result;
}

void TCustomDBEls::UpdateData()
{
    DataSet* list = FListLink->dataSet();
    // The shown texts are compared by row number, in any letter case, to find out whether the
    // handler has to be asked.
    if (FListActive && OnNotInList && list) {
        bool inList = false;
        for (int i = 0; i < list->recordCount() && !inList; ++i)
            inList = list->displayText(i, FListField).compare(text(), Qt::CaseInsensitive) == 0;
        if (!inList) {
            bool recheck = false;
            OnNotInList(*this, text(), recheck);
            // The second search serves a handler that has just added the text to the list. It
            // moves the list to the new record, whose key is then taken.
            if (recheck && LocateListText(text(), false))
                AssignKeyValue(ListKeyValue());
        }
    }
    // Cleared before anything is written, so that an updateData notice raised by the writing does
    // not start the update again.
    FModified = false;
    if (OnUpdateData) {
        // The handler may write the value itself; the bound data set is in edit for it.
        if (!FMasterFields.isEmpty())
            EditData();
        bool handled = false;
        {
            // While the flag is set, SetKeyValue stores the value without calling this method
            // again.
            QScopedValueRollback guard(FInUpdateDataHandler, true);
            OnUpdateData(*this, handled);
        }
        if (handled)
            return;
    }
    if (DataIndependent()) {
        // Unbound: the control keeps the value; free text that is in no record stays text.
        FDataIndependentValueAsText = FListActive && !LocateKey() && !text().isEmpty()
            && FStyle == csDropDownEh && !FDropDownBox.SpecRow.Visible;
        // Free text that found its record keeps that record's key (the value of a free-text
        // control without a bound field would be nothing).
        if (FDataIndependentValueAsText)
            FDataIndependentValue = Value(text());
        else if (FStyle == csDropDownEh && FListActive && !FKeyValue.isNull())
            FDataIndependentValue = FKeyValue;
        else
            FDataIndependentValue = ControlValue();
        return;
    }
    FDataIndependentValueAsText = false;
    // If the data set refuses to go into edit, nothing is written.
    if (FMasterFields.isEmpty() || !EditData())
        return;
    const Value v = ControlValue();
    if (FMasterFields.size() == 1) {
        // An equal value is not set again, so the field sees no needless change.
        if (!SameValue(FMasterFields[0]->value(), v))
            FMasterFields[0]->setValue(v);
        return;
    }
    // A value that is not an array leaves the list empty, so a null key sets all master fields to
    // null.
    const ValueList values = v.type() == ValueType::Array ? v.toList() : ValueList{};
    for (qsizetype i = 0; i < FMasterFields.size(); ++i)
        FMasterFields[i]->setValue(values.value(i, Value::null()));
}

void TCustomDBEls::SetText(const QString& text)
{
    if (FKeyTextIndependent) {
        setText(text);
        return;
    }
    // In the free-text style the text stays even if no record matches. In the list style only the
    // search can change it, so an unknown text is ignored.
    if (FStyle == csDropDownEh)
        setText(text);
    LocateListText(text, false);
}

// ---- search ----

bool TCustomDBEls::LocateListText(const QString& Str, bool PartialKey)
{
    // The data set goes into edit before the search, so a refusal leaves list, key and text as
    // they were.
    if (!FListActive || !CanModifyValue(true))
        return false;
    DataSet* ds = FListLink->dataSet();
    try {
        int found = -1;
        // The scan goes by row number and the first match wins; the current record is changed only
        // after a hit.
        for (int i = 0; i < ds->recordCount() && found < 0; ++i) {
            const QString t = ds->displayText(i, FListField);
            if (PartialKey ? t.startsWith(Str, Qt::CaseInsensitive)
                           : t.compare(Str, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            // Free text may stand without a record but then has no key. The list style keeps its
            // last key.
            if (FStyle == csDropDownEh)
                AssignKeyValue(Value::null());
            return false;
        }
        // Record numbers start at 1 and rows at 0, so row 0 becomes record 1. The move must come
        // before ListKeyValue, which reads the current record.
        ds->setRecNo(found + 1);
        FTextBeenChanged = false;
        {
            // Key, text and selection change in several steps; the flag holds OnChange back until
            // all of them are done.
            QScopedValueRollback searching(FSearching, true);
            AssignKeyValue(ListKeyValue());
            setText(FListField->displayText());
            SelectCompletion(Str);
        }
        if (FTextBeenChanged && OnChange)
            OnChange(*this);
        return true;
    } catch (const Exception&) {
        if (FStyle == csDropDownListEh) {
            SetInternalText(text());
            setCursorPosition(int(text().size()));
        } else {
            AssignKeyValue(Value::null());
        }
        return false;
    }
}

void TCustomDBEls::SelectCompletion(const QString& typed)
{
    // The caret ends after the typed part; the completed tail is selected.
    const int len = int(text().size());
    const int typedLen = qMin(int(typed.size()), len);
    // A negative length puts the caret at the left end. "Pr" typed for "Prague" gives
    // setSelection(6, -4): "ague" is selected and the caret stands after "Pr".
    setSelection(len, typedLen - len);
}

void TCustomDBEls::ProcessTypedText(const QString& Str)
{
    // Only a stored field is searched: calculated and lookup values exist row by row only.
    if (!FListField || FListField->fieldKind() != fkData || !CanModifyValue(true))
        return;
    const int len = int(text().size());
    // Backspace removes no text but extends the selected tail by one character: with "ague"
    // selected in "Prague" it selects "rague", leaving "P" as the typed part. If everything is
    // selected, it starts again with the last character.
    if (Str == QStringLiteral("\b")) {
        const int selLen = int(selectedText().size());
        if (selLen == len)
            setSelection(len, -1);
        else
            setSelection(len, -(selLen + 1));
        return;
    }
    // The part before the selection is what the user has typed so far: "Pr" before a selected
    // "ague" plus the key "a" searches for "Pra". Text after that point is not searched.
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    LocateListText(text().left(selStart) + Str, true);
}

void TCustomDBEls::SelectNextValue(bool IsPrior)
{
    if (!CanModifyValue(true) || !FListLink->active() || !FListActive)
        return;
    FDataIndependentValueAsText = false; // a chosen record replaces typed text
    DataSet* ds = FListLink->dataSet();
    // The step starts from the record of the current key, wherever the list stood before. A key
    // that is null or not found starts at the first record.
    if (LocateKey())
        ds->moveBy(IsPrior ? -1 : 1);
    else
        ds->first();
    // Tested after the move, because an empty list has no record whose key could be read.
    if (ds->isEmpty())
        return;
    AssignKeyValue(ListKeyValue());
    if (hasFocus())
        selectAll();
}

int TCustomDBEls::MeasureListWidth() const
{
    const QFontMetrics fm(font());
    const int zero = fm.horizontalAdvance(QLatin1Char('0'));
    int width = 0;
    for (const Field* f : FListFields)
        width += f->displayWidth() * zero + 4;
    return width;
}
