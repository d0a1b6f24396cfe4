/*
 * Supplies the constant lookup tables and the two ready-made column definitions that the library
 * shares. The string tables and definitions are function-local statics, built on the first call
 * and handed out by const reference afterwards, so a text that comes through ResStr is fetched
 * once, at that first call. In the arrays the position is the key, and entries must keep the order
 * of the codes that index them.
 */
#include "uClassVx.h"

bool SelfTest = false;

namespace {

const ResEntry kTable[] = {
    {64417, "Interval"},
    {64418, "Rovno"},
    {64419, "Přibližně"},
    {64420, "Menší"},
    {64421, "Menší rovno"},
    {64422, "Větší"},
    {64423, "Větší rovno"},
    {64424, "Různé"},
};

} // namespace

ResTable ResClassVxTable()
{
    return MakeResTable(kTable);
}

QString ResStr(ResClassVx id)
{
    return ResTableText(ResClassVxTable(), static_cast<int>(id));
}

const QString& AccentedChars()
{
    static const QString s = QStringLiteral("ěščřžýáíéťďúůňóĚŠČŘŽÝÁÉŤĎŮÚŇÓÍüÜöÖľĽäôŕ");
    return s;
}

// The capitals do not repeat the order of the small letters: í stands at 7 but Í at 29, after Ó. A
// character added or removed here needs the same change at the same position in AccentedChars().
const QString& UnaccentedChars()
{
    static const QString s = QStringLiteral("escrzyaietduunoESCRZYAETDUUNOIuUoOlLaor");
    return s;
}

const StringArray& DBTypeNames()
{
    static const StringArray a{QString(), QStringLiteral("MSSQL"), QStringLiteral("MDB")};
    return a;
}

const StringArray& DBTypeExtensions()
{
    static const StringArray a{QString(), QStringLiteral("sql"), QStringLiteral("mdb")};
    return a;
}

const StringArray& WeekdayNames()
{
    static const StringArray a{QString(), ResStr(ResVx::Pondeli), ResStr(ResVx::Utery), ResStr(ResVx::Streda),
        ResStr(ResVx::Ctvrtek), ResStr(ResVx::Patek), ResStr(ResVx::Sobota), ResStr(ResVx::Nedele)};
    return a;
}

const StringArray& WeekdayNamesPlain()
{
    static const StringArray a{QString(), QStringLiteral("Pondeli"), QStringLiteral("Utery"),
        QStringLiteral("Streda"), QStringLiteral("Ctvrtek"), QStringLiteral("Patek"),
        QStringLiteral("Sobota"), QStringLiteral("Nedele")};
    return a;
}

const StringArray& TristavovyNames()
{
    static const StringArray a{QStringLiteral("?"), ResStr(ResVx::Ne), ResStr(ResVx::Ano)};
    return a;
}

const TFieldDefVx& SelectionFieldDef()
{
    // The lambda runs once; members it does not set keep the defaults of TFieldDefVx, so
    // ExistsInDB, for example, stays false.
    static const TFieldDefVx def = [] {
        TFieldDefVx d;
        d.FieldName = QStringLiteral("_vyber");
        d.FieldType = ftBoolean;
        d.Visible = true;
        d.DisplayWidth = 62;
        d.DisplayLabel = ResStr(ResVx::Vyber);
        d.JenVx = true;
        d.Vlastnosti = {fdvNoDefaultValue, fdvCheckBox, fdvFrozen};
        return d;
    }();
    return def;
}

const TFieldDefVx& ChangeFieldDef()
{
    static const TFieldDefVx def = [] {
        TFieldDefVx d;
        d.FieldName = QStringLiteral("_Zmena");
        d.FieldType = ftBoolean;
        d.Visible = false;
        return d;
    }();
    return def;
}

const StringArray& CountryCodes()
{
    static const StringArray a{QString(), QStringLiteral("CZ"), QStringLiteral("SK"), QStringLiteral("PL")};
    return a;
}

// Interval comes last, at index 8, although its resource id 64417 is the lowest. The order must
// match FilterOperatorSymbols: index 4, for example, pairs "Menší rovno" with "<=".
const StringArray& FilterOperatorNames()
{
    static const StringArray a{QString(), ResStr(ResClassVx::Rovno), ResStr(ResClassVx::Priblizne),
        ResStr(ResClassVx::Mensi), ResStr(ResClassVx::MensiRovno), ResStr(ResClassVx::Vetsi),
        ResStr(ResClassVx::VetsiRovno), ResStr(ResClassVx::Ruzne), ResStr(ResClassVx::Interval)};
    return a;
}

const StringArray& FilterOperatorSymbols()
{
    static const StringArray a{QString(), QStringLiteral("="), QStringLiteral("~"), QStringLiteral("<"),
        QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>"),
        QStringLiteral("Interval")};
    return a;
}

const StringArray& SwitchNames()
{
    static const StringArray a{QStringLiteral("OFF"), QStringLiteral("ON")};
    return a;
}

QString GetDisplayLabelSezn(const TFieldDefVx& def)
{
    return def.FDisplayLabelSezn.isEmpty() ? def.DisplayLabel : def.FDisplayLabelSezn;
}

int IndexOfNVV(const QString& name, const NVVArray& items, int high)
{
    // high is inclusive and may lie past the end: with 3 items and high = 10 the size test ends
    // the loop after index 2.
    for (int i = 0; i <= high && i < items.size(); ++i) {
        if (items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
