/*
 * Builds a message dialog from settings stored beforehand, runs it and returns the index of the
 * chosen button. Show creates the form, expands the message, sizes the window to it, then adds the
 * buttons and the hint line from top to bottom; RunWindow shows the result and reads BtnNo. The
 * layout helpers must run in Show's order, because each starts from the window size or the Y left
 * by the one before. Frm, lblMessage and FMessageArea are set only while Show runs. Buttons are
 * not stored but found again by object name, the prefix plus their index.
 */
#include "UserDlg.h"

#include "AppUtilsVx.h"
#include "gui/BitmapResource.h"
#include "gui/DialogSeam.h"
#include "gui/SystemSound.h"
#include "uUserDialogForm.h"
#include "gui/GuardedCall.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <memory>
#include <stdexcept>

namespace {

const char* const kButtonPrefix = "btn";

// Shows a button's hint in the hint line when the button gets the focus.
class HintFollower : public QObject {
public:
    HintFollower(QObject* parent, QLabel* hintLabel) : QObject(parent), m_label(hintLabel) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The button's tool tip doubles as its hint text. The QPointer becomes null if the label
        // is destroyed first, and the event itself is passed on unconsumed.
        if (event->type() == QEvent::FocusIn && m_label)
            if (auto* w = qobject_cast<QWidget*>(watched))
                m_label->setText(w->toolTip());
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLabel> m_label;
};

} // namespace

QPixmap TUserDlg::SystemIconPixmap(TDefaultIcons icon)
{
    // Icon kinds not listed in the switch show the information icon.
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case icWarning: sp = QStyle::SP_MessageBoxWarning; break;
    case icError: sp = QStyle::SP_MessageBoxCritical; break;
    case icConfirmation: sp = QStyle::SP_MessageBoxQuestion; break;
    default: break;
    }
    return QApplication::style()->standardIcon(sp).pixmap(ScaleValue(32), ScaleValue(32));
}

namespace {

// NameOf and ValueOf both split at the first '=', so "a=b=c" has the name "a" and the value "b=c".
// A line without '=' is all name and has an empty value.
QString NameOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString ValueOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

} // namespace

TUserDlg::TUserDlg(QObject* AOwner) : QObject(AOwner)
{
    FButtons = {QStringLiteral("&OK"), QStringLiteral("&Cancel")};
    FFont = QFont(QStringLiteral("Tahoma"));
    SetFontHeight(ScaleToUserDPI(-13));
}

TUserDlg::~TUserDlg()
{
    // The hint panel is kept between runs and has no parent then, so it must be freed here;
    // deleting a null pointer does nothing.
    delete FHintPanel.data();
}

int TUserDlg::FontHeight() const
{
    // Follows the platform's sign: a 13-pixel font gives -13. A font set in points has a pixelSize
    // of -1, so its measured height is used instead.
    return FFont.pixelSize() > 0 ? -FFont.pixelSize() : -QFontMetrics(FFont).height();
}

void TUserDlg::SetFontHeight(int AHeight)
{
    // The platform's negative height is the character height in pixels; a positive one the
    // cell height, which is close enough to the same for our fonts.
    FFont.setPixelSize(qMax(1, qAbs(AHeight)));
}

void TUserDlg::SetButtons(const QStringList& AButtons)
{
    FButtons = AButtons;
    // Runs only while no default is set, so an earlier choice stays. The first caption that reads
    // OK without its '&', in upper or lower case, becomes the default.
    for (int i = 0; FDefault < 0 && i < FButtons.size(); ++i)
        if (QString(FButtons[i]).remove(QLatin1Char('&')).toUpper() == QLatin1String("OK"))
            FDefault = i;
}

void TUserDlg::SetMessageTextLines(const QString& AText)
{
    QString t = AText;
    // CR LF must be reduced first; otherwise its CR would turn into a second line break and give
    // an empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FMessage = t.split(QLatin1Char('\n'));
}

void TUserDlg::SetCustomIcon(const QPixmap& APicture)
{
    FCustomIcon = APicture;
    FIcon = icCustom;
}

