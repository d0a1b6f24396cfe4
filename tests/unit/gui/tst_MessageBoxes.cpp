// The message boxes answered through the dialog seam: results, titles, buttons, the "&Back"
// abort, the remembered default and the link label.
#include "AppUtilsVx.h"
#include "DialogAnswerer.h"
#include "ModalKeys.h"
#include "core/Exceptions.h"
#include "gui/UrlOpener.h"
#include "uClassVx.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <functional>

// Most tests prepare answers in a DialogAnswerer, which recognises a box by its text and answers
// in place of a user; the keyboard tests use WhenModal and the box's real loop. The boxes remember
// the last button by text across calls, so a text shared between tests could change which button
// starts with the focus.
class TestMessageBoxes : public QObject {
    Q_OBJECT

private:
    // A text no other test shows, so the remembered defaults do not mix.
    static QString unique(const char* base)
    {
        // The counter runs on over all tests and data rows, so the same base text gives "Keys #3"
        // once and "Keys #4" the next time.
        static int n = 0;
        return QStringLiteral("%1 #%2").arg(QLatin1String(base)).arg(++n);
    }

    // What the message label of the boxes shows, and in which format; then more, on the label.
    static void WatchMessageLabel(DialogAnswerer& dlg, QString& shown, Qt::TextFormat& format,
        const std::function<void(QLabel*)>& more = {})
    {
        // shown and format are held by reference and have to live until the box has been shown.
        // more is copied, because its default argument is a temporary that ends with the call.
        dlg.onShow([&shown, &format, more](const DialogInfo& info) {
            auto* label = info.window->findChild<QLabel*>("lblMessage");
            shown = label->text();
            format = label->textFormat();
            if (more)
                more(label);
        });
    }

    // A box whose caller asks for its format tags: its own text, not outside text.
    static int ShowTagged(const QString& text, const TLinkClickEvent& handler = {}, int flags = 0)
    {
        TUserDialogParams p;
        p.Text = text;
        // 35 is only a switch here: it selects Yes and No plus the added "&Back", while other
        // values give a single OK. The return value is the button's index, not an ID such as
        // IDYES.
        p.Buttons = flags == 35 ? QStringList{"&Yes", "&No"} : QStringList{"OK"};
        p.PridatCancel = flags == 35;
        p.Icon = flags == 35 ? MB_ICONQUESTION : MB_ICONASTERISK;
        p.LinkClickEvent = handler;
        p.FormatTags = true;
        return ShowMessageDialog(p);
    }

private Q_SLOTS:
    // SelfTest is process-wide; a test that ended early with it switched on would otherwise keep
    // the boxes of later tests from showing.
    void init() { SelfTest = false; }

    void boxResults_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("press"); // a caption, "<Esc>" or "<Close>"
        QTest::addColumn<int>("expected"); // -1: silent abort
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");

