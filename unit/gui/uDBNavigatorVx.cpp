/*
 * Shows a row or column of buttons that move through a data set and edit it, and keeps each button
 * enabled only while its action makes sense. Notifications from the data set arrive through a data
 * link and end in ButtonUpdate, which recomputes the states. A click runs through ButtonClicked,
 * RunButtonAction and the ClickHandler of the class to a handler or to DefaultAction, while Space
 * enters at BtnClick. Size changes meet in SizeChanged, which lets AdjustLayout place the buttons
 * and correct the size of the bar. TDBNavigatorVx builds on TDBNavigVx with captions, handlers for
 * single buttons and a vertical layout. The value of TNavigateBtn is the index into the button,
 * name, hint and caption lists, so their orders must agree.
 */
#include "uDBNavigatorVx.h"

#include "AppUtilsVx.h"
#include "core/Exceptions.h"
#include "data/DataSet.h"
#include "gui/BitmapResource.h"
#include "gui/GuardedCall.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStyleOption>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

namespace {

// Resource type names of the buttons, in button order.
const char* const BtnTypeNames[NavigateBtnCount]
    = {"FIRST", "PRIOR", "NEXT", "LAST", "INSERT", "EDIT", "DELETE", "POST", "CANCEL", "REFRESH"};

// The smallest cell of one button. Ten visible buttons side by side therefore need a bar at least
// 200 wide.
constexpr int MinBtnWidth = 20;
constexpr int MinBtnHeight = 18;

// A caption as the button keeps it: "|" splits it into two lines.
QString CaptionText(const QString& AEntry)
{
    QString s = AEntry;
    return s.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
}

// The caption as drawn and measured: one line per line break.
QString DrawnText(const QString& ACaption)
{
    QString s = ACaption;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TNavigateBtn BtnAt(int i)
{
    return TNavigateBtn(i);
}

// Beginning and end by the cursor's record: the data set tells its links of a scroll before it
// sets its BOF and EOF flags, so those flags are stale while the links update. A pending insert
// stands between records, at neither end.
bool AtBeginning(const DataSet& ds)
{
    return ds.state() != dsInsert && (ds.isEmpty() || ds.currentIndex() <= 0);
}

// With 5 records the end is index 4. An empty data set is at both ends at once, which turns off
// all four move buttons unless vxeInActive keeps them on.
bool AtEnd(const DataSet& ds)
{
    return ds.state() != dsInsert && (ds.isEmpty() || ds.currentIndex() >= ds.recordCount() - 1);
}

} // namespace

// ---- TNavButton ----

TNavButton::TNavButton(TNavigateBtn AIndex, QWidget* AParent) : QToolButton(AParent), FIndex(AIndex)
{
    // The focus belongs to the bar, which remembers the chosen button in FFocusedButton; a button
    // that took the focus itself would break the arrow keys and the focus frame.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TNavButton::SetLayout(TButtonLayout ALayout)
{
    FLayout = ALayout;
    update();
}

void TNavButton::SetMargin(int AMargin)
{
    FMargin = AMargin;
    update();
}

void TNavButton::SetSpacing(int ASpacing)
{
    FSpacing = ASpacing;
    update();
}

void TNavButton::SetHint(const QString& AHint, bool AShow)
{
    FHint = AHint;
    setToolTip(AShow ? AHint : QString());
}

// Places glyph and caption along the layout axis and centres them across it. A margin or spacing
// of -1 means it is worked out from the free space. For a width of 100, a glyph of 16 and a
// caption of 40, both at -1 give (100 - 56) / 3 = 14: the glyph starts at 14 and the caption at
// 44. With spacing 4 the margin becomes (100 - 60) / 2 = 20.
void TNavButton::GlyphAndTextRects(QRect& AGlyph, QRect& AText) const
{
    const QRect client = rect();
    const QSize glyph = HasGlyph() ? iconSize() : QSize(0, 0);
    const QString caption = DrawnText(text());
    // This overload of boundingRect obeys line breaks, so a two-line caption is measured at its
    // full height.
    const QSize textSize = caption.isEmpty()
        ? QSize(0, 0)
        : fontMetrics().boundingRect(QRect(), Qt::AlignCenter, caption).size();
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int clientLen = horizontal ? client.width() : client.height();
    const int glyphLen = horizontal ? glyph.width() : glyph.height();
    const int textLen = horizontal ? textSize.width() : textSize.height();

    int margin = FMargin;
    int spacing = FSpacing;
    // With one part missing there is nothing to separate. A spacing of 0 instead of -1 also sends
    // an automatic margin into the branch that centres the remaining part.
    if (glyphLen == 0 || textLen == 0)
        spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            margin = (clientLen - (glyphLen + textLen)) / 3;
            spacing = margin;
        } else {
            margin = (clientLen - (glyphLen + spacing + textLen)) / 2;
        }
    } else if (spacing == -1) {
        spacing = (clientLen - (margin + glyphLen) - textLen) / 2;
    }

