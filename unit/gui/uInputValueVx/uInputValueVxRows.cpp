// The rows of the input dialog: which control each value type code builds, and how each
// control's value is read back.

#include "uInputValueVx.h"
#include "uInputValueVxControls.h"

#include "AppUtilsVx.h"
#include "FileUtilsVx.h"
#include "SysUtilsVx.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "gui/DbComboBox.h"
#include "gui/DbDateEdit.h"
#include "uEditValue.h"
#include "gui/GuardedCall.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Names of the dynamic properties that tie widgets to their row. The item index marks a radio
// button as belonging to a radio row and gives its value; the tag holds the row's index in FList.
const char* const kItemIndex = "ItemIndex";
const char* const kTag = "Tag";

bool IsTextCode(int code)
{
    return code == varOleStr || code == varString || code == varUString;
}

// The radio buttons of a radio row, in item order.
QList<QRadioButton*> RadioButtons(const QWidget* AGroup)
{
    QList<QRadioButton*> result;
    // Radio buttons without the property are skipped, and the sort makes the result follow the
    // item numbers whatever order findChildren returns.
    for (QRadioButton* b : AGroup->findChildren<QRadioButton*>())
        if (b->property(kItemIndex).isValid())
            result.append(b);
    std::sort(result.begin(), result.end(), [](const QRadioButton* a, const QRadioButton* b) {
        return a->property(kItemIndex).toInt() < b->property(kItemIndex).toInt();
    });
    return result;
}

// The control that takes the focus for a row's control.
QWidget* FocusTarget(QWidget* AControl)
{
    // Rows such as ivtText and ivtGap have no control, and BuildRow still asks for their focus
    // target.
    if (!AControl)
        return nullptr;
    // A radio row is entered at its chosen button, or at the first one when none is chosen. A tall
    // text row does not come this way, as its control is the memo and not the group box around it.
    if (qobject_cast<QGroupBox*>(AControl)) {
        const QList<QRadioButton*> buttons = RadioButtons(AControl);
        for (QRadioButton* b : buttons)
            if (b->isChecked())
                return b;
        return buttons.isEmpty() ? nullptr : buttons.front();
    }
    return AControl->focusPolicy() == Qt::NoFocus ? nullptr : AControl;
}

void SetDropDownWidth(QComboBox* ABox, Currency AFactor)
{
    // The factor multiplies the box's current width, so the box must have its geometry first: 200
    // pixels and a factor of 1.5 give a list at least 300 wide. Zero or less leaves the list's own
    // width.
    if (AFactor > Currency())
        ABox->view()->setMinimumWidth(int(std::lround(ABox->width() * AFactor.toDouble())));
}

// Callers rely on this never returning: ControlText ends with it, and in ReadValue's switch a
// return would run on into the next case.
[[noreturn]] void WrongControl(const QWidget* AControl)
{
    KV_ASSERT(false,
        QStringLiteral("Unknown control class: %1")
            .arg(
                AControl ? QString::fromLatin1(AControl->metaObject()->className()) : QStringLiteral("nil")));
    RaiseInternalError(QString());
}

QString ControlText(const QWidget* AControl)
{
    if (auto* e = qobject_cast<const QLineEdit*>(AControl))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(AControl))
        return c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(AControl))
        return m->toPlainText();
    // The lookup box is known only through the hook, so the hook is asked after the Qt classes
    // have failed to match. Its Text function takes a non-const widget, hence the cast.
    const TInputValueLookupHook& hook = InputValueLookupHook();
    if (hook && hook.IsLookup(AControl))
        return hook.Text(const_cast<QWidget*>(AControl));
    WrongControl(AControl);
}

// The value of a combo box with keys: the selected item's key; Null when none is selected.
::Value ComboValue(const QComboBox* ABox)
{
    // A DbComboBox must be tested before the general case, which would give the visible text in
    // place of the key.
    if (auto* keyed = qobject_cast<const DbComboBox*>(ABox))
        return keyed->currentIndex() < 0 ? ::Value::null() : ::Value(keyed->currentKey());
    return ABox->currentIndex() < 0 ? ::Value::null() : ::Value(ABox->currentText());
}

