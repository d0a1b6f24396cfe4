/*
 * Shows a text in a memo, takes the edited text back and can also pass it to a word processor or a
 * printer. InputMemo sets up a dialog on the stack in a fixed order, styling first and font after
 * it, runs it and copies the memo's text back to the caller. The two extra buttons work on the
 * text as it stands at the click: one turns it into RTF through MemoLinesToRtf and opens the
 * written file, the other picks a printer and calls PrintMemoLines. Inside the memo breaks are LF,
 * while callers get CR LF.
 */
#include "uInputMemo.h"

#include "AppUtilsVx.h"
#include "StrUtilsVx.h"
#include "SysUtilsVxGui.h"
#include "core/Exceptions.h"
#include "gui/BitmapResource.h"
#include "gui/UrlOpener.h"
#include "uInputPrinter.h"
#include "gui/GuardedCall.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString RtfHeader = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset238 Courier;}"
    "{\\f1\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}} \\viewkind4\\uc1\\pard\\f0\\fs24\\fs20 ");

// One line of text as RTF: the three control characters escaped, tabs as \tab, everything
// outside printable ASCII as \uN? (signed 16-bit code units, as RTF readers expect).
QString RtfLine(const QString& line)
{
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\t')) {
            // The blank ends the control word and is not text itself; without it a following
            // letter would be read as part of the word.
            out += QStringLiteral("\\tab ");
        } else if (u < 0x20) {
            continue; // other control characters have no place in a paragraph
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

// Column widths of a tabbed line in digit widths: wider for longer parts.
int ColumnDigits(const QString& part)
{
    // The limits are exclusive: 15 characters still give 20, 16 to 20 give 36, and 21 or more give
    // 41.
    if (part.size() > 20)
        return 41;
    if (part.size() > 15)
        return 36;
    return 20;
}

} // namespace

