#pragma once
// The library's Czech message table. Every text has a fixed key (its resource id) and is
// looked up each time it is used; units with texts of their own keep their own tables
// (uResVxEnglish, uClassVx, SysUtilsVx) and all of them answer to LoadResString().

#include <QString>
#include <cstddef>

// One message: its key and its UTF-8 text.
struct ResEntry {
    int id;
    const char* text;
};

// A table of messages (one per unit).
struct ResTable {
    const ResEntry* entries;
    std::size_t count;
};

template <std::size_t N> constexpr ResTable MakeResTable(const ResEntry (&entries)[N])
{
    return {entries, N};
}

enum class ResVx : int {
    Patek = 64496,
    Sobota = 64497,
    Nedele = 64498,
    Chyba = 64499,
    Exception = 64500,
    ErrorInAppOnException = 64501,
    SouborNelzeSmazat = 64502,
    SouborOtevrenVyhradne = 64503, // "%s": the file name
    DotazTimeoutOtazka = 64504, // HTML breaks, asks to repeat or cancel
    CasovyLimitVyprsel = 64505,
    CekejteProsimTecky = 64506, // "Čekejte prosím..."
    CekejteProsim = 64507, // "Čekejte prosím"
    PripojeniSeNezdarilo = 64508,
    VytisklSystem = 64509,
    Probiha = 64510,
    PristiCtvrtleti = 64512,
    AktualniRok = 64513,
    MinulyRok = 64514,
    Vse = 64515,
    Dalsi = 64516,
    Predchozi = 64517,
    Vlastni = 64518,
    Vyber = 64519,
    Zrusit = 64520, // "Zrušit " with its trailing blank
    Ano = 64521,
    Ne = 64522,
    OpakovatAkci = 64523,
    Pondeli = 64524,
    Utery = 64525,
    Streda = 64526,
    Ctvrtek = 64527,
    Dnes = 64533,
    Vcera = 64534,
    Zitra = 64535,
    AktualniTyden = 64536,
    MinulyTyden = 64537,
    PristiTyden = 64538,
    AktualniMesic = 64539,
    MinulyMesic = 64540,
    PristiMesic = 64541,
    AktualniCtvrtleti = 64542,
    MinuleCtvrtleti = 64543,
};

// The text of a Czech library message.
QString ResStr(ResVx id);

// The whole Czech table (for LoadResString and tests).
ResTable ResVxTable();

// The text of any library message by its key, from every library table; empty when unknown.
QString LoadResString(int id);

// Looks a key up in one table; false when the table does not hold it.
bool FindResString(const ResTable& table, int id, QString& text);
// The text of a key in one table; empty when the table does not hold it.
QString ResTableText(const ResTable& table, int id);
