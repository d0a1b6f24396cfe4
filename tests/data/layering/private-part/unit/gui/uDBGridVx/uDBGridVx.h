#pragma once
// The grid's public header passing its part header on to every user: refused as well.
#include "uDBGridVxParts.h"
