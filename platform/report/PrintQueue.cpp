#include "PrintQueue.h"

#include "ReportPrinting.h"

#include <cups/cups.h>

namespace {

[[noreturn]] void refused(const QString& queue, const QString& why)
{
    throw EPrinterUnavailable(
        QStringLiteral("The printer %1 did not accept the print job: %2\r\n\r\nNothing was printed.")
            .arg(queue, why));
}

} // namespace

void PrintQueue::checkAccepting(const QString& queue)
{
    // "queue/instance" names an instance (a set of options) of the queue.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray instance = queue.section(QLatin1Char('/'), 1).toLocal8Bit();
    cups_dest_t* dest = cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        refused(queue, QStringLiteral("the print queue does not exist (any more)."));
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && qstricmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    if (refuses)
        refused(queue, QStringLiteral("the print queue does not accept jobs."));
}

void PrintQueue::checkJobAccepted(const QString& queue)
{
    // The service's answer to the job is the last one on this thread: the job was the last
    // request made.
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        QString why = QString::fromLocal8Bit(cupsLastErrorString());
        if (!why.endsWith(QLatin1Char('.')))
            why += QLatin1Char('.');
        refused(queue, why);
    }
}
