// Shows the settings dialog, the text dialog or the report designer with sample settings, for
// screenshots:
//   demo_Settings parsys [page]   the settings dialog on page 0, 1 or 2
//   demo_Settings memo            the text dialog with the AWB copy names
//   demo_Settings designer        the designer on "awb_bcg.fr3" with the shipper's name selected
// Closing the window ends the program.
#include "ReportProgramFolder.h"

#include "StrUtilsVx.h"
#include "ReportDesigner.h"
#include "ReportDesignerCanvas.h"
#include "uExceptionHandlerVx.h"
#include "uInputMemo.h"
#include "uParSys.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

namespace {

void SampleSettings(ReportProgramFolder& folder)
{
    folder.settings([](TAppNG& s) {
        s.Agent_Company = QStringLiteral("Kavrel Spedice s.r.o.");
        s.Agent_Adr1 = QStringLiteral("Na Žertvách 2247/29");
        s.Agent_Adr2 = QStringLiteral("180 00");
        s.Agent_Adr3 = QStringLiteral("Praha 8 – Libeň");
        s.Agent_Adr4 = QStringLiteral("Česká republika");
        s.Agent_Logo = QStringLiteral("/home/spedice/loga/kavrel-logo.png");
        s.TiskKopie = 3;
        s.TiskKopieBL = 2;
        s.CopyNames = {QStringLiteral("Originál 3 (pro odesílatele)"),
            QStringLiteral("Kopie 2 (pro příjemce)"), QStringLiteral("Kopie 4 (pro dopravce)")};
        s.CopyNamesBL = {QStringLiteral("ORIGINÁL"), QStringLiteral("KOPIE – nepřevoditelná")};
        s.LeftMarginAwb = Currency::fromInt(2);
        s.TopMarginAwb = Currency::fromRaw(-15000);
    });
}

} // namespace

int main(int argc, char** argv)
{
    ApplicationObject app(argc, argv);
    const QStringList args = app.arguments();
    const QString kind = args.size() > 1 ? args[1].toLower() : QStringLiteral("parsys");
    ReportProgramFolder folder;
    SampleSettings(folder);

    if (kind == QLatin1String("memo")) {
        QString text = JoinStrArray(Tab->AppNG().CopyNames, QStringLiteral("\r\n"), false, false);
        InputMemoModal(text, QString(), QStringLiteral("Copy names"), 219, 372, ssBoth, true, false);
        return 0;
    }
    if (kind == QLatin1String("designer")) {
        ReportTemplate tmpl;
        tmpl.loadFromFile(FindTemplateFile(folder.reportsFolder(), QStringLiteral("awb_bcg.fr3")));
        TfReportDesigner designer(tmpl);
        QTimer::singleShot(0, &designer, [&designer] {
            const QList<ReportObject>& objects = designer.canvas()->page()->objects;
            for (int i = 0; i < objects.size(); ++i)
                if (objects[i].name == QLatin1String("memNameShipper"))
                    designer.canvas()->setSelection({i});
        });
        designer.ShowModal();
        return 0;
    }
    TfParSys dialog;
    const int page = args.size() > 2 ? args[2].toInt() : 0;
    dialog.PageControl1->setCurrentIndex(page);
    dialog.ShowModal();
    return 0;
}
