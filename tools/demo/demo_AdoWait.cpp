// A small program that shows the wait window of an asynchronous fetch over a main window: a slow
// query on SQLite runs behind it for a few seconds (Esc breaks it off). For screenshots.
#include "AdoUtilsVx.h"
#include "AdoUtilsVxGui.h"
#include "SysUtilsVxGui.h"
#include "uExceptionHandlerVx.h"
#include "uFormInfo.h"

#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    ApplicationObject app(argc, argv);
    InstallSysUtilsVxGuiHooks();
    InstallAdoUtilsVxGuiHooks();
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Kavrel – seznam zásilek"));
    main.setCentralWidget(new QLabel(QStringLiteral("  Seznam leteckých nákladních listů"), &main));
    main.resize(800, 500);
    main.show();
    TAdoConnectionVx connection;
    connection.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=:memory:"));
    connection.Open();
    QTimer::singleShot(300, [&] {
        TADODataSetVx ds;
        ds.SetConnection(&connection);
        ds.SetCommandText(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                         "WHERE x < 60000000) SELECT count(*) FROM c"));
        ds.SetCommandTimeout(0);
        OpenAdoDataSet(&ds, &connection, true, QStringLiteral("Načítám data ze serveru..."), true, nullptr);
        QApplication::quit();
    });
    return app.exec();
}
