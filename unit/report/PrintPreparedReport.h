#pragma once
// Printing a prepared report from a window: no printer to print on is the clerk's to mend, not
// a fault of the program, so it becomes a plain warning (EErrorVx) rather than a bug report.

class Report;

// Prints what the report has prepared, with its print settings. EErrorVx (warning icon) when
// there is no printer or the printer asked for is not available; other errors as they come.
void PrintPreparedReport(Report& report);
