// The message boxes: ShowMessageBox, ShowUserDialog, ShowMessageDialog and their dialog.
#include "AppUtilsVx.h"
#include "gui/GuardedCall.h"

#include "GraphicsVx.h"
#include "StrUtilsVx.h"
#include "SysUtilsVx.h"
#include "core/Exceptions.h"
#include "gui/BitmapResource.h"
#include "gui/UrlOpener.h"
#include "uClassVx.h"
#include "uCryptVx.h"
#include "uResVxEnglish.h"
#include "uUserDialogForm.h"

#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <memory>

// ---- The answer store ----

void TStorageIndexVx::Add(const QString& IndexName, int AIndex)
{
    // A second answer under the same name replaces the first.
    FList.insert(IndexName, QString::number(AIndex));
}

int TStorageIndexVx::GetIndex(const QString& IndexName) const
{
    const auto it = FList.constFind(IndexName);
    if (it == FList.constEnd())
        return -1;
    bool ok = false;
    const int v = it->toInt(&ok);
    return ok ? v : -1;
}

void TStorageIndexVx::Clear()
{
    FList.clear();
}

TStorageIndexVx& MessageAnswerStore()
{
    // Created at the first call and shared by all message boxes until the program ends.
    static TStorageIndexVx store;
    return store;
}

// ---- Links ----

void TLinkLabelVx::LinkClickEvent(QObject*, int, const QString& LinkText, const QString& LinkParam)
{
    // An at sign in the visible text decides for mail, and the link's parameter is then ignored.
    if (LinkText.contains(QLatin1Char('@'))) {
        UrlOpener::open(QUrl(QStringLiteral("mailto:") + LinkText.trimmed()));
        return;
    }
    const QString target = LinkParam.isEmpty() ? LinkText : LinkParam;
    // fromUserInput supplies a missing scheme, so a bare host name opens as a web address.
    UrlOpener::open(QUrl::fromUserInput(target.trimmed()));
}

namespace {

// A colour of a "<color=...>" tag: a platform colour (clRed, $BBGGRR, a number), else a
// colour name or #RRGGBB; invalid when it is none of them.
QColor TagColor(const QString& name)
{
    // The platform notation is tried first, so a name known to both notations takes its platform
    // colour.
    const TColor color = TextToColor(name.trimmed());
    return IsColorSet(color) ? ColorToQColor(color) : QColor::fromString(name.trimmed());
}

// Finds a tag at pos (any letter case); the tag's text is returned in tag.
bool TagAt(const QString& text, qsizetype pos, const QString& tag)
{
    // Near the end of the text mid() returns fewer characters, which then compare as unequal, so
    // no bounds check is needed.
    return text.mid(pos, tag.size()).compare(tag, Qt::CaseInsensitive) == 0;
}

} // namespace