void TUserDlg::SetParam(const QString& Name, const Value& AValue)
{
    const QString line = Name + QLatin1Char('=') + AValue.toString();
    for (QString& p : FParams)
        if (NameOf(p).compare(Name, Qt::CaseInsensitive) == 0) {
            // Replacing in place keeps the parameter's position, and with it the order in which
            // ExpandedMessage applies the parameters.
            p = line;
            return;
        }
    FParams.append(line);
}

QStringList TUserDlg::ExpandedMessage() const
{
    QStringList lines = FMessage;
    for (QString& line : lines)
        for (const QString& param : FParams) {
            // With who=Eva, "Hello :WHO" becomes "Hello Eva". Parameters run in stored order, each
            // over the result of those before it, so a later name is also found inside a value
            // inserted earlier.
            const QString key = QLatin1Char(':') + NameOf(param);
            const QString value = ValueOf(param);
            // An empty name would make the key a bare ":" and replace each colon in the message.
            if (key.size() < 2)
                continue;
            qsizetype from = 0;
            for (;;) {
                // Matched in place: an upper-cased copy can be longer than the line ("ß" gives
                // "SS") and its positions would not fit the line.
                const qsizetype at = line.indexOf(key, from, Qt::CaseInsensitive);
                if (at < 0)
                    break;
                line.replace(at, key.size(), value);
                from = at + value.size(); // go on behind the inserted value
            }
        }
    // A value with line breaks gives further lines.
    QString text = lines.join(QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n'));
}

QPushButton* TUserDlg::FindButton(int Index) const
{
    // Null without an open window, and also for an index that BuildButtons skipped as invisible,
    // so callers test the result.
    if (!Frm)
        return nullptr;
    return Frm->findChild<QPushButton*>(
        QLatin1String(kButtonPrefix) + QString::number(Index), Qt::FindDirectChildrenOnly);
}

TMessageLabelClass TUserDlg::GetLabelClass() const
{
    return TMessageLabelClass::Label;
}

// The label holds LF breaks, which GetMessageText turns back into CR LF. adjustSize gives the
// label the natural size that FitToMessage and PlaceMessageArea start from.
void TUserDlg::SetMessageText(const QString& Text)
{
    QString shown = Text;
    lblMessage->setText(shown.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    lblMessage->adjustSize();
}

QString TUserDlg::GetMessageText() const
{
    return lblMessage->text().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void TUserDlg::InitMessageLabel(QLabel* ALabel)
{
    QFont f = ALabel->font();
    f.setPixelSize(FFont.pixelSize() > 0 ? FFont.pixelSize() : QFontMetrics(FFont).height());
    ALabel->setFont(f);
    // Plain text shows angle brackets as typed; the label's automatic detection could take them
    // for markup.
    ALabel->setTextFormat(Qt::PlainText);
}

int TUserDlg::GetLineHeight() const
{
    return QFontMetrics(FFont).height();
}

QRect TUserDlg::DialogWorkArea() const
{
    // The monitor of the form that was active before the dialog, else the dialog's own.
    QScreen* screen = nullptr;
    if (Frm && Frm->BylAktivniForm())
        screen = Frm->BylAktivniForm()->screen();
    else if (QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    else if (Frm)
        screen = Frm->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int TUserDlg::FrameAllowance()
{
    const QStyle* st = QApplication::style();
    return st->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

int TUserDlg::MaxMessageAreaHeight() const
{
    // What is left of the work area once the frame, the margins, the buttons and a hint line
    // are counted; a longer message scrolls.
    int reserved = FrameAllowance() + ScaleValue(30) + 20 + ScaleValue(25) + ScaleValue(10);
    if (!FHints.isEmpty())
        reserved += ScaleValue(30) + ScaleValue(25);
    // With unscaled values, a frame of 30 and hints present, 30 + 85 + 55 = 170 pixels are held
    // back, so a work area 800 high leaves 630. One line is the minimum, however small the screen.
    return qMax(GetLineHeight(), DialogWorkArea().height() - reserved);
}

void TUserDlg::FitToMessage(const QStringList& Lines, int MinHeight)
{
    const int labelLeft = FMessageArea->x();
    int M = 0;
    for (const QString& line : Lines)
        M = qMax(M, TextWidthInFont(line, FFont));
    // Lines without any width leave the form's own width alone. Otherwise a text 300 wide starting
    // at 52 gives an unscaled window width of 52 + 300 + 18 = 370.
    if (M > 0)
        Frm->resize(labelLeft + M + ScaleValue(18), Frm->height());
    int H = int(Lines.size()) * GetLineHeight();
    lblMessage->adjustSize();
    H = qMax(H, lblMessage->height());

    QScreen* primary = QGuiApplication::primaryScreen();
    // The window may take 60 percent of the primary screen's width, for example 1152 of 1920
    // pixels.
    const int limit = qRound(0.6 * (primary ? primary->geometry().width() : 1024));
    if (Frm->width() > limit) {
        // The label gives up exactly what the window is over the limit: with a window of 1400, a
        // limit of 1152 and a label of 1350, it keeps 1350 - 248 = 1102. Word wrap goes on before
        // heightForWidth, so that the wrapped text is measured.
        const int labelWidth = qMax(20, lblMessage->width() - (Frm->width() - limit));
        lblMessage->setWordWrap(true);
        lblMessage->resize(labelWidth, lblMessage->heightForWidth(labelWidth));
        H = lblMessage->height();
        Frm->resize(limit, Frm->height());
    }
    // MinHeight is the icon's height, so a short message does not cut the icon off. The 20 pixels
    // are the 8 above and 12 below the message that PlaceMessageArea takes off again.
    if (H > 0)
        Frm->resize(Frm->width(), qMax(MinHeight, qMin(H, MaxMessageAreaHeight())) + 20);
}

void TUserDlg::PlaceMessageArea(int bottom)
{
    // The message area shows the label whole, or scrolls when the window could not be made
    // tall enough for it.
    const int areaHeight = qMax(1, bottom - 8 - 12);
    int areaWidth = lblMessage->width();
    // Happens when FitToMessage had to cap the height. The scroll bar's width is added to the area
    // so that it does not cover the text, and the window grows if the right margin of 8 would be
    // lost.
    if (lblMessage->height() > areaHeight) {
        FMessageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        areaWidth += FMessageArea->verticalScrollBar()->sizeHint().width();
        if (FMessageArea->x() + areaWidth + 8 > Frm->width())
            Frm->resize(FMessageArea->x() + areaWidth + 8, Frm->height());
    }
    FMessageArea->setGeometry(FMessageArea->x(), 8, areaWidth, qMax(areaHeight, 1));
}

void TUserDlg::BuildButtons(int& widest, int& buttonHeight)
{
    widest = fButtonsMinWidth;
    buttonHeight = ScaleValue(25);
    const QFontMetrics fm(Frm->font());
    for (int i = 0; i < FButtons.size() && i < 16; ++i) {
        // Bit i of each mask belongs to button i: a visible mask of binary 101 shows buttons 0 and
        // 2. Skipped buttons do not shift the numbering, so names and BtnNo still match positions
        // in FButtons.
        if (!(FButtonsVisible & (1u << i)))
            continue;
        auto* btn = new QPushButton(Frm);
        btn->setEnabled(FButtonsEnabled & (1u << i));
        btn->setFocusPolicy(FButtonTabStop ? Qt::StrongFocus : Qt::ClickFocus);
        btn->setObjectName(QLatin1String(kButtonPrefix) + QString::number(i));
        btn->setCursor(FButtonsCursor);
        btn->move(btn->x(), Frm->height());
        btn->setText(FButtons[i]);
        // Enter presses the focused button; the default button takes it from elsewhere.
        btn->setAutoDefault(true);
        btn->setDefault(i == FDefault);
        if (i < FHints.size()) {
            btn->setToolTip(FHints[i]);
            btn->setToolTipDuration(FHints[i].isEmpty() ? 0 : -1);
        }
        GuardedConnect(btn, &QPushButton::clicked, this, [this, i] {
            // The result is set before the form closes, since RunWindow returns BtnNo as soon as
            // the modal loop ends.
            BtnNo = i;
            Frm->CloseByButton();
        });
        int glyphWidth = 0;
        if (fButtonsShowGlyph && i < FButtonGlyphs.size() && !FButtonGlyphs[i].isEmpty()) {
            LoadButtonGlyph(btn, FButtonGlyphs[i]);
            glyphWidth = btn->iconSize().width() + 4;
        }
        // The natural width stays on the button for PlaceButtons to read. A caption measuring 40
        // without a glyph gives 56 unscaled; widest began at fButtonsMinWidth and cannot fall
        // below it.
        const int natural = fm.horizontalAdvance(FButtons[i]) + glyphWidth + ScaleValue(16);
        btn->resize(natural, buttonHeight);
        widest = qMax(widest, natural);
    }
}

void TUserDlg::PlaceButtons(int widest, int buttonHeight, int& Y, int& L, QPushButton*& lastButton)
{
    QList<QPushButton*> shown;
    for (int i = 0; i < FButtons.size() && i < 16; ++i)
        if (QPushButton* b = FindButton(i))
            shown.append(b);
    // With a minimum of 75 and natural widths of 56 and 90, equal widths give 90 and 90, separate
    // ones 75 and 90.
    auto widthOf
        = [&](QPushButton* b) { return fButtonsSameWidth ? widest : qMax(fButtonsMinWidth, b->width()); };
    lastButton = shown.isEmpty() ? nullptr : shown.last();
    if (FVedleSebe) {
        int X = 8;
        for (QPushButton* b : shown) {
            b->setGeometry(X, Y, widthOf(b), buttonHeight);
            X += b->width() + 5;
        }
        Y += buttonHeight;
        // Two buttons of 90 leave X at 198, so the row needs 206. A window 300 wide shifts them
        // right by 47; one narrower than 206 is widened instead.
        const int rowWidth = X + 8;
        if (Frm->width() < rowWidth) {
            Frm->resize(rowWidth, Frm->height());
        } else {
            const int shift = (Frm->width() - rowWidth) / 2;
            for (QPushButton* b : shown)
                b->move(b->x() + shift, b->y());
            // L tells BuildHintLine where to start. It stays at the caller's 8 when the window was
            // widened or button 0 is not shown.
            if (QPushButton* first = FindButton(0))
                L = first->x();
        }
    } else {
        // In a column the buttons line up with the message, and the window keeps that left margin
        // on the right as well. Y ends 4 pixels below the last button.
        const int left = FMessageArea->x();
        for (QPushButton* b : shown) {
            b->setGeometry(left, Y, widthOf(b), b->height());
            Y += b->height() + 4;
            if (Frm->width() < b->width() + 2 * left)
                Frm->resize(b->width() + 2 * left, Frm->height());
        }
    }
}

int TUserDlg::BuildHintLine(int L, int Y, int buttonHeight, QPushButton* lastButton)
{
    if (FHints.isEmpty())
        return 0;
    // Created on first use and moved into each new form, because Show's cleanup takes it out again
    // before the form is destroyed.
    if (!FHintPanel) {
        FHintPanel = new QWidget;
        FLabelHint = new QLabel(FHintPanel);
        FLabelHint->setWordWrap(true);
        QPalette pal = FLabelHint->palette();
        pal.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        FLabelHint->setPalette(pal);
    }
    FHintPanel->setParent(Frm);
    FLabelHint->setFont(Frm->font());
    // The panel spans from L to the last button's right edge; right() is the last pixel inside,
    // hence the + 1. With buttons of 90 at 55 and 150 the width is 240 - 55 = 185.
    const int width = qMax(1, (lastButton ? lastButton->geometry().right() + 1 : L + 1) - L);
    const int margin = 3;
    int tallest = 0;
    // Room is made for the tallest hint, so the window keeps its size while the focus moves
    // between buttons.
    for (const QString& hint : FHints)
        tallest = qMax(tallest,
            WrappedTextHeight(hint, FLabelHint->font(), width - 2 * margin, FLabelHint->font().pixelSize()));
    const int height = ScaleValue(3) + tallest + 2 * margin;
    FHintPanel->setGeometry(L, Y + buttonHeight, width, height);
    FLabelHint->setGeometry(margin, margin, width - 2 * margin, height - 2 * margin);
    FLabelHint->clear();
    // setParent hides a widget, so the panel has to be shown again in each new form.
    FHintPanel->show();
    // Owned by the form, so the filter goes away with the buttons it watches.
    auto* follower = new HintFollower(Frm, FLabelHint);
    for (int i = 0; i < FButtons.size() && i < 16; ++i)
        if (QPushButton* b = FindButton(i))
            b->installEventFilter(follower);
    return height + 25;
}

void TUserDlg::OnFormShow()
{
    // The default can lie beyond the list after Show has dropped trailing empty captions, or name
    // an invisible button; neither moves the focus.
    if (FDefault >= 0 && FDefault <= FButtons.size() - 1)
        if (QPushButton* b = FindButton(FDefault))
            TrySetFocus(b);
    Frm->update();
    PlaySound();
}

void TUserDlg::PlaySound()
{
    switch (FWAV) {
    case wavNone: break;
    case wavFile: SystemSound::playFile(FCustomWAV); break;
    case wavAsterisk: SystemSound::beep(0x40); break;
    case wavExclamation: SystemSound::beep(0x30); break;
    case wavQuestion: SystemSound::beep(0x20); break;
    case wavDefault: SystemSound::beep(0); break;
    case wavResource: SystemSound::playResource(FCustomWAV); break;
    }
}

DialogInfo TUserDlg::DescribeWindow() const
{
    DialogInfo info;
    info.window = Frm;
    info.title = Frm->windowTitle();
    info.text = ExpandedMessage().join(QLatin1Char('\n'));
    for (int i = 0; i < FButtons.size() && i < 16; ++i) {
        QPushButton* b = FindButton(i);
        // An invisible button is reported as an empty, disabled entry, which keeps list positions
        // equal to button indexes.
        info.buttons.append(b ? b->text() : QString());
        info.enabled.append(b && b->isEnabled());
        if (b && Frm->focusWidget() == b)
            info.focusedButton = i;
    }
    info.defaultButton = FDefault;
    info.escapeButton = FButtonEscape;
    info.hasCloseBox = Frm->AllowCloseBox;
    info.geometry = Frm->frameGeometry();
    return info;
}

int TUserDlg::RunWindow()
{
    if (!DialogSeam::hasAnswerer()) {
        Frm->ShowModal();
        return BtnNo;
    }
    // Answered in advance: the window is shown (its show handling runs), then closed through
    // the path the answer names.
    // As a window manager would, the window that was active gets the activation back once the
    // window has gone: its own activation, still on its way, would otherwise leave none active.
    const QPointer<QWidget> before = QApplication::activeWindow();
    // Done in a destructor so that it also happens when the throw below is reached. The variable
    // before is declared earlier and thus outlives the reference held here.
    struct GiveBack {
        const QPointer<QWidget>& window;
        ~GiveBack()
        {
            if (window && window->isVisible())
                window->activateWindow();
        }
    } giveBack{before};
    Frm->setWindowModality(Qt::ApplicationModal);
    Frm->show();
    const DialogAnswer a = DialogSeam::answer(DescribeWindow());
    switch (a.kind) {
    case DialogAnswer::Button:
        // An answer naming an invisible or disabled button clicks nothing, leaves the window open
        // and ends in the exception below.
        if (QPushButton* b = FindButton(a.button))
            b->click();
        break;
    case DialogAnswer::Escape: {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the focused widget, as a real key press would, or to the form when
        // nothing has the focus.
        QApplication::sendEvent(Frm->focusWidget() ? Frm->focusWidget() : static_cast<QWidget*>(Frm), &press);
        break;
    }
    case DialogAnswer::CloseBox: Frm->close(); break;
    }
    if (Frm->isVisible()) {
        Frm->hide();
        throw std::logic_error(
            "The answer given for the dialog \"" + Frm->windowTitle().toStdString() + "\" did not close it");
    }
    return BtnNo;
}

int TUserDlg::Show(int ATop, int ALeft)
{
    // The window, freed with its controls when the dialog ends.
    auto form = std::make_unique<TUserDlgForm>();
    Frm = form.get();
    // Declared after form, so it runs before the form is destroyed, on an exception too. The hint
    // panel must leave the form by then, or it would be deleted as its child.
    struct Cleanup {
        TUserDlg* d;
        ~Cleanup()
        {
            if (d->FHintPanel)
                d->FHintPanel->setParent(nullptr);
            d->Frm = nullptr;
            d->lblMessage = nullptr;
            d->FMessageArea = nullptr;
        }
    } cleanup{this};

    Frm->SetEscClose(false);
    Frm->SetCtrlEnterClose(false);
    Frm->SetKeyPreview(true);
    Frm->SetBorderStyle(bsDialog);
    Frm->SetZobrazitFadeBackground(FVisibleFadeBackground);
    Frm->setWindowTitle(FTitle);
    if (FBackColor.isValid()) {
        QPalette pal = Frm->palette();
        pal.setColor(QPalette::Window, FBackColor);
        Frm->setPalette(pal);
        Frm->setAutoFillBackground(true);
    }
    // Without an Escape button there is no close box: only a button closes the window.
    Frm->setWindowFlags(DialogWindowFlags(FButtonEscape != -1));
    Frm->AllowCloseBox = FButtonEscape != -1;
    // With ATop 0 the form keeps its own placing and ALeft is ignored.
    if (ATop != 0) {
        Frm->SetPosition(poDesigned);
        Frm->move(ALeft, ATop);
    }
    // Without an Escape button this returns false and leaves BtnNo alone; otherwise that button's
    // index becomes the result.
    Frm->OnEscape = [this] {
        if (FButtonEscape <= -1)
            return false;
        BtnNo = FButtonEscape;
        return true;
    };
    Frm->OnShowHandler = [this] { OnFormShow(); };
    // Enter is no field-to-field move here: the focused control keeps it, and what it leaves
    // goes to the default button.
    Frm->OnIgnoreKeyDown = [](QWidget*, int Key, bool& Result) {
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
            Result = true;
    };

    // The message label, inside an area that scrolls when the message is too tall.
    FMessageArea = new QScrollArea(Frm);
    FMessageArea->setFrameShape(QFrame::NoFrame);
    FMessageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FMessageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FMessageArea->setFocusPolicy(Qt::NoFocus);
    FMessageArea->viewport()->setAutoFillBackground(false);
    FMessageArea->setAutoFillBackground(false);
    lblMessage = new QLabel;
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    InitMessageLabel(lblMessage);
    FMessageArea->setWidget(lblMessage);
    // Must stay off: the layout sets and reads the label's own size, which the scroll area would
    // otherwise change.
    FMessageArea->setWidgetResizable(false);
    lblMessage->setAutoFillBackground(false);
    FMessageArea->move(8, 8);
    SetMessageText(QString());

    // The icon; the message starts right of it.
    auto* image = new QLabel(Frm);
    image->setObjectName(QStringLiteral("imgIcon"));
    int imageHeight = 1;
    if (FIcon == icNone) {
        image->resize(1, 1);
        image->hide();
    } else {
        image->setPixmap(FIcon == icCustom ? FCustomIcon : SystemIconPixmap(FIcon));
        image->move(10, 10);
        image->adjustSize();
        imageHeight = image->height();
        // An icon 32 wide moves the message to 10 + 32 + 10 = 52; a column of buttons starts at
        // the same x.
        FMessageArea->move(image->x() + image->width() + 10, 8);
    }

    const QStringList lines = ExpandedMessage();
    // The lines joined by CR LF, set at once (line by line costs a relayout per line).
    SetMessageText(lines.join(QStringLiteral("\r\n")));

    // The window takes the message's size.
    FitToMessage(lines, imageHeight);
    // Comes before the buttons because it may widen the window for the scroll bar, and
    // PlaceButtons centres the row on that width.
    PlaceMessageArea(Frm->height());

    // Trailing empty captions give no button; a box without any gets "OK".
    while (!FButtons.isEmpty() && FButtons.last().isEmpty())
        FButtons.removeLast();
    if (FButtons.isEmpty())
        FButtons.append(QStringLiteral("OK"));

    int widest = 0, buttonHeight = 0;
    BuildButtons(widest, buttonHeight);
    // Up to here the window is only as tall as the message and icon need. The buttons start at
    // that edge, and setFixedSize below makes room for them.
    int Y = Frm->height();
    int L = 8;
    QPushButton* lastButton = nullptr;
    PlaceButtons(widest, buttonHeight, Y, L, lastButton);

    // The hint line under the buttons, then the final height.
    const int hintArea = BuildHintLine(L, Y, buttonHeight, lastButton);
    Frm->setFixedSize(Frm->width(), ScaleValue(10) + Y + hintArea);

    // Closing the box without a button counts as its Escape button.
    if (FButtonEscape > -1)
        BtnNo = FButtonEscape;
    CancelBalloonHint();
    return RunWindow();
}
