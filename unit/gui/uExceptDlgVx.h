#pragma once
// The exception report dialog: the message, a details part with the diagnostic report (stack,
// system, active controls), a Send button that mails the report and Ctrl+C that copies it.
// Applications derive their own dialog from it and show it through ShowException<TheirDialog>.

#include "uExceptDlgVxState.h"
#include "uExceptionHandlerVx.h"
#include "uFormVx.h"
#include <QPointer>
#include <QStringList>
#include <functional>

class QFrame;
class QGridLayout;
class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;

class TfExceptDlgVx : public TFormVx {
    Q_OBJECT

public:
    explicit TfExceptDlgVx(QWidget* AOwner = nullptr);
    ~TfExceptDlgVx() override;

    // Shows E in a new dialog of class D (at most one exception dialog at a time: a second
    // exception during the display is not shown). LogMessage receives ReportAsText.
    template <class D = TfExceptDlgVx>
    static void ShowException(const Exception& E, const TDebugThreadVx* Thread, QString& LogMessage)
    {
        ShowExceptionWith([] { return new D(nullptr); }, E, Thread, LogMessage);
    }
    template <class D = TfExceptDlgVx>
    static void ShowException(const Exception& E, const TDebugThreadVx* Thread = nullptr)
    {
        QString logMessage;
        ShowException<D>(E, Thread, logMessage);
    }
    static void ShowExceptionWith(const std::function<TfExceptDlgVx*()>& create, const Exception& E,
        const TDebugThreadVx* Thread, QString& LogMessage);

    // Handlers an application may install on the application object instead of a
    // TExceptionHandlerVx.
    static void ExceptionHandler(QObject* Sender, const Exception& E);
    static void ExceptionThreadHandler(const TDebugThreadVx& Thread);

    // The one open exception dialog (nullptr when none).
    static TfExceptDlgVx* ExceptDlg() { return FExceptDlg; }

    void CopyReportToClipboard();
    // The message, one CR LF ensured at its end, CR LF, then the report lines.
    QString ReportAsText() const;
    bool DetailsVisible() const { return FDetailsVisible; }
    void SetDetailsVisible(bool V);

    // The parts, for descendants and tests.
    QLabel* LCaption = nullptr;
    QPlainTextEdit* TextLabel = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* SendBtn = nullptr;
    QPushButton* DetailsBtn = nullptr;
    QFrame* Bevel1 = nullptr;
    QPlainTextEdit* DetailsMemo = nullptr;
    const QStringList& Report() const { return FReport; }

protected:
    // The caption (row 0) and the message (row 1), right of the icon's column.
    QGridLayout* TopLayout = nullptr;

    virtual int GetSeparatorWidth() { return 78; }
    virtual QChar GetSeparatorChar() { return QLatin1Char('-'); }
    bool VisibleFadeBackground() override { return false; }

    void CreateDetails();
    void BuildReport();
    void EnableSend();
    void DisableSend();
    QString GetDebugInfoText() const;
    void AddSeparatorLine();
    void UpdateTextScrollBars();
    // Sizes the message area to its text (up to half the screen).
    void FitMessageHeight();
    int MessageLineCount() const;

    // Runs once, when the dialog first shows: descendants have built their parts by then.
    virtual void FormCreate();
    void FormShow();
    // Draws the error icon left of the message, at the top of the caption.
    virtual void FormPaint(QPainter& Canvas);
    void FormResize();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void OkBtnClick();
    void DetailsBtnClick();
    virtual void SendBtnClick();

    // Paints the icon at Pos (the top-left corner), right of a 15-pixel gap before the message.
    void PaintErrorIcon(QPainter& Canvas, int Top);
    static int ErrorIconSize();

    void DoClose(TCloseAction& Action) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    bool FDetailsVisible = false;
    QPointer<QWidget> FLastActiveControl;
    int FNonDetailsHeight = 0;
    int FFullHeight = 0;
    QStringList FReport;
    ThreadIdVx FThreadID = 0;

private:
    void SetMessage(const QString& Message);
    // ShowException unless a dialog opened by these handlers is showing (then the default display).
    static void ShowGuarded(const Exception& E, const TDebugThreadVx* Thread);

    bool FCreated = false;
    static inline TfExceptDlgVx* FExceptDlg = nullptr;
    static inline bool ExceptionShowing = false;
};
