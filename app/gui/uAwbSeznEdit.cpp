// Editing one document in its form: the form is loaded from the document text (or filled as a
// new document from the settings), shown modally, and turned back into text when saved.
#include "uAwbSezn.h"

#include "OpenDocuments.h"
#include "uAwb.h"
#include "uAwbUtils.h"
#include "uFbl.h"
#include "uTab.h"
#include "uTabForms.h"
#include "data/MemTable.h"

#include <memory>

namespace {

TAppNG Settings()
{
    return Tab ? Tab->AppNG() : TAppNG{};
}

void SetText(DataSet& table, const char* field, const QString& value)
{
    table.fieldByName(QLatin1String(field))->setAsString(value);
}

QString TextOf(const DataSet& table, const char* field)
{
    return table.fieldByName(QLatin1String(field))->asString();
}

// A new waybill: issued by the agent of the settings.
void FillNewAwb(DataSet& md1)
{
    const TAppNG s = Settings();
    md1.append();
    md1.fieldByName(QStringLiteral("Lock"))->setAsBoolean(false);
    md1.fieldByName(QStringLiteral("UseAsAgreed"))->setAsBoolean(false);
    for (const char* f : {"NameIssuing", "NameIssuedBy"})
        SetText(md1, f, s.Agent_Company);
    for (const char* f : {"StreetIssuing", "StreetIssuedBy"})
        SetText(md1, f, s.Agent_Adr1);
    for (const char* f : {"ZIPIssuing", "ZIPIssuedBy"})
        SetText(md1, f, s.Agent_Adr2);
    for (const char* f : {"CityIssuing", "CityIssuedBy"})
        SetText(md1, f, s.Agent_Adr3);
    for (const char* f : {"CountryIssuing", "CountryIssuedBy"})
        SetText(md1, f, s.Agent_Adr4);
    md1.post();
}

// A new bill of lading: the agent of the settings, ZIP code and city in the configured order.
void FillNewFbl(DataSet& md1)
{
    const TAppNG s = Settings();
    md1.append();
    SetText(md1, "Agent_name", s.Agent_Company);
    SetText(md1, "Agent_adr1", s.Agent_Adr1);
    SetText(md1, "Agent_adr2",
        s.ZipCodeFirst ? s.Agent_Adr2 + QLatin1Char(' ') + s.Agent_Adr3
                       : s.Agent_Adr3 + QLatin1Char(' ') + s.Agent_Adr2);
    SetText(md1, "Agent_adr3", s.Agent_Adr4);
    md1.fieldByName(QStringLiteral("Insurance"))->setAsInteger(0);
    md1.post();
}

// Runs a document reader; what it raises on a damaged text becomes the read error.
template <class Read> void ReadDocumentText(Read read)
{
    try {
        read();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw EDocumentReadError(e.message());
    }
}

} // namespace

bool EditAwbDocument(QString& Text, QString& Identification, QString& HAWB, QString& MAWB,
    QString& NameShipper, QString& Destination, bool Modified)
{
    for (QString* out : {&Identification, &HAWB, &MAWB, &NameShipper, &Destination})
        out->clear();
    auto form = std::make_unique<TfAwb>(nullptr);
    if (!Text.isEmpty()) {
        ReadDocumentText([&] { form->OpenDocument(Text, Modified); });
    } else {
        form->SetLockEvent(true);
        FillNewAwb(*form->md1);
        form->SetLockEvent(false);
    }
    const TOpenDocument open(
        *form, [&] { return form->Zmena(); },
        [&] { return WriteAwbDocument(*form->md1, *form->mdGoods, *form->mdOtherCharges, *form->mdDim); });
    form->ShowModal();
    if (!form->Res())
        return false;
    Text = WriteAwbDocument(*form->md1, *form->mdGoods, *form->mdOtherCharges, *form->mdDim);
    Identification = TextOf(*form->md1, "Identification");
    HAWB = TextOf(*form->md1, "HAWB");
    MAWB = TextOf(*form->md1, "MAWB");
    NameShipper = TextOf(*form->md1, "NameShipper");
    Destination = TextOf(*form->md1, "Destination");
    TFormsFreedAfterSave::Release(std::move(form)); // its state after the document
    return true;
}

bool EditFblDocument(QString& Text, QString& Consignor_1, QString& ConsignedOrder_1, QString& BlNo,
    QString& TextDetail, bool Modified)
{
    for (QString* out : {&Consignor_1, &ConsignedOrder_1, &BlNo, &TextDetail})
        out->clear();
    auto form = std::make_unique<TfFbl>(nullptr);
    form->SetPropStorageManager(&FormStateStorage());
    if (!Text.isEmpty()) {
        ReadDocumentText([&] { form->OpenDocument(Text, Modified); });
    } else {
        form->SetLockEvent(true);
        FillNewFbl(*form->md1);
        form->SetLockEvent(false);
    }
    const TOpenDocument open(
        *form, [&] { return form->Zmena(); }, [&] { return WriteFblDocument(*form->md1); });
    form->ShowModal();
    if (!form->Res())
        return false;
    Text = WriteFblDocument(*form->md1);
    Consignor_1 = TextOf(*form->md1, "Consignor_1");
    ConsignedOrder_1 = TextOf(*form->md1, "ConsignedOrder_1");
    BlNo = TextOf(*form->md1, "blno");
    TextDetail = TextOf(*form->md1, "TextDetail");
    TFormsFreedAfterSave::Release(std::move(form)); // its state after the document
    return true;
}