    // Position along the layout axis: the glyph at the margin, the caption after the spacing.
    const bool glyphFirst = FLayout == blGlyphLeft || FLayout == blGlyphTop;
    // For right and bottom layouts the margin counts from the far edge. Width 100, margin 4, glyph
    // 16, spacing 4 and caption 40 put the glyph at 80 and the caption at 36.
    const int glyphPos = glyphFirst ? margin : clientLen - margin - glyphLen;
    const int textPos = glyphFirst ? margin + glyphLen + spacing : glyphPos - spacing - textLen;

    if (horizontal) {
        AGlyph = QRect(glyphPos, (client.height() - glyph.height() + 1) / 2, glyph.width(), glyph.height());
        AText = QRect(
            textPos, (client.height() - textSize.height() + 1) / 2, textSize.width(), textSize.height());
    } else {
        AGlyph = QRect((client.width() - glyph.width() + 1) / 2, glyphPos, glyph.width(), glyph.height());
        AText = QRect(
            (client.width() - textSize.width() + 1) / 2, textPos, textSize.width(), textSize.height());
    }
    // An empty rectangle tells paintEvent to skip that part.
    if (glyphLen == 0)
        AGlyph = QRect();
    if (textLen == 0)
        AText = QRect();
}

void TNavButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The style draws just the frame and background. Text and icon are taken out of the option
    // because they are painted below at the computed places and would otherwise appear twice.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    QRect glyphRect;
    QRect textRect;
    GlyphAndTextRects(glyphRect, textRect);
    if (!glyphRect.isEmpty())
        icon().paint(&p, glyphRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (!textRect.isEmpty())
        p.drawItemText(
            textRect, Qt::AlignCenter, palette(), isEnabled(), DrawnText(text()), QPalette::ButtonText);
    // A keyboard user sees which button Space presses.
    if (auto* bar = qobject_cast<const TDBNavigVx*>(parentWidget());
        bar && bar->hasFocus() && bar->FocusedButton() == FIndex) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.state |= QStyle::State_KeyboardFocusChange; // framed after a click as well
        focus.rect = rect().adjusted(3, 3, -3, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// ---- the data link ----

class TDBNavigVx::TNavigDataLink : public DataLink {
public:
    explicit TNavigDataLink(TDBNavigVx* ANavig) : FNavig(ANavig) { }
    ~TNavigDataLink() override { FNavig = nullptr; }

protected:
    // Opening or closing can switch the whole bar off, so it goes through FullStateUpdate; the two
    // notifications below just recompute the button states.
    void activeChanged() override
    {
        if (FNavig)
            FNavig->FullStateUpdate();
    }
    void dataSetChanged() override
    {
        if (FNavig)
            FNavig->ButtonUpdate();
    }
    void editingChanged() override
    {
        if (FNavig)
            FNavig->ButtonUpdate();
    }

private:
    TDBNavigVx* FNavig;
};

// ---- TDBNavigVx ----

TDBNavigVx::TDBNavigVx(QWidget* AParent) : QWidget(AParent), FDataLink(new TNavigDataLink(this))
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // The buttons must exist before the calls that follow, since hints, layout and states all
    // index FButtons. The data link is already there from the initializer list.
    CreateButtons();
    AssignHints();
    SetBounds(x(), y(), 241, 25);
    FullStateUpdate();
}

TDBNavigVx::~TDBNavigVx()
{
    // The connection goes first so that a dying source no longer reaches this object. The buttons
    // are children and are deleted later, in the QWidget destructor; without their filter removed,
    // their last events would still be sent to a bar already partly destroyed.
    disconnect(FSourceGone);
    for (TNavButton* b : FButtons)
        b->removeEventFilter(this);
    delete FDataLink;
    FDataLink = nullptr;
}

void TDBNavigVx::CreateButtons()
{
    int x = 0;
    for (int i = 0; i < NavigateBtnCount; ++i) {
        auto* b = new TNavButton(BtnAt(i), this);
        b->setAutoRaise(FFlat);
        b->setVisible(FVisibleButtons.Contains(BtnAt(i)));
        b->setGeometry(x, 0, MinBtnWidth, MinBtnHeight);
        // Button 0 looks for "dbn_FIRST_Vx". If the program has no such resource, the glyph from
        // NavigatorGlyph is used at 16 by 16; if that is null too, the button has no picture.
        const QString resName = QStringLiteral("dbn_%1_Vx").arg(QLatin1String(BtnTypeNames[i]));
        if (HasBitmapResource(resName)) {
            LoadButtonGlyph(b, resName);
        } else if (const QIcon glyph = NavigatorGlyph(BtnAt(i)); !glyph.isNull()) {
            b->setIcon(glyph);
            b->setIconSize(QSize(16, 16));
        }
        // The index is captured by value, because the loop variable is gone by the time of a
        // click.
        GuardedConnect(b, &QToolButton::clicked, this, [this, i] { ButtonClicked(BtnAt(i)); });
        // The filter reports mouse presses to the bar, which then moves its focused button.
        b->installEventFilter(this);
        FButtons[size_t(i)] = b;
        x += MinBtnWidth;
    }
}

::DataSource* TDBNavigVx::DataSource() const
{
    return FDataLink->dataSource();
}

void TDBNavigVx::SetDataSource(::DataSource* ASource)
{
    // The connection to the previous source must be dropped, or its later destruction would still
    // trigger an update here. A null source is allowed and detaches the bar.
    disconnect(FSourceGone);
    FDataLink->setDataSource(ASource);
    // The source clears the link itself when it goes; the buttons follow here.
    if (ASource)
        FSourceGone = GuardedConnect(ASource, &QObject::destroyed, this, [this] { FullStateUpdate(); });
    FullStateUpdate();
}

void TDBNavigVx::SetVisibleButtons(TButtonSet AValue)
{
    FVisibleButtons = AValue;
    for (int i = 0; i < NavigateBtnCount; ++i)
        FButtons[size_t(i)]->setVisible(AValue.Contains(BtnAt(i)));
    // Hidden buttons take no room, so the remaining ones have to be laid out again.
    SizeChanged();
    update();
}

void TDBNavigVx::SetVxEnabled(TVxEnabledSet AValue)
{
    FVxEnabled = AValue;
    FullStateUpdate();
}

void TDBNavigVx::SetFlat(bool AValue)
{
    if (FFlat == AValue)
        return;
    FFlat = AValue;
    for (TNavButton* b : FButtons)
        b->setAutoRaise(AValue);
}

void TDBNavigVx::SetShowHint(bool AValue)
{
    FShowHint = AValue;
    AssignHints();
}

void TDBNavigVx::SetTabStop(bool AValue)
{
    FTabStop = AValue;
    setFocusPolicy(AValue ? Qt::StrongFocus : Qt::NoFocus);
}

// The alignment decides what happens to leftover pixels: with nalNone the bar shrinks to a
// multiple of the button size, otherwise they are spread over the buttons.
void TDBNavigVx::SetAlign(TNavigAlign AValue)
{
    FAlign = AValue;
    SizeChanged();
}

// ---- hints ----

QStringList TDBNavigVx::DefaultHints()
{
    // One entry for each button, in button order: AssignHints reads this list by index without
    // checking its length.
    return {QStringLiteral("První záznam"), QStringLiteral("Předchozí záznam"),
        QStringLiteral("Následující záznam"), QStringLiteral("Poslední záznam"),
        QStringLiteral("Vložit záznam"), QStringLiteral("Opravit záznam"), QStringLiteral("Smazat záznam"),
        QStringLiteral("Uložit záznam"), QStringLiteral("Stornovat záznam"), QStringLiteral("Obnovit data")};
}

void TDBNavigVx::SetHints(const QStringList& AValue)
{
    if (FDefHints.isEmpty())
        FDefHints = DefaultHints();
    // A list equal to the defaults is stored as empty, which stands for "use the defaults".
    if (AValue.join(QStringLiteral("\r\n")) == FDefHints.join(QStringLiteral("\r\n")))
        FHints.clear();
    else
        FHints = AValue;
    AssignHints();
}

void TDBNavigVx::AssignHints()
{
    if (FDefHints.isEmpty())
        FDefHints = DefaultHints();
    for (int i = 0; i < NavigateBtnCount; ++i) {
        // The fallback works button by button: a list that is too short, or an empty entry in it,
        // gives that button its default hint.
        const QString& user = i < FHints.size() ? FHints[i] : QString();
        FButtons[size_t(i)]->SetHint(user.isEmpty() ? FDefHints[i] : user, FShowHint);
    }
}

// ---- button states ----

void TDBNavigVx::SetButtonEnabled(TNavigateBtn Index, bool AEnabled)
{
    FButtons[size_t(Index)]->setEnabled(AEnabled);
}

void TDBNavigVx::FullStateUpdate()
{
    // WA_ForceDisabled marks a widget disabled by its own setEnabled(false), as opposed to one
    // that is disabled through its parent.
    const bool ownEnabled = !testAttribute(Qt::WA_ForceDisabled);
    if ((ownEnabled && FDataLink->active()) || FVxEnabled.Contains(vxeInActive)) {
        ButtonUpdate();
        ButtonUpdate();
    } else {
        for (int i = 0; i < NavigateBtnCount; ++i)
            SetButtonEnabled(BtnAt(i), false);
    }
}

// Derives all states from the data set, which counts as missing when the bar is disabled or the
// link inactive. On the first of 5 records of a read-only set, First and Prior are off, Next and
// Last on, Insert, Edit and Delete off unless vxeReadOnly is set, and Refresh on. With vxeInActive
// the four move buttons stay on whatever the data set says.
void TDBNavigVx::ButtonUpdate()
{
    const bool usable = !testAttribute(Qt::WA_ForceDisabled) && FDataLink->active();
    DataSet* ds = usable ? FDataLink->dataSet() : nullptr;
    const bool anyway = FVxEnabled.Contains(vxeInActive);
    const bool up = anyway || (ds && !AtBeginning(*ds));
    const bool down = anyway || (ds && !AtEnd(*ds));
    SetButtonEnabled(nbFirst, up);
    SetButtonEnabled(nbPrior, up);
    SetButtonEnabled(nbNext, down);
    SetButtonEnabled(nbLast, down);

    const bool modify = ds && (ds->canModify() || FVxEnabled.Contains(vxeReadOnly));
    // A pending insert counts as a record: Delete then drops it.
    const bool hasRecords = ds && (ds->recordCount() > 0 || ds->state() == dsInsert);
    // Post and Cancel need a change in progress, so they follow the link's editing state and not
    // the number of records.
    const bool editing = modify && FDataLink->editing();
    SetButtonEnabled(nbInsert, modify);
    SetButtonEnabled(nbEdit, modify && hasRecords);
    SetButtonEnabled(nbDelete, modify && hasRecords);
    SetButtonEnabled(nbCancel, editing);
    SetButtonEnabled(nbPost, editing);
    SetButtonEnabled(nbRefresh, ds != nullptr);
}

void TDBNavigVx::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The check for created buttons matters because FullStateUpdate touches every entry of
    // FButtons.
    if (event->type() == QEvent::EnabledChange && ButtonsCreated())
        FullStateUpdate();
}

