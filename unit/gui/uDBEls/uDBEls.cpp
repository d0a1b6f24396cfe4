// The lookup combo box: binding to the data set and the list, the key value, the text and
// the search of the list.
#include "uDBEls.h"

#include "core/Exceptions.h"

#include <QScopedValueRollback>
#include <QToolButton>

namespace {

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
    QList<Field*> fields;
    for (const QString& n : SplitNames(names))
        fields.append(ds->fieldByName(n));
    return fields;
}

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
    return CellsText.split(QLatin1Char(';')).value(index);
}

bool TSpecRowVx::HoldsKey(const Value& key) const
{
    return Visible && SameValue(RowValue, key);
}

// ---- links ----

class TCustomDBEls::DataLinkEls : public DataLink
{
public:
    explicit DataLinkEls(TCustomDBEls* c) : m_c(c) {}

protected:
    void activeChanged() override { m_c->RefreshDataFields(); }
    void layoutChanged() override { m_c->RefreshDataFields(); }
    void dataSetChanged() override { m_c->LoadFromData(); }
    void recordChanged(Field* field) override
    {
        if (!field || m_c->FMasterFields.contains(field))
            m_c->LoadFromData();
    }
    void editingChanged() override { m_c->ApplyEditReadOnly(); }
    void updateData() override
    {
        if (m_c->FModified)
            m_c->UpdateData();
    }

private:
    TCustomDBEls* m_c;
};

class TCustomDBEls::ListLinkEls : public DataLink
{
public:
    explicit ListLinkEls(TCustomDBEls* c) : m_c(c) {}

protected:
    void activeChanged() override { m_c->RefreshListFields(); }
    void layoutChanged() override { m_c->RefreshListFields(); }
    void dataSetChanged() override {}   // the list's own moves change nothing here

private:
    TCustomDBEls* m_c;
};

// ---- creation ----

TCustomDBEls::TCustomDBEls(QWidget* AOwner)
    : QLineEdit(AOwner), FDataLink(std::make_unique<DataLinkEls>(this)),
      FListLink(std::make_unique<ListLinkEls>(this))
{
    FKeyValue = Value::null();
    FDropDownBox.Rows = 7;
    FKeyTextIndependent = true;
    FWidthComboBox = 80;
    FButton = new QToolButton(this);
    FButton->setObjectName(QStringLiteral("EditButton"));
    FButton->setArrowType(Qt::DownArrow);
    FButton->setFocusPolicy(Qt::NoFocus);
    FButton->setCursor(Qt::ArrowCursor);
    connect(FButton, &QToolButton::clicked, this, [this] {
        if (FListVisible)
            CloseUp(false);
        else
            DropDown();
    });
    FEditInfo = new TEditEls(this);
    FDataList = new TPopupDataGridVx(this);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (FSearching)
            FTextBeenChanged = true;
        else if (!FInternalTextSetting && OnChange)
            OnChange(*this);
    });
    ApplyEditReadOnly();
    UpdateInfoLayout();
}

TCustomDBEls::~TCustomDBEls()
{
    FListLink->setDataSource(nullptr);
    FDataLink->setDataSource(nullptr);
    delete FDataList;
    FDataList = nullptr;
}

// ---- binding ----

DataSource* TCustomDBEls::GetDataSource() const { return FDataLink->dataSource(); }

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

DataSource* TCustomDBEls::ListSource() const { return FListLink->dataSource(); }

DataSet* TCustomDBEls::ListDataSet() const { return FListLink->dataSet(); }

void TCustomDBEls::SetListSource(DataSource* source)
{
    FListLink->setDataSource(source);
    RefreshListFields();
}

void TCustomDBEls::SetKeyField(const QString& names)
{
    if (names == FKeyFieldName)
        return;
    FKeyFieldName = names;
    RefreshListFields();
}

