/*
 * Finds the part of a change that exceeds a limit, removes it from a line edit and tells the user
 * how much was lost. The comparison needs the text from before the change, which the caller keeps
 * in shown from one call to the next.
 */
#include "gui/TextLimit.h"
#include "core/Seam.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolTip>
#include <utility>

namespace {
struct TextCutNoticeSlot : Seam<TextCutNotice, TextCutNoticeSlot> { };

TextCutNotice& installedNotice()
{
    return TextCutNoticeSlot::current();
}
} // namespace

TextCut TextOverLimit(const QString& before, const QString& now, int max, int lineBreakSize)
{
    // A limit of zero or less means no limit.
    if (max <= 0)
        return {};
    // With lineBreakSize 2 and max 5, "ab\ncd" counts 5 + 1 and is over by 1.
    qsizetype over = now.size() + now.count(QLatin1Char('\n')) * (lineBreakSize - 1) - max;
    if (over <= 0)
        return {};
    // The inserted part lies between what the texts before and now begin and end with.
    qsizetype head = 0;
    while (head < before.size() && head < now.size() && before.at(head) == now.at(head))
        ++head;
    // The tail may not overlap the head, or repeated characters would count twice: from "aa" to
    // "aaa" the head is 2 and the tail 0.
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < now.size() - head
        && before.at(before.size() - 1 - tail) == now.at(now.size() - 1 - tail))
        ++tail;
    const qsizetype end = now.size() - tail;
    qsizetype from = end;
    // Going from "abcd" to "abXYcd" with max 5 takes back only the "Y". The loop ends at head, so
    // text from before the change stays even if the whole is still too long.
    while (over > 0 && from > head) {
        --from;
        over -= now.at(from) == QLatin1Char('\n') ? lineBreakSize : 1;
    }
    return {from, end};
}

bool KeepWithinLimit(QLineEdit& edit, QString& shown, int max)
{
    const QString now = edit.text();
    const TextCut cut = TextOverLimit(shown, now, max);
    // shown is updated here too, or the next change would be compared with an outdated text.
    if (cut.size() <= 0) {
        shown = now;
        return false;
    }
    {
        // The edit's own signals report the change once, with what it keeps.
        const QSignalBlocker quiet(&edit);
        edit.setSelection(int(cut.from), int(cut.size()));
        edit.del();
    }
    shown = edit.text();
    ShowTextCutNotice(&edit, cut.size(), max);
    return true;
}

QString TextCutMessage(qsizetype leftOut, int max)
{
    return QStringLiteral(
        "The field holds at most %1 characters: %2 %3 of the text did not fit and %4 left out.")
        .arg(max)
        .arg(leftOut)
        .arg(leftOut == 1 ? QStringLiteral("character") : QStringLiteral("characters"))
        .arg(leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

void ShowTextCutNotice(QWidget* control, qsizetype leftOut, int max)
{
    if (!control || leftOut <= 0)
        return;
    const QString message = TextCutMessage(leftOut, max);
    if (const TextCutNotice& notice = installedNotice()) {
        notice(control, message);
        return;
    }
    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), message, control);
}

TextCutNotice SetTextCutNotice(TextCutNotice notice)
{
    return TextCutNoticeSlot::install(std::move(notice));
}
