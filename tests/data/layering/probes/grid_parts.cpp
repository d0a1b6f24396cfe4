// Built on demand by a test: a user of the library finds the grid's public header, and its part
// header not at all.
#include "uDBGridVx.h"
#include "uDBGridVxParts.h"
