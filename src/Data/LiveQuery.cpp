#include "Data/LiveQuery.h"
