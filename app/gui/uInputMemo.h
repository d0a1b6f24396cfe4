#pragma once
// A small modal dialog that shows a multi-line text in a fixed-pitch memo, lets the user edit it
// (or only read it) and tells whether the user confirmed. Optional buttons hand the text to the
// desktop's word processor or print it.

#include "uFormVx.h"

#include <QStringList>

class QGroupBox;
class QPlainTextEdit;
class QPrinter;
class QPushButton;

// Bits of the button mask.
enum TInputMemoButton : unsigned char {
    imbOkCancel = 1, // OK and Cancel; without it the close button "&Zavřít"
    imbEditor = 2, // "Vložit do editoru"
    imbPrint = 4, // "&Tisk"
};

// The memo's scroll bars.
enum TScrollStyleVx : unsigned char { ssNone, ssHorizontal, ssVertical, ssBoth };

class TfInputMemo : public TFormVx {
    Q_OBJECT

public:
    explicit TfInputMemo(QWidget* AOwner = nullptr);

    void SetScrollBars(TScrollStyleVx ScrollBars);
    // Shows the buttons of the mask; the close button becomes the active control when it shows.
    void SetButtons(unsigned char Mask);
    // The dialog is sized by its caller each time: it keeps neither place nor size.
    TPersistFlags GetPersistFlags() override { return {}; }

    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtnEditor = nullptr;
    QPushButton* btnTisk = nullptr;

private:
    void BtnEditorClick();
    void btnTiskClick();
};

// Shows Text in the dialog (shown modally only when Modal); the result is the dialog's Res and
// Text receives the memo's text in every case. An empty Caption gives the application's title.
bool InputMemo(QString& Text, const QString& GroupCaption, bool ReadOnly, bool Modal, int Height, int Width,
    TScrollStyleVx ScrollBars, unsigned char Buttons, const QString& Caption);
bool InputMemoModal(QString& Text, const QString& GroupCaption, const QString& Caption, int Height, int Width,
    TScrollStyleVx ScrollBars, bool ShowOkCancel, bool ReadOnly);

// The RTF document the editor button hands over: every RTF control character escaped and every
// character outside ASCII written as a Unicode escape, one paragraph per line.
QString MemoLinesToRtf(const QStringList& Lines);
// Writes the editor button's file "text.rtf" into a folder that only the current user can
// enter, never through a link standing under that name, and returns its name. EInOutError
// when it cannot be written.
QString WriteEditorHandoffFile(const QString& Rtf);

// Prints the lines as the print button does, on as many pages as they take; landscape when one
// of the first eleven lines is longer than 100 characters.
void PrintMemoLines(QPrinter& Printer, const QStringList& Lines);