// ---- clicks ----

bool TDBNavigVx::SourceUsable() const
{
    const ::DataSource* src = DataSource();
    return src && src->state() != dsInactive;
}

void TDBNavigVx::ButtonClicked(TNavigateBtn Index)
{
    RunButtonAction([&] { ClickHandler(Index); });
}

// Runs an action and sorts its errors: a cancelled action ends silently, refused input becomes a
// message, and anything else passes on to the caller.
void TDBNavigVx::RunButtonAction(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EAbort&) {
        // a before-event cancelled the action
    } catch (const Exception& e) {
        // A value typed into a control of the record that its field refuses stops the post:
        // a typing mistake to correct, not a program fault.
        if (!IsInputError(std::current_exception()))
            throw;
        ShowMessageBox(e.message(), MB_ICONEXCLAMATION);
    }
}

// BeforeAction can stop the action by throwing EAbort, which skips both DefaultAction and OnClick
// and is swallowed in RunButtonAction. OnClick is raised without a usable source as well.
void TDBNavigVx::BtnClick(TNavigateBtn Index)
{
    if (SourceUsable()) {
        if (BeforeAction)
            BeforeAction(this, Index);
        DefaultAction(Index);
    }
    if (OnClick)
        OnClick(this, Index);
}

void TDBNavigVx::DefaultAction(TNavigateBtn Index)
{
    // The data set is looked up here, after BeforeAction has run, so a source exchanged in that
    // handler is the one acted on.
    DataSet* ds = DataSource() ? DataSource()->dataSet() : nullptr;
    if (!ds)
        return;
    switch (Index) {
    case nbFirst: ds->first(); break;
    case nbPrior: ds->prior(); break;
    case nbNext: ds->next(); break;
    case nbLast: ds->last(); break;
    case nbInsert: ds->insert(); break;
    case nbEdit: ds->edit(); break;
    case nbPost: ds->post(); break;
    case nbCancel: ds->cancel(); break;
    case nbRefresh: ds->refresh(); break;
    case nbDelete:
        if (FConfirmDelete)
            ConfirmAndDelete();
        else
            ds->deleteRecord();
        break;
    }
}

