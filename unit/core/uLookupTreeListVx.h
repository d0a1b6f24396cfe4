#pragma once
// A list data set that keeps a tree of its records and can search it. The lookup combo box
// searches such a list through its tree list while the tree list is active; the in-memory
// table over a database implements it. Non-visual, so that data sets need no visual header.

#include "data/DataSet.h"

class ILookupTreeListVx {
public:
    virtual ~ILookupTreeListVx() = default;
    virtual bool LookupTreeListActive() const = 0;
    // Locates like DataSet::locate, through the tree list; the data set's cursor goes there.
    virtual bool LookupTreeListLocate(const QString& KeyFields, const Value& KeyValues, LocateOptions Options)
        = 0;
};
