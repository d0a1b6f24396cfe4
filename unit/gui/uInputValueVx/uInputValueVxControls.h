#pragma once
// The controls that the input dialog builds for its rows beyond the library's own edits: a
// folder edit, a file-name edit, a colour combo box and the check box with its side panel.

#include "ToolCtrlsVx.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <functional>

class QLabel;

// A one-line edit with an ellipsis button at its right end.
class TButtonEditVx : public QLineEdit {
    Q_OBJECT

public:
    explicit TButtonEditVx(QWidget* AParent = nullptr);
    // Runs for a click of the button (and for Ctrl+Enter's neighbour, F4 / Alt+Down).
    std::function<void()> OnButtonClick;
    void ClickButton();
    QAction* Button() const { return FButton; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QAction* FButton = nullptr;
};

// A folder edit: the button opens the folder choice (FileDialogs) starting at the text.
class TDirectoryEditVx : public TButtonEditVx {
    Q_OBJECT

public:
    explicit TDirectoryEditVx(QWidget* AParent = nullptr);
};

// A file-name edit: the button opens the file choice starting at the text. With AddQuotes a
// name with blanks is shown in double quotes; the input dialog switches it off. With
// MultiSelect the choice takes several files, shown one after another separated by ";".
class TFilenameEditVx : public TButtonEditVx {
    Q_OBJECT

public:
    explicit TFilenameEditVx(QWidget* AParent = nullptr);
    bool AddQuotes() const { return FAddQuotes; }
    void SetAddQuotes(bool v) { FAddQuotes = v; }
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool v) { FMultiSelect = v; }
    // The chosen file name: the text without blanks at its ends (and without quotes).
    QString FileName() const;
    // With MultiSelect every name of the text (each without blanks at its ends and without
    // quotes, empty ones left out); otherwise FileName alone, when there is one.
    QStringList FileNames() const;

private:
    QString Shown(const QString& file) const;
    bool FAddQuotes = true;
    bool FMultiSelect = false;
};

// The platform's colour as an integer: red in the low byte, then green, then blue.
int ColorToInt(const QColor& AColor);
QColor IntToColor(int AColor);

// A colour combo box: the standard colours by name and, last, the item that opens the colour
// dialog ("Vlastní..."). A colour that is not in the list joins it as a custom item named
// NewColorText and its number.
class TColorComboBoxVx : public QComboBox {
    Q_OBJECT

public:
    explicit TColorComboBoxVx(QWidget* AParent = nullptr);
    int ColorValue() const;
    void SetColorValue(int AColor);
    QString ColorDialogText() const { return FColorDialogText; }
    void SetColorDialogText(const QString& v);
    QString NewColorText() const { return FNewColorText; }
    void SetNewColorText(const QString& v) { FNewColorText = v; }
    // The colour dialog; replaceable (tests): true and the colour when one was chosen. The
    // setter returns the previous one.
    using TChooseColor = std::function<bool(QWidget* AParent, QColor& AColor)>;
    static TChooseColor SetChooseColor(TChooseColor choose);

private:
    int AddCustomColor(int AColor);
    void OnActivated(int AIndex);

    QString FColorDialogText;
    QString FNewColorText;
    int FLastIndex = 0;
    int FCustomCount = 0;
};

// The office check box of a yes-or-no row. With a side panel (a label right of it), the
// panel shows "<vše>" while the mouse is over a grey (undecided) box, and a click that makes
// the box grey writes it there too.
class TInputCheckBoxVx : public TAdvOfficeCheckBoxVx {
    Q_OBJECT

public:
    explicit TInputCheckBoxVx(QWidget* AParent = nullptr);
    void SetSidePanel(QLabel* APanel) { FPanel = APanel; }
    QLabel* SidePanel() const { return FPanel; }
    static QString AllText() { return QStringLiteral("<vše>"); }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void nextCheckState() override;

private:
    void ShowAllWhenGrey();
    QPointer<QLabel> FPanel;
};
