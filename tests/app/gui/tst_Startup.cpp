// The program's start-up and shutdown.

#include "AdoTestDatabases.h"
#include "AdoUtilsVx.h"
#include "ApplicationObjectTestMain.h"
#include "DialogAnswerer.h"
#include "HttpTestServer.h"
#include "MainBlock.h"
#include "ProgramFolderFixture.h"
#include "RecordingProgressBar.h"
#include "SeamScope.h"
#include "SynaUtilsVx.h"
#include "uAwbSezn.h"
#include "uAwbSpol.h"
#include "uExceptDlgAWB.h"
#include "uTab.h"
#include "ZeroDevice.h"
#include "report/ReportResources.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>

#include <sys/stat.h>

namespace {

// Counts the exception dialogs and closes them with OK.
struct ExceptionDialogs {
    // The text of each dialog in the order they came up. Tests compare the whole list, so a dialog
    // too many fails them as surely as a missing one.
    QStringList messages;
    // The callback captures this, so the struct must stay at its address while the scope lives.
    // The scope is declared after the list and is therefore destroyed first: no callback can
    // append to a list that is gone.
    TModalRunnerScope scope{[this](TFormVx& form) {
        auto* dlg = qobject_cast<TfExceptDlgAWB*>(&form);
        QVERIFY(dlg);
        messages.append(dlg->TextLabel->toPlainText());
        // OK can still be disabled when the dialog comes up, and click() on a disabled button does
        // nothing. The wait keeps the event loop running until the button is enabled.
        QTRY_VERIFY(dlg->OkBtn->isEnabled());
        dlg->OkBtn->click();
    }};
};

const QEvent::Type ThrowEvent = QEvent::Type(QEvent::User + 1);

class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        // The exception leaves event() and so passes through Qt's event delivery, not through a
        // caller in the test. Only this event type throws; other events are handled as usual.
        if (e->type() == ThrowEvent)
            throw EConvertError(QStringLiteral("after the start"));
        return QObject::event(e);
    }
};

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one application object. A
// run of the main block must therefore clean up its globals for the next one, and a test that
// leaves the application terminated has to come last.
class tst_Startup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. The database, progress and download tests never call
    // RunMainBlock themselves, so the hooks they check have to be in place after this call alone.
    void initTestCase() { InitApplication(*ApplicationObject::instance()); }

    // The program's start wires the database routines to their questions: a time-out asks
    // whether to try again.
    void databaseTimeOutAsksTheUser()
    {
        TAdoConnectionVx c;
        c.SetConnectionString(AdoTestDatabases::sqlite());
        c.Open();
        TADODataSetVx ds;
        ds.SetConnection(&c);
        // The recursion ends at 400,000,000 rows, so the query is finite but takes far longer than
        // the time-out of one second set below.
        ds.SetCommandText(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                         "WHERE x < 400000000) SELECT count(*) AS s FROM c"));
        ds.SetCommandTimeout(1);
        // The answer is prepared before the open because the question comes while OpenAdoDataSet
        // is still running. Declining to try again ends in EAdoError, and a count of one box shows
        // that no second attempt was made.
        DialogAnswerer dlg;
        dlg.answer(QStringLiteral("Vypršel časový limit dotazu."), QStringLiteral("Zrušit "));
        QVERIFY_THROWS_EXCEPTION(EAdoError, OpenAdoDataSet(&ds, &c, false, QString(), false, nullptr));
        QVERIFY(dlg.done());
        QCOMPARE(dlg.shown().size(), 1);
        QCOMPARE(dlg.shown()[0].title, QStringLiteral("Časový limit vypršel."));
    }

    void startsWithDefaultsAndEndsWithTheMainWindow()
    {
        ProgramFolderFixture folder;
        ExceptionDialogs dialogs;
        TMainBlockOptions options;
        options.ProgramFolder = folder.path();
        // The checks sit in a callback, so a run that never made the main window would pass them
        // all unseen. This flag, tested after the run, rules that out.
        bool sawMainWindow = false;
        options.OnMainWindow = [&](TfAwbSezn& w) {
            sawMainWindow = true;
            QVERIFY(Tab);
            QCOMPARE(Tab->AppNG(), TAppNG{});
            // The fixture's path already ends with a separator: a folder "/tmp/x/" gives
            // "/tmp/x/data/".
            QCOMPARE(Tab->AdrData(), folder.path() + QStringLiteral("data") + QDir::separator());
            QCOMPARE(TFormVx::MainForm(), &w);
            QVERIFY(w.windowState() & Qt::WindowMinimized);
            QCOMPARE(w.Label1->text(), QStringLiteral("Version ") + ProgramVersionText());
            // The title is the application's name (no display name, which would end every title).
            QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Kavrel"));
            QCOMPARE(
                ReportResources::instance().get(QStringLiteral("preview.print")), QStringLiteral("Print"));
            // The click is queued so that the callback returns and the program reaches its event
            // loop before the window is closed. With w as the context, the timer is dropped if the
            // window goes first.
            QTimer::singleShot(0, &w, [&w] { w.Button1->click(); });
        };
        QCOMPARE(RunMainBlock(*ApplicationObject::instance(), options), 0);
        QVERIFY(sawMainWindow);
        QVERIFY(dialogs.messages.isEmpty());
        // The run has to take down what it put up: the global data module, the main form and the
        // exception handler are all gone once it returns.
        QCOMPARE(Tab, nullptr);
        QCOMPARE(TFormVx::MainForm(), nullptr);
        QVERIFY(!ApplicationObject::instance()->hasExceptionEvents());
    }

    void plantedFilesInTheProgramFolderStopNothing_data()
    {
        // The first two columns say what is put where; "told" is true for the settings file alone,
        // and the other rows must pass without a message box.
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("pipe"); // else a link to a device
        QTest::addColumn<bool>("told");
        QTest::newRow("settings file a pipe") << QStringLiteral("KavrelApp.ini") << true << true;
        QTest::newRow("settings file a link to a device") << QStringLiteral("KavrelApp.ini") << false << true;
        QTest::newRow("form-state file a pipe") << QStringLiteral("FS.ini") << true << false;
        QTest::newRow("template a pipe") << QStringLiteral("reports/awb.fr3") << true << false;
        QTest::newRow("template a link to a device") << QStringLiteral("reports/awb.fr3") << false << false;
        QTest::newRow("document a link to a device") << QStringLiteral("data/awbZ.kvf") << false << false;
    }

    // A pipe or a link to a device where the program reads a file of its folders lets the
    // program start, list and end. One in place of the settings file is told once, and the run
    // goes on with the default settings and leaves it where it is.
    void plantedFilesInTheProgramFolderStopNothing()
    {
        QFETCH(QString, planted);
        QFETCH(bool, pipe);
        QFETCH(bool, told);
        ProgramFolderFixture folder;
        // Neither mkfifo nor symlink makes missing parent folders, so both exist before anything
        // is planted in them.
        for (const char* sub : {"reports", "data"})
            QVERIFY(QDir(folder.path()).mkpath(QString::fromLatin1(sub)));
        folder.writeFile(
            QStringLiteral("reports/fbl.fr3"), "<?xml version=\"1.0\"?>\n<report version=\"1\"/>\n");
        const QByteArray path = QFile::encodeName(folder.path() + planted);
        // Opening a pipe for reading waits until somebody opens it for writing, which nobody does
        // here, so a plain open of the planted file would hang the start.
        if (pipe)
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        else
            QCOMPARE(
                ::symlink(ZeroDeviceIn(QFile::encodeName(folder.dir.path())).constData(), path.constData()),
                0);
        ExceptionDialogs dialogs;
        DialogAnswerer boxes;
        if (told)
            boxes.answer(QStringLiteral("The program runs on its default settings"), QStringLiteral("OK"));
        TMainBlockOptions options;
        options.ProgramFolder = folder.path();
        bool sawMainWindow = false;
        options.OnMainWindow = [&](TfAwbSezn& w) {
            sawMainWindow = true;
            QCOMPARE(Tab->AppNG(), TAppNG{});
            QCOMPARE(Tab->AdrData(), folder.path() + QStringLiteral("data") + QDir::separator());
            QTimer::singleShot(0, &w, [&w] { w.Button1->click(); });
        };
        QCOMPARE(RunMainBlock(*ApplicationObject::instance(), options), 0);
        QVERIFY(sawMainWindow);
        QVERIFY(boxes.done());
        QCOMPARE(boxes.shown().size(), told ? 1 : 0);
        if (told)
            QVERIFY2(boxes.shown()[0].text.startsWith(QStringLiteral("Unable to read ") + folder.ini()),
                qPrintable(boxes.shown()[0].text));
        QVERIFY(dialogs.messages.isEmpty());
        // lstat looks at the link itself. With stat the link would be followed to the device and
        // S_ISLNK could never hold.
        struct stat st { };
        QCOMPARE(::lstat(path.constData(), &st), 0);
        QVERIFY(pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
        QVERIFY(!ApplicationObject::instance()->terminated());
    }

    void exceptionAfterTheStartIsShownAndTheProgramGoesOn()
    {
        ProgramFolderFixture folder;
        ExceptionDialogs dialogs;
        Thrower thrower;
        TMainBlockOptions options;
        options.ProgramFolder = folder.path();
        bool stillThere = false;
        options.OnMainWindow = [&](TfAwbSezn& w) {
            // The posted event is delivered once the event loop runs, so the exception comes after
            // the start. Qt takes ownership of the event; the receiver is declared outside the
            // callback and outlives the run.
            QCoreApplication::postEvent(&thrower, new QEvent(ThrowEvent));
            QTimer::singleShot(50, &w, [&] {
                stillThere = w.isVisible() && !ApplicationObject::instance()->terminated();
                w.Button1->click();
            });
        };
        QCOMPARE(RunMainBlock(*ApplicationObject::instance(), options), 0);
        // The text is thrown without a full stop and shown with one, which is added on the way to
        // the dialog.
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("after the start.")});
        QVERIFY(stillThere);
    }

    void progressControllersAreTheApplications()
    {
        const auto bar = TProgressBarVx::CreateProgressBar(
            10, QStringLiteral("Please wait"), QStringLiteral("Loading AWB Data"), false, -1, -1, tsNull);
        QVERIFY(dynamic_cast<TProgressBarAWB*>(bar.get()));
    }

    // The start installs the HTTP helper's progress display with the other visual hooks: a
    // download of an announced size drives a controller of the program's progress class.
    void downloadsDriveTheProgressController()
    {
        // The record is shared by all bars of the class, so it is reset to a value that no
        // download can leave behind.
        BarRecord::max = BarRecord::position = -1;
        auto barClass = InstallForScope(SetProgressBarClass, &ProgressBarClassOf<TRecordingBar>());
        QTemporaryDir dir;
        HttpTest::TestServer server(HttpTest::answer("200 OK", QByteArray(3 * 1024 * 1024, 'x')));
        QVERIFY(THttpVx::DownloadFile(server.url(QStringLiteral("/big")),
            dir.filePath(QStringLiteral("big.bin")), TProxyNas{}, {}, true));
        // The bar counts in units of 1024 bytes: 3 * 1024 * 1024 bytes make 3072 steps, and the
        // position has to reach the maximum.
        QCOMPARE(BarRecord::max, 3072);
        QCOMPARE(BarRecord::position, 3072);
    }

    void theProgramReallyStarts()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../kavrel/kavrel");
        if (!QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        QProcess p;
        // The environment is copied and only the platform changed, so the program keeps its other
        // settings and needs no display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program, {});
        QVERIFY(p.waitForStarted(5000));
        QVERIFY2(!p.waitForFinished(1500), p.readAllStandardError().constData()); // still running
        // A save beyond the file-size limit fails with an error instead of killing the program.
        QCOMPARE(::kill(pid_t(p.processId()), SIGXFSZ), 0);
        // By default SIGXFSZ ends a process, so one still running half a second later has taken
        // other measures for it.
        QVERIFY2(!p.waitForFinished(500), "SIGXFSZ ended the program");
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
    }

    // Last: the application stays terminated afterwards.
    void dataFolderThatCannotBeMadeEndsTheStart()
    {
        ProgramFolderFixture folder;
        // A plain file of that name makes it impossible to create the folder, which stops the
        // start before there is a main window.
        folder.writeFile(QStringLiteral("data"), "a file where the data folder belongs");
        ExceptionDialogs dialogs;
        TMainBlockOptions options;
        options.ProgramFolder = folder.path();
        bool sawMainWindow = false;
        options.OnMainWindow = [&](TfAwbSezn&) { sawMainWindow = true; };
        // The failed start also returns 0; what tells it apart is the one dialog, the terminated
        // application and the callback that was never called.
        QCOMPARE(RunMainBlock(*ApplicationObject::instance(), options), 0);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].contains(QLatin1String("uTab")), qPrintable(dialogs.messages[0]));
        QVERIFY(!sawMainWindow);
        QVERIFY(ApplicationObject::instance()->terminated());
        QCOMPARE(Tab, nullptr);
        QVERIFY(!ApplicationObject::instance()->hasExceptionEvents());
    }
};

KV_APPLICATION_OBJECT_TEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
