#pragma once
// Screen settings, scaling, key state, styling helpers and the message boxes of the library.

#include "core/Value.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;
class QFont;
class QPainter;
class QRect;
class QColor;
class QPixmap;
class QScreen;
class QAbstractButton;
class QAction;
class QGroupBox;
class QIcon;
class QImage;
class QPushButton;
class QUrl;
class FormStateStore;
class DataSet;

// ---- Message-box flags and results (the Windows values; no Windows header is used) ----
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
inline constexpr int MB_ICONHAND = 0x10;
inline constexpr int MB_ICONERROR = MB_ICONHAND;
inline constexpr int MB_ICONSTOP = MB_ICONHAND;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr int MB_ICONASTERISK = 0x40;
inline constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr int MB_ICONMASK = 0xF0;
inline constexpr int MB_DEFBUTTON1 = 0x0;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// ---- Screen settings ----
enum TSirkaMonitoru { smNormal, smSirokouhly1280, smSirokouhly1700 };
enum TVyskaMonitoru { vmNormal, vmVysoky };

// Font quality of the screen settings.
enum TFontQualityVx { fqDefault = 0, fqClearType = 5 };

// Process-wide screen settings (a class of static members, user-interface thread only).
class TScreenVx {
public:
    TScreenVx() = delete;

    static int UserDPI();
    // Returns the previous user DPI.
    static int SetUserDPI(int dpi);
    static TFontQualityVx FontQuality();
    static void SetFontQuality(TFontQualityVx quality);
    static int FontSizeGridSezn();
    static void SetFontSizeGridSezn(int size);
    static int FontSizeGridDokl();
    static void SetFontSizeGridDokl(int size);
    static bool FontSizesStored();
    static void SetFontSizesStored(bool stored);

    // Reads / writes the settings from / to the library settings file (IniAppLocFile);
    // every error is swallowed. iniPath empty: the library settings file.
    static void LoadFromIni(const QString& iniPath = {});
    static void SaveToIni(const QString& iniPath = {});

    static int MinDPI() { return 80; }
    static int MaxDPI() { return 190; }

    // Width and height class of the screen's work area (nullptr: the main window's screen,
    // else the primary screen).
    static TSirkaMonitoru SirkaMonitoru(QScreen* monitor = nullptr);
    static TVyskaMonitoru VyskaMonitoru(QScreen* monitor = nullptr);
    // The classes for a given work-area width / height at the current user DPI.
    static TSirkaMonitoru SirkaProSirku(int workAreaWidth);
    static TVyskaMonitoru VyskaProVysku(int workAreaHeight);
};

// ---- Scaling ----
// AValue x (user DPI / 96) (or the screen's DPI with AScreenPPI), halves to the even neighbour.
int ScaleValue(int AValue, bool AScreenPPI = false, bool AInverse = false);
// MulDiv(AValue, user DPI, 96): for font heights.
int ScaleToUserDPI(int AValue);
// The platform's MulDiv: a x b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
double ScreenScaleFactor();
int ScreenPixelsPerInch();

// ---- Key state ----
bool IsShiftDown();
bool IsCtrlDown();
bool IsAltDown();

// ---- Focus, keyboard queue, redraw, form lookup ----
// Focuses the control when it can take the focus and its window is visible; never raises.
bool TrySetFocus(QWidget* AControl);
// Drops the keyboard events still waiting in the queue.
void FlushKeyboardMessages();
void DisableRedraw(QWidget* AHandle);
void EnableRedraw(QWidget* AHandle);
// The first top-level window that inherits AClassName (a QMetaObject class name), whose title
// and object name equal ACaption and AName (when given, in any letter case) and that is not
// going away; nullptr when none.
QWidget* FindOpenForm(const char* AClassName, const QString& ACaption = {}, const QString& AName = {});
template <class T> T* FindOpenForm(const QString& ACaption = {}, const QString& AName = {})
{
    return static_cast<T*>(FindOpenForm(T::staticMetaObject.className(), ACaption, AName));
}

// ---- The library look ----
void StyleControls(QObject* AComponent);
void StyleComponents(QObject* AOwner);
void SetControlEnabled(QWidget* AControl, bool AEnabled, bool ARecursive);

// The lookup combo box's drop-down cell handler: a list with a field "FontColor" gives the
// row's font the colour that field's text names (unless it names none).
class TAdvEvent {
public:
    static void DropDownBoxGetCellParams(const DataSet& AList, int ARecordIndex, QColor& AFontColor);
};

