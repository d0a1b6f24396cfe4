// Every window fits the screen it opens on: on a 1024x768 screen and on desktops scaled by 1.5 and
// 2, the main window, the AWB form and the FBL form lie inside the screen's work area, title bar
// included, and each of their controls can be reached (inside the window, or brought into view by
// the form's scroll area). Each screen runs in a child process of this test, on an offscreen
// screen of that size.
#include "uAwb.h"

#include "MainBlock.h"
#include "ProgramFolderFixture.h"
#include "SysUtilsVxGui.h"
#include "uAwbSezn.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "uExceptionHandlerVx.h"
#include "uFbl.h"
#include "uTab.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

const char* const ChildVariable = "KV_SCREEN_FIT_CHILD";

QString Describe(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// The scroll area (other than the form's own) that w lies in, if any: such a control's parts are
// reached through that control.
bool InsideOtherScrollArea(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)
            && p->objectName() != QLatin1String("ScreenFitScrollArea"))
            return true;
    return false;
}

bool IsControl(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QLabel*>(w) || qobject_cast<const TDBNavigVx*>(w);
}

// The faults of the controls shown now: each one lies (as far as its size allows) in the part of
// the window that can be seen, after the form's scroll area brought it into view.
void CheckControls(QWidget* window, QStringList& faults)
{
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("ScreenFitScrollArea"));
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible() || !IsControl(c) || InsideOtherScrollArea(c, window) || c->window() != window)
            continue;
        QRect seen = window->rect();
        if (area && area->widget()->isAncestorOf(c)) {
            const QRect inContent(c->mapTo(area->widget(), QPoint(0, 0)), c->size());
            area->ensureVisible(inContent.x() + inContent.width() / 2, inContent.y() + inContent.height() / 2,
                (inContent.width() + 1) / 2, (inContent.height() + 1) / 2);
            seen = QRect(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
            if (!window->rect().contains(seen))
                faults << QStringLiteral("the scroll area lies outside the window");
        }
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        // A control larger than the view is reachable when its start is in view.
        const QRect needed(r.topLeft(), r.size().boundedTo(seen.size()));
        if (!seen.contains(needed))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 is out of reach (view %6,%7 %8x%9)")
                          .arg(Describe(c))
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(seen.x())
                          .arg(seen.y())
                          .arg(seen.width())
                          .arg(seen.height());
    }
}

QStringList CheckWindow(QWidget& window)
{
    QStringList faults;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {Describe(&window) + QStringLiteral(" was not shown")};
    const QRect work = window.screen()->availableGeometry();
    if (!work.contains(window.frameGeometry()))
        faults << QStringLiteral("%1: frame %2,%3 %4x%5 beyond the work area %6x%7")
                      .arg(Describe(&window))
                      .arg(window.frameGeometry().x())
                      .arg(window.frameGeometry().y())
                      .arg(window.frameGeometry().width())
                      .arg(window.frameGeometry().height())
                      .arg(work.width())
                      .arg(work.height());
    // Every page of every page control.
    const QList<QTabWidget*> pages = window.findChildren<QTabWidget*>();
    CheckControls(&window, faults);
    for (QTabWidget* tabs : pages)
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            CheckControls(&window, faults);
        }
    window.hide();
    return faults;
}

// The child: shows each window on the screen its platform gives it and prints the faults.
int ChildMain(int argc, char** argv)
{
    ApplicationObject app(argc, argv);
    InstallSysUtilsVxGuiHooks();
    InitApplication(app);
    ProgramFolderFixture folder;
    TTab tab(nullptr, folder.path());
    QStringList faults;
    {
        TfAwbSezn main;
        faults << CheckWindow(main);
        TfAwb awb(&main);
        faults << CheckWindow(awb);
        TfFbl fbl(&main);
        faults << CheckWindow(fbl);
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QTextStream(stdout) << screen.width() << 'x' << screen.height() << '\n' << faults.join(QLatin1Char('\n'));
    return 0;
}

} // namespace

class tst_ScreenFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyWindowFitsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("logical");
        QTest::newRow("1024x768") << QSize(1024, 768) << QStringLiteral("1") << QStringLiteral("1024x768");
        QTest::newRow("1920x1080 at 1.5")
            << QSize(1920, 1080) << QStringLiteral("1.5") << QStringLiteral("1280x720");
        QTest::newRow("1920x1080 at 2")
            << QSize(1920, 1080) << QStringLiteral("2") << QStringLiteral("960x540");
    }
    void everyWindowFitsTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, scale);
        QFETCH(QString, logical);
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        {
            QFile f(config);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("{\"screens\": [{\"name\": \"S\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                   "\"height\": %2, \"logicalDpi\": 96, \"dpr\": 1}]}")
                        .arg(screen.width())
                        .arg(screen.height())
                        .toUtf8());
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(100000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        QVERIFY2(child.exitCode() == 0, qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
        QStringList lines = out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeFirst(), logical); // the child had the screen asked for
        QVERIFY2(lines.join(QString()).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return ChildMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_ScreenFit tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_ScreenFit.moc"
