/*
 * Turns EPrinterUnavailable into an EErrorVx with a warning icon and the same message; other
 * exceptions pass through.
 */
#include "PrintPreparedReport.h"

#include "AppUtilsVx.h"
#include "SysUtilsVx.h"
#include "report/Report.h"
#include "report/ReportPrinting.h"

void PrintPreparedReport(Report& report)
{
    try {
        report.print();
    } catch (const EPrinterUnavailable& e) {
        throw EErrorVx(e.message(), MB_ICONWARNING);
    }
}
