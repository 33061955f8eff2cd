#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "Features/Common/Tone.h"

// The palette colour that shows a tone.
AdaptiveColor toneColor(Tone tone);
