#pragma once
// The exception report's process-wide state, kept apart from the dialog so that non-visual
// code (settings reading, database routines) can set the recipient and add debug lines
// without linking any widget code.

#include "uClassVx.h"
#include <QString>
#include <cstdint>

// E-mail address of bug reports.
inline QString ReportRecipient;
// The GetReport options of the report's details: stack (1), system (2), active controls (8).
inline constexpr uint8_t DefaultReportOptions = 11;
inline uint8_t ReportOptions = DefaultReportOptions;
// Extra lines for the next report (SQL texts of the database routines, ...); emptied when the
// exception dialog closes.
inline StringArray DebugInfoList;

// Appends one line to DebugInfoList.
inline void AddDebugInfo(const QString& debugInfo)
{
    DebugInfoList.append(debugInfo);
}
