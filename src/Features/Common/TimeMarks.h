#pragma once

#include "Domain/Models/Timestamp.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The marks of the charts' time axes: round times of the user's clock, so a
// mark reads 14:00 or 14:10 in every time zone, also in those whose offset
// from UTC is not a whole hour.
namespace TimeMarks {

struct Mark {
    Timestamp time;
    QString label;

    bool operator==(const Mark&) const = default;
};

// The most marks an automatic axis carries.
inline constexpr int defaultMaximum = 8;

// A mark at every wall-clock time of `zone` inside `range` (both ends
// included) whose minutes since midnight are a multiple of `strideMinutes`,
// labelled with the hour and minute in `locale`. A stride that does not
// divide a day, or is not positive, gives no marks.
QList<Mark> every(const TimeRange& range, int strideMinutes, const QTimeZone& zone, const QLocale& locale = QLocale());

// At most `maximum` marks on round times of `zone` inside `range`, one step
// apart: the smallest of 1, 2, 5, 10, 15 and 30 minutes, 1, 2, 3, 6 and 12
// hours, 1, 2, 7 and 14 days (from midnight), 1, 3 and 6 months (from the
// first of the month) and 1, 2, 5, 10 … years (from the first of January)
// that leaves no more. Marks within a day read as times; marks a day or more
// apart, and the midnights of a range longer than a day, as day and month;
// month and year steps name the year. A range that is empty, reversed, not
// on the calendar or longer than 10,000 years gets none.
QList<Mark> automatic(const TimeRange& range, const QTimeZone& zone, const QLocale& locale = QLocale(),
                      int maximum = defaultMaximum);

// Hour and minute in `locale`'s short form, without the seconds some
// locales' short time carries.
QString timeOfDayFormat(const QLocale& locale);
// Day and abbreviated month, in the order of `locale`'s short dates.
QString dayFormat(const QLocale& locale);

}  // namespace TimeMarks
