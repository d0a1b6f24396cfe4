#pragma once
// The one place through which every message box and library dialog passes before it goes
// modal. Production code installs no answerer and the dialog runs its own modal loop; a test
// installs one (see tests/support/DialogAnswerer.h) and answers the dialog by its text. The
// dialog applies the answer through its normal paths (button click, Escape key, close box),
// so the rest of its logic still runs.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// What the answerer sees of a dialog that is on screen and laid out.
struct DialogInfo {
    QWidget* window = nullptr; // valid only during the answer
    QString title;
    QString text; // the message, lines joined by "\n"
    QStringList buttons; // captions by index; an empty caption for a hidden index
    QList<bool> enabled; // by index
    int defaultButton = -1; // the index meant to have the focus; -1 none
    int focusedButton = -1; // the index whose button has the focus; -1 none
    int escapeButton = -1; // -1: Escape and the close box do nothing
    bool hasCloseBox = false;
    QRect geometry; // frame geometry of the window
};

// How the answerer closes the dialog.
struct DialogAnswer {
    enum Kind { Button, Escape, CloseBox };
    Kind kind = Button;
    int button = -1; // for Button
};

class DialogSeam {
public:
    using Answerer = std::function<DialogAnswer(const DialogInfo&)>;

    // Installs an answerer and returns the previous one (empty: none).
    static Answerer setAnswerer(Answerer answerer);
    static bool hasAnswerer();
    // Asks the installed answerer; only valid while hasAnswerer().
    static DialogAnswer answer(const DialogInfo& info);
};
