#pragma once
// Document texts of a small air waybill for the form tests: one line per record, as the files
// hold them.

#include <QString>
#include <QStringList>

// One record line: its tag and its "name=value" cells, TAB-separated, ended by CR LF.
inline QString AwbLine(const char* tag, const QStringList& cells)
{
    return QLatin1String(tag) + QLatin1Char('\t') + cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

// A waybill whose record holds headerCells, with one goods line (2 pcs, 10 kg, rate 3), two
// other charges (MYA 20, AWC 30, no agent chosen) and one dimension line (2 x 120x80x100, 300 kg).
inline QString AwbSampleText(const QStringList& headerCells)
{
    return AwbLine("Header_1", headerCells)
        + AwbLine("Header_2",
            {QStringLiteral("PCS=2"), QStringLiteral("Weight=10"), QStringLiteral("ChargeableWeight=10"),
                QStringLiteral("RateCharge=3"), QStringLiteral("Total=30")})
        + AwbLine("Header_3", {QStringLiteral("Code=MYA"), QStringLiteral("Price=20")})
        + AwbLine("Header_3", {QStringLiteral("Code=AWC"), QStringLiteral("Price=30")})
        + AwbLine("Header_4",
            {QStringLiteral("Pcs=2"), QStringLiteral("Length=120"), QStringLiteral("Breadth=80"),
                QStringLiteral("Height=100"), QStringLiteral("TW=300")});
}
