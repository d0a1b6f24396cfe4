#pragma once
// Types shared across the library (string and value arrays, the three-state flag, name-value
// records, the column-definition record) and its constant character and name tables.

#include "uResVx.h"
#include "core/Value.h"
#include "data/Field.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

struct QMetaObject;

// Dynamic, zero-based arrays.
using StringArray = QStringList;
using IntegerArray = QList<int>;
using VariantArray = ValueList;
using ClassArray = QList<const QMetaObject*>;

// A small set of enumeration values (at most 64 of them).
template <class E> class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values)
    {
        for (E v : values)
            m_bits |= bit(v);
    }
    constexpr bool contains(E v) const { return (m_bits & bit(v)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr EnumSet& operator<<(E v)
    {
        m_bits |= bit(v);
        return *this;
    }
    constexpr EnumSet& remove(E v)
    {
        m_bits &= ~bit(v);
        return *this;
    }
    constexpr uint64_t bits() const { return m_bits; }
    constexpr bool operator==(const EnumSet&) const = default;

private:
    static constexpr uint64_t bit(E v) { return uint64_t(1) << static_cast<int>(v); }
    uint64_t m_bits = 0;
};

// The three-state flag: not given, no, yes.
enum TTristavovy { tsNull, tsFalse, tsTrue };

struct TNV {
    QString Name;
    QString Value;
};

struct TNVV {
    QString Name;
    ::Value Value;
};
using NVVArray = QList<TNVV>;

enum TAggregateFunction { afNull, afSum };
enum TCalcTotal { ctNull, ctSum, ctCount, ctAvg, ctWeightedSum };
enum TAlignmentVx { aldNull, aldLeft, aldRight, aldCenter };
enum TTypDB { tdNull, tdMSSQL, tdMSJet };
enum TTypFieldItem { tfiNull, tfiItem, tfiCis, tfiEvidence };
enum TPrevzitVlastnost { pvcFontColor };
enum TTypVyhledavani { tvfNull, tvfSubString };
enum TZapisLog { zlData, zlNazev, zlNull };
enum TZpusobNaseptavani { znNe, znAno, znJenZobrazit, znSkryte };

enum TFieldDefsVxVlastnost {
    fdvProtokol,
    fdvHromadneOpravy,
    fdvHromadneOpravy_BezRozsireneZmeny,
    fdvCiselnaRada_Datum,
    fdvNoDefaultValue,
    fdvNaseptavacZacatek,
    fdvNaseptavacZobrazenyText,
    fdvVariabilniTabulka,
    fdvNekontrolovatDatum,
    fdvNekontrolovatDelku,
    fdvNeexportovatXml,
    fdvExportKomMngr,
    fdvFiltrovat,
    fdvRtfFormat,
    fdvDisablovatelny,
    fdvDatumJakoText,
    fdvNezobrazovatNuluJakoText,
    fdvNoSave,
    fdvFixedWidth,
    fdvCheckBox,
    fdvPouzeCisla,
    fdvXmlFormat,
    fdvNezobrazovatNaKarteDetailu,
    fdvCastkaVLokalniMene,
    fdvZobrazitNeaktivne,
    fdvDefaultSort,
    fdvDefaultSortDesc,
    fdvVyctovyTypMimorozsah,
    fdvFrozen,
    fdvNeorezavatEnter
};
using TFieldDefsVxVlastnosti = EnumSet<TFieldDefsVxVlastnost>;
using TPrevzitVlastnosti = EnumSet<TPrevzitVlastnost>;

struct TFieldItem {
    TTypFieldItem TypFieldItem = tfiNull;
    int16_t Apl = 0;
    int16_t TypTab = 0;
    int16_t TypAg = 0;
    int16_t DropDownBox_Width = 0;
    int16_t IdEvidence = 0;
    QString EvdFieldName;
    int MinValidValue = 0;
    int MaxValidValue = 0;
    int DefaultValue = 0;
};

struct TVlastnostiZCis {
    TPrevzitVlastnosti PrevzitVlastnosti;
    const QMetaObject* ZaznamClass = nullptr;
    DataSet* AdoMD = nullptr; // not owned
    QString DataField;
};

// The definition of one column of a list or form, in field order.
struct TFieldDefVx {
    QString FGroupVyhl;
    QString FieldName;
    QString TableName;
    QString DisplayLabel;
    QString FDisplayLabelSezn;
    ::FieldType FieldType = ftUnknown;
    bool Visible = false;
    bool ExistsInDB = false;
    bool LinkField = false;
    bool CalcField = false;
    int16_t Width = 0;
    int16_t DisplayWidth = 0;
    QString DisplayFormat;
    QString FSql;
    QString FSqlAccess;
    QString AliasName;
    bool IsVP = false;
    QString Group;
    bool IncSave = false;
    int16_t OrderIndex = 0;
    TCalcTotal CalcTotal = ctNull;
    QString WeightFieldName;
    QString CalcFieldName;
    TAlignmentVx Alignment = aldNull;
    int16_t Index = 0;
    StringArray Items;
    StringArray ItemsPrenos;
    StringArray KeyItems;
    QString Requires;
    bool PovolitNull = false;
    int16_t Tag = 0;
    int16_t DisplayFormatType = 0;
    bool JenVx = false;
    TFieldItem FieldItem;
    bool FNelzeHledat = false;
    bool DefaultField = false;
    bool AlwaysVisible = false;
    int16_t Pravo = 0;
    TTypVyhledavani TypVyhledavani = tvfNull;
    TZapisLog ZapisLog = zlData;
    TZapisLog DisplayLog = zlData;
    TFieldDefsVxVlastnosti Vlastnosti;
    QString DefaultValue;
    QString FieldSorting;
    TAggregateFunction AggregateFunction = afNull;
    TZpusobNaseptavani ZpusobNaseptavani = znNe;
    TVlastnostiZCis VlastnostiZCis;
    QString Hint;
};
using TFieldDefsVxArray = QList<TFieldDefVx>;

// This unit's own messages: the filter-operator names.
enum class ResClassVx : int {
    Interval = 64417,
    Rovno = 64418,
    Priblizne = 64419,
    Mensi = 64420,
    MensiRovno = 64421,
    Vetsi = 64422,
    VetsiRovno = 64423,
    Ruzne = 64424,
};
QString ResStr(ResClassVx id);
ResTable ResClassVxTable();

// The accent table: the character at position k of AccentedChars() has the plain twin at
// position k of UnaccentedChars() (39 characters each).
const QString& AccentedChars();
const QString& UnaccentedChars();

// Database type names and file extensions by TTypDB.
const StringArray& DBTypeNames();
const StringArray& DBTypeExtensions();

// Weekday names, index 1 = Monday to 7 = Sunday (index 0 empty), and the same without accents.
const StringArray& WeekdayNames();
const StringArray& WeekdayNamesPlain();

// Display names by TTristavovy: "?", "Ne", "Ano".
const StringArray& TristavovyNames();

// The selection column ("_vyber") and the change flag ("_Zmena").
const TFieldDefVx& SelectionFieldDef();
const TFieldDefVx& ChangeFieldDef();

// Country codes: "", "CZ", "SK", "PL".
const StringArray& CountryCodes();

// Filter operators (9 entries each, index 0 empty): names and symbols.
const StringArray& FilterOperatorNames();
const StringArray& FilterOperatorSymbols();

// Switch names: "OFF", "ON".
const StringArray& SwitchNames();

// The library-wide self-test switch; false at start, read by the message dialog.
extern bool SelfTest;

// FDisplayLabelSezn when not empty, else DisplayLabel (the caption of a column in lists).
QString GetDisplayLabelSezn(const TFieldDefVx& def);

// The first index 0..high whose Name equals name regardless of case; -1 when none or high < 0.
int IndexOfNVV(const QString& name, const NVVArray& items, int high);
