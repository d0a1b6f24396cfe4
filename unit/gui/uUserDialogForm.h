#pragma once
// The window that TUserDlg::Show builds at run time: no designed controls of its own; the
// component creates and lays out everything in it.

#include "uFormVx.h"
#include <functional>

class TUserDlgForm : public TFormVx {
    Q_OBJECT
public:
    explicit TUserDlgForm(QWidget* AOwner = nullptr);
    ~TUserDlgForm() override;

    bool ZobrazitFadeBackground() const { return FZobrazitFadeBackground; }
    void SetZobrazitFadeBackground(bool value) { FZobrazitFadeBackground = value; }
    // The dim overlay is wanted only when the base form wants it and the dialog allows it.
    bool VisibleFadeBackground() override;

    // Escape: when set and it answers true, the window closes (Escape is swallowed either way).
    std::function<bool()> OnEscape;
    // Runs each time the window is shown.
    std::function<void()> OnShowHandler;
    // Whether the close box (and a close request of the window manager) may close the window.
    bool AllowCloseBox = false;

    // Closes the window because a button was pressed (or Escape chose the Escape button).
    void CloseByButton();

protected:
    TCloseDecision CloseQuery(TCloseReason Reason) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool FZobrazitFadeBackground = true;
};