void TDBNavigVx::ConfirmAndDelete()
{
    const QString text = QStringLiteral("Opravdu chcete smazat tuto položku?") + QChar(0x00A0);
    // OK is the default; Esc and the close box answer Cancel.
    const int answer = ShowUserDialog(text, {}, {QStringLiteral("OK"), QStringLiteral("Cancel")}, false,
        MB_ICONQUESTION, {}, 1, {}, 0xFFFF, 0);
    // The answer is the index in the button list, 0 being OK.
    if (answer != 0)
        return;
    // The dialog ran an event loop: the data source may have gone meanwhile.
    if (DataSet* ds = DataSource() ? DataSource()->dataSet() : nullptr)
        ds->deleteRecord();
}

// Changes just the texts on the buttons. In TDBNavigatorVx the stored captions keep their case,
// and the next ApplyCaptions brings it back.
void TDBNavigVx::UpperCase()
{
    const QLocale locale = QLocale::system();
    for (TNavButton* b : FButtons)
        b->setText(locale.toUpper(b->text()));
}

// Adds 45 pixels to the caption width of each visible button: captions of 30, 40 and 35 give 105 +
// 135 = 240. It only reports the width and does not resize the bar.
int TDBNavigVx::CalcWidth() const
{
    const QFontMetrics fm(FButtons[0]->font());
    int total = 0;
    for (int i = 0; i < NavigateBtnCount; ++i)
        if (FVisibleButtons.Contains(BtnAt(i)))
            total += fm.horizontalAdvance(DrawnText(FButtons[size_t(i)]->text())) + 45;
    return total;
}