::Value ReadValue(QWidget* wc, int ValueType, bool AllowNull)
{
    const TInputValueLookupHook& hook = InputValueLookupHook();
    // False as well when there is no control or no hook is installed, so the cases below need no
    // tests of their own.
    const bool isLookup = wc && hook && hook.IsLookup(wc);
    switch (ValueType) {
    case varInteger:
        if (auto* e = qobject_cast<QLineEdit*>(wc))
            return e->text().isEmpty() ? ::Value::null() : ::Value(StrToInt(e->text()));
        if (isLookup) {
            const QString text = hook.Text(wc);
            // Unlike the edit above, a lookup text that is no number gives 0 here and raises no
            // error.
            return text.isEmpty() ? ::Value::null() : ::Value(StrToIntDef(text, 0));
        }
        if (auto* c = qobject_cast<QComboBox*>(wc))
            return ComboValue(c);
        WrongControl(wc);
    case varDouble:
        if (auto* e = qobject_cast<QLineEdit*>(wc))
            return e->text().isEmpty() ? ::Value::null() : ::Value(StrToFloatVx(e->text(), true, false));
        if (auto* c = qobject_cast<QComboBox*>(wc))
            return ComboValue(c);
        return ::Value::null();
    case varCurrency: {
        const QString text = ControlText(wc);
        return text.isEmpty() ? ::Value::null() : ::Value(StrToFloatVx(text, true, false));
    }
    case varDate: {
        auto* d = qobject_cast<DbDateEdit*>(wc);
        if (!d)
            WrongControl(wc);
        const ::Value date = d->date();
        // Only a date number above zero counts as a date; zero and negative numbers are read as
        // Null.
        return !date.isEmptyOrNull() && date.toDouble() > 0 ? date : ::Value::null();
    }
    case varOleStr:
    case varString:
    case varUString: {
        const QString text = ControlText(wc);
        return text.isEmpty() ? ::Value::null() : ::Value(text);
    }
    case varBoolean:
        // Grey means undecided and gives Null, but only while the box has three states.
        if (auto* cb = qobject_cast<QCheckBox*>(wc))
            return cb->isTristate() && cb->checkState() == Qt::PartiallyChecked ? ::Value::null()
                                                                                : ::Value(cb->isChecked());
        if (auto* c = qobject_cast<QComboBox*>(wc)) {
            const ::Value v = ComboValue(c);
            // A combo box can offer an undecided choice too, through an item whose key is #Null.
            return v.toString() == QLatin1String("#Null") ? ::Value::null() : v;
        }
        WrongControl(wc);
    case ivtRadioGroup: {
        // The answer is the button's item number counted from 0, with -1 when nothing is chosen or
        // the row has no control.
        if (!wc)
            return ::Value(-1);
        for (QRadioButton* b : RadioButtons(wc))
            if (b->isChecked())
                return ::Value(b->property(kItemIndex).toInt());
        return ::Value(-1);
    }
    case ivtCurrencyProc: {
        auto* e = qobject_cast<TEditValue*>(wc);
        if (!e)
            WrongControl(wc);
        // The value is a pair of an amount and the edit's Proc flag. An empty edit gives Null
        // where that is allowed, otherwise the pair of 0 and false, so that callers still get a
        // list of two.
        if (e->text().isEmpty())
            return AllowNull ? ::Value::null() : ::Value(ValueList{::Value(Currency()), ::Value(false)});
        return ::Value(ValueList{::Value(e->Value().toCurrency()), ::Value(e->Proc())});
    }
    case ivtLookup:
        if (!isLookup)
            WrongControl(wc);
        return hook.KeyValue(wc);
    case ivtFolder: return ::Value(IncludeTrailingDelimiter(ControlText(wc), false));
    case ivtFile: {
        // An edit that chooses several files gives all their names.
        auto* f = qobject_cast<TFilenameEditVx*>(wc);
        if (f && f->MultiSelect())
            return ::Value(f->FileNames().join(QLatin1Char(';')));
        return ::Value(f ? f->FileName() : ControlText(wc).trimmed());
    }
    case ivtComboBox: {
        auto* c = qobject_cast<QComboBox*>(wc);
        if (!c)
            WrongControl(wc);
        return ComboValue(c);
    }
    case ivtColor: {
        auto* c = qobject_cast<TColorComboBoxVx*>(wc);
        if (!c)
            WrongControl(wc);
        return ::Value(c->ColorValue());
    }
    // These rows hold no input, so the control is not looked at and may be null.
    case ivtText:
    case ivtButton:
    case ivtGap: return ::Value::null();
    default: RaiseInternalError(QString());
    }
}

} // namespace

