#pragma once

#include <QString>

// How long something lasts, as the status card, the statistics and the
// charging sessions show it: abbreviated Spanish units with the zero units
// left out, never less than one minute, and only the two largest units that
// matter for its length:
//   below 1 h   minutes only            "45 min"
//   below 1 d   hours and minutes       "1 h 5 min", "2 h"
//   from 1 d    days and hours          "1 d 1 h", "3 d"
// The smallest unit shown is rounded to the nearest (half up), carrying into
// the larger one (7199 s gives "2 h"). A negative or unreadable length gives
// "No disponible".
QString durationText(double seconds);

// The same for a count of whole minutes.
QString durationTextOfMinutes(int minutes);