// ---- layout ----

int TDBNavigVx::VisibleCount() const
{
    int n = 0;
    for (int i = 0; i < NavigateBtnCount; ++i)
        n += FVisibleButtons.Contains(BtnAt(i)) ? 1 : 0;
    return n;
}

void TDBNavigVx::ApplyMinimumSize(int& W, int& H) const
{
    // At least 1, because the count is a divisor below and all buttons may be hidden.
    const int count = std::max(1, VisibleCount());
    W = std::max(W, count * MinBtnWidth);
    H = std::max(H, MinBtnHeight);
    // Rounds down to whole buttons: with ten of them visible, a width of 241 becomes 240.
    if (FAlign == nalNone)
        W = (W / count) * count;
}

// Spreads Remain extra pixels evenly over Count buttons, returning 0 or 1 for the next one. Remain
// must be less than Count, and Error starts at Count / 2 and has to be carried through the whole
// pass. For a width of 82 and 4 buttons of 20, Remain is 2 and the calls return 0, 1, 0, 1, so the
// widths 20, 21, 20, 21 fill the 82 exactly.
int TDBNavigVx::NextSpace(int Remain, int Count, int& Error)
{
    if (Remain == 0)
        return 0;
    Error -= Remain;
    if (Error >= 0)
        return 0;
    Error += Count;
    return 1;
}

// Puts a hidden button just beyond the right edge, where it cannot overlap the visible ones.
void TDBNavigVx::ParkButton(TNavButton* AButton, int W, int H, int ButtonSize) const
{
    AButton->setGeometry(W + 1, 0, ButtonSize, H);
}

// W and H go in as the wanted size and come out as the size the layout needs; the caller has to
// apply them to the bar.
void TDBNavigVx::AdjustLayout(int& W, int& H)
{
    if (!ButtonsCreated())
        return;
    ApplyMinimumSize(W, H);
    const int count = std::max(1, VisibleCount());
    const int buttonWidth = W / count;
    if (FAlign == nalNone)
        W = count * buttonWidth;
    const int remain = W - count * buttonWidth;
    int error = count / 2;
    int x = 0;
    for (int i = 0; i < NavigateBtnCount; ++i) {
        TNavButton* b = FButtons[size_t(i)];
        // Hidden buttons skip NextSpace, so the extra pixels are shared among the visible ones
        // alone.
        if (!FVisibleButtons.Contains(BtnAt(i))) {
            ParkButton(b, W, H, buttonWidth);
            continue;
        }
        const int width = buttonWidth + NextSpace(remain, count, error);
        b->setGeometry(x, 0, width, H);
        x += width;
    }
}