::Value TfInputValueVx::GetValue(QWidget* wc, int ValueType, bool AllowNull) const
{
    // Conversion errors from ReadValue are turned into one message for the user. Exceptions of
    // other types pass through unchanged, so a programming error is not shown as a typing error.
    try {
        return ReadValue(wc, ValueType, AllowNull);
    } catch (const EConvertError&) {
        RaiseErrorVx(QStringLiteral("Chyba zadání."), MB_ICONASTERISK);
    } catch (const EVariantError&) {
        // A text that the variant cannot take as a number is the same input error.
        RaiseErrorVx(QStringLiteral("Chyba zadání."), MB_ICONASTERISK);
    }
}

bool TfInputValueVx::IgnoreKeyDown(QWidget* WC, int Key)
{
    // The arrows move the choice inside a radio row.
    if (qobject_cast<QRadioButton*>(WC) && WC->property(kItemIndex).isValid()
        && (Key == Qt::Key_Up || Key == Qt::Key_Down || Key == Qt::Key_Left || Key == Qt::Key_Right))
        return true;
    return TFormVx::IgnoreKeyDown(WC, Key);
}

// Builds one row. FAktualTopCaption is the top of this row and Y runs ahead to the top of the
// next; they are made equal only at the end, because CreateControl still places its widgets by the
// old top. The row's label, control and changed heights are stored back in the FList entry.
void TfInputValueVx::BuildRow(int I, int& Y)
{
    TInputValue& v = *FList[I];
    const int code = v.ValueType;
    // A text row higher than 50 scaled units becomes a memo in a titled group box, so it gets no
    // separate label.
    const bool tallText = IsTextCode(code) && v.PolohaControl.Height > ScaleValue(50);

    if (v.OddelovatPred) {
        FAktualTopCaption += ScaleValue(3);
        Y += ScaleValue(3);
    }

    const bool hasCaption = !tallText && (code >= 0 || code == ivtText || (code <= -6 && code >= -11));
    if (hasCaption) {
        auto* label = new QLabel(v.DisplayLabel, FRows);
        label->setObjectName(QStringLiteral("Label%1").arg(I));
        label->move(FLeftCaption, FAktualTopCaption);
        label->setWordWrap(v.PolohaCaption.WordWrap);
        // The font has to be set before sizeHint is taken, or the label would be measured with the
        // wrong one.
        if (v.HasFontStyles()) {
            QFont f = label->font();
            f.setWeight(v.FontWeight);
            f.setItalic(v.FontItalic);
            f.setUnderline(v.FontUnderline);
            f.setStrikeOut(v.FontStrikeOut);
            label->setFont(f);
        }
        QSize size = label->sizeHint();
        // A given width replaces the measured one, and the wrapped height is then worked out for
        // that width. If the text needs 45 and the caption's height is 30, the label gets 45.
        if (v.PolohaCaption.WordWrap || v.PolohaCaption.Width > 0) {
            if (v.PolohaCaption.Width > 0)
                size.setWidth(v.PolohaCaption.Width);
            if (v.PolohaCaption.WordWrap)
                size.setHeight(std::max(v.PolohaCaption.Height, label->heightForWidth(size.width())));
        }
        label->resize(size);
        label->show();
        // With ScaleValue leaving numbers as they are, a row without a caption height moves Y by
        // 28 and one with a height of 30 by 38.
        Y += ScaleValue(8) + (v.PolohaCaption.Height > 0 ? v.PolohaCaption.Height : ScaleValue(20));
        // This overwrites the height the row came with; the ivtText case of CreateControl later
        // adds this value to Y.
        v.PolohaControl.Height = label->height();
        v.LabelControl = label;
    } else {
        Y += ScaleValue(8) + v.PolohaControl.Height;
    }

    QWidget* control = nullptr;
    // A control supplied by the caller keeps its own height. Giving it a new parent hides it in
    // Qt, so show must follow, and FRows owns it from then on.
    if (v.wc) {
        control = v.wc;
        control->setParent(FRows);
        control->move(FLeftControl, FAktualTopCaption - ScaleValue(3));
        control->resize(v.PolohaControl.Width, control->height());
        control->show();
    } else {
        // May move Y further and may return null for rows that only show something.
        control = CreateControl(v, I, Y);
        v.wc = control;
    }

    if (control) {
        if (!v.Name.isEmpty())
            control->setObjectName(v.Name);
        control->setProperty(kTag, I);
        SetControlEnabled(control, v.Enabled, true);
        // FTabOrder receives only controls that can take the focus, while FnTabOrder also counts
        // the others.
        if (QWidget* focus = FocusTarget(control))
            FTabOrder.append(focus);
        ++FnTabOrder;
        control->setToolTip(v.Hint);
        // Child widgets get the row's hint too, but one that already has its own tool tip keeps
        // it.
        for (QWidget* child : control->findChildren<QWidget*>())
            if (child->toolTip().isEmpty())
                child->setToolTip(v.Hint);
        // A Null value must show as an empty edit, also in a supplied control. TEditValue is left
        // out because CreateControl has already given it its text, such as the zero amount of a
        // currency row.
        if (v.Value.isNull() && !qobject_cast<TEditValue*>(control)) {
            if (auto* e = qobject_cast<QLineEdit*>(control))
                e->clear();
        }
    }
    FAktualTopCaption = Y;

    // The first enabled control that can take the focus gets it, and later rows leave it there.
    if (!FFirstFocus)
        if (QWidget* focus = FocusTarget(control); focus && focus->isEnabled()) {
            FFirstFocus = focus;
            focus->setFocus();
        }
}

