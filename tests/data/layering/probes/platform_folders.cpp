// Built on demand by a test: a user of the data layer finds its headers and those of the layer
// below, and no header of the visual layer above.
#include "core/Value.h"
#include "data/DataSet.h"
#include "gui/KeyState.h"