void TDBNavigVx::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AdjustLayout(AWidth, AHeight);
    ApplyMinimumSize(AWidth, AHeight);
    setGeometry(ALeft, ATop, AWidth, AHeight);
    // Called explicitly because Qt sends no resize event when the size stays the same, and delays
    // it while the widget is hidden.
    SizeChanged();
}

void TDBNavigVx::SizeChanged()
{
    if (!ButtonsCreated() || FInSizeChange)
        return;
    // The resize below can come back here through resizeEvent; the flag ends such a nested call,
    // and the loop itself checks the new size.
    const QScopedValueRollback<bool> guard(FInSizeChange, true);
    // A resize to what the layout needs settles after one more pass.
    for (int pass = 0; pass < 3; ++pass) {
        int w = width();
        int h = height();
        ApplyMinimumSize(w, h);
        AdjustLayout(w, h);
        // The size already fits what the layout asked for, so the buttons are in place.
        if (w == width() && h == height())
            break;
        resize(w, h);
    }
}

void TDBNavigVx::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SizeChanged();
}

// ---- keyboard and mouse ----

bool TDBNavigVx::FormKeepsKey(int key, Qt::KeyboardModifiers) const
{
    // These are the keys with which keyPressEvent moves between the buttons.
    return key == Qt::Key_Left || key == Qt::Key_Right;
}

// Both buttons need a repaint, since each draws its own focus frame by comparing its index with
// FFocusedButton.
void TDBNavigVx::MoveFocus(TNavigateBtn ANew)
{
    if (ANew == FFocusedButton)
        return;
    const TNavigateBtn old = FFocusedButton;
    FFocusedButton = ANew;
    FButtons[size_t(old)]->update();
    FButtons[size_t(ANew)]->update();
}

void TDBNavigVx::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
        // Hidden buttons are passed over, disabled ones are not. At the last visible button the
        // key changes nothing; there is no wrap to the other end.
        for (int i = FFocusedButton + 1; i < NavigateBtnCount; ++i)
            if (FVisibleButtons.Contains(BtnAt(i))) {
                MoveFocus(BtnAt(i));
                break;
            }
        break;
    case Qt::Key_Left:
        for (int i = FFocusedButton - 1; i >= 0; --i)
            if (FVisibleButtons.Contains(BtnAt(i))) {
                MoveFocus(BtnAt(i));
                break;
            }
        break;
    case Qt::Key_Space:
        // As a click, but the class's own action (BtnClick); its errors stop here.
        if (FVisibleButtons.Contains(FFocusedButton) && FButtons[size_t(FFocusedButton)]->isEnabled())
            Guarded([this] { RunButtonAction([this] { BtnClick(FFocusedButton); }); }, this);
        break;
    // Returns before the accept below, so the base class decides what happens to a key the bar
    // does not use.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TDBNavigVx::ButtonPressed(TNavigateBtn Index)
{
    const TNavigateBtn old = FFocusedButton;
    FFocusedButton = Index;
    // FFocusedButton is set before the focus is requested, because focusInEvent repaints that
    // button. The old one needs no repaint here: without focus on the bar it showed no frame.
    if (FTabStop && !hasFocus() && isEnabled() && isVisible()) {
        setFocus(Qt::MouseFocusReason);
    } else if (old != Index) {
        FButtons[size_t(old)]->update();
        FButtons[size_t(Index)]->update();
    }
}

// Only watches: the press still reaches the button. It comes before the clicked signal, so the
// focus has moved by the time the action runs.
bool TDBNavigVx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* b = qobject_cast<TNavButton*>(watched); b && b->parent() == this)
            ButtonPressed(b->Index());
    return QWidget::eventFilter(watched, event);
}

void TDBNavigVx::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Space must press a button the user can see: a hidden focused button gives way to the first
    // visible one.
    if (!FVisibleButtons.Contains(FFocusedButton))
        for (int i = 0; i < NavigateBtnCount; ++i)
            if (FVisibleButtons.Contains(BtnAt(i))) {
                FFocusedButton = BtnAt(i);
                break;
            }
    FButtons[size_t(FFocusedButton)]->update();
}

