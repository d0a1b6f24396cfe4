/*
 * Answers message lookups by numeric key. The lookups are linear scans that work on whatever table
 * they are given. ResStr stays inside the Czech table, while LoadResString walks four tables in a
 * fixed order until one of them holds the key. A key that is not found ends as an empty string,
 * not as an error.
 */
#include "uResVx.h"

#include "SysUtilsVx.h"
#include "uClassVx.h"
#include "uResVxEnglish.h"

namespace {

// The ids must match the ResVx enumerators, as nothing ties the two lists together at compile
// time. The numbering has gaps (64511, 64528 to 64532), so an id cannot serve as an array index.
const ResEntry kTable[] = {
    {64496, "pátek"},
    {64497, "sobota"},
    {64498, "neděle"},
    {64499, "Chyba"},
    {64500, "Exception"},
    {64501, "An error in AppOnException has occured!"},
    {64502, "Soubor nelze smazat."},
    {64503, "Soubor %s má zřejmě otevřená jiná aplikace ve výhradním režimu!"},
    {64504,
        "Vypršel časový limit dotazu.<br>Buď je operace příliš složitá nebo je přetížený server "
        "nebo zpomalená síť.<br>Také se může jednat o problém na serveru.<br>Pokud nejde o "
        "problém sítě nebo serveru, kontaktujte prosím technickou podporu.<br><br>Chcete zkusit "
        "opakovat operaci s dvojnásobným časovým limitem<br>nebo chcete operaci zrušit?"},
    {64505, "Časový limit vypršel."},
    {64506, "Čekejte prosím..."},
    {64507, "Čekejte prosím"},
    {64508,
        "Připojení k serveru se nezdařilo. Ověřte prosím, zda je váš počítač připojený k "
        "internetu resp. zda máte správně nakonfigurovaný Proxy server."},
    {64509, "Vytiskl systém"},
    {64510, "Probíhá"},
    {64512, "Příští čtvrtletí"},
    {64513, "Aktuální rok"},
    {64514, "Minulý rok"},
    {64515, "Vše"},
    {64516, "Další"},
    {64517, "Předchozí"},
    {64518, "Vlastní"},
    {64519, "Výběr"},
    {64520, "Zrušit "},
    {64521, "Ano"},
    {64522, "Ne"},
    {64523, "Opakovat akci"},
    {64524, "pondělí"},
    {64525, "úterý"},
    {64526, "středa"},
    {64527, "čtvrtek"},
    {64533, "Dnes"},
    {64534, "Včera"},
    {64535, "Zítra"},
    {64536, "Aktuální týden"},
    {64537, "Minulý týden"},
    {64538, "Příští týden"},
    {64539, "Aktuální měsíc"},
    {64540, "Minulý měsíc"},
    {64541, "Příští měsíc"},
    {64542, "Aktuální čtvrtletí"},
    {64543, "Minulé čtvrtletí"},
};

} // namespace

// On a miss text keeps its former value; with a duplicate id the first entry wins.
bool FindResString(const ResTable& table, int id, QString& text)
{
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.entries[i].id == id) {
            text = QString::fromUtf8(table.entries[i].text);
            return true;
        }
    }
    return false;
}

QString ResTableText(const ResTable& table, int id)
{
    // The result of the lookup can be ignored because text starts empty and a miss leaves it so.
    QString text;
    FindResString(table, id, text);
    return text;
}

ResTable ResVxTable()
{
    return MakeResTable(kTable);
}

QString ResStr(ResVx id)
{
    return ResTableText(ResVxTable(), static_cast<int>(id));
}

QString LoadResString(int id)
{
    // The order decides which text wins if two tables share an id. For example, 64470 misses the
    // Czech table and is found in the English one as "Question".
    const ResTable tables[] = {ResVxTable(), ResVxEnglishTable(), ResClassVxTable(), ResSysUtilsVxTable()};
    QString text;
    for (const ResTable& t : tables) {
        if (FindResString(t, id, text))
            return text;
    }
    return {};
}
