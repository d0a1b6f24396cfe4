/*
 * Holds the English message texts and serves them through the same table lookup as the Czech ones;
 * a key without an entry gives an empty string.
 */
#include "uResVxEnglish.h"

namespace {

const ResEntry kTable[] = {
    {64465, "Version"},
    {64466, "Bugreport"},
    {64467, "OK"},
    {64468, "Line"},
    {64469, "Done"},
    {64470, "Question"},
    {64471, "Problem"},
    {64472, "Custom"},
    {64473, "&Back"},
    {64474, "&Yes"},
    {64475, "&No"},
    {64476, "Please wait"},
    {64477, "Loading data"},
};

} // namespace

ResTable ResVxEnglishTable()
{
    return MakeResTable(kTable);
}

QString ResStr(ResVxEnglish id)
{
    return ResTableText(ResVxEnglishTable(), static_cast<int>(id));
}
