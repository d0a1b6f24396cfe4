#pragma once
// The main window's AWB list as the document reader fills it: a few of the master's fields
// and the file name.
#include "data/MemTable.h"
#include <memory>

inline std::unique_ptr<MemTable> NewAwbListTable()
{
    QList<FieldDef> defs;
    for (const auto& [name, size] : {std::pair{"Identification", 20}, {"HAWB", 20}, {"MAWB", 15},
             {"NameShipper", 50}, {"Destination", 50}, {"soubor", 100}}) {
        FieldDef d;
        d.name = QLatin1String(name);
        d.size = size;
        defs << d;
    }
    auto list = std::make_unique<MemTable>(defs);
    list->open();
    return list;
}
