// Shows one window with sample data, for screenshots:
//   demo_forms fbl [page]   the FBL form with a filled bill of lading (page: 0..3)
//   demo_forms input        the value-input dialog with several row kinds
// Closing the window ends the program.

#include "SysUtilsVxGui.h"
#include "AppUtilsVx.h"
#include "uDBGridVxBalloon.h"
#include "core/Currency.h"
#include "core/FormatSettings.h"
#include "data/MemTable.h"
#include "uExceptionHandlerVx.h"
#include "uFbl.h"
#include "uInputValueVx.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

namespace {

// Shows one of two windows with fixed sample data and runs the event loop until it is closed. main
// sets up the application, the hooks and the Czech formats, then lets the first argument choose.
// For "input", ShowInput builds a dialog row by row and runs the loop itself; otherwise FillFbl
// writes one record into the bill of lading form and main runs the loop. Both windows are created
// on the heap and delete themselves on closing, so nothing may touch them after the loop ends.
void FillFbl(TfFbl& form)
{
    // The first of each pair is a field name in md1, the second its text, both UTF-8. TextDetail
    // imitates columns with blanks: in its first two lines the second column starts after 22
    // characters, so a changed word needs its padding adjusted.
    const QList<QPair<const char*, const char*>> values{
        {"Consignor_1", "Sklárny Kavalier, a.s."},
        {"Consignor_2", "Křížkovského 1184"},
        {"Consignor_3", "285 06 Sázava"},
        {"Consignor_4", "Česká republika"},
        {"Consignor_5", "IČ 45147965"},
        {"ConsignedOrder_1", "TO ORDER OF"},
        {"ConsignedOrder_2", "Komerční banka, a.s."},
        {"ConsignedOrder_3", "Na Příkopě 33, 114 07 Praha 1"},
        {"NotifyAdr_1", "Glassware Imports Pty Ltd"},
        {"NotifyAdr_2", "17 Harbour Street, Sydney NSW 2000"},
        {"Agent_name", "Kavrel Spedice s.r.o."},
        {"Agent_adr1", "Na Žertvách 2247/29"},
        {"Agent_adr2", "180 00 Praha 8 – Libeň"},
        {"PlaceOfReceipt", "Sázava, CZ"},
        {"OceanVessel", "MSC Bettina / V. 231E"},
        {"PortOfLoading", "Hamburg"},
        {"PortOfDischarge", "Sydney"},
        {"PlaceOfDelivery", "Sydney, AU"},
        {"blno", "KVR/FBL/2024/0173"},
        {"text1", "nevyžaduje se"},
        {"text2", "NIL"},
        {"FreightAmount", "EUR 2 480,00"},
        {"FreightPayable", "Praha"},
        {"PlaceDateIssue", "Praha, 14. 3. 2024"},
        {"NumberOriginal", "3 (tři)"},
        {"text4",
            "Oceanic Freight Services Pty Ltd\r\n230 Port Road, Sydney NSW 2000\r\nTel. +61 2 9555 0101"},
        {"TextDetail",
            "KAVALIER 1-24         24 palet                Laboratorní sklo – kádinky,       6 240,000 kg    "
            "18,400 m3\r\n"
            "SYDNEY                (dřevěné EUR palety)    baňky a zkumavky z boritého skla\r\n"
            "                                              HS 7017.20, křehké – neklopit!"},
    };
    // The lock spans the whole edit, from append to post, and DoZmena follows once the record is
    // stored and the lock released.
    form.SetLockEvent(true);
    form.md1->append();
    for (const auto& v : values)
        form.md1->fieldByName(QString::fromUtf8(v.first))->setAsString(QString::fromUtf8(v.second));
    form.md1->fieldByName(QStringLiteral("Insurance"))->setAsString(QStringLiteral("2"));
    form.md1->post();
    form.SetLockEvent(false);
    form.DoZmena(false);
}

int ShowInput()
{
    // The dialog's rows receive pointers to radio and combo. Being static, both outlive the
    // dialog, whenever it gets deleted.
    static TInputValueParamRadioGroup radio(
        {QStringLiteral("Letecky"), QStringLiteral("Námořně"), QStringLiteral("Po silnici")});
    static TInputValueParamComboBox combo;
    // Items and KeyItems belong together by position. The currency row below is given the key
    // "EUR", second in KeyItems, which pairs with "Euro".
    combo.Items = {QStringLiteral("Česká koruna"), QStringLiteral("Euro"), QStringLiteral("Americký dolar")};
    combo.KeyItems = {QStringLiteral("CZK"), QStringLiteral("EUR"), QStringLiteral("USD")};
    auto* dlg = new TfInputValueVx;
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QStringLiteral("Parametry zásilky"));
    // This row only displays its text, so its value is null.
    dlg->Add(
        QStringLiteral("Zadejte údaje zásilky pro tisk štítků.\r\nPovinné hodnoty nelze nechat prázdné."),
        Value::null(), ivtText);
    // Add returns the new row, so its unit, hint and other options can still be set; all of that
    // is done before InitForm.
    TInputValue* w = dlg->Add(QStringLiteral("Hmotnost:"), 1250, varInteger);
    w->Jednotka = QStringLiteral("kg");
    w->Hint = QStringLiteral("Hrubá hmotnost zásilky v kilogramech");
    dlg->Add(QStringLiteral("Cena přepravy:"), 18450.5, varCurrency)->Hint = QStringLiteral("Cena bez DPH");
    // This kind of row takes a list of two values, an amount and a boolean, in that order.
    dlg->Add(QStringLiteral("Sleva:"), Value(ValueList{Value(Currency::fromInt(5)), Value(true)}),
        ivtCurrencyProc);
    dlg->Add(QStringLiteral("Příjemce:"), QStringLiteral("Žluťoučký kůň, s.r.o."), varString);
    // Counted in days from 30 December 1899, 45365 is 14 March 2024, the same day as in
    // PlaceDateIssue of the bill of lading.
    dlg->Add(QStringLiteral("Datum odeslání:"), Value::fromDateTime(45365), varDate);
    dlg->Add(QStringLiteral("Měna:"), QStringLiteral("EUR"), ivtComboBox, QChar(), nullptr, 0, -1, &combo);
    // Starts out neither true nor false, which is why the row has to allow null.
    dlg->Add(QStringLiteral("Pojištěno:"), Value::null(), varBoolean)->AllowNull = true;
    dlg->Add(QStringLiteral("Barva štítku:"), 0x00FFFF, ivtColor)->OddelovatPred = true;
    dlg->Add(QStringLiteral("Složka exportu:"), QStringLiteral("/home/spedice/export"), ivtFolder);
    dlg->Add(QStringLiteral("Druh přepravy"), 1, ivtRadioGroup, QChar(), nullptr, 0, -1, &radio);
    // Called once all rows have been added and before the dialog is shown.
    dlg->InitForm(-1);
    dlg->show();
    // By default Qt leaves the loop when the last window closes. By then the dialog may already be
    // deleted, so dlg is not used again.
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    ApplicationObject app(argc, argv);
    InstallSysUtilsVxGuiHooks();
    InstallGridBalloonHint();
    InstallTextCutBalloon();
    // Czech number and date conventions, as a Czech clerk's machine has them.
    FormatSettings& fs = formatSettings();
    // The settings are shared by the whole program, so they are changed before either window is
    // built and filled.
    fs.decimalSeparator = QLatin1Char(',');
    // A no-break space, so that a number such as 18 450,5 is not split at the end of a line.
    fs.thousandSeparator = QChar(0x00A0);
    fs.dateSeparator = QLatin1Char('.');
    fs.shortDateFormat = QStringLiteral("d.m.yyyy");
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("fbl");
    // The comparison is exact and case-sensitive: "Input" or a misspelt word opens the bill of
    // lading form.
    if (what == QLatin1String("input"))
        return ShowInput();
    auto* form = new TfFbl;
    form->setAttribute(Qt::WA_DeleteOnClose);
    FillFbl(*form);
    // Without a page argument the form keeps its own starting page; text that is not a number
    // becomes 0, the first page.
    if (argc > 2)
        form->PageControl1()->setCurrentIndex(QString::fromLocal8Bit(argv[2]).toInt());
    form->show();
    return QApplication::exec();
}
