#pragma once
// What the system's print service (CUPS) says of a print queue and of the job given to it.
// Qt's printer says neither: a queue that refuses jobs, or one that went away, takes a print
// without a word, so a print asks the service itself before and after.
//
//   PrintQueue::checkAccepting(name);   // before painting: the queue is there and takes jobs
//   ... paint the pages on a QPrinter of that name, end the painter (the job is handed over) ...
//   PrintQueue::checkJobAccepted(name); // the service took the job

#include <QString>

namespace PrintQueue {

// Raises EPrinterUnavailable naming the queue when the print service has no queue of that name
// or the queue refuses jobs.
void checkAccepting(const QString& queue);

// Raises EPrinterUnavailable naming the queue when the print service refused the job last
// handed to it on this thread (a queue that began refusing jobs or went away meanwhile).
// Call it after checkAccepting and the job, with nothing else asked of the service between.
void checkJobAccepted(const QString& queue);

} // namespace PrintQueue
