#pragma once
// Drives the next real modal loop as a clerk would: once a modal window is on screen and
// active, `drive` runs with it (press keys on QApplication::focusWidget() with QTest::keyClick).
// No seam is involved: the window runs its own exec() loop, so keyboard faults of the window
// show as they would for a person.
//
//   WhenModal([](QWidget* box) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
//   const int r = ShowMessageBox(...);   // returns once the keys closed the box
//
// A window that is still open 5 s after `drive` ran (the keys did not close it) is closed by
// force so that the test fails instead of hanging; ClosedByForce() then answers true. One
// WhenModal call serves one modal window; a window opened by the keys is served by a WhenModal
// call made inside `drive`, with the first window as notThis.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

namespace modal_keys_detail {

struct State {
    bool forced = false;
};

inline std::shared_ptr<State>& state()
{
    static auto s = std::make_shared<State>();
    return s;
}

} // namespace modal_keys_detail

// The focused widget of the active modal window (the window itself when nothing inside has the
// focus).
inline QWidget* ModalFocus()
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* f = QApplication::focusWidget();
    if (f && modal && (f == modal || modal->isAncestorOf(f)))
        return f;
    return modal;
}

// Presses keys written as QKeySequence text ("Return", "Ctrl+Return", "Right", "Escape", "A")
// one after another on whatever has the focus in the modal window at that moment.
inline void PressKeys(const QStringList& keys)
{
    for (const QString& k : keys) {
        const QKeyCombination c = QKeySequence::fromString(k)[0];
        QWidget* target = ModalFocus();
        if (!target)
            return;
        QTest::keyClick(target, c.key(), c.keyboardModifiers());
    }
}

// Runs `drive` with the next modal window that is shown, inside its own modal loop.
inline void WhenModal(std::function<void(QWidget* modal)> drive, QWidget* notThis = nullptr)
{
    // Owned by the application as well, so that a timer still waiting when the tests end goes with it.
    auto timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto driven = std::make_shared<bool>(false);
    auto target = std::make_shared<QPointer<QWidget>>();
    QPointer<QWidget> skip(notThis);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() mutable {
        if (!*driven) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == skip || !modal->isVisible()) {
                if (clock->elapsed() > 10000) {
                    timer->deleteLater(); // no modal window came: the test's own checks fail
                }
                return;
            }
            modal->activateWindow();
            QApplication::setActiveWindow(modal);
            if (!QTest::qWaitForWindowActive(modal, 1000))
                return;
            *target = modal;
            *driven = true;
            clock->restart();
            drive(modal);
            return;
        }
        if (!*target || !(*target)->isVisible()) {
            timer->deleteLater();
            return;
        }
        if (clock->elapsed() > 5000) {
            modal_keys_detail::state()->forced = true;
            if (auto* dlg = qobject_cast<QDialog*>(target->data()))
                dlg->QDialog::done(QDialog::Rejected);
            else
                (*target)->hide();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Whether a window had to be closed by force since the last call (and resets the answer).
inline bool ClosedByForce()
{
    return std::exchange(modal_keys_detail::state()->forced, false);
}
