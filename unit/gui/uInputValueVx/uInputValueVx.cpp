#include "uInputValueVx.h"

bool InputRadioChoice(int&, const QString&, const QString&, const QString&)
{
    return false;   // placeholder until the dialog lands
}