// ---- Glyphs and icons ----
// ABitmap on the left and a grey copy on the right; a null image is an assertion failure.
QImage CreateGlyphPair(const QImage& ABitmap);
// The glyph pair of a bitmap resource (EResNotFound when the program does not hold it).
QImage LoadGlyphPair(const QString& AResName);
// A button gets the resource's glyph (normal and grey disabled image); other controls nothing.
void LoadButtonGlyph(QWidget* AControl, const QString& AResName);
// An icon of the bitmap resource with white as the transparent colour.
QIcon LoadIconFromBitmapResource(const QString& AResName);
void LoadIconFromBitmapResource(const QString& AResName, QWidget* ATarget);

// ---- Text measuring and control factories ----
// The control's caption (text or title property); false and empty when it has none.
bool GetCaptionText(const QObject* AControl, QString& AText);
// Width of one line in the font: bold when it holds "<b>", measured without format tags.
int TextWidthInFont(const QString& AText, const QFont& AFont);
int CaptionTextWidth(const QString& AText, const QWidget* AControl);
// Width := caption width + 35 (a right-aligned control keeps its right edge); the new width.
int FitButtonToCaption(QWidget* AControl);
// Height of AText wrapped at AWidth in ABaseFont with the pixel height AFontHeight (the
// platform's negative height form is accepted too), after breaks and tags are resolved.
int WrappedTextHeight(const QString& AText, const QFont& ABaseFont, int AWidth, int AFontHeight);
QPushButton* CreateBitBtn(QWidget* AParent, const QString& ACaption, const std::function<void()>& AOnClick,
    const QString& AGlyphName = {});
// A group box whose radio buttons are centred vertically.
QGroupBox* CreateRadioGroup(QWidget* AParent);
void DrawSeparatorTitle(QPainter& ACanvas, const QRect& ARect, const QColor& AColor1, const QColor& AColor2,
    const QString& AText);
// Calls AProc for the action; a sub-menu's action loses its trigger handlers, then each item of
// the sub-menu is walked the same way.
void ForEachMenuItem(QAction* AItem, const std::function<void(QAction*)>& AProc);
void ForEachItemOfMenu(QWidget* AMenu, const std::function<void(QAction*)>& AProc);
// AClassName without its first character and the lowest number from 1 unused among AOwner's
// children's object names.
void UniqueComponentName(const QObject* AOwner, const QString& AClassName, QString& AName);

// ---- Form-state storage, data links, mail ----
bool CheckPropertyPathVx(const FormStateStore& AStore, const QString& APath);
void AddStoredPropPath(FormStateStore& AStore, const QString& APath);
// A data-aware control drops typed text and shows its field's value again.
void ResetControlDataLink(QWidget* AControl);
// Hands an e-mail to the user's mail program; true when handed over, false also when the
// address is refused (CheckMailRecipient).
bool SendMailTo(
    const QString& AAddress, const QString& ASubject, const QString& ABody, const QString& AAttachment = {});
// The "mailto:" URL that SendMailTo opens for a short mail without attachment (every part
// percent-encoded, empty parts left out).
QUrl MailToUrl(const QString& AAddress, const QString& ASubject, const QString& ABody);
// True when AAddress is empty or one e-mail address; otherwise shows why the mail cannot go
// and returns false. SendMailTo checks its address so.
bool CheckMailRecipient(const QString& AAddress);

// ---- Balloon hint ----
enum TBalloonIconVx { biNone, biInfo, biWarning, biError };
enum TBalloonPositionVx { bpAuto, bpLeftDown, bpRightDown, bpLeftUp, bpRightUp };
void ShowBalloonHint(QWidget* AForm, QWidget* AControl, const QString& AText, TBalloonIconVx AIcon = biInfo,
    const QString& AHeader = {}, int AVisibleTime = 2000, int AMaxWidth = 0,
    TBalloonPositionVx APosition = bpAuto);
void CancelBalloonHint(const QString& AKey = {});
// The balloon's key (the name of the form it was last shown for) and whether it is on screen.
QString BalloonHintKey();
bool BalloonHintVisible();

class TBallonHintVx {
public:
    static void Show(QWidget* ACtrl, const QString& AHint, const QString& AHeader);
};
// Installs the application-wide balloon as the word that a typed or pasted text was cut at its
// field's size; the program's start calls it.
void InstallTextCutBalloon();

