#pragma once

#include <QIcon>

// The application's mark, a lightning bolt drawn at the usual icon sizes;
// used for the windows and the tray.
QIcon appIcon();
