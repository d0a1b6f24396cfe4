#pragma once
// TUserDlg: a message with an icon and a row (or column) of freely captioned buttons in a modal
// window; Show returns the index of the pressed button.

#include "core/Value.h"
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TUserDlgForm;
struct DialogInfo;

enum TDefaultIcons { icCustom, icWarning, icError, icInformation, icConfirmation, icNone };
enum TWAV { wavNone, wavFile, wavAsterisk, wavExclamation, wavQuestion, wavDefault, wavResource };

// The kind of control that shows the message.
enum class TMessageLabelClass { Label, LinkLabel };

class TUserDlg : public QObject {
    Q_OBJECT
public:
    explicit TUserDlg(QObject* AOwner = nullptr);
    ~TUserDlg() override;

    // Builds and shows the window modally; returns BtnNo. ATop 0: automatic position,
    // otherwise the window's top left goes to (ALeft, ATop).
    int Show(int ATop = 0, int ALeft = 0);
    // Name=text of the value, replacing the line of that name or appended.
    void SetParam(const QString& Name, const Value& AValue);
    // The button "btn<Index>" of the open window, or nullptr.
    QPushButton* FindButton(int Index) const;

    // ---- properties ----
    const QStringList& Buttons() const { return FButtons; }
    void SetButtons(const QStringList& AButtons);
    QStringList& ButtonGlyphs() { return FButtonGlyphs; }
    const QStringList& ButtonGlyphs() const { return FButtonGlyphs; }
    quint16 ButtonsEnabled() const { return FButtonsEnabled; }
    void SetButtonsEnabled(quint16 mask) { FButtonsEnabled = mask; }
    quint16 ButtonsVisible() const { return FButtonsVisible; }
    void SetButtonsVisible(quint16 mask) { FButtonsVisible = mask; }
    const QStringList& Message() const { return FMessage; }
    void SetMessage(const QStringList& AMessage) { FMessage = AMessage; }
    // Sets the message from one text split at its line breaks.
    void SetMessageTextLines(const QString& AText);
    const QStringList& Params() const { return FParams; }
    void SetParams(const QStringList& AParams) { FParams = AParams; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& ATitle) { FTitle = ATitle; }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& AFont) { FFont = AFont; }
    // The font height in the platform's sense (negative: character height in pixels).
    int FontHeight() const;
    void SetFontHeight(int AHeight);
    TDefaultIcons Icon() const { return FIcon; }
    void SetIcon(TDefaultIcons AIcon) { FIcon = AIcon; }
    const QPixmap& CustomIcon() const { return FCustomIcon; }
    void SetCustomIcon(const QPixmap& APicture);
    const QColor& BackColor() const { return FBackColor; } // invalid: the system's button face
    void SetBackColor(const QColor& AColor) { FBackColor = AColor; }
    TWAV WAV() const { return FWAV; }
    void SetWAV(TWAV AWav) { FWAV = AWav; }
    const QString& CustomWAV() const { return FCustomWAV; }
    void SetCustomWAV(const QString& AName) { FCustomWAV = AName; }
    int Default() const { return FDefault; }
    void SetDefault(int AIndex) { FDefault = AIndex; }
    int Cancel() const { return FButtonEscape; }
    void SetCancel(int AIndex) { FButtonEscape = AIndex; }
    int ButtonsMinWidth() const { return fButtonsMinWidth; }
    void SetButtonsMinWidth(int AWidth) { fButtonsMinWidth = AWidth < 21 ? 20 : AWidth; }
    bool ButtonsSameWidth() const { return fButtonsSameWidth; }
    void SetButtonsSameWidth(bool on) { fButtonsSameWidth = on; }
    bool ButtonsShowGlyph() const { return fButtonsShowGlyph; }
    void SetButtonsShowGlyph(bool on) { fButtonsShowGlyph = on; }
    Qt::CursorShape ButtonsCursor() const { return FButtonsCursor; }
    void SetButtonsCursor(Qt::CursorShape ACursor) { FButtonsCursor = ACursor; }
    const QStringList& Hints() const { return FHints; }
    void SetHints(const QStringList& AHints) { FHints = AHints; }
    bool VedleSebe() const { return FVedleSebe; }
    void SetVedleSebe(bool on) { FVedleSebe = on; }
    bool VisibleFadeBackground() const { return FVisibleFadeBackground; }
    void SetVisibleFadeBackground(bool on) { FVisibleFadeBackground = on; }
    bool ButtonTabStop() const { return FButtonTabStop; }
    void SetButtonTabStop(bool on) { FButtonTabStop = on; }

    // ---- run-time fields ----
    int BtnNo = 0;
    TUserDlgForm* Frm = nullptr; // the window while Show runs
    QLabel* lblMessage = nullptr; // the message label while Show runs
    QLabel* FLabelHint = nullptr; // the hint line's label, when one was made

    // The desktop's picture for an icon kind (warning, error, information, question).
    static QPixmap SystemIconPixmap(TDefaultIcons AIcon);

    // The message lines after the parameters were put in (what Show displays).
    QStringList ExpandedMessage() const;

protected:
    virtual TMessageLabelClass GetLabelClass() const;
    virtual void SetMessageText(const QString& Text);
    virtual QString GetMessageText() const;
    virtual void InitMessageLabel(QLabel* ALabel);
    virtual void FitToMessage(const QStringList& Lines, int MinHeight);
    virtual int GetLineHeight() const;

    // The height the message area may take at most (the window must stay on its screen).
    int MaxMessageAreaHeight() const;
    // The work area of the screen the dialog appears on.
    QRect DialogWorkArea() const;
    // Height of the window frame (borders and caption) around the client area.
    static int FrameAllowance();

    QScrollArea* FMessageArea = nullptr;

private:
    void BuildButtons(int& widest, int& buttonHeight);
    void PlaceButtons(int widest, int buttonHeight, int& Y, int& L, QPushButton*& lastButton);
    int BuildHintLine(int L, int Y, int buttonHeight, QPushButton* lastButton);
    void PlaceMessageArea(int bottom);
    void OnFormShow();
    void PlaySound();
    int RunWindow();
    DialogInfo DescribeWindow() const;

    QStringList FButtons;
    QStringList FButtonGlyphs;
    quint16 FButtonsEnabled = 0xFFFF;
    quint16 FButtonsVisible = 0xFFFF;
    QStringList FMessage;
    QStringList FParams;
    QString FTitle;
    QFont FFont;
    TDefaultIcons FIcon = icNone;
    QPixmap FCustomIcon;
    QColor FBackColor;
    TWAV FWAV = wavNone;
    QString FCustomWAV;
    int FDefault = -1;
    int FButtonEscape = -1;
    int fButtonsMinWidth = 75;
    bool fButtonsSameWidth = true;
    bool fButtonsShowGlyph = false;
    Qt::CursorShape FButtonsCursor = Qt::ArrowCursor;
    QStringList FHints;
    bool FVedleSebe = true;
    bool FVisibleFadeBackground = true;
    bool FButtonTabStop = true;
    QPointer<QWidget> FHintPanel;
};
