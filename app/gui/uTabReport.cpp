/*
 * Attaches both data-set bridges to the single shared report before any caller gets it.
 */
#include "uTabReport.h"

TTabReport::TTabReport()
{
    frxReport1.addBridge(&frxDBDataset1);
    frxReport1.addBridge(&frxDBDataset2);
}

TTabReport& TabReport()
{
    static TTabReport components;
    return components;
}