// Creates the control for the row's type code as a child of FRows, fills it from v.Value and
// returns the widget that ReadValue will later be given. BuildRow has already added the row's
// usual height to Y, so only cases that need more change it. Null means the row has nothing to
// read.
QWidget* TfInputValueVx::CreateControl(TInputValue& v, int I, int& Y)
{
    const int code = v.ValueType;
    // Edits start slightly above the caption's top, so that the text inside the frame lines up
    // with the label.
    const int top = FAktualTopCaption - ScaleValue(3);
    const auto placeEdit = [&](QWidget* w) {
        w->setGeometry(FLeftControl, top, v.PolohaControl.Width, ScaleValue(20));
        w->show();
    };
    const bool tallText = IsTextCode(code) && v.PolohaControl.Height > ScaleValue(50);

    switch (code) {
    case varInteger:
    case varDouble:
    case varCurrency: {
        auto* e = new TEditValue(FRows);
        e->SetEditValueType(code == varInteger ? evtInteger : code == varDouble ? evtFloat : evtCurrency);
        // A Null amount is shown as zero with two decimals, whereas the other number types show
        // the value's own text.
        if (code == varCurrency)
            e->SetText(FormatCurr(
                QStringLiteral("0.00"), v.Value.isEmptyOrNull() ? Currency() : v.Value.toCurrency()));
        else
            e->SetText(v.Value.toString());
        e->SetPasswordChar(v.PasswordChar);
        e->SetAlignment(taRightJustify);
        placeEdit(e);
        if (!v.Jednotka.isEmpty()) {
            // The edit gives up 40 units to make room for the unit. At left 100 and width 200 it
            // shrinks to 160, right() is 259 because Qt counts the last pixel, and the label
            // starts at 270.
            e->resize(e->width() - ScaleValue(40), e->height());
            auto* unit = new QLabel(v.Jednotka, FRows);
            unit->setObjectName(QStringLiteral("Jednotka%1").arg(I));
            unit->move(e->geometry().right() + 1 + ScaleValue(10), FAktualTopCaption);
            unit->resize(unit->sizeHint());
            unit->show();
        }
        return e;
    }
    case varOleStr:
    case varString:
    case varUString: {
        if (tallText) {
            auto* group = new QGroupBox(v.DisplayLabel, FRows);
            group->setGeometry(
                FLeftCaption, FAktualTopCaption, v.PolohaControl.Width, v.PolohaControl.Height);
            auto* layout = new QVBoxLayout(group);
            layout->setContentsMargins(4, 2, 4, 4);
            auto* memo = new QPlainTextEdit(group);
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            memo->setPlainText(v.Value.toString());
            layout->addWidget(memo);
            group->show();
            // The memo is returned and not the group, since ControlText reads the text from it and
            // it takes the focus.
            return memo;
        }
        QLineEdit* e = nullptr;
        if (v.EditButtonEvent) {
            auto* be = new TButtonEditVx(FRows);
            // The handler is copied into the callback, so it does not depend on the row's entry.
            // The raw pointer is to the edit that holds the callback itself.
            be->OnButtonClick = [be, ev = v.EditButtonEvent] { ev(be); };
            e = be;
        } else {
            e = new QLineEdit(FRows);
        }
        e->setText(v.Value.toString());
        // Here the character only switches password mode on; Qt draws its own mask character.
        if (!v.PasswordChar.isNull())
            e->setEchoMode(QLineEdit::Password);
        // A limit of zero or less means none. Qt cuts a text already in the edit to the new limit,
        // so a longer starting value is shortened too.
        if (v.MaxLength > 0)
            e->setMaxLength(v.MaxLength);
        placeEdit(e);
        return e;
    }
    case varBoolean: {
        auto* cb = new TInputCheckBoxVx(FRows);
        const int left = FLeftControl - (v.PolohaCaption.Width > 0 ? ScaleValue(5) : 0);
        cb->setGeometry(left, FAktualTopCaption - ScaleValue(2), ScaleValue(15), ScaleValue(18));
        // The third state exists only for a row that starts without a value; ReadValue turns it
        // back into Null. A row that starts with true or false can only switch between these two.
        if (v.Value.isEmptyOrNull()) {
            cb->setTristate(true);
            cb->setCheckState(Qt::PartiallyChecked);
        } else {
            cb->setChecked(v.Value.toBool());
        }
        cb->show();
        // The panel stays hidden until the mouse enters the box, and it takes no focus, so it is
        // no stop for Tab.
        if (FVytvoritPanelCheckBox) {
            auto* panel = new QLabel(FRows);
            panel->setObjectName(QStringLiteral("PanelCheckBox%1").arg(I));
            panel->setGeometry(cb->x() + ScaleValue(15), cb->y() - 1, ScaleValue(80), ScaleValue(20) - 1);
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            panel->setFocusPolicy(Qt::NoFocus);
            panel->setProperty(kTag, I);
            panel->hide();
            cb->SetSidePanel(panel);
        }
        return cb;
    }
    case varDate: {
        auto* d = new DbDateEdit(FRows);
        if (!v.Value.isEmptyOrNull()) {
            try {
                d->setDate(v.Value);
            } catch (const std::exception&) {
                d->clear(); // a value that is no date leaves the edit empty
            }
        }
        placeEdit(d);
        return d;
    }
    case ivtRadioGroup: {
        auto* param = dynamic_cast<TInputValueParamRadioGroup*>(v.Param);
        // The cast gives null both for a missing parameter and for one of another class; the two
        // assertions tell these apart.
        KV_ASSERT(v.Param != nullptr, QStringLiteral("Radio group without its items"));
        KV_ASSERT(param != nullptr, QStringLiteral("Radio group with a parameter of another class"));
        QGroupBox* group = CreateRadioGroup(FRows);
        group->setTitle(v.DisplayLabel);
        // Each item takes 30 units and the frame 10, so three items give a height of 100.
        const int height = ScaleValue(30) * int(param->Items.size()) + ScaleValue(10);
        const int width = Width() - (ScaleValue(10) + 2 * FLeftCaption);
        group->setGeometry(FLeftCaption, top, width, height);
        // With -1 no button matches in the loop, so the row starts without a choice.
        const int selected = v.Value.isEmptyOrNull() ? -1 : v.Value.toInt();
        for (int i = 0; i < int(param->Items.size()); ++i) {
            auto* b = new QRadioButton(param->Items[size_t(i)], group);
            b->setObjectName(QStringLiteral("Radio%1_%2").arg(I).arg(i));
            b->setProperty(kItemIndex, i);
            b->setChecked(i == selected);
            group->layout()->addWidget(b);
            // The group is one stop of the tab order: its chosen button (the first when none is).
            if (selected >= 0 && i != selected)
                b->setFocusPolicy(Qt::NoFocus);
            // When the choice moves, both the old and the new button emit toggled, and the tab
            // stop moves with it. The connection comes after setChecked, so the starting state
            // does not run it and the policy is set by hand above.
            GuardedConnect(b, &QRadioButton::toggled, b,
                [b](bool on) { b->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus); });
        }
        group->show();
        Y += ScaleValue(8) + height;
        return group;
    }
    // The label is the whole row. Its height, stored by BuildRow, is added on top of the caption's
    // step.
    case ivtText: Y += v.PolohaControl.Height; return nullptr;
    case ivtButton: {
        // ReadValue gives Null for a button, so the row has to accept Null.
        v.AllowNull = true;
        auto* b = new QPushButton(v.DisplayLabel, FRows);
        // Stops Qt from making this the default button that Enter presses in a dialog.
        b->setAutoDefault(false);
        b->setGeometry(FLeftCaption, top, FScrollBox->width() - 2 * FLeftCaption, ScaleValue(20));
        b->show();
        Y += ScaleValue(8) + b->height() - ScaleValue(10);
        return b;
    }
    case ivtGap:
        FAktualTopCaption += ScaleValue(3);
        Y += ScaleValue(3);
        v.AllowNull = true;
        return nullptr;
    case ivtCurrencyProc: {
        auto* e = new TEditValue(FRows);
        e->SetEditValueType(evtCurrencyProc);
        Currency amount;
        bool proc = false;
        // The value comes as the same pair that ReadValue returns. Missing or Null parts count as
        // 0 and false, and so does a value that is no list. With true, a percent sign follows the
        // amount in the text.
        if (v.Value.isArray()) {
            const ValueList& pair = v.Value.toList();
            if (!pair.isEmpty() && !pair[0].isEmptyOrNull())
                amount = pair[0].toCurrency();
            proc = pair.size() > 1 && !pair[1].isEmptyOrNull() && pair[1].toBool();
        }
        e->SetText(FormatCurr(QStringLiteral("0.00"), amount) + (proc ? QStringLiteral("%") : QString()));
        e->SetPasswordChar(v.PasswordChar);
        e->SetAlignment(taRightJustify);
        placeEdit(e);
        return e;
    }
    case ivtLookup: {
        auto* param = dynamic_cast<TInputValueParamLookup*>(v.Param);
        KV_ASSERT(param != nullptr, QStringLiteral("Lookup box without its settings"));
        const TInputValueLookupHook& hook = InputValueLookupHook();
        // The lookup box comes from outside through the hook; without one the row cannot be built,
        // so this is an internal error.
        if (!hook)
            RaiseInternalError(QStringLiteral("The lookup combo box is not available."));
        QWidget* box = hook.Create(FRows, *param, v.Value, v.AllowNull);
        placeEdit(box);
        return box;
    }
    case ivtFolder: {
        auto* e = new TDirectoryEditVx(FRows);
        e->setText(v.Value.toString());
        placeEdit(e);
        return e;
    }
    case ivtFile: {
        auto* e = new TFilenameEditVx(FRows);
        // The path is shown without quotes even when it has blanks. MultiSelect keeps its default
        // here, so the button chooses one file; several names come only from an edit on which it
        // was switched on.
        e->SetAddQuotes(false);
        e->setText(v.Value.toString());
        placeEdit(e);
        return e;
    }
    case ivtComboBox: {
        auto* param = dynamic_cast<TInputValueParamComboBox*>(v.Param);
        KV_ASSERT(param != nullptr, QStringLiteral("Combo box without its items"));
        auto* c = new DbComboBox(FRows);
        c->addItems(QStringList(param->Items.begin(), param->Items.end()));
        c->setKeyItems(QStringList(param->KeyItems.begin(), param->KeyItems.end()));
        c->setMaxVisibleItems(20);
        // The box needs its width before SetDropDownWidth multiplies it.
        placeEdit(c);
        SetDropDownWidth(c, param->DropDownWidthFactor);
        int index = -1;
        if (!v.Value.isEmptyOrNull())
            for (int i = 0; i < c->count() && index < 0; ++i)
                if ((param->KeyItems.empty() ? c->itemText(i) : c->keyItems().value(i)) == v.Value.toString())
                    index = i;
        c->setCurrentIndex(index);
        return c;
    }
    case ivtColor: {
        auto* c = new TColorComboBoxVx(FRows);
        c->SetColorDialogText(QStringLiteral("Vlastní") + QStringLiteral("..."));
        // Both captions must be set before the value: a colour missing from the list becomes a
        // custom item at once and takes its name from this text, so the first is called Vlastní1.
        // A Null value selects 0, which is black.
        c->SetNewColorText(QStringLiteral("Vlastní"));
        c->SetColorValue(v.Value.isEmptyOrNull() ? 0 : v.Value.toInt());
        placeEdit(c);
        return c;
    }
    default: RaiseInternalError(QString());
    }
}
