/*
 * Tests a tree in which the user ticks the columns to show, built from field definitions by
 * InitFieldDefsVx. The tests feed small definition lists, then read the tree back as flat text, as
 * ticked field names or as state icon indexes. Later tests send real clicks and keys, alone or on
 * a modal form, where the checks run in a callback while ShowModal is in progress. The last one
 * carries a choice back to a grid's column visibility.
 */
#include "uColumnsEditVx.h"

#include "StrUtilsVx.h"
#include "uDBGridVx.h"
#include "uFormVx.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

TFieldDefVx Def(const QString& name, const QString& label, const QString& group = {}, bool visible = true)
{
    TFieldDefVx d;
    d.FieldName = name;
    d.DisplayLabel = label;
    d.Group = group;
    d.Visible = visible;
    return d;
}

// Flattens the tree in AllNodes order. A nested node gets a single ">" whatever its depth, so the
// result shows order and top level but not the exact parent.
QStringList Texts(const TColumnsEditVx& tree)
{
    QStringList texts;
    for (const QTreeWidgetItem* node : tree.AllNodes())
        texts.append(QString(node->parent() ? ">" : "") + node->text(0));
    return texts;
}

// Clicks the middle of the box beside the caption; the node must be laid out on screen, so its
// parent has to be expanded first.
void ClickState(TColumnsEditVx& tree, QTreeWidgetItem* node)
{
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.StateIconRect(node).center());
}

} // namespace

