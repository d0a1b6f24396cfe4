// The input dialog's lookup rows are lookup combo boxes: the dialog reaches them through the
// hook this file installs (the program installs it at start).
#include "uDBEls.h"
#include "uInputValueVx.h"

#include <QEvent>
#include <cmath>

namespace {

// Sizes that follow the box's width, which the dialog gives it after building it: the info edit
// starts at a quarter of the width, the drop-down list is a multiple of the width.
class WidthFollower : public QObject {
public:
    WidthFollower(TCustomDBEls* box, Currency factor) : QObject(box), m_box(box), m_factor(factor)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_box && e->type() == QEvent::Resize) {
            const int w = m_box->width();
            if (m_factor > Currency())
                m_box->DropDownBox().Width = int(std::lround(w * m_factor.toDouble()));
            m_box->SetWidthComboBox(w / 4);
        }
        return false;
    }

private:
    TCustomDBEls* m_box;
    Currency m_factor;
};

QWidget* CreateLookupBox(
    QWidget* AParent, const TInputValueParamLookup& AParam, const Value& AValue, bool AAllowNull)
{
    auto* box = new TDBEls(AParent);
    box->SetStyle(TDBLookupComboboxEhStyle(AParam.Style));
    box->SetKeyFieldEditInfo(AParam.KeyFieldEditInfo);
    box->SetKeyField(AParam.KeyField);
    box->SetListField(AParam.ListField);
    new WidthFollower(box, AParam.DropDownWidthFactor);
    box->DropDownBox().Rows = 20;
    box->SetListSource(AParam.ListSource);
    box->SetWidthComboBox(box->width() / 4);
    box->SetKeyValue(AValue);
    if (AAllowNull) {
        // "All": the row that stands for no key.
        TSpecRowVx all = box->DropDownBox().SpecRow;
        all.Visible = true;
        all.CellsText = QStringLiteral("Vše");
        all.RowValue = Value::null();
        box->SetSpecRow(all);
    }
    return box;
}

} // namespace

void TCustomDBEls::InstallInputValueLookupHook()
{
    TInputValueLookupHook hook;
    hook.Create = CreateLookupBox;
    hook.IsLookup
        = [](const QWidget* AControl) { return qobject_cast<const TCustomDBEls*>(AControl) != nullptr; };
    hook.KeyValue = [](QWidget* AControl) { return qobject_cast<TCustomDBEls*>(AControl)->KeyValue(); };
    hook.Text = [](QWidget* AControl) { return qobject_cast<TCustomDBEls*>(AControl)->text(); };
    SetInputValueLookupHook(std::move(hook));
}