// ---- Message boxes ----
// Link click handler: (sender, link number, link text, link parameter).
using TLinkClickEvent
    = std::function<void(QObject* sender, int linkNumber, const QString& linkText, const QString& linkParam)>;

struct TUserDialogParams {
    QString Text;
    QString Title;
    QStringList Buttons;
    int ButtonDefault = -1;
    int ButtonEscape = -1;
    unsigned short ButtonsEnabled = 0xFFFF;
    bool PridatCancel = false;
    QStringList ButtonGlyphs;
    int Icon = MB_ICONASTERISK;
    QStringList Hints;
    TLinkClickEvent LinkClickEvent;
    int Top = 0;
    int Left = 0;
    bool VisibleFadeBackground = true;
    bool VedleSebe = true;
    bool ButtonTabStop = true;
    int FontHeight = 0;
    // The text's format tags ("<b>", "<link>", ...) are shown as such; otherwise the text is
    // shown exactly as it is written. Only for texts of the caller's own.
    bool FormatTags = false;
};

void InitUserDialogParams(TUserDialogParams& Params);

// Drop-in for the platform message box: 0 (OK only), IDOK, IDYES or IDNO; "&Back" raises EAbort.
// The text is shown exactly as written unless FormatTags: a caller that wrote the tags of its own
// text ("<b>", "<link>", ...) asks for them (never for a text from outside).
int ShowMessageBox(const QString& Text, int Flags = MB_OK, const QString& Title = {},
    const TLinkClickEvent& LinkClickEvent = {}, bool FormatTags = false);
// The index of the pressed button; FormatTags as for ShowMessageBox.
int ShowUserDialog(const QString& Text, const QString& Title, const QStringList& Buttons,
    bool PridatCancel = false, int Icon = MB_ICONASTERISK, const QStringList& Hints = {},
    int ButtonEscape = -1, const TLinkClickEvent& LinkClickEvent = {}, unsigned short ButtonsEnabled = 0xFFFF,
    int ButtonDefault = -1, int Top = 0, int Left = 0, const QStringList& ButtonGlyphs = {},
    bool VisibleFadeBackground = true, bool FormatTags = false);
int ShowMessageDialog(const TUserDialogParams& Params);
int ShowMessageBoxFmt(
    const QString& Fmt, const ValueList& Args, int Flags = MB_OK, const QString& Title = {});

// The answer store: the index last pressed per message key.
class TStorageIndexVx {
public:
    void Add(const QString& IndexName, int AIndex);
    int GetIndex(const QString& IndexName) const; // -1 when absent or not a number
    void Clear();

private:
    QMap<QString, QString> FList;
};
TStorageIndexVx& MessageAnswerStore();

// The default link handler of message boxes: an e-mail address opens "mailto:", any other link
// its parameter (or its text).
class TLinkLabelVx {
public:
    static void LinkClickEvent(
        QObject* Sender, int LinkNumber, const QString& LinkText, const QString& LinkParam);
};

// ---- The message-box dialog: the dialog component with link support ----
#include "UserDlg.h"

class TUserDlgVx : public TUserDlg {
    Q_OBJECT
public:
    explicit TUserDlgVx(QObject* AOwner = nullptr);

    void SetLinkClickEvent(const TLinkClickEvent& AEvent) { FLinkClickEvent = AEvent; }
    // Whether the format tags and links of the message are shown as such. Off by default:
    // messages carry outside text (file names, paths, settings), which must never turn into
    // markup or a link; only a caller whose text is its own switches it on.
    void SetFormatTags(bool AValue) { FFormatTags = AValue; }
    // The message label when it shows format tags and links, else nullptr.
    QLabel* LinkLabel() const;

    // The rich text a message with format tags is shown as; link i (from 0) becomes the
    // anchor "link:i" and its text and parameter are returned in links.
    struct LinkTarget {
        QString text;
        QString param;
    };
    static QString FormatTagsToRichText(const QString& AText, QList<LinkTarget>* ALinks = nullptr);

protected:
    TMessageLabelClass GetLabelClass() const override;
    void SetMessageText(const QString& Text) override;
    QString GetMessageText() const override;
    void InitMessageLabel(QLabel* ALabel) override;
    void FitToMessage(const QStringList& Lines, int MinHeight) override;

private:
    void DispatchLink(const QString& anchor);

    TLinkClickEvent FLinkClickEvent;
    bool FFormatTags = false;
    QString FLinkCaption; // the link label's caption (tags, "<br>" for line breaks)
    QList<LinkTarget> FLinks;
};
