// Shows one of the library's windows in its own loop, for screenshots under a window manager:
//   demo_windows messagebox | longbox | except | bugreport | progress | grid
// Not part of the program; the windows and their data are samples.
#include "AppUtilsVx.h"
#include "MainBlock.h"
#include "uDBGridVx.h"
#include "uDBNavigatorVx.h"
#include "uExceptDlgAWB.h"
#include "uExceptionHandlerVx.h"
#include "uFormVx.h"
#include "uInputChyba.h"
#include "uProgressBarVx.h"
#include "core/Exceptions.h"
#include "data/DataSource.h"
#include "data/MemTable.h"

#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

int Grid()
{
    // The table and its source are declared before the form, so they are destroyed after it: the
    // grid and the navigator, which the form owns, never outlive the data they point to.
    MemTable table(
        {FieldDef("Pieces", ftInteger), FieldDef("Weight", ftFloat), FieldDef("Nature", ftString, 30)});
    table.open();
    table.appendRecord({Value(4), Value(120.5), Value(QStringLiteral("Machine parts"))});
    table.appendRecord({Value(12), Value(36.0), Value(QStringLiteral("Books"))});
    table.appendRecord({Value(1), Value(8.25), Value(QStringLiteral("Documents"))});
    // Record numbers start at 1, so the cursor goes to the Books row, which the edit below then
    // opens.
    table.setRecNo(2);
    DataSource source(&table);
    TFormVx form;
    form.setWindowTitle(QStringLiteral("Goods"));
    auto* lay = new QVBoxLayout(&form);
    auto* grid = new TDBGridVx(&form);
    grid->SetDataSource(&source);
    auto* nav = new TDBNavigatorVx(&form);
    nav->SetVisibleButtons({nbInsert, nbEdit, nbDelete, nbPost, nbCancel, nbRefresh});
    // Four blank entries come before the six words, which follow the order of the visible buttons;
    // a button added there needs its caption here in the matching place.
    nav->SetCaptions({"", "", "", "", "Insert", "Edit", "Delete", "Post", "Cancel", "Refresh"});
    nav->SetDataSource(&source);
    nav->SetBounds(0, 0, 480, 25);
    lay->addWidget(grid);
    nav->setMinimumSize(480, 25);
    lay->addWidget(nav, 0, Qt::AlignRight);
    form.resize(520, 260);
    table.edit(); // the current row is being edited: the indicator shows it, Post and Cancel are on
    // The modal result travels through main and becomes the exit code of the process.
    return form.ShowModal();
}

int Progress()
{
    auto bar = TProgressBarVx::CreateProgressBar(
        400, QStringLiteral("Please wait"), QStringLiteral("Loading AWB Data"), true, -1, -1, tsTrue);
    // Runs until 400 steps are done or DoStep returns false, whichever comes first; at 40 ms a
    // step the full run takes at least 16 seconds.
    for (int i = 0; i < 400 && bar->DoStep(); ++i)
        QThread::msleep(40);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the first window is made, since Qt widgets need the application object.
    ApplicationObject app(argc, argv);
    InitApplication(app);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("messagebox");
    if (mode == QLatin1String("messagebox"))
        return ShowMessageBox(QStringLiteral("Save changes ?"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (mode == QLatin1String("longbox")) {
        QStringList lines;
        for (int i = 1; i <= 80; ++i)
            lines << QStringLiteral("File AWB-%1.awb could not be read: the line of goods is damaged").arg(i);
        return ShowMessageBox(lines.join(QStringLiteral("\r\n")), MB_ICONEXCLAMATION);
    }
    if (mode == QLatin1String("except")) {
        QStringList lines;
        for (int i = 1; i <= 6; ++i)
            lines << QStringLiteral(
                "Line %1 of the error that the database driver reported while reading the list")
                         .arg(i);
        // The exception is never thrown: it is a temporary that lives until ShowException returns.
        TfExceptDlgVx::ShowException<TfExceptDlgAWB>(EConvertError(lines.join(QStringLiteral("\r\n"))));
        return 0;
    }
    if (mode == QLatin1String("bugreport"))
        return TfInputChyba::InputChyba(QStringLiteral("ACME Freight"), QStringLiteral("(stack)")) ? 1 : 0;
    if (mode == QLatin1String("progress"))
        return Progress();
    if (mode == QLatin1String("grid"))
        return Grid();
    // An unknown mode opens no window and ends with exit code 2.
    return 2;
}
