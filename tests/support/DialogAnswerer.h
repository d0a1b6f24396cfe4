#pragma once
// Answers the library's message boxes and dialogs in a test, by their text.
//
//   DialogAnswerer dlg;
//   dlg.answer("Save changes ?", "&No");      // the next box whose text contains it gets "&No"
//   dlg.answer("Delete", DialogAnswerer::Escape);
//   ... code under test ...
//   QVERIFY(dlg.done());                       // every answer used, nothing unexpected
//
// A dialog that matches no pending answer is unexpected: it is recorded, the test fails (at
// the latest when the answerer goes out of scope) and DialogAnswerer::Unexpected is thrown
// out of the dialog call so the code under test stops there. Button captions match with or
// without their "&" and in any letter case. Every shown dialog is kept in shown().

#include "gui/DialogSeam.h"

#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>

class DialogAnswerer {
public:
    enum Special { Escape, CloseBox };

    struct Unexpected : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    DialogAnswerer()
    {
        m_previous = DialogSeam::setAnswerer([this](const DialogInfo& info) { return respond(info); });
    }
    // DialogAnswerer dlg{{"Save changes ?", "&No"}, {"Identification", "OK"}};
    DialogAnswerer(std::initializer_list<std::pair<QString, QString>> answers) : DialogAnswerer()
    {
        for (const auto& a : answers)
            answer(a.first, a.second);
    }
    ~DialogAnswerer()
    {
        DialogSeam::setAnswerer(std::move(m_previous));
        const QString problems = problemText();
        if (!problems.isEmpty() && !m_reported)
            QTest::qFail(qPrintable(problems), __FILE__, __LINE__);
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Answers the next dialog whose text (or title) contains match by pressing the button
    // with that caption.
    DialogAnswerer& answer(const QString& match, const QString& buttonCaption)
    {
        m_pending.append({match, buttonCaption, -1, DialogAnswer::Button, false});
        return *this;
    }
    // Answers every dialog whose text contains match, as often as it comes (also never).
    DialogAnswerer& answerEvery(const QString& match, const QString& buttonCaption)
    {
        m_pending.append({match, buttonCaption, -1, DialogAnswer::Button, true});
        return *this;
    }
    // ... by pressing the button with that index.
    DialogAnswerer& answerIndex(const QString& match, int buttonIndex)
    {
        m_pending.append({match, {}, buttonIndex, DialogAnswer::Button, false});
        return *this;
    }
    // ... with the Escape key or the close box.
    DialogAnswerer& answer(const QString& match, Special how)
    {
        m_pending.append(
            {match, {}, -1, how == Escape ? DialogAnswer::Escape : DialogAnswer::CloseBox, false});
        return *this;
    }
    // Called with the live dialog before each answer (for checks on the window itself).
    void onShow(std::function<void(const DialogInfo&)> inspect) { m_inspect = std::move(inspect); }

    // Every shown dialog, in order (window pointers are no longer valid).
    const QList<DialogInfo>& shown() const { return m_shown; }
    const DialogInfo& last() const { return m_shown.last(); }
    int pendingCount() const
    {
        return int(
            std::count_if(m_pending.begin(), m_pending.end(), [](const Pending& p) { return !p.every; }));
    }
    const QStringList& unexpected() const { return m_unexpected; }
    // For tests of the answerer itself: forgets the unexpected dialogs seen so far.
    void acknowledgeUnexpected() { m_unexpected.clear(); }

    // True when every answer was used and no dialog was unexpected (use in QVERIFY).
    bool done()
    {
        const QString problems = problemText();
        if (problems.isEmpty())
            return true;
        m_reported = true;
        qWarning("%s", qPrintable(problems));
        return false;
    }

private:
    struct Pending {
        QString match;
        QString caption;
        int index;
        DialogAnswer::Kind kind;
        bool every;
    };

    static QString plain(QString caption) { return caption.remove(QLatin1Char('&')).trimmed(); }

    DialogAnswer respond(const DialogInfo& info)
    {
        DialogInfo copy = info;
        copy.window = nullptr;
        m_shown.append(copy);
        if (m_inspect)
            m_inspect(info);
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            const Pending p = m_pending[i];
            if (!info.text.contains(p.match) && info.title != p.match)
                continue;
            if (!p.every)
                m_pending.removeAt(i);
            DialogAnswer a;
            a.kind = p.kind;
            a.button = p.index;
            if (p.kind == DialogAnswer::Button && p.index < 0) {
                for (qsizetype b = 0; b < info.buttons.size(); ++b)
                    if (!info.buttons[b].isEmpty()
                        && plain(info.buttons[b]).compare(plain(p.caption), Qt::CaseInsensitive) == 0)
                        a.button = int(b);
                if (a.button < 0)
                    return fail(info, QStringLiteral("has no button \"%1\"").arg(p.caption));
            }
            return a;
        }
        return fail(info, QStringLiteral("was not expected"));
    }

    DialogAnswer fail(const DialogInfo& info, const QString& why)
    {
        const QString what
            = QStringLiteral("Dialog \"%1\" (%2) %3").arg(info.title, info.text.left(200), why);
        m_unexpected.append(what);
        throw Unexpected(what.toStdString());
    }

    QString problemText() const
    {
        QStringList lines = m_unexpected;
        for (const Pending& p : m_pending)
            if (!p.every)
                lines.append(QStringLiteral("No dialog came for the answer \"%1\"").arg(p.match));
        return lines.join(QLatin1Char('\n'));
    }

    DialogSeam::Answerer m_previous;
    QList<Pending> m_pending;
    QList<DialogInfo> m_shown;
    QStringList m_unexpected;
    std::function<void(const DialogInfo&)> m_inspect;
    bool m_reported = false;
};
