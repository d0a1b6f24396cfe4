// A window of the application reaching into the grid's parts: the layering check refuses it.
#include "uDBGridVxParts.h"
