// The display connection breaks while a clerk types on a form (the X server ends): Qt's X11
// platform ends the program, and what was typed is left as a recovered document for the next
// start. The program runs in a child process of this test on a private X server, which the test
// then kills.
#include "MainBlock.h"

#include "FileUtilsVx.h"
#include "PrivateXServer.h"
#include "ProgramChild.h"
#include "ProgramFolderFixture.h"
#include "SysUtilsVxGui.h"
#include "uAwb.h"
#include "uAwbSezn.h"
#include "uExceptionHandlerVx.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

const char* const ChildVariable = "KV_DISPLAY_LOSS_CHILD";
const QString Typed = QStringLiteral("ACC-777 lost?");

// The child: the program's start; a new air waybill is opened and typed into, and "typed" is
// written on the output once the text is in the edit (not yet stored in its field).
int ChildMain(int argc, char** argv)
{
    return RunProgramChild(argc, argv, ChildVariable, [](TfAwbSezn& w) {
        QTimer::singleShot(0, &w, [&w] { w.DBNavigatorVx1ClickInsert(); });
        auto* typing = new QTimer(&w);
        typing->setInterval(20);
        QObject::connect(typing, &QTimer::timeout, [typing] {
            auto* form = qobject_cast<TfAwb*>(QApplication::activeModalWidget());
            auto* edit = form ? qobject_cast<QLineEdit*>(form->ControlOf(QStringLiteral("Identification")))
                              : nullptr;
            if (!edit || !edit->isVisible())
                return;
            typing->stop();
            edit->setFocus();
            QTest::keyClicks(edit, Typed);
            std::printf("typed\n");
            std::fflush(stdout);
        });
        typing->start();
    });
}

// Stops a helper process of the test however the test ends.
struct Running {
    QProcess process;
    ~Running()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(10000);
    }
};

// The files anywhere under folder whose names match pattern.
QStringList FilesUnder(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class tst_DisplayLoss : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingOnAnOpenFormIsKeptWhenTheDisplayDies()
    {
        PrivateXServer server;
        QVERIFY2(server.start(), qPrintable(server.failure()));

        ProgramFolderFixture folder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server.displayName());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(ChildVariable), folder.path());
        Running program;
        program.process.setProcessEnvironment(env);
        program.process.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.process.waitForStarted(20000));
        QTRY_VERIFY2_WITH_TIMEOUT(program.process.canReadLine(),
            qPrintable(QStringLiteral("the program did not type: ")
                + QString::fromLocal8Bit(program.process.readAllStandardError())),
            60000);
        QCOMPARE(program.process.readLine().trimmed(), QByteArray("typed"));
        QCOMPARE(FilesUnder(folder.path(), QStringLiteral("*_recovered*.kvf")), QStringList{});

        // The X server dies as a crashed one does.
        server.process().kill();
        QVERIFY(server.process().waitForFinished(20000));
        QVERIFY2(program.process.waitForFinished(60000), "the program went on without its display");
        const QString errors = QString::fromLocal8Bit(program.process.readAllStandardError());
        QVERIFY2(errors.contains(QLatin1String("The X11 connection broke")), qPrintable(errors));

        const QStringList recovered = FilesUnder(folder.path(), QStringLiteral("*_recovered*.kvf"));
        QCOMPARE(recovered.size(), 1);
        QVERIFY2(QFileInfo(recovered.first()).fileName().startsWith(QLatin1String("awb")),
            qPrintable(recovered.first()));
        const QString text = LoadTextFile(recovered.first());
        QVERIFY2(text.contains(QStringLiteral("Identification=") + Typed), qPrintable(text));
        // Nothing else was written: no document of the new waybill's own name.
        QCOMPARE(FilesUnder(folder.path(), QStringLiteral("awb*.kvf")), recovered);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(ChildVariable))
        return ChildMain(argc, argv);
    QCoreApplication app(argc, argv);
    tst_DisplayLoss tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_DisplayLoss.moc"