class TestColumnsEditVx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void admitsShowableColumns()
    {
        TFieldDefVx hidden = Def("Hidden", "Skrytý", {}, false);
        TFieldDefVx inactive = Def("Inactive", "Neaktivní", {}, false);
        // This property lets an invisible field into the tree as a disabled node, while the plain
        // hidden one is left out.
        inactive.Vlastnosti << fdvZobrazitNeaktivne;
        TFieldDefVx rtf = Def("Rtf", "Poznámka");
        rtf.Vlastnosti << fdvRtfFormat;
        TFieldDefVx listLabel = Def("Awb", "AWB číslo");
        // The list label wins over the display label; its leading bar adds no part, and the other
        // two are joined as "Letecký - Číslo".
        listLabel.FDisplayLabelSezn = "|Letecký|Číslo";
        TColumnsEditVx tree;
        tree.InitFieldDefsVx({hidden, Def("NoCaption", ""), rtf, inactive, listLabel}, {});
        QCOMPARE(Texts(tree), (QStringList{"Neaktivní", "Letecký - Číslo"}));
        QVERIFY(tree.AllNodes()[0]->isDisabled()); // shown, but cannot be picked
        QVERIFY(!tree.AllNodes()[1]->isDisabled());
    }

    void groupsByPath()
    {
        TColumnsEditVx tree;
        tree.InitFieldDefsVx({Def("A", "První", "Alpha|Beta"), Def("B", "Druhý", "Gamma|Beta")}, {});
        // A group is looked up by its own name, not by its whole path: "Gamma|Beta" finds the Beta
        // already under Alpha, so the second column lands there and Gamma stays empty.
        QCOMPARE(Texts(tree), (QStringList{"Alpha", ">Beta", ">První", ">Druhý", "Gamma"}));
        QCOMPARE(tree.topLevelItem(1)->childCount(), 0);
        QCOMPARE(TColumnsEditVx::StateIndex(tree.topLevelItem(0)), 0); // groups have no box
        // GetFieldName takes an index into the flat node order. A group gives an empty name, and
        // so does an index past the end.
        QCOMPARE(tree.GetFieldName(0), QString());
        QCOMPARE(tree.GetFieldName(2), QStringLiteral("A"));
        QCOMPARE(tree.GetFieldName(99), QString());
    }

    void cutsGroupNameFromCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two levels") << "Orders|Date"
                                    << "Date";
        // Just the group name is cut, so the blank after it stays in front of the caption.
        QTest::newRow("blank") << "Orders Date"
                               << " Date";
        // Cutting the whole caption would leave nothing to show, so it is kept.
        QTest::newRow("group name alone") << "Orders"
                                          << "Orders";
        QTest::newRow("other caption") << "Ordered"
                                       << "Ordered";
    }
    void cutsGroupNameFromCaption()
    {
        QFETCH(QString, caption);
        TColumnsEditVx tree;
        tree.InitFieldDefsVx({Def("F", caption, "Orders")}, {});
        QTEST(tree.topLevelItem(0)->child(0)->text(0), "shown");
    }

    void ticksSelectedNames()
    {
        const TFieldDefsVxArray defs
            = {Def("Cislo", "Číslo"), Def("Datum", "Datum", "Hlavička"), Def("Vaha", "Váha")};
        TColumnsEditVx tree;
        tree.InitFieldDefsVx(defs, {});
        QVERIFY(tree.GetSelectFieldNames().isEmpty());
        tree.clear();
        // Names match without regard to case or surrounding blanks; the names returned are spelled
        // as in the definitions.
        tree.InitFieldDefsVx(defs, {"vaha", " DATUM "});
        QCOMPARE(tree.GetSelectFieldNames(), (StringArray{"Datum", "Vaha"})); // tree order
        tree.SetNodeChecked(tree.topLevelItem(0), true);
        QVERIFY(tree.GetNodeChecked(tree.topLevelItem(0)));
        // State 2 is a ticked box and 1 an empty one; 0 is kept for nodes without a box.
        QCOMPARE(TColumnsEditVx::StateIndex(tree.topLevelItem(0)), 2);
        tree.SetNodeChecked(tree.topLevelItem(0), false);
        QCOMPARE(TColumnsEditVx::StateIndex(tree.topLevelItem(0)), 1);

        tree.InitFieldDefsVx(defs, {"Cislo"}); // not cleared: every column again
        // Four nodes stood before, three columns and one group; the second call adds three columns
        // and reuses the group, which makes seven.
        QCOMPARE(tree.AllNodes().size(), 7); // the group node is found again
        // The old Cislo node was unticked above, so the name comes from its new node, which stands
        // after the old Vaha.
        QCOMPARE(tree.GetSelectFieldNames(), (StringArray{"Datum", "Vaha", "Cislo"}));
    }

    void lastNodeForDownArrow()
    {
        TColumnsEditVx tree;
        tree.InitFieldDefsVx({Def("A", "A"), Def("B", "B"), Def("C", "C", "G1"), Def("D", "D", "G2")}, {});
        // A, B, G1, >C, G2, >D
        const QList<QTreeWidgetItem*> nodes = tree.AllNodes();
        tree.setCurrentItem(nodes[5]);
        QVERIFY(tree.SelectedPosledniNode());
        tree.setCurrentItem(nodes[0]);
        QVERIFY(!tree.SelectedPosledniNode()); // a leaf in the middle
        tree.collapseAll();
        // With everything collapsed G2 is the last row on screen, although its column D follows it
        // in AllNodes.
        tree.setCurrentItem(nodes[4]);
        QVERIFY(tree.SelectedPosledniNode());
        tree.setCurrentItem(nodes[2]);
        QVERIFY(!tree.SelectedPosledniNode()); // a collapsed group with another after it
        tree.setCurrentItem(nodes[4]);
        tree.expandItem(nodes[4]);
        QVERIFY(!tree.SelectedPosledniNode()); // its column is reachable
    }

    // On a form with key preview the tree keeps Esc and its arrows; only Down on its last node
    // and Up on its first leave it.
    void formLetsTheTreeKeepItsKeys()
    {
        TFormVx form;
        form.SetKeyPreview(true);
        form.SetEscClose(true);
        auto* before = new QLineEdit(&form);
        auto* tree = new TColumnsEditVx(&form);
        auto* after = new QLineEdit(&form);
        auto* lay = new QVBoxLayout(&form);
        lay->addWidget(before);
        lay->addWidget(tree);
        lay->addWidget(after);
        tree->InitFieldDefsVx({Def("A", "A"), Def("B", "B"), Def("C", "C")}, {});
        // Carries the result out of the callback, since a failed check inside the lambda leaves
        // just the lambda and not the test.
        bool escKept = false;
        TModalRunnerScope runner([&](TFormVx& shown) {
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            tree->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(tree->hasFocus(), 10000);
            tree->setCurrentItem(tree->topLevelItem(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            escKept = shown.isVisible();
            // If Esc has closed the form, the remaining keys would have no window to go to.
            if (!escKept)
                return;
            // First Down: from the middle node to the last one, still inside the tree.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(tree->currentItem(), tree->topLevelItem(2));
            QVERIFY(tree->hasFocus());
            // Second Down: no node follows, so the focus moves to the edit below the tree.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTRY_VERIFY_WITH_TIMEOUT(after->hasFocus(), 10000);
            tree->setFocus();
            QTRY_VERIFY_WITH_TIMEOUT(tree->hasFocus(), 10000);
            tree->setCurrentItem(tree->topLevelItem(0));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QTRY_VERIFY_WITH_TIMEOUT(before->hasFocus(), 10000);
            // Ends the modal run, so that ShowModal returns and the test can go on.
            shown.Cancel();
        });
        form.ShowModal();
        QVERIFY(escKept);
    }

    void clickOnStateImageTicks()
    {
        TFieldDefVx inactive = Def("I", "Neaktivní", {}, false);
        inactive.Vlastnosti << fdvZobrazitNeaktivne;
        TColumnsEditVx tree;
        tree.InitFieldDefsVx({Def("A", "Alfa"), Def("B", "Beta", "Skupina"), inactive}, {});
        // Beta sits inside a group and needs a place on screen before its box can be clicked.
        tree.expandAll();
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QList<QString> reported;
        tree.OnClickCheck = [&](QObject* sender, QTreeWidgetItem* node) {
            QCOMPARE(sender, &tree);
            reported.append(node->text(0));
        };
        QTreeWidgetItem* alfa = tree.topLevelItem(0);
        ClickState(tree, alfa);
        QVERIFY(tree.GetNodeChecked(alfa));
        ClickState(tree, alfa);
        QVERIFY(!tree.GetNodeChecked(alfa));
        // The caption is not the box.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(alfa).center());
        QVERIFY(!tree.GetNodeChecked(alfa));
        ClickState(tree, tree.topLevelItem(1)->child(0));
        ClickState(tree, tree.topLevelItem(2)); // disabled
        // Alfa is reported for ticking and again for unticking; the caption click and the disabled
        // node add nothing.
        QCOMPARE(reported, (QList<QString>{"Alfa", "Alfa", "Beta"}));
        QCOMPARE(tree.GetSelectFieldNames(), StringArray{"B"});
    }

    void pickerDialogShowsGridColumns()
    {
        const TFieldDefsVxArray defs = {Def("Cislo", "Číslo"), Def("Datum", "Datum"), Def("Vaha", "Váha")};
        TDBGridVx grid;
        for (const TFieldDefVx& def : defs)
            grid.AddColumn(def.FieldName);
        // Váha starts hidden, so its box starts empty and the click below turns it on.
        grid.Column(2)->SetVisible(false);

        // The picker as a form would host it: ticked are the grid's visible columns.
        TFormVx form;
        auto* tree = new TColumnsEditVx(&form);
        (new QVBoxLayout(&form))->addWidget(tree);
        StringArray visible;
        for (int i = 0; i < 3; ++i)
            if (grid.Column(i)->Visible())
                visible.append(grid.Column(i)->FieldName());
        tree->InitFieldDefsVx(defs, visible);

        TModalRunnerScope runner([&](TFormVx& shown) {
            QCOMPARE(&shown, &form);
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            ClickState(*tree, tree->topLevelItem(0)); // Číslo off
            ClickState(*tree, tree->topLevelItem(2)); // Váha on
            shown.Confirm();
        });
        form.ShowModal();
        QVERIFY(form.Res());
        const StringArray picked = tree->GetSelectFieldNames();
        // Each column is shown exactly when its name was picked. Číslo goes off, Datum was not
        // touched and stays, Váha comes on.
        for (int i = 0; i < 3; ++i)
            grid.Column(i)->SetVisible(IndexOfText(picked, grid.Column(i)->FieldName(), false) >= 0);
        QCOMPARE(grid.Column(0)->Visible(), false);
        QCOMPARE(grid.Column(1)->Visible(), true);
        QCOMPARE(grid.Column(2)->Visible(), true);
    }
};

QTEST_MAIN(TestColumnsEditVx)
#include "tst_uColumnsEditVx.moc"
