#pragma once
// The library's English message table: the texts of the message boxes and the error report,
// which reach the user of an English-language application.

#include "uResVx.h"

enum class ResVxEnglish : int {
    Version = 64465,
    Bugreport = 64466,
    OK = 64467,
    Line = 64468,
    Done = 64469,
    Question = 64470,
    Problem = 64471,
    Custom = 64472,
    Back = 64473, // "&Back"
    Yes = 64474, // "&Yes"
    No = 64475, // "&No"
    PleaseWait = 64476,
    LoadingData = 64477,
};

// The text of an English library message.
QString ResStr(ResVxEnglish id);

// The whole English table.
ResTable ResVxEnglishTable();
