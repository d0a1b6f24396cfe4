#pragma once
// A text field's size as the limit of what an edit holds. What a change (a key, a paste, a drop)
// inserts beyond the limit is taken back from the end of the inserted part, and the user is told
// how much was left out: a text never shrinks without a word.

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// The part [from, end) of `now` to take back after a change of `before`, so that `now` keeps
// within max; empty when it does, or when the text was longer already before the change.
// lineBreakSize: what a '\n' counts towards max (2 where the field stores CR LF).
struct TextCut {
    qsizetype from = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - from; }
};
TextCut TextOverLimit(const QString& before, const QString& now, int max, int lineBreakSize = 1);

// Keeps a line edit within max after a change of its text: `shown` holds the text before the
// change and is brought up to date. True when something was taken back (the user was told).
bool KeepWithinLimit(QLineEdit& edit, QString& shown, int max);

// Tells the user that `leftOut` characters did not fit into the `max` characters of the field
// behind `control`: through the installed notice (the application's balloon at the control), or
// a tool tip at the control without one.
void ShowTextCutNotice(QWidget* control, qsizetype leftOut, int max);
// The notice's text.
QString TextCutMessage(qsizetype leftOut, int max);
using TextCutNotice = std::function<void(QWidget* control, const QString& message)>;
// Installs the notice and returns the previous one.
TextCutNotice SetTextCutNotice(TextCutNotice notice);
