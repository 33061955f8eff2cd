#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "Domain/Models/DataSource.h"

// The colour that marks where a number came from.
AdaptiveColor color(DataSource source);
