// The layer's build lists sources only; this file makes the header a
// sibling source so that its signal gets meta-object code.
#include "Platform/PowerSupplyEvents.h"