// Creates every button whatever the caller wants; SetButtons then decides which of them show.
TfInputMemo::TfInputMemo(QWidget* AOwner) : TFormVx(AOwner)
{
    setObjectName(QStringLiteral("fInputMemo"));
    SetKeyPreview(true);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(Memo1);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose = new QPushButton(QStringLiteral("Cancel"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    Button1 = new QPushButton(QStringLiteral("&Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BtnEditor = new QPushButton(QStringLiteral("Vložit do editoru"), this);
    BtnEditor->setObjectName(QStringLiteral("BtnEditor"));
    btnTisk = new QPushButton(QStringLiteral("&Tisk"), this);
    btnTisk->setObjectName(QStringLiteral("btnTisk"));
    // The glyphs are optional: the program ships them only when it has them.
    if (HasBitmapResource(QStringLiteral("WORDPAD_16")))
        LoadButtonGlyph(BtnEditor, QStringLiteral("WORDPAD_16"));
    if (HasBitmapResource(QStringLiteral("TISK_16")))
        LoadButtonGlyph(btnTisk, QStringLiteral("TISK_16"));
    GuardedConnect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    // The close button confirms just as OK does, so closing with it is not treated as a cancel.
    GuardedConnect(Button1, &QPushButton::clicked, this, [this] { Confirm(); });
    GuardedConnect(btnClose, &QPushButton::clicked, this, [this] { Cancel(); });
    GuardedConnect(BtnEditor, &QPushButton::clicked, this, [this] { BtnEditorClick(); });
    GuardedConnect(btnTisk, &QPushButton::clicked, this, [this] { btnTiskClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnEditor);
    buttons->addWidget(btnTisk);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    buttons->addWidget(Button1);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addWidget(GroupBox1, 1);
    main->addLayout(buttons);
    SetButtons(imbOkCancel);
    InitComponents();
}

void TfInputMemo::SetScrollBars(TScrollStyleVx ScrollBars)
{
    // A bar is either always there or never there; Qt's "as needed" policy is not used.
    const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    Memo1->setHorizontalScrollBarPolicy(policy(ScrollBars == ssHorizontal || ScrollBars == ssBoth));
    Memo1->setVerticalScrollBarPolicy(policy(ScrollBars == ssVertical || ScrollBars == ssBoth));
}

void TfInputMemo::SetButtons(unsigned char Mask)
{
    // Without the OK/Cancel bit the close button takes their place, so the user has a button to
    // leave by: mask 0 shows it alone, mask 6 shows it beside the editor and print buttons.
    const bool okCancel = Mask & imbOkCancel;
    btnOK->setVisible(okCancel);
    btnClose->setVisible(okCancel);
    Button1->setVisible(!okCancel);
    BtnEditor->setVisible(Mask & imbEditor);
    btnTisk->setVisible(Mask & imbPrint);
    if (!okCancel)
        Button1->setFocus();
}

// An empty line becomes an empty paragraph, and an empty list gives a document with no paragraphs.
// The CR LF after \par only breaks the source, as RTF readers skip it.
QString MemoLinesToRtf(const QStringList& Lines)
{
    QString rtf = RtfHeader;
    for (const QString& line : Lines)
        rtf += RtfLine(line) + QStringLiteral("\\par\r\n");
    return rtf + QLatin1Char('}');
}

// Hands over a copy of the text; what the user changes in the editor does not come back to the
// memo. A failed write throws, so the opener is reached only with a written file.
void TfInputMemo::BtnEditorClick()
{
    const QString file = WriteEditorHandoffFile(MemoLinesToRtf(TextToLines(Memo1->toPlainText())));
    if (!UrlOpener::tryOpen(QUrl::fromLocalFile(file)))
        ShowMessageBox(QStringLiteral("Nelze otevřít program WordPad."), MB_ICONHAND);
}

void PrintMemoLines(QPrinter& Printer, const QStringList& Lines)
{
    qsizetype longest = 0;
    for (int i = 0; i < Lines.size() && i <= 10; ++i)
        longest = std::max(longest, Lines[i].size());
    // Set before the painter begins, because the page size measured below depends on the
    // orientation. Exactly 100 characters still print in portrait.
    Printer.setPageOrientation(longest > 100 ? QPageLayout::Landscape : QPageLayout::Portrait);

    QPainter painter;
    if (!painter.begin(&Printer))
        throw EInOutError(
            QStringLiteral("The printer \"%1\" cannot start the document.").arg(Printer.printerName()));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    painter.setFont(font);
    // Measured for the printer, since drawing is in its device pixels; screen metrics would give
    // far too small steps at a printer's resolution.
    const QFontMetrics fm(painter.font(), &Printer);
    // Ten percent is added as space between lines: a height of 40 gives a step of 44.
    const int lineHeight = int(std::lround(fm.boundingRect(QStringLiteral("12345678790")).height() * 1.1));
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));
    const int pageHeight = painter.viewport().height();
    // Every line is printed: a line that would pass the page's end starts the next page.
    int y = 10;
    for (const QString& line : Lines) {
        if (y + lineHeight > pageHeight && y > 10) {
            Printer.newPage();
            y = 10;
        }
        // y is the top of the line, but drawText expects the baseline.
        const int baseline = y + fm.ascent();
        if (line.contains(QLatin1Char('\t'))) {
            int x = 1;
            for (const QString& part : line.split(QLatin1Char('\t'))) {
                painter.drawText(x, baseline, part);
                // The step depends on the part just drawn: after "Name" the next part starts 20
                // digit widths further on.
                x += ColumnDigits(part) * digit;
            }
        } else {
            painter.drawText(1, baseline, line);
        }
        y += lineHeight;
    }
    painter.end();
}

void TfInputMemo::btnTiskClick()
{
    const int index
        = SelectPrinter(QStringLiteral("Zvolte tiskárnu"), QGuiApplication::applicationDisplayName());
    if (index < 0)
        Abort();
    // The index counts in the order of PrinterList(), which SelectPrinter used to fill its box;
    // value() gives an empty name for an index past the end.
    const QString name = PrinterList().names.value(index);
    SetCurrentPrinterName(name); // the next choice of a printer starts from this one
    QPrinter printer(QPrinterInfo::printerInfo(name));
    printer.setDocName(windowTitle());
    PrintMemoLines(printer, TextToLines(Memo1->toPlainText()));
    ShowMessageBox(QStringLiteral("Done."));
}

bool InputMemo(QString& Text, const QString& GroupCaption, bool ReadOnly, bool Modal, int Height, int Width,
    TScrollStyleVx ScrollBars, unsigned char Buttons, const QString& Caption)
{
    TfInputMemo dlg;
    // The library's styling, which gives the controls' own fonts the form's family, comes
    // first: the memo keeps its fixed-pitch font.
    dlg.AfterConstruction();
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    dlg.Memo1->setFont(courier);
    dlg.GroupBox1->setTitle(GroupCaption);
    dlg.setWindowTitle(Caption.isEmpty() ? QGuiApplication::applicationDisplayName() : Caption);
    // The memo keeps LF breaks; callers speak CR LF.
    dlg.Memo1->setPlainText(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    dlg.Memo1->setReadOnly(ReadOnly);
    dlg.SetScrollBars(ScrollBars);
    dlg.SetButtons(Buttons);
    dlg.resize(Width, Height);
    // When not modal, the dialog is never shown: the text only passes through the memo, and Res()
    // is that of a dialog nobody closed.
    if (Modal)
        dlg.ShowModal();
    // Written back even after a cancel, so the caller must look at the result before using Text.
    // Lone LF breaks in the input also return as CR LF.
    Text = dlg.Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return dlg.Res();
}

// Offers neither the editor nor the print button; without ShowOkCancel the mask is 0 and only the
// close button shows.
bool InputMemoModal(QString& Text, const QString& GroupCaption, const QString& Caption, int Height, int Width,
    TScrollStyleVx ScrollBars, bool ShowOkCancel, bool ReadOnly)
{
    return InputMemo(Text, GroupCaption, ReadOnly, true, Height, Width, ScrollBars,
        ShowOkCancel ? imbOkCancel : 0, Caption);
}
