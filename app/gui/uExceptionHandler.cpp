/*
 * Displays an exception first and then hands it to HandleException; one from another thread is
 * taken from its PendingException and shown together with that thread.
 */
#include "uExceptionHandler.h"

#include "uAwbSpol.h"

void TExceptionHandler::OnException(QObject* Sender, const Exception& E)
{
    Q_UNUSED(Sender);
    ShowApplicationException(E, FTerminateOnError, nullptr, FDisplayExceptions);
    HandleException(E);
}

void TExceptionHandler::OnThreadException(const TDebugThreadVx& Thread)
{
    WithException(Thread.PendingException, [this, &Thread](const Exception& e) {
        ShowApplicationException(e, FTerminateOnError, &Thread, FDisplayExceptions);
        HandleException(e);
    });
}
