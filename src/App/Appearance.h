#pragma once

#include "Core/DisplayPreferences.h"

// Applies the user's appearance to every window of the application.
// `system` restores the platform theme's palette; `light` and `dark` force a
// light or dark palette. Qt 6.4 has no application-wide colour-scheme
// switch, so the choice is made through the palette, which the Fusion style
// and the application's own drawing honour; a native style that draws with
// its own colours may ignore it.
void applyAppearance(AppearanceMode mode);