// Walks the text once, from left to right. Known tags are turned into their HTML, and everything
// else is escaped, so an unknown tag appears literally. A link tag with the parameter 7 around the
// word Go becomes the anchor link:0, and ALinks receives the entry with text Go and parameter 7.
QString TUserDlgVx::FormatTagsToRichText(const QString& AText, QList<LinkTarget>* ALinks)
{
    // Tags that map to an empty string are swallowed. A paragraph start becomes two line breaks,
    // and the end of a colour closes the span that the colour tag opened.
    static const struct {
        const char* tag;
        const char* html;
    } simple[] = {{"<b>", "<b>"}, {"</b>", "</b>"}, {"<i>", "<i>"}, {"</i>", "</i>"}, {"<u>", "<u>"},
        {"</u>", "</u>"}, {"<br>", "<br>"}, {"</br>", ""}, {"<p>", "<br><br>"}, {"</p>", ""},
        {"</color>", "</span>"}};
    QString out;
    QString linkText;
    bool inLink = false;
    int linkCount = 0;
    if (ALinks)
        ALinks->clear();
    qsizetype i = 0;
    // A link's text is known at its end, so the entry appended at its start is completed here.
    // Call it just while inLink is set: linkCount - 1 is then the open link's index.
    auto closeLink = [&] {
        out += QLatin1String("</a>");
        if (ALinks)
            (*ALinks)[linkCount - 1].text = linkText;
        inLink = false;
    };
    while (i < AText.size()) {
        const QChar c = AText[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QLatin1String("<br>");
            // A CR LF pair counts as one break; a lone CR or LF is a break too.
            i += (c == QLatin1Char('\r') && i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\n')) ? 2
                                                                                                       : 1;
            continue;
        }
        if (c == QLatin1Char('<')) {
            bool done = false;
            // Tags and line breaks go to the output but not into linkText, so a link with a bold
            // word reports plain text to its handler.
            for (const auto& s : simple)
                if (TagAt(AText, i, QLatin1String(s.tag))) {
                    out += QLatin1String(s.html);
                    i += qsizetype(qstrlen(s.tag));
                    done = true;
                    break;
                }
            if (done)
                continue;
            const qsizetype close = AText.indexOf(QLatin1Char('>'), i);
            if (close > 0 && TagAt(AText, i, QStringLiteral("<color="))) {
                // The 7 is the length of the opening part of the colour tag, so the name runs from
                // there up to the closing bracket.
                const QColor col = TagColor(AText.mid(i + 7, close - i - 7));
                // An unreadable colour still opens a span, so that the closing tag has its
                // partner.
                out += col.isValid() ? QStringLiteral("<span style=\"color:%1\">").arg(col.name())
                                     : QStringLiteral("<span>");
                i = close + 1;
                continue;
            }
            if (close > 0
                && (TagAt(AText, i, QStringLiteral("<link>")) || TagAt(AText, i, QStringLiteral("<link=")))) {
                // Links do not nest: a new one first ends the one still open.
                if (inLink)
                    closeLink();
                const QString param
                    = TagAt(AText, i, QStringLiteral("<link=")) ? AText.mid(i + 6, close - i - 6) : QString();
                if (ALinks)
                    ALinks->append({QString(), param});
                // The number advances even without ALinks, so the HTML is the same whether or not
                // the caller wants the list.
                out += QStringLiteral("<a href=\"link:%1\">").arg(linkCount++);
                linkText.clear();
                inLink = true;
                i = close + 1;
                continue;
            }
            if (TagAt(AText, i, QStringLiteral("</link>"))) {
                if (inLink)
                    closeLink();
                i += 7;
                continue;
            }
        }
        // Everything else is text, never markup.
        if (inLink)
            linkText += c;
        // Escaping character by character keeps brackets, ampersands and quotes of the message
        // from acting as HTML.
        out += QString(c).toHtmlEscaped();
        ++i;
    }
    // A link left open at the end of the text is closed, so that its anchor and its list entry are
    // complete.
    if (inLink)
        closeLink();
    return out;
}

// ---- TUserDlgVx ----

TUserDlgVx::TUserDlgVx(QObject* AOwner) : TUserDlg(AOwner)
{
}

QLabel* TUserDlgVx::LinkLabel() const
{
    return GetLabelClass() == TMessageLabelClass::LinkLabel ? lblMessage : nullptr;
}

TMessageLabelClass TUserDlgVx::GetLabelClass() const
{
    // Worked out anew at each call from the flag and the current message, so both must be set
    // before the label is created. The other overrides ask this method too, which keeps them in
    // agreement on the kind of label.
    return FFormatTags && HasFormatTags(Message().join(QStringLiteral("\r\n")))
        ? TMessageLabelClass::LinkLabel
        : TMessageLabelClass::Label;
}

void TUserDlgVx::InitMessageLabel(QLabel* ALabel)
{
    TUserDlg::InitMessageLabel(ALabel);
    if (GetLabelClass() != TMessageLabelClass::LinkLabel)
        return;
    ALabel->setTextFormat(Qt::RichText);
    ALabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external links on, Qt would open the anchor itself and not emit linkActivated, and
    // DispatchLink would not run.
    ALabel->setOpenExternalLinks(false);
    GuardedConnect(
        ALabel, &QLabel::linkActivated, this, [this](const QString& anchor) { DispatchLink(anchor); });
}

void TUserDlgVx::DispatchLink(const QString& anchor)
{
    bool ok = false;
    // Skips the five characters of "link:". The prefix, the number and its range are checked below
    // before FLinks is indexed, and an anchor that fails is ignored.
    const int n = anchor.mid(5).toInt(&ok);
    if (!anchor.startsWith(QLatin1String("link:")) || !ok || n < 0 || n >= FLinks.size())
        return;
    // A copy, so that a handler which sets a new message and so rebuilds FLinks does not pull the
    // strings away during the call.
    const LinkTarget target = FLinks[n];
    if (FLinkClickEvent)
        FLinkClickEvent(lblMessage, n, target.text, target.param);
    else
        TLinkLabelVx::LinkClickEvent(lblMessage, n, target.text, target.param);
}

void TUserDlgVx::SetMessageText(const QString& Text)
{
    if (GetLabelClass() != TMessageLabelClass::LinkLabel) {
        TUserDlg::SetMessageText(Text);
        return;
    }
    FLinkCaption = Text;
    FLinkCaption.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    // The label's HTML and FLinks come from the same pass, so the anchor numbers match the list's
    // indexes.
    lblMessage->setText(FormatTagsToRichText(FLinkCaption, &FLinks));
    lblMessage->adjustSize();
}

QString TUserDlgVx::GetMessageText() const
{
    return GetLabelClass() == TMessageLabelClass::LinkLabel ? FLinkCaption : TUserDlg::GetMessageText();
}

void TUserDlgVx::FitToMessage(const QStringList& Lines, int MinHeight)
{
    if (GetLabelClass() != TMessageLabelClass::LinkLabel) {
        TUserDlg::FitToMessage(Lines, MinHeight);
        return;
    }
    const QRect workArea = DialogWorkArea();
    // Breaks are resolved and line ends unified first, so that the widest line and the line count
    // refer to the lines as shown.
    const QStringList working = HtmlBreaksToText(Lines.join(QStringLiteral("\r\n")))
                                    .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                    .split(QLatin1Char('\n'));
    const int labelLeft = FMessageArea->x();
    int M = 0;
    for (const QString& line : working)
        M = qMax(M, TextWidthInFont(line, Font()));
    int H = int(working.size()) * GetLineHeight();
    if (M > 0) {
        // With labelLeft 60 and a widest line of 400 the window becomes 478 wide and the label 478
        // - 60 - 8 = 410, provided that the work area leaves room. The limit below keeps the
        // window 20 narrower than the work area.
        Frm->resize(labelLeft + M + 18, Frm->height());
        if (Frm->width() > workArea.width() - 20)
            Frm->resize(workArea.width() - 20, Frm->height());
    }
    // The link label wraps at the window's width.
    const int labelWidth = qMax(20, Frm->width() - labelLeft - 8);
    lblMessage->setWordWrap(true);
    lblMessage->resize(labelWidth, lblMessage->heightForWidth(labelWidth));
    // A line wider than the limited window wraps, so the label's real height can exceed the line
    // count times the line height; the larger one counts.
    H = qMax(H, lblMessage->height());
    if (H > 0)
        Frm->resize(Frm->width(), qMax(MinHeight, qMin(H, MaxMessageAreaHeight())) + 20);
}

// ---- The message functions ----

void InitUserDialogParams(TUserDialogParams& Params)
{
    Params = TUserDialogParams();
}

int ShowUserDialog(const QString& Text, const QString& Title, const QStringList& Buttons, bool PridatCancel,
    int Icon, const QStringList& Hints, int ButtonEscape, const TLinkClickEvent& LinkClickEvent,
    unsigned short ButtonsEnabled, int ButtonDefault, int Top, int Left, const QStringList& ButtonGlyphs,
    bool VisibleFadeBackground, bool FormatTags)
{
    // FontHeight, VedleSebe and ButtonTabStop have no parameter here and keep their defaults; a
    // caller that needs them uses ShowMessageDialog.
    TUserDialogParams p;
    InitUserDialogParams(p);
    p.Text = Text;
    p.Title = Title;
    p.Buttons = Buttons;
    p.PridatCancel = PridatCancel;
    p.Icon = Icon;
    p.Hints = Hints;
    p.ButtonEscape = ButtonEscape;
    p.LinkClickEvent = LinkClickEvent;
    p.ButtonsEnabled = ButtonsEnabled;
    p.ButtonDefault = ButtonDefault;
    p.Top = Top;
    p.Left = Left;
    p.ButtonGlyphs = ButtonGlyphs;
    p.VisibleFadeBackground = VisibleFadeBackground;
    p.FormatTags = FormatTags;
    return ShowMessageDialog(p);
}

// All message boxes end here. The dialog is configured first, then shown modally for an index,
// which is remembered under the text's hash and offered as the default button next time.
int ShowMessageDialog(const TUserDialogParams& Params)
{
    if (Params.Text.isEmpty())
        RaiseInternalError(Params.Title);
    CancelBalloonHint();

    TDefaultIcons kind = icInformation;
    // The mask picks the icon out of a full set of flags, which is why ShowMessageBox can pass its
    // Flags unchanged: 0x24 gives 0x20, the question icon. Unknown values count as information.
    switch (Params.Icon & MB_ICONMASK) {
    case MB_ICONHAND: kind = icError; break;
    case MB_ICONQUESTION: kind = icConfirmation; break;
    case MB_ICONEXCLAMATION: kind = icWarning; break;
    default: break;
    }
    // A self-test shows no window: an error message becomes an exception, and others answer as if
    // the first button were pressed. A Yes/No box thus returns IDYES.
    if (SelfTest) {
        if (kind != icError)
            return 0;
        throw Exception(
            QStringLiteral("Dialog s ikonou IconError v Selftestu vyvolává exception.\r\n") + Params.Text);
    }

    auto dlg = std::make_unique<TUserDlgVx>();
    dlg->SetButtonsEnabled(Params.ButtonsEnabled);
    dlg->SetLinkClickEvent(Params.LinkClickEvent);
    dlg->SetFormatTags(Params.FormatTags);
    if (Params.ButtonEscape > -1)
        dlg->SetCancel(Params.ButtonEscape);

    QStringList buttons = Params.Buttons;
    int backIndex = -1;
    if (Params.PridatCancel) {
        buttons.append(ResStr(ResVxEnglish::Back));
        backIndex = int(buttons.size()) - 1;
        // Set after ButtonEscape, so the added Back button takes over as the cancel button.
        dlg->SetCancel(backIndex);
    }
    dlg->SetButtons(buttons);
    dlg->ButtonGlyphs() = Params.ButtonGlyphs;
    dlg->SetMessageTextLines(Params.Text);

    if (!Params.Hints.isEmpty()) {
        QStringList hints = Params.Hints;
        // The caller's hints cover its own buttons; the Back button gets its hint if exactly one
        // is missing.
        if (Params.PridatCancel && buttons.size() == hints.size() + 1)
            hints.append(QStringLiteral("Přerušit akci"));
        dlg->SetHints(hints);
    }

    QString title = Params.Title;
    if (title.isEmpty()) {
        switch (kind) {
        case icConfirmation: title = ResStr(ResVxEnglish::Question); break;
        case icWarning: title = QStringLiteral("Warning"); break;
        case icError: title = ResStr(ResVxEnglish::Problem); break;
        default: title = QStringLiteral("Information"); break;
        }
    }
    dlg->SetTitle(title);
    dlg->SetButtonTabStop(Params.ButtonTabStop);
    dlg->SetCustomIcon(TUserDlg::SystemIconPixmap(kind));

    const bool hasKey = !IsTooLongToHash(Params.Text);
    // The key is made from the text alone, so boxes with the same text share one remembered answer
    // whatever their title or buttons. A text too long to hash is neither looked up nor
    // remembered.
    const QString key = hasKey ? Sha1Hex(Params.Text) : QString();
    int def = Params.ButtonDefault;
    // A default given by the caller wins over the remembered one; -1 remains if there is neither.
    if (def == -1 && hasKey)
        def = MessageAnswerStore().GetIndex(key);
    dlg->SetDefault(def);

    dlg->SetButtonsShowGlyph(true);
    dlg->SetVisibleFadeBackground(Params.VisibleFadeBackground);
    dlg->SetVedleSebe(Params.VedleSebe);
    if (Params.FontHeight != 0)
        dlg->SetFontHeight(ScaleToUserDPI(Params.FontHeight));

    const int result = dlg->Show(Params.Top, Params.Left);
    // Stored before the Abort below, so that a press of Back is remembered as well.
    if (hasKey)
        MessageAnswerStore().Add(key, result);
    if (Params.PridatCancel && result == backIndex)
        Abort();
    return result;
}

int ShowMessageBox(const QString& Text, int Flags, const QString& Title,
    const TLinkClickEvent& LinkClickEvent, bool FormatTags)
{
    const QString ok = ResStr(ResVxEnglish::OK);
    const QString yes = ResStr(ResVxEnglish::Yes);
    const QString no = ResStr(ResVxEnglish::No);
    QStringList buttons{ok};
    // Translates a button index into the result code. With OK alone the entry stays 0, so that box
    // returns 0 and not IDOK.
    int results[4] = {0, 0, 0, 0};
    int escape = -1;
    bool back = false;
    QStringList glyphs;

    // The tests run in sequence and a later one replaces what an earlier one set. MB_YESNOCANCEL
    // (0x3) also contains bit 0x1, so it passes through this block and is then overwritten by the
    // 0x3 block.
    if (Flags & 0x1) {
        buttons = {ok};
        results[0] = IDOK;
        // Back is not put into buttons: ShowMessageDialog appends it as the last one. The last
        // glyph in the list belongs to it, so glyphs holds one more entry than buttons.
        back = true;
        glyphs = {QStringLiteral("BTN_OK_16"), QStringLiteral("storno_zaznamu_16")};
    }
    if (Flags & 0x4) {
        buttons = {yes, no};
        results[0] = IDYES;
        results[1] = IDNO;
        // Escape answers No here. The box with yes, no and Back leaves it at -1, because Back
        // becomes its cancel button.
        escape = 1;
        glyphs = {QStringLiteral("BTN_OK_16"), QStringLiteral("storno_zaznamu_16")};
    }
    if ((Flags & 0x3) == 0x3) {
        buttons = {yes, no};
        results[0] = IDYES;
        results[1] = IDNO;
        back = true;
        glyphs
            = {QStringLiteral("BTN_OK_16"), QStringLiteral("storno_zaznamu_16"), QStringLiteral("zpet_16")};
    }
    // One glyph stands for the whole set: if the program lacks it, the buttons go without glyphs.
    if (!HasBitmapResource(QStringLiteral("BTN_OK_16")))
        glyphs.clear();

    // -1 lets the remembered answer choose. MB_DEFBUTTON1 is 0 and cannot be told from no flag, so
    // it does the same.
    int def = -1;
    if (Flags & MB_DEFBUTTON2)
        def = 1;
    else if (Flags & MB_DEFBUTTON3)
        def = 2;
    // A single OK button also answers Escape, unless a Back button is added, which then takes that
    // role.
    if (buttons.size() == 1)
        escape = 0;

    const int index = ShowUserDialog(Text, Title, buttons, back, Flags, {}, escape, LinkClickEvent, 0xFFFF,
        def, 0, 0, glyphs, true, FormatTags);
    // An index outside the array, such as a negative one, gives 0.
    return index >= 0 && index < 4 ? results[index] : 0;
}