        // The button for cancelling is captioned "&Back", and choosing it raises EAbort instead of
        // returning IDCANCEL.
        const QStringList ok{"OK"}, yn{"&Yes", "&No"}, ync{"&Yes", "&No", "&Back"}, okBack{"OK", "&Back"};
        // A box with OK alone returns 0, not IDOK; compare the ok/cancel rows below, where OK
        // gives IDOK.
        QTest::newRow("error OK") << 16 << "OK" << 0 << "Problem" << ok;
        QTest::newRow("error Esc") << 16 << "<Esc>" << 0 << "Problem" << ok;
        QTest::newRow("error close box") << 16 << "<Close>" << 0 << "Problem" << ok;
        QTest::newRow("plain OK") << MB_OK << "OK" << 0 << "Information" << ok;
        QTest::newRow("warning") << 0x30 << "OK" << 0 << "Warning" << ok;
        QTest::newRow("information") << 0x40 << "OK" << 0 << "Information" << ok;
        // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32).
        QTest::newRow("yes/no yes") << 36 << "&Yes" << IDYES << "Question" << yn;
        // The caption is given without its "&", which the answerer accepts as well.
        QTest::newRow("yes/no no") << 36 << "No" << IDNO << "Question" << yn;
        // Without a Back button, Esc and the close box count as No.
        QTest::newRow("yes/no Esc") << 36 << "<Esc>" << IDNO << "Question" << yn;
        QTest::newRow("yes/no close box") << 36 << "<Close>" << IDNO << "Question" << yn;
        // 35 is MB_YESNOCANCEL (3) plus MB_ICONQUESTION (32).
        QTest::newRow("ync yes") << 35 << "&Yes" << IDYES << "Question" << ync;
        QTest::newRow("ync no") << 35 << "&No" << IDNO << "Question" << ync;
        QTest::newRow("ync back") << 35 << "&Back" << -1 << "Question" << ync;
        // With a Back button, Esc and the close box abort just as Back does.
        QTest::newRow("ync Esc") << 35 << "<Esc>" << -1 << "Question" << ync;
        QTest::newRow("ync close box") << 35 << "<Close>" << -1 << "Question" << ync;
        QTest::newRow("ok/cancel ok") << 1 << "OK" << IDOK << "Information" << okBack;
        QTest::newRow("ok/cancel back") << 1 << "&Back" << -1 << "Information" << okBack;
    }

    void boxResults()
    {
        QFETCH(int, flags);
        QFETCH(QString, press);
        QFETCH(int, expected);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);

        // The text is also the key by which the answerer finds the prepared answer.
        const QString text = unique("Box result");
        DialogAnswerer dlg;
        if (press == "<Esc>")
            dlg.answer(text, DialogAnswerer::Escape);
        else if (press == "<Close>")
            dlg.answer(text, DialogAnswerer::CloseBox);
        else
            dlg.answer(text, press);

        bool aborted = false;
        // No button gives -100, so a result that was never assigned cannot pass for a real one.
        int result = -100;
        try {
            // Only EAbort is caught, so another exception still fails the test.
            result = ShowMessageBox(text, flags);
        } catch (const EAbort&) {
            aborted = true;
        }
        // Holds once the prepared answer has been used, which proves that the box was really
        // shown.
        QVERIFY(dlg.done());
        QCOMPARE(aborted, expected == -1);
        if (!aborted)
            QCOMPARE(result, expected);
        QCOMPARE(dlg.last().title, title);
        QCOMPARE(dlg.last().buttons, buttons);
    }

    // Keys pressed on the focused button inside the box's own modal loop (no seam).
    void keysInARealModalLoop_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("expected"); // -1: silent abort

        QTest::newRow("error box, Enter") << 0x10 << QStringList{"Return"} << 0;
        // In Qt, Return is the main key and Enter the one on the keypad, and both have to press
        // the focused button.
        QTest::newRow("warning box, keypad Enter") << 0x30 << QStringList{"Enter"} << 0;
        QTest::newRow("error box, Esc") << 0x10 << QStringList{"Escape"} << 0;
        QTest::newRow("yes/no, Enter on Yes") << 36 << QStringList{"Return"} << IDYES;
        QTest::newRow("yes/no, Right then Enter") << 36 << QStringList{"Right", "Return"} << IDNO;
        QTest::newRow("yes/no, Right, Left, Enter") << 36 << QStringList{"Right", "Left", "Return"} << IDYES;
        QTest::newRow("yes/no, Tab then Enter") << 36 << QStringList{"Tab", "Return"} << IDNO;
        QTest::newRow("yes/no, Esc") << 36 << QStringList{"Escape"} << IDNO;
        // 0x124 is 36 plus MB_DEFBUTTON2 (0x100), so the focus starts on No and a bare Enter
        // answers No.
        QTest::newRow("yes/no second default, Enter") << 0x124 << QStringList{"Return"} << IDNO;
        QTest::newRow("yes/no second default, Ctrl+Enter") << 0x124 << QStringList{"Ctrl+Return"} << IDNO;
        QTest::newRow("yes/no second default, Space") << 0x124 << QStringList{"Space"} << IDNO;
        QTest::newRow("yes/no/back, Enter") << 35 << QStringList{"Return"} << IDYES;
        QTest::newRow("yes/no/back, Esc aborts") << 35 << QStringList{"Escape"} << -1;
        // Two steps to the right lead from Yes over No to Back.
        QTest::newRow("yes/no/back, to Back, Enter aborts")
            << 35 << QStringList{"Right", "Right", "Return"} << -1;
        QTest::newRow("ok/back, Enter") << 1 << QStringList{"Return"} << IDOK;
        // The underlined letter works without Alt here, since the box has no field to type into.
        QTest::newRow("yes/no/back, N alone answers No") << 35 << QStringList{"N"} << IDNO;
        QTest::newRow("yes/no/back, Y alone answers Yes") << 35 << QStringList{"Y"} << IDYES;
        QTest::newRow("yes/no/back, B alone goes back") << 35 << QStringList{"B"} << -1;
    }

    void keysInARealModalLoop()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, keys);
        QFETCH(int, expected);

        const QString text = unique("Keys");
        QString focusedAtStart;
        // Has to be armed first, because ShowMessageBox does not return until the box is closed.
        WhenModal([&](QWidget*) {
            // Read before the keys are sent, since they move the focus or close the box.
            if (auto* b = qobject_cast<QPushButton*>(ModalFocus()))
                focusedAtStart = b->text();
            PressKeys(keys);
        });
        bool aborted = false;
        int result = -100;
        try {
            result = ShowMessageBox(text, flags);
        } catch (const EAbort&) {
            aborted = true;
        }
        // Comes before the result checks, so that keys without effect are reported as such and not
        // as a wrong answer.
        QVERIFY2(!ClosedByForce(), "the keys did not close the box");
        QVERIFY(!focusedAtStart.isEmpty()); // a button has the focus when the box opens
        QCOMPARE(aborted, expected == -1);
        if (!aborted)
            QCOMPARE(result, expected);
    }

    // "Save changes ?" answered by Enter the second time: the remembered button has the focus.
    void enterTakesTheRememberedButton()
    {
        const QString text = unique("Save changes ?");
        // Right moves from Yes to No, and Enter takes it. The second box gets Enter alone, so its
        // IDNO can only come from the focus starting on the remembered button; otherwise it would
        // be IDYES.
        WhenModal([](QWidget*) { PressKeys({"Right", "Return"}); });
        QCOMPARE(ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION), IDNO);
        WhenModal([](QWidget*) { PressKeys({"Return"}); });
        QCOMPARE(ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION), IDNO);
        QVERIFY(!ClosedByForce());
    }

    void glyphsWhenTheProgramHoldsThem()
    {
        // Three 16x16 bitmaps: BTN_OK_16, storno_zaznamu_16, zpet_16.
        const QString rcc = QStringLiteral(KV_TEST_DATA "/appUtils/glyphs.rcc");
        // The glyphs are registered at run time, so the same program can show the box with them
        // and without.
        QVERIFY(QResource::registerResource(rcc));
        const QString text = unique("With glyphs");
        DialogAnswerer dlg;
        dlg.answer(text, "&No");
        QList<bool> hasIcon;
        dlg.onShow([&](const DialogInfo& info) {
            // The buttons are named btn0, btn1 and btn2 from the left, and flags 35 give all
            // three.
            for (int i = 0; i < 3; ++i)
                hasIcon.append(
                    !info.window->findChild<QPushButton*>(QString("btn%1").arg(i))->icon().isNull());
        });
        QCOMPARE(ShowMessageBox(text, 35), IDNO);
        // Taken out before the comparison, because a failed QCOMPARE returns and would leave the
        // glyphs registered for later tests.
        QVERIFY(QResource::unregisterResource(rcc));
        QCOMPARE(hasIcon, (QList<bool>{true, true, true}));

        // A prepared answer serves one box, so the second box needs its own. The same text again
        // shows that the glyphs are looked up for each box.
        dlg.answer(text, "&No");
        hasIcon.clear();
        ShowMessageBox(text, 35); // without the resources: no glyphs
        QCOMPARE(hasIcon, (QList<bool>{false, false, false}));
    }

    void backHasNoHintWithoutHints()
    {
        const QString text = unique("No hints");
        DialogAnswerer dlg;
        dlg.answer(text, "&Yes");
        dlg.onShow([](const DialogInfo& info) {
            QVERIFY(info.window->findChildren<QLabel*>().size() >= 1);
            // Walks over the buttons, Back among them: without hints from the caller it must not
            // show its own either.
            for (QPushButton* b : info.window->findChildren<QPushButton*>())
                QVERIFY(b->toolTip().isEmpty());
        });
        QCOMPARE(ShowMessageBox(text, 35), IDYES);
    }

    void backGetsHintWhenHintsGiven()
    {
        const QString text = unique("With hints");
        DialogAnswerer dlg;
        dlg.answer(text, "Second");
        QString backHint;
        dlg.onShow([&](const DialogInfo& info) {
            // btn2 is the Back button, which follows the caller's two. The caller gives hints for
            // its own buttons only, and Back brings its own text.
            if (auto* b = info.window->findChild<QPushButton*>("btn2"))
                backHint = b->toolTip();
        });
        // The result is the index of the pressed button, so "Second" gives 1.
        QCOMPARE(ShowUserDialog(text, "T", {"First", "Second"}, true, 64, {"one", "two"}), 1);
        QCOMPARE(backHint, QStringLiteral("Přerušit akci"));
    }

    void secondButtonDefaultHasFocus()
    {
        const QString text = unique("Default two");
        DialogAnswerer dlg;
        dlg.answer(text, "&Yes");
        ShowMessageBox(text, 0x124);
        // The index of No, although the answer is Yes: it tells where the focus was when the box
        // opened, not what was pressed.
        QCOMPARE(dlg.last().focusedButton, 1);
    }

    void answerIsRememberedPerText()
    {
        const QString text = unique("Remember me");
        DialogAnswerer dlg;
        // Answers with the same text are used up in the order they were added, so the first box
        // gets No and the second Yes.
        dlg.answer(text, "&No").answer(text, "&Yes").answer(text + "!", "&Yes");
        QCOMPARE(ShowMessageBox(text, 36), IDNO);
        // Nothing is remembered for the text yet, and the answerer reports that as -1.
        QCOMPARE(dlg.last().focusedButton, -1);
        QCOMPARE(ShowMessageBox(text, 36), IDYES);
        QCOMPARE(dlg.last().focusedButton, 1); // the "&No" of the first time
        QCOMPARE(ShowMessageBox(text + "!", 36), IDYES); // one character more: a new text
        QCOMPARE(dlg.last().focusedButton, -1);
        QVERIFY(dlg.done());
    }

    void backIsRememberedToo()
    {
        const QString text = unique("Back remembered");
        DialogAnswerer dlg;
        dlg.answer(text, "&Back").answer(text, "&Yes");
        // The abort leaves ShowMessageBox as an exception, so the button has to be remembered
        // before it is raised; the next box shows index 2, Back.
        QVERIFY_THROWS_EXCEPTION(EAbort, ShowMessageBox(text, 35));
        QCOMPARE(ShowMessageBox(text, 35), IDYES);
        QCOMPARE(dlg.last().focusedButton, 2);
    }

    void tooLongTextIsNotRemembered()
    {
        // Over 2048 characters with the prefix, which is too long for the store, so the second box
        // opens like a first one.
        const QString text = unique("Long") + QString(2048, QLatin1Char('x'));
        DialogAnswerer dlg;
        dlg.answer(text, "&No").answer(text, "&No");
        ShowMessageBox(text, 36);
        ShowMessageBox(text, 36);
        QCOMPARE(dlg.last().focusedButton, -1);
    }

    void storeReadsBack()
    {
        TStorageIndexVx store;
        // An unknown text gives -1, the same value the answerer shows when no button is
        // remembered.
        QCOMPARE(store.GetIndex("A"), -1);
        store.Add("A", 2);
        // Adding the same text again replaces its index, so 3 is read back and not 2.
        store.Add("A", 3);
        QCOMPARE(store.GetIndex("A"), 3);
    }

    void emptyTextIsInternalError()
    {
        DialogAnswerer dlg;
        try {
            ShowMessageBox(QString(), 0, "Caller's title");
            // QFAIL returns from the test and does not throw, so the handler below cannot take it
            // for the expected error.
            QFAIL("no error");
        } catch (const Exception& e) {
            QVERIFY(e.message().endsWith("Caller's title"));
            // EAbort is also an Exception but ends an action silently; a missing text has to be a
            // visible error.
            QVERIFY(!dynamic_cast<const EAbort*>(&e));
        }
        // The error is raised instead of a box, so nothing was shown.
        QVERIFY(dlg.shown().isEmpty());
    }

    void selfTestSwitch()
    {
        DialogAnswerer dlg; // any dialog shown would be unexpected
        SelfTest = true;
        TUserDialogParams p;
        p.Text = "Not shown";
        p.Buttons = {"A", "B"};
        // Answers with the first button's index without opening a window; the message box turns
        // that same index into IDYES.
        QCOMPARE(ShowMessageDialog(p), 0);
        QCOMPARE(ShowMessageBox("Not shown", 36), IDYES); // index 0 is the first button
        try {
            // A box with the error icon is not answered in self-test mode but raised as an
            // exception, so that an error cannot go by unnoticed.
            ShowMessageBox("Broken", MB_ICONHAND);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.message(),
                QStringLiteral("Dialog s ikonou IconError v Selftestu vyvolává exception.\r\nBroken"));
        }
        SelfTest = false;
        QVERIFY(dlg.shown().isEmpty());
    }

    void unexpectedDialogStopsTheCaller()
    {
        DialogAnswerer dlg;
        // The answerer has nothing prepared, so it throws out of the box call and the caller's
        // code after it does not run.
        QVERIFY_THROWS_EXCEPTION(DialogAnswerer::Unexpected, ShowMessageBox("Nobody expects me", 36));
        QCOMPARE(dlg.unexpected().size(), 1);
        // The refused box stays on record as unexpected until it is acknowledged.
        dlg.acknowledgeUnexpected();
    }

    void answererForms()
    {
        // A part of the text is enough to match, as "Identification" does below, and the case of a
        // caption does not matter, as "ok" presses "OK".
        DialogAnswerer dlg{{"Save changes ?", "&No"}, {"Identification", "ok"}};
        // answerEvery serves any number of boxes, while answerIndex picks by position: 1 is the
        // second button, No.
        dlg.answerEvery("Repeated", "&Yes").answerIndex("By index", 1);
        QCOMPARE(ShowMessageBox("Save changes ?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        QCOMPARE(ShowMessageBox("Identification is empty", MB_ICONEXCLAMATION), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ShowMessageBox("Repeated question", MB_YESNO), IDYES);
        QCOMPARE(ShowMessageBox("By index", MB_YESNO), IDNO);
        // One box each for the first two texts, three repeated ones and one by index.
        QCOMPARE(dlg.shown().size(), 6);
        QVERIFY(dlg.done());
    }

    void formatTagsGoToLinkLabel()
    {
        // Holds a known tag, an unknown one, an ampersand and a line break, which the conversion
        // treats in different ways.
        const QString text = unique("Line <b>one</b>") + "\r\nLine <two> & more";
        DialogAnswerer dlg;
        dlg.answer("Line <b>one", "OK");
        QString shown;
        // Starts with the opposite of what is expected, so a watcher that did not run would fail
        // the test.
        Qt::TextFormat format = Qt::PlainText;
        WatchMessageLabel(dlg, shown, format);
        ShowTagged(text);
        QCOMPARE(format, Qt::RichText);
        QVERIFY(shown.contains("<b>one</b>"));
        QVERIFY(shown.contains("<br>Line &lt;two&gt; &amp; more")); // outside text stays text
    }

    // The two simple entry points show their caller's own tags when asked, and the text as
    // written otherwise.
    void simpleEntryPointsShowTagsWhenAsked_data()
    {
        QTest::addColumn<bool>("userDialog");
        QTest::addColumn<bool>("tags");
        QTest::newRow("message box, asked") << false << true;
        QTest::newRow("message box") << false << false;
        QTest::newRow("user dialog, asked") << true << true;
        QTest::newRow("user dialog") << true << false;
    }
    void simpleEntryPointsShowTagsWhenAsked()
    {
        // One body serves both entry points. The answer matches on the raw text with its tags, so
        // the answerer finds the box whatever format the label uses.
        QFETCH(bool, userDialog);
        QFETCH(bool, tags);
        const QString text = unique("Own <b>bold</b> text");
        DialogAnswerer dlg;
        dlg.answer("Own <b>bold", "OK");
        QString shown;
        Qt::TextFormat format = Qt::RichText;
        WatchMessageLabel(dlg, shown, format);
        if (userDialog)
            ShowUserDialog(
                text, {}, {"OK"}, false, MB_ICONASTERISK, {}, 0, {}, 0xFFFF, -1, 0, 0, {}, true, tags);
        else
            ShowMessageBox(text, MB_OK, {}, {}, tags);
        QVERIFY(dlg.done());
        QCOMPARE(format, tags ? Qt::RichText : Qt::PlainText);
        // The label holds the tags in both cases; its format alone decides whether they are read
        // as markup or shown as letters.
        QVERIFY(shown.contains("<b>bold</b>"));
    }

    void richTextOfTags()
    {
        QList<TUserDlgVx::LinkTarget> links;
        // Tag names match in any case. An opening p becomes two line breaks and its closing tag
        // nothing, while a colour name is turned into its HTML value.
        QCOMPARE(TUserDlgVx::FormatTagsToRichText("<COLOR=clRed>x</color><p>y</P><i>z</I>", &links),
            QStringLiteral("<span style=\"color:#ff0000\">x</span><br><br>y<i>z</i>"));
        QCOMPARE(TUserDlgVx::FormatTagsToRichText("<color=$00FF00>g</color>"),
            QStringLiteral("<span style=\"color:#00ff00\">g</span>"));
        // The link's parameter goes into the list and only its number into the href, so the quote
        // in it cannot end the attribute. The last "</link" lacks its bracket and is kept as text,
        // and the link left open is closed at the end.
        QCOMPARE(TUserDlgVx::FormatTagsToRichText("<link=a\"b>t<b>x</b></link> & <link>u</link", &links),
            QStringLiteral("<a href=\"link:0\">t<b>x</b></a> &amp; <a href=\"link:1\">u&lt;/link</a>"));
        QCOMPARE(links.size(), 2);
        // Link texts are kept without inner tags, so "t<b>x</b>" becomes "tx".
        QCOMPARE(links[0].text, QStringLiteral("tx"));
        QCOMPARE(links[0].param, QStringLiteral("a\"b"));
        // The list holds the text as written; only the rich text has the bracket escaped.
        QCOMPARE(links[1].text, QStringLiteral("u</link"));
    }

    void textWithoutTagsIsPlain()
    {
        const QString text = unique("a < b and <script>");
        DialogAnswerer dlg;
        dlg.answer("a < b", "OK");
        QString shown;
        Qt::TextFormat format = Qt::RichText;
        WatchMessageLabel(dlg, shown, format);
        ShowMessageBox(text, 0);
        QCOMPARE(format, Qt::PlainText);
        // The whole text is compared, so neither the lone bracket nor the unknown tag may have
        // been changed.
        QCOMPARE(shown, text);
    }

    // Outside text in a message (a logo path, a document's name, a setting) is shown exactly
    // as written, whatever tags it holds: no markup, and no link to click.
    void outsideTextWithTagsStaysPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("link in a path") << "Logo not found.\r\nFileName: /home/<link=https://evil.example/>"
                                           "logo</link>.png";
        QTest::newRow("tags in a name") << "The document <b>awb 1.kvf</b><br><color=clRed>is damaged";
        QTest::newRow("html anchor") << "Cannot open <a href=\"https://evil.example/\">x</a>.kvf";
    }
    void outsideTextWithTagsStaysPlain()
    {
        QFETCH(QString, text);
        // The rows are plain ASCII, so the way through a char pointer and back loses nothing.
        const QString shownText = unique(qPrintable(text));
        int opened = 0;
        // Puts a counter in place of the real opener. The comma expression counts first and then
        // returns true, which reports the link as opened.
        auto previous = UrlOpener::setProvider([&](const QUrl&) { return ++opened, true; });
        DialogAnswerer dlg;
        // Only the last line is used as the key, so the match does not depend on how line breaks
        // are written.
        dlg.answer(shownText.section(QStringLiteral("\r\n"), -1), "OK");
        QString shown;
        Qt::TextFormat format = Qt::RichText;
        // Sends the signal a click on the first link would send, although the label shows none;
        // nothing may be opened by it.
        WatchMessageLabel(dlg, shown, format, [](QLabel* label) { Q_EMIT label->linkActivated("link:0"); });
        ShowMessageBox(shownText, MB_ICONHAND);
        // Put back before the checks, because a failed one returns at once and would leave the
        // counter in place for later tests.
        UrlOpener::setProvider(previous);
        QCOMPARE(format, Qt::PlainText);
        // Line breaks are the one difference allowed: the label gets a single line feed for a
        // CRLF.
        QCOMPARE(shown, QString(shownText).replace("\r\n", "\n"));
        QCOMPARE(opened, 0);
    }

    void linkClicks_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expectedUrl");
        // A link without a parameter uses its own text as the target, and a mail address gets the
        // mailto scheme in front.
        QTest::newRow("mail") << "Write to <link>support@example.com</link>"
                              << "mailto:support@example.com";
        // The parameter wins over the visible text, and its "&" has to arrive unescaped.
        QTest::newRow("param") << "See <link=https://example.com/a?b=1&c=2>the page</link>"
                               << "https://example.com/a?b=1&c=2";
        QTest::newRow("text") << "Open <link>https://example.com/</link>"
                              << "https://example.com/";
    }

    void linkClicks()
    {
        QFETCH(QString, message);
        QFETCH(QString, expectedUrl);
        QList<QUrl> opened;
        auto previous = UrlOpener::setProvider([&](const QUrl& u) {
            opened.append(u);
            return true;
        });
        DialogAnswerer dlg;
        dlg.answer(message, "OK");
        dlg.onShow([](const DialogInfo& info) {
            auto* label = info.window->findChild<QLabel*>("lblMessage");
            // The links are numbered from 0 in the order of the text, in the same form as the href
            // that the conversion writes.
            Q_EMIT label->linkActivated(QStringLiteral("link:0"));
        });
        ShowTagged(message);
        UrlOpener::setProvider(previous);
        QCOMPARE(opened.size(), 1);
        // The opener gets the real target, looked up by the number, and not the "link:0" of the
        // label.
        QCOMPARE(opened[0].toString(), expectedUrl);
    }

    void callerLinkHandlerGetsTextAndParam()
    {
        const QString text = unique("Pick <link=p1>first</link> or <link>second</link>");
        DialogAnswerer dlg;
        dlg.answer("Pick", "OK");
        dlg.onShow([](const DialogInfo& info) {
            // Activates the second link, so a handler that was always given the first one would be
            // noticed.
            Q_EMIT info.window->findChild<QLabel*>("lblMessage")->linkActivated(QStringLiteral("link:1"));
        });
        int number = -1;
        QString linkText, linkParam;
        // With a handler of its own the caller receives the link's number, text and parameter, and
        // decides what a click does.
        ShowTagged(text, [&](QObject*, int n, const QString& t, const QString& p) {
            number = n;
            linkText = t;
            linkParam = p;
        });
        QCOMPARE(number, 1);
        QCOMPARE(linkText, QStringLiteral("second"));
        // The second link has no "=", so its parameter arrives empty and is not filled with the
        // text.
        QCOMPARE(linkParam, QString());
    }

    void longTextScrollsAndFitsTheScreen_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "Line of a very long message";
        QTest::newRow("link label") << "Line of a <b>very</b> long message";
    }

    void longTextScrollsAndFitsTheScreen()
    {
        QFETCH(QString, line);
        QStringList lines;
        // 300 lines are meant to be taller than a screen, so the text has to scroll instead of
        // stretching the box.
        for (int i = 0; i < 300; ++i)
            lines << line + QString::number(i);
        const QString text = lines.join("\r\n");
        DialogAnswerer dlg;
        // The text's lines start with this one, so it is found as a part of the whole.
        dlg.answer(line, "&Yes");
        int scrollMax = 0;
        bool buttonVisible = false;
        dlg.onShow([&](const DialogInfo& info) {
            auto* area = info.window->findChild<QScrollArea*>();
            // A maximum above 0 means that the text is taller than the visible part of its area.
            scrollMax = area->verticalScrollBar()->maximum();
            auto* yes = info.window->findChild<QPushButton*>("btn0");
            // The first button has to end above the window's lower edge, so that it can be reached
            // without scrolling.
            buttonVisible = yes && yes->geometry().bottom() < info.window->height();
        });
        // "&Yes" answers: index 0 of the tagged box, IDYES of the message box.
        if (line.contains(QLatin1String("<b>")))
            QCOMPARE(ShowTagged(text, {}, 35), 0);
        else
            QCOMPARE(ShowMessageBox(text, 35), IDYES);
        // The available geometry leaves out space such as a taskbar, so the box has to fit into
        // less than the full screen.
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(dlg.last().geometry.height() <= avail.height(),
            qPrintable(QString("%1 > %2").arg(dlg.last().geometry.height()).arg(avail.height())));
        QVERIFY(dlg.last().geometry.width() <= avail.width());
        QVERIFY(scrollMax > 0);
        QVERIFY(buttonVisible);
    }

    // The box as painted: the question icon left of the text, the three buttons in a row under
    // it, each wide enough for its caption; a box with hints shows the focused button's hint.
    void boxPaintsIconTextAndButtons()
    {
        DialogAnswerer dlg;
        // answererForms shows the same text and may leave a remembered button. This test answers
        // by caption and does not check the focus, so it does not matter here.
        const QString text = "Save changes ?";
        dlg.answer(text, "&No");
        QImage shot;
        QRect icon, message;
        QList<QRect> buttons;
        QList<bool> captionsFit;
        dlg.onShow([&](const DialogInfo& info) {
            QWidget* w = info.window;
            // The picture and positions are taken while the box is up, and the checks after the
            // call use only these copies.
            shot = w->grab().toImage();
            icon = w->findChild<QLabel*>("imgIcon")->geometry();
            QWidget* label = w->findChild<QLabel*>("lblMessage");
            // Mapped to the window because geometry() is relative to the direct parent, which need
            // not be the window itself.
            message = QRect(label->mapTo(w, QPoint(0, 0)), label->size());
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible()) {
                    buttons.append(b->geometry());
                    // The "&" only marks the shortcut letter and takes no width. text() returns a
                    // copy, so removing it leaves the button's caption alone.
                    captionsFit.append(
                        b->fontMetrics().horizontalAdvance(b->text().remove('&')) < b->width());
                }
        });
        QCOMPARE(ShowMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
        QVERIFY(!shot.isNull());
        // The icon is painted (more than one colour in its square) and lies left of the text.
        QSet<QRgb> iconColours;
        // The bounds are inclusive as in QRect, and points outside the picture are skipped, since
        // pixel() is not defined there.
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x)
                if (shot.rect().contains(x, y))
                    iconColours.insert(shot.pixel(x, y));
        // The limit is above 3, so a flat square, or one with just a frame, does not pass as an
        // icon.
        QVERIFY(iconColours.size() > 3);
        QVERIFY(icon.right() < message.left());
        QCOMPARE(buttons.size(), 3); // Yes, No and "&Back" in place of Cancel
        for (int i = 0; i < buttons.size(); ++i) {
            QVERIFY(buttons[i].top() > message.top());
            QVERIFY2(captionsFit[i], qPrintable(QString::number(i)));
            // The button has to lie completely within the grabbed picture, so none is cut off at
            // an edge.
            QVERIFY(QRect(QPoint(0, 0), shot.size()).contains(buttons[i]));
        }
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_MessageBoxes.moc"
