#pragma once
// Shared routines of the application: the display of unhandled exceptions, the program
// version text and the progress-bar class.

#include "uExceptionHandlerVx.h"
#include "uProgressBarVx.h"
#include <QString>

// The application's progress controller: every controller the library makes is of this class.
class TProgressBarAWB : public TProgressBarVx { };

// Shows an unhandled exception: an abort is ignored, an EErrorVx becomes a message box with its
// icon, anything else opens the exception report dialog. Nothing is shown while
// DisplayExceptions is off. TerminateOnError plays no part here.
void ShowApplicationException(
    const Exception& E, bool TerminateOnError, const TDebugThreadVx* Thread, bool DisplayExceptions);

// The program's file version as "major.minor.release" ("0.0.0" without version information).
QString ProgramVersionText();

// Installs the application's classes into the library (SetProgressBarClass: TProgressBarAWB);
// the program's start calls it before any progress controller is made.
void InitAwbSpol();