void TDBNavigVx::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The bar no longer has the focus at this point, so the repaint removes the frame.
    FButtons[size_t(FFocusedButton)]->update();
}

// ---- TDBNavigatorVx ----

TDBNavigatorVx::TDBNavigatorVx(QWidget* AParent) : TDBNavigVx(AParent), FCaptions(DefaultCaptions())
{
    for (int i = 0; i < NavigateBtnCount; ++i) {
        TNavButton* b = Button(BtnAt(i));
        b->SetLayout(FButtonLayout);
        b->SetMargin(FButtonMargin);
        b->SetSpacing(FButtonSpacing);
    }
    ApplyCaptions();
    // While the base constructor ran, the object was still a TDBNavigVx and got the base layout.
    // This call lays the bar out again by the rules of this class, now with the captions set.
    SetBounds(x(), y(), width(), height());
}

QStringList TDBNavigatorVx::DefaultCaptions()
{
    return {QStringLiteral("První"), QStringLiteral("Předch"), QStringLiteral("Další"),
        QStringLiteral("Posled"), QStringLiteral("Přidat"), QStringLiteral("Opravit"),
        QStringLiteral("Smazat"), QStringLiteral("Uložit"), QStringLiteral("Storno"),
        QStringLiteral("Obnovit")};
}

void TDBNavigatorVx::SetCaptions(const QStringList& AValue)
{
    FCaptions = AValue;
    ApplyCaptions();
    // A longer or shorter Insert caption changes the widths.
    SizeChanged();
}

void TDBNavigatorVx::ApplyCaptions()
{
    // A short list changes just the first buttons and leaves the others' texts alone: three
    // captions set First, Prior and Next. Surplus entries are ignored.
    const int n = std::min<int>(NavigateBtnCount, int(FCaptions.size()));
    for (int i = 0; i < n; ++i)
        Button(BtnAt(i))->setText(CaptionText(FCaptions[i]));
}

// This setter and the two after it affect the drawing inside a button, not its size, so a repaint
// is enough and the bar is not laid out again.
void TDBNavigatorVx::SetButtonLayout(TButtonLayout AValue)
{
    FButtonLayout = AValue;
    for (int i = 0; i < NavigateBtnCount; ++i)
        Button(BtnAt(i))->SetLayout(AValue);
}

void TDBNavigatorVx::SetButtonMargin(int AValue)
{
    FButtonMargin = AValue;
    for (int i = 0; i < NavigateBtnCount; ++i)
        Button(BtnAt(i))->SetMargin(AValue);
}

void TDBNavigatorVx::SetButtonSpacing(int AValue)
{
    FButtonSpacing = AValue;
    for (int i = 0; i < NavigateBtnCount; ++i)
        Button(BtnAt(i))->SetSpacing(AValue);
}

void TDBNavigatorVx::SetNavigOrientation(TNavigOrientation AValue)
{
    if (FNavigOrientation == AValue)
        return;
    FNavigOrientation = AValue;
    // The same size is passed again so that the other axis gets its minimum: a bar 25 high with
    // ten visible buttons grows to 180 when it turns vertical.
    SetBounds(x(), y(), width(), height());
}

void TDBNavigatorVx::SetNeprovadetZvetseniBtnInsert(bool AValue)
{
    FNeprovadetZvetseniBtnInsert = AValue;
    SizeChanged();
}

// Null stands for "no handler", both for the four move buttons and for an unassigned event, so
// callers need a single test. The result points into this object, which is why they copy the
// handler before calling it.
const TNavNotifyEvent* TDBNavigatorVx::ClickEvent(TNavigateBtn Index) const
{
    const TNavNotifyEvent* ev = nullptr;
    switch (Index) {
    case nbInsert: ev = &OnClickInsert; break;
    case nbEdit: ev = &OnClickEdit; break;
    case nbDelete: ev = &OnClickDelete; break;
    case nbPost: ev = &OnClickPost; break;
    case nbCancel: ev = &OnClickCancel; break;
    case nbRefresh: ev = &OnClickRefresh; break;
    default: return nullptr;
    }
    return *ev ? ev : nullptr;
}