void TCustomDBEls::SetListField(const QString& names)
{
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

Field* TCustomDBEls::GetField() const { return FDataFields.value(0); }

void TCustomDBEls::SetStyle(TDBLookupComboboxEhStyle style)
{
    FStyle = style;
    ApplyEditReadOnly();
}

void TCustomDBEls::ClearDataProps()
{
    FKeyTextIndependent = true;
    {
        QScopedValueRollback lock(FLockUpdateKeyTextIndependent, true);
        FDataLink->setDataSource(nullptr);
        FDataFieldName.clear();
        FKeyFieldName.clear();
        FListFieldName.clear();
        FListLink->setDataSource(nullptr);
        RefreshDataFields();
        RefreshListFields();
    }
    UpdateKeyTextMode();
}

void TCustomDBEls::UpdateKeyTextMode()
{
    if (FLockUpdateKeyTextIndependent)
        return;
    FKeyTextIndependent = !GetDataSource() && FDataFieldName.isEmpty() && !ListSource() && FListFieldName.isEmpty()
        && FKeyFieldName.isEmpty();
}

void TCustomDBEls::ApplyEditReadOnly()
{
    const bool writable = FStyle == csDropDownEh && !FReadOnly && (!GetDataSource() || FDataLink->editing()
                                                                   || (GetDataSource() && GetDataSource()->autoEdit()));
    setReadOnly(!writable);
    // A bound control shows its text left-aligned.
    if (GetDataSource())
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

static void CheckNoCircularLink(const DataLink& list, const DataLink& data)
{
    if (list.active() && data.dataSet() && list.dataSet() == data.dataSet())
        throw EDatabaseError(QStringLiteral("Circular datalinks are not allowed"));
}

void TCustomDBEls::RefreshDataFields()
{
    if (FDataFieldsUpdating)
        return;
    QScopedValueRollback guard(FDataFieldsUpdating, true);
    FDataFields.clear();
    FMasterFields.clear();
    FMasterFieldNames.clear();
    if (FDataLink->active() && !FDataFieldName.isEmpty()) {
        CheckNoCircularLink(*FListLink, *FDataLink);
        FDataFields = ResolveFields(FDataLink->dataSet(), FDataFieldName);
        FMasterFields = FDataFields;
        QStringList names;
        for (Field* f : FMasterFields)
            names.append(f->fieldName());
        FMasterFieldNames = names.join(QLatin1Char(';'));
        if (Field* f = FDataLink->dataSet()->findField(FDataFieldName); f && IsStringFieldType(f->dataType()))
            setMaxLength(f->size() > 0 ? f->size() : 20);
    }
    UpdateKeyTextMode();
    ApplyEditReadOnly();
    if (!FKeyTextIndependent)
        LoadFromData();
}

void TCustomDBEls::RefreshListFields()
{
    if (FListVisible)
        return;
    FListActive = false;
    FListField = nullptr;
    FListFields.clear();
    FKeyFields.clear();
    if (FListLink->active() && !FKeyFieldName.isEmpty()) {
        CheckNoCircularLink(*FListLink, *FDataLink);
        DataSet* ds = FListLink->dataSet();
        FKeyFields = ResolveFields(ds, FKeyFieldName);
        FListFields = ResolveFields(ds, FListFieldName);
        if (FListFields.isEmpty())
            FListFields = FKeyFields;
        FListField = FListFieldIndex >= 0 && FListFieldIndex < FListFields.size() ? FListFields[FListFieldIndex]
                                                                                   : FListFields.value(0);
        FListActive = FListField != nullptr;
    }
    UpdateKeyTextMode();
    ApplyEditReadOnly();
    const bool wasModified = FModified;
    if (!FKeyTextIndependent) {
        if (!FListActive) {
            SetInternalText(QString());
        } else if (FDropDownBox.SpecRow.Visible
                   && (FDropDownBox.SpecRow.HoldsKey(FKeyValue)
                       || (FDropDownBox.SpecRow.ShowIfNotInKeyList && !LocateKey()))) {
            SetInternalText(FDropDownBox.SpecRow.CellText(FListFieldIndex));
        } else if (LocateKey()) {
            SetInternalText(FListField->displayText());
            RefreshTextEditInfo();
        } else {
            const Field* bound = FDataLink->dataSet() ? FDataLink->dataSet()->findField(FDataFieldName) : nullptr;
            SetInternalText(bound ? bound->asString() : QString());
            FEditInfo->setText(EmptyInfoText());
        }
    }
    FModified = wasModified;
    update();
}

void TCustomDBEls::LoadFromData()
{
    if (FDataLink->active() && !FMasterFields.isEmpty() && !FMasterFieldNames.isEmpty()) {
        if (FMasterFields.size() == 1) {
            AssignKeyValue(FMasterFields[0]->value());
        } else {
            ValueList values;
            for (Field* f : FMasterFields)
                values.append(f->value());
            AssignKeyValue(Value(values));
        }
    } else {
        AssignKeyValue(Value::null());
    }
    if (FListActive) {
        if (FDropDownBox.SpecRow.HoldsKey(FKeyValue)) {
            SetInternalText(FDropDownBox.SpecRow.CellText(FListFieldIndex));
        } else if (!LocateKey()) {
            const Field* bound = FDataLink->dataSet() ? FDataLink->dataSet()->findField(FDataFieldName) : nullptr;
            SetInternalText(bound ? bound->asString() : QString());
        } else {
            SetInternalText(FListField->displayText());
        }
    }
    FModified = false;
}

void TCustomDBEls::SetInternalText(const QString& text)
{
    // The same text again keeps the caret and the selection.
    if (text == this->text())
        return;
    QScopedValueRollback guard(FInternalTextSetting, true);
    setText(text);
}

// ---- key value ----

void TCustomDBEls::AssignKeyValue(const Value& V)
{
    if (SameValue(V, FKeyValue)) {
        if (V.isNull())
            FEditInfo->setText(EmptyInfoText());
        return;
    }
    FKeyValue = V.isNull() ? Value::null() : V;
    KeyValueChanged();
    RefreshEditInfo();
}

void TCustomDBEls::KeyValueChanged()
{
    FModified = true;
    if (!FKeyTextIndependent && FListActive && LocateKey() && !FDropDownBox.SpecRow.HoldsKey(FKeyValue))
        SetInternalText(FListField->displayText());
    if (FListVisible && FListLink->dataSet())
        FDataList->SetCurrentRecord(LocateKey() ? FListLink->dataSet()->currentIndex() : -1, true);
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
    if (LocateKey()) {
        RefreshTextEditInfo();
    } else {
        FEditInfo->setText(EmptyInfoText());
        FKeyValue = Value::null();   // a key that is not in the list is dropped, without an event
    }
}

void TCustomDBEls::RefreshTextEditInfo()
{
    DataSet* ds = FListLink->dataSet();
    if (!ds || !ds->active())
        return;
    // Without a named field the info edit stays empty.
    FEditInfo->setText(FKeyFieldEditInfo.isEmpty() ? QString() : ds->fieldByName(FKeyFieldEditInfo)->displayText());
}

QString TCustomDBEls::EmptyInfoText() const
{
    return FDropDownBox.SpecRow.Visible ? FDropDownBox.SpecRow.CellText(1) : QStringLiteral("--");
}

bool TCustomDBEls::KeyValueFitsKeyFields(int FieldCount, const Value& V)
{
    const bool isArray = V.type() == ValueType::Array;
    if (FieldCount == 1)
        return !isArray;
    return FieldCount > 1 && isArray && V.toList().size() == FieldCount;
}

bool TCustomDBEls::LocateKeyIn(DataSet* ds, const QString& fields, const Value& key)
{
    if (auto* tree = dynamic_cast<ILookupTreeListVx*>(ds); tree && tree->LookupTreeListActive())
        return tree->LookupTreeListLocate(fields, key, loCaseInsensitive);
    return ds->locate(fields, key, loCaseInsensitive);
}

bool TCustomDBEls::LocateKey()
{
    DataSet* ds = FListLink->dataSet();
    if (FKeyValue.isNull() || !ds || !ds->active() || !KeyValueFitsKeyFields(int(FKeyFields.size()), FKeyValue))
        return false;
    return LocateKeyIn(ds, FKeyFieldName, FKeyValue);
}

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
        return FDataLink->editing() || FDataLink->edit();
    return true;
}

void TCustomDBEls::SetKeyValue(const Value& value)
{
    if (FMasterFields.isEmpty()) {
        AssignKeyValue(value);
        UpdateData();
    } else if (FDataLink->editing() || FDataLink->edit()) {
        if (FMasterFields.size() == 1) {
            FMasterFields[0]->setValue(value);
        } else {
            const ValueList values = value.type() == ValueType::Array ? value.toList() : ValueList{value};
            for (qsizetype i = 0; i < FMasterFields.size(); ++i)
                FMasterFields[i]->setValue(values.value(i, Value::null()));
        }
    }
    if (FListActive && !LocateKey() && !FDropDownBox.SpecRow.HoldsKey(FKeyValue)
        && !(FDropDownBox.SpecRow.Visible && FDropDownBox.SpecRow.ShowIfNotInKeyList))
        SetInternalText(QString());
}

Value TCustomDBEls::ControlValue() const
{
    if (FStyle == csDropDownEh) {
        const Field* bound = FDataFields.value(0);
        if (text().isEmpty() && (FKeyTextIndependent || (bound && bound->isNumeric())))
            return Value::null();
        if (!bound && !FKeyTextIndependent)
            return Value::null();
        return Value(text());
    }
    return FKeyValue;
}

void TCustomDBEls::UpdateData()
{
    DataSet* list = FListLink->dataSet();
    if (FListActive && OnNotInList && list) {
        bool inList = false;
        for (int i = 0; i < list->recordCount() && !inList; ++i)
            inList = list->displayText(i, FListField).compare(text(), Qt::CaseInsensitive) == 0;
        if (!inList) {
            bool recheck = false;
            OnNotInList(*this, text(), recheck);
            if (recheck && LocateListText(text(), false))
                AssignKeyValue(ListKeyValue());
        }
    }
    FModified = false;
    if (FMasterFields.isEmpty() || !(FDataLink->editing() || FDataLink->edit()))
        return;
    const Value v = ControlValue();
    if (FMasterFields.size() == 1) {
        if (!SameValue(FMasterFields[0]->value(), v))
            FMasterFields[0]->setValue(v);
        return;
    }
    const ValueList values = v.type() == ValueType::Array ? v.toList() : ValueList{};
    for (qsizetype i = 0; i < FMasterFields.size(); ++i)
        FMasterFields[i]->setValue(values.value(i, Value::null()));
}

// ---- search ----

bool TCustomDBEls::LocateListText(const QString& Str, bool PartialKey)
{
    if (!FListActive || !CanModifyValue(true))
        return false;
    DataSet* ds = FListLink->dataSet();
    try {
        int found = -1;
        for (int i = 0; i < ds->recordCount() && found < 0; ++i) {
            const QString t = ds->displayText(i, FListField);
            if (PartialKey ? t.startsWith(Str, Qt::CaseInsensitive) : t.compare(Str, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            if (FStyle == csDropDownEh)
                AssignKeyValue(Value::null());
            return false;
        }
        ds->setRecNo(found + 1);
        FTextBeenChanged = false;
        {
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
    setSelection(len, typedLen - len);
}

void TCustomDBEls::ProcessTypedText(const QString& Str)
{
    if (!FListField || FListField->fieldKind() == fkLookup || !CanModifyValue(true))
        return;
    const int len = int(text().size());
    if (Str == QStringLiteral("\b")) {
        const int selLen = int(selectedText().size());
        if (selLen == len)
            setSelection(len, -1);
        else
            setSelection(len, -(selLen + 1));
        return;
    }
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    LocateListText(text().left(selStart) + Str, true);
}

void TCustomDBEls::SelectNextValue(bool IsPrior)
{
    if (!CanModifyValue(true) || !FListLink->active() || !FListActive)
        return;
    DataSet* ds = FListLink->dataSet();
    if (LocateKey())
        ds->moveBy(IsPrior ? -1 : 1);
    else
        ds->first();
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
