#pragma once
// The application's exception handler: every unhandled exception of the user-interface thread
// and of other threads goes to ShowApplicationException.

#include "uExceptionHandlerVx.h"

class TExceptionHandler : public TExceptionHandlerVx {
public:
    using TExceptionHandlerVx::TExceptionHandlerVx;

    void OnException(QObject* Sender, const Exception& E) override;
    void OnThreadException(const TDebugThreadVx& Thread) override;
};
