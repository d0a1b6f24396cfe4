#pragma once
// A modal dialog that hosts a panel owned by the caller: the panel moves into the dialog, shows
// above an OK button (or OK and "Zrušit") and goes back to its former place, size and
// visibility when the dialog closes. TfInputPanelPopup is the borderless variant that opens
// next to the control that asked for it and closes when the user clicks beside it.

#include "uFadeFormVx.h"
#include "uFormVx.h"

#include <QPointer>
#include <QString>
#include <functional>

class QFrame;
class QPushButton;

// Cover the active form with a fade overlay while the dialog is open.
struct TFadeFormParam {
    bool ZobrazitFadeForm = false;
    int AlphaBlend = 0; // 0 to 255
};

// Called when the dialog closes, with the close action and the result.
using TCloseEventInputPanel = std::function<void(QObject* Sender, TCloseAction& Action, bool ARes)>;

enum TBorderIconVx : int { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIconsVx = int;

struct TInputPanelParam {
    TInputPanelParam(); // the fade alpha comes from the colour scheme when one is set

    QWidget* ActiveControl = nullptr; // focused when the dialog opens
    QObject* Sender = nullptr; // the control that asked (placement)
    QString Caption;
    bool BtnVyber = false; // OK and "Zrušit"; otherwise one OK button
    int Left = -1; // screen position; used only when Left > 0
    int Top = -1;
    TFormBorderStyle BorderStyle = bsSingle;
    TCloseEventInputPanel CloseEvent;
    TCloseEventInputPanel CloseEventRef;
    QString BtnOKCaption; // replaces both OK captions when not empty
    TFadeFormParam FadeForm;
    TBorderIconsVx BorderIcons = biSystemMenu;
    QString Image16Name; // bitmap resource shown as the dialog's icon
    bool SchovatPanelBtn = false; // hide the button strip
};

class TfInputPanelVx : public TFormVx {
    Q_OBJECT

public:
    explicit TfInputPanelVx(QWidget* AOwner = nullptr);
    ~TfInputPanelVx() override;

    // Shows APanel in a modal dialog; true when the user confirmed.
    static bool Open(QWidget* APanel, const TInputPanelParam& AInputPanelParam);
    static bool Open(QWidget* APanel, QWidget* AActiveControl, const QString& ACaption, bool BtnVyber = false,
        int ALeft = -1, int ATop = -1, TFormBorderStyle ABorderStyle = bsSingle,
        const TCloseEventInputPanel& ACloseEvent = {}, const QString& AImage16Name = {});

    // The designed controls.
    QFrame* PanelBtn = nullptr;
    QWidget* PanelVyber = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnZrusit = nullptr;
    QWidget* panelUlozit = nullptr;
    QPushButton* btnPotvrdit = nullptr;

    QObject* Sender() const { return FSender; }
    QWidget* Panel() const { return FPanel; }
    const TInputPanelParam& InputPanelParam() const { return FInputPanelParam; }
    TFadeForm* FadeForm() const { return FFadeForm; }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    // The button strip's height as laid out (0 while hidden).
    int PanelBtnHeight() const;
    void HidePanelBtn();

protected:
    // The main entry: hosts APanel in ADialog (already created), runs it and frees it.
    static bool Run(TfInputPanelVx* ADialog, QWidget* APanel, const TInputPanelParam& AParam);
    // Where the dialog opens next to its sender (screen coordinates).
    void PlaceAtSender();
    // Shows the fade overlay over the previously active form when the parameters ask for it.
    void ShowFadeOverlay(const TFadeFormParam& AParam);
    void DoClose(TCloseAction& Action) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // The frame colour painted around the client area (BorderWidth wide).
    virtual QColor FrameColor() const;

    QPointer<QObject> FSender;
    bool FNastavitPoziciNaSender = false;
    QPointer<TFadeForm> FFadeForm;
    TCloseEventInputPanel FCloseEvent;
    TInputPanelParam FInputPanelParam;
    QPointer<QWidget> FPanel;
    int FBorderWidth = 5;

private:
    void ApplyBorderStyle(TFormBorderStyle style, TBorderIconsVx icons);
};

class TfInputPanelPopup : public TfInputPanelVx {
    Q_OBJECT

public:
    explicit TfInputPanelPopup(QWidget* AOwner = nullptr);

    static bool Open(
        QObject* ASender, QWidget* APanel, bool BtnVyber, const TCloseEventInputPanel& ACloseEvent = {});
    static bool Open(QObject* ASender, QWidget* APanel, TInputPanelParam AInputPanelParam);

    void ApplySchemeColor() override;
    bool VisibleFadeBackground() override { return false; }

protected:
    QColor FrameColor() const override;
};
