// The start-up's look: window titles without an added application name, and the one font
// (Tahoma from the wine fonts when installed) for every window.
#include "MainBlock.h"

#include "SysUtilsVxGui.h"
#include "uExceptionHandlerVx.h"
#include "uFormVx.h"

#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

class tst_WindowTitles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InitApplication(*ApplicationObject::instance()); }

    void titlesGetNoApplicationName()
    {
        // The window system appends the display name to every title when one was set; without
        // one the display name follows the application name.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Kavrel"));
        QCoreApplication::setApplicationName(QStringLiteral("Probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
        QCoreApplication::setApplicationName(QStringLiteral("Kavrel"));
        QCOMPARE(ApplicationObject::title(), QStringLiteral("Kavrel"));
    }

    void everyWindowHasTheOneFont()
    {
        const QString expected = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"))
            ? QStringLiteral("Tahoma")
            : QStringLiteral("DejaVu Sans");
        QCOMPARE(QFontInfo(QApplication::font()).family(), expected);
        QLabel plain(QStringLiteral("not on a form"));
        QCOMPARE(QFontInfo(plain.font()).family(), expected);
        TFormVx form;
        QCOMPARE(QFontInfo(form.font()).family(), expected);
        QCOMPARE(form.font().pixelSize(), 11);
    }
};

int main(int argc, char** argv)
{
    ApplicationObject app(argc, argv); // no display name: the start-up decides
    InstallSysUtilsVxGuiHooks();
    tst_WindowTitles tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_WindowTitles.moc"
