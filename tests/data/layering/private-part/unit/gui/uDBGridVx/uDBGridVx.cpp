// The grid's own source: may include its part header.
#include "uDBGridVxParts.h"