// With a usable source, a handler assigned to the button replaces everything else: neither
// BeforeAction nor the default action runs. Other clicks go on to BtnClick.
void TDBNavigatorVx::ClickHandler(TNavigateBtn Index)
{
    if (SourceUsable()) {
        if (const TNavNotifyEvent* ev = ClickEvent(Index)) {
            const TNavNotifyEvent handler = *ev; // the handler may replace itself
            handler(this);
            return;
        }
    }
    BtnClick(Index);
}

// The path of Space and of clicks without a handler of their own. BeforeAction comes first and can
// cancel by throwing; then the button's handler runs, or the default action if there is none. With
// vxeInActive it goes on without a usable source.
void TDBNavigatorVx::BtnClick(TNavigateBtn Index)
{
    if (!SourceUsable() && !VxEnabled().Contains(vxeInActive))
        return;
    if (BeforeAction)
        BeforeAction(this, Index);
    if (const TNavNotifyEvent* ev = ClickEvent(Index)) {
        const TNavNotifyEvent handler = *ev;
        handler(this);
        return;
    }
    DefaultAction(Index);
}

// ---- layout of TDBNavigatorVx ----

int TDBNavigatorVx::InsertExtraWidth() const
{
    const QString caption = Button(nbInsert)->text();
    // Captions of up to 8 characters, such as "Přidat", need no extra room. A line break counts as
    // two characters here, because the button keeps it as "\r\n".
    if (!VisibleButtons().Contains(nbInsert) || FNeprovadetZvetseniBtnInsert || caption.size() <= 8)
        return 0;
    const QLocale locale = QLocale::system();
    const QFontMetrics fm = fontMetrics();
    // The extra is what the upper-case caption needs beyond the eight-letter sample: 89 against 62
    // pixels gives 27.
    return fm.horizontalAdvance(locale.toUpper(caption)) - fm.horizontalAdvance(QStringLiteral("PRIDATXY"));
}

void TDBNavigatorVx::AdjustLayout(int& W, int& H)
{
    if (!ButtonsCreated())
        return;
    if (FNavigOrientation == noVertical)
        LayoutVertical(W, H);
    else
        LayoutHorizontal(W, H);
}

// What Insert gains, the other visible buttons give up. With ten buttons of 24 and an extra of 27,
// Insert becomes 51 and each of the other nine loses 27 / 9 = 3, so 51 + 9 * 21 is still 240.
void TDBNavigatorVx::LayoutHorizontal(int& W, int& H)
{
    const int extra = InsertExtraWidth();
    const int count = std::max(1, VisibleCount());
    W = std::max(W, count * MinBtnWidth);
    H = std::max(H, MinBtnHeight);
    const int buttonWidth = W / count;
    if (Align() == nalNone)
        W = count * buttonWidth;
    const int remain = W - count * buttonWidth;
    int error = count / 2;
    int x = 0;
    for (int i = 0; i < NavigateBtnCount; ++i) {
        TNavButton* b = Button(BtnAt(i));
        if (!VisibleButtons().Contains(BtnAt(i))) {
            ParkButton(b, W, H, buttonWidth);
            continue;
        }
        int width = buttonWidth + NextSpace(remain, count, error);
        if (i == nbInsert)
            width += extra;
        else if (extra != 0)
            width -= extra / (count - 1); // here Insert and this button are visible: count >= 2
        // A very long Insert caption could take more than a neighbour has; its width then stops at
        // 0 instead of turning negative.
        width = std::max(0, width);
        b->setGeometry(x, 0, width, H);
        x += width;
    }
}

// The horizontal scheme turned by 90 degrees: leftover pixels go into the heights, each button
// takes the full width, and the extra for Insert plays no part.
void TDBNavigatorVx::LayoutVertical(int& W, int& H)
{
    const int count = std::max(1, VisibleCount());
    H = std::max(H, count * MinBtnHeight);
    W = std::max(W, MinBtnWidth);
    const int buttonHeight = H / count;
    if (Align() == nalNone)
        H = count * buttonHeight;
    const int remain = H - count * buttonHeight;
    int error = count / 2;
    int y = 0;
    for (int i = 0; i < NavigateBtnCount; ++i) {
        TNavButton* b = Button(BtnAt(i));
        if (!VisibleButtons().Contains(BtnAt(i))) {
            // A hidden button is put below the bottom edge here, since the buttons run downwards.
            b->setGeometry(0, H + 1, W, buttonHeight);
            continue;
        }
        const int height = buttonHeight + NextSpace(remain, count, error);
        b->setGeometry(0, y, W, height);
        y += height;
    }
}
