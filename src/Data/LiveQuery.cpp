// Gives the live query its meta-object; the class lives in the header.
#include "Data/LiveQuery.h"
