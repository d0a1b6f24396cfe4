#pragma once
// The document forms as the main window opens them, for the form and end-to-end tests:
//
//   TfAwb form;
//   OpenAwbDocument(form, AwbSampleText({...}));       // open the form on a document
//   DialogAnswerer dlg;                                // its boxes are answered through the seam
//   RunForm(form, [&](TfAwb& f) { ...; Esc(); });      // shown modally; closed when left open
//   QCOMPARE(SavedAwbDocument(form), expected);

#include "data/MemTable.h"
#include "uAwb.h"
#include "uAwbUtils.h"
#include "uFormVx.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <type_traits>

// Opens the form on a saved document text as the main window opens it (TfAwb::OpenDocument).
inline void OpenAwbDocument(TfAwb& form, const QString& text)
{
    form.OpenDocument(text);
}

// The document text the form saves.
inline QString SavedAwbDocument(const TfAwb& form)
{
    return WriteAwbDocument(*form.md1, *form.mdGoods, *form.mdOtherCharges, *form.mdDim);
}

// Shows form modally and hands it, active, to answer, which closes it. A form left open (a
// failed check returned early) is closed without a question. Another modal form that opens
// meanwhile goes to other; without other it fails the test and is cancelled.
template <class Form>
void RunForm(Form& form, const std::type_identity_t<std::function<void(Form&)>>& answer,
    const std::function<void(TFormVx&)>& other = {})
{
    TModalRunnerScope scope([&](TFormVx& shown) {
        if (&shown != static_cast<TFormVx*>(&form)) {
            if (other) {
                other(shown);
                return;
            }
            for (const QLabel* l : shown.findChildren<QLabel*>())
                qWarning() << "unexpected window:" << l->text();
            shown.Cancel();
            QFAIL("unexpected modal form");
        }
        const auto closeLeftOpen = qScopeGuard([&] {
            if (form.isVisible()) {
                form.DoZmena(false);
                form.Cancel();
            }
        });
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        answer(form);
    });
    form.ShowModal();
}
