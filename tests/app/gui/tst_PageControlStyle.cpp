// The page controls of the main window and of the two document forms wear the data module's
// office page-control styler: the selected tab carries the orange top line and joins its page,
// the others stand lower on their light shading.

#include "ApplicationObjectTestMain.h"
#include "MainBlock.h"
#include "ProgramFolderFixture.h"
#include "uAwb.h"
#include "uAwbSezn.h"
#include "uFbl.h"
#include "uTab.h"
#include "uTabForms.h"
#include "OfficePagerStyler.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

namespace {

enum Window { MainWindow, AwbAddresses, AwbDetails, FblAddresses };

} // namespace

class tst_PageControlStyle : public QObject {
    Q_OBJECT

    ProgramFolderFixture m_folder;
    std::unique_ptr<TTab> m_tab;

    // Runs check on the page control of a window, the window shown.
    void withPages(Window which, const std::function<void(QTabWidget&)>& check)
    {
        std::unique_ptr<TFormVx> form;
        QTabWidget* pages = nullptr;
        switch (which) {
        case MainWindow: {
            auto w = std::make_unique<TfAwbSezn>();
            pages = w->PageControl1;
            form = std::move(w);
            break;
        }
        case AwbAddresses:
        case AwbDetails: {
            auto a = std::make_unique<TfAwb>();
            pages = which == AwbAddresses ? a->PageControl1 : a->PageControl2;
            form = std::move(a);
            break;
        }
        case FblAddresses: {
            auto f = std::make_unique<TfFbl>();
            pages = f->PageControl1();
            form = std::move(f);
            break;
        }
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        check(*pages);
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitApplication(*ApplicationObject::instance());
        m_tab = std::make_unique<TTab>(nullptr, m_folder.path());
    }

    void windowsWearTheStyler_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("main window") << int(MainWindow);
        QTest::newRow("AWB addresses") << int(AwbAddresses);
        QTest::newRow("AWB goods, charges, dimensions") << int(AwbDetails);
        QTest::newRow("FBL addresses") << int(FblAddresses);
    }
    void windowsWearTheStyler()
    {
        QFETCH(int, window);
        withPages(Window(window), [](QTabWidget& pages) {
            QCOMPARE(pages.style(), &PageControlStyler());
            QCOMPARE(pages.tabBar()->style(), &PageControlStyler());
            QVERIFY(pages.count() >= 2);
            pages.setCurrentIndex(0);
            QTabBar& bar = *pages.tabBar();
            const QImage image = bar.grab().toImage();
            const QRect selected = bar.tabRect(0);
            const QRect other = bar.tabRect(1);
            // The selected tab: the orange line at its top, its page's colour below.
            QCOMPARE(
                image.pixel(selected.center().x(), selected.top() + 1), TOfficePagerStyler::HotLineColor);
            QCOMPARE(image.pixel(selected.center().x(), selected.top()), TOfficePagerStyler::HotEdgeColor);
            QCOMPARE(image.pixel(selected.left() + 3, selected.bottom() - 1), TOfficePagerStyler::PageColor);
            // Another tab: lower, framed in the border grey, shaded from white to grey.
            QVERIFY(image.pixel(other.left() + 3, other.top()) != TOfficePagerStyler::BorderColor);
            QCOMPARE(image.pixel(other.left() + 3, other.top() + 2), TOfficePagerStyler::BorderColor);
            QCOMPARE(image.pixel(other.left(), other.center().y()), TOfficePagerStyler::BorderColor);
            const QColor low = image.pixelColor(other.left() + 3, other.bottom());
            const QColor high = image.pixelColor(other.left() + 3, other.top() + 3);
            QVERIFY2(high.lightness() > low.lightness(),
                qPrintable(QStringLiteral("%1 above %2").arg(high.name(), low.name())));
        });
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_PageControlStyle)
#include "tst_PageControlStyle.moc"
