#pragma once

#include "Domain/Models/Timestamp.h"
#include "Features/Common/TimeMarks.h"

#include <QList>
#include <QMargins>

class QCategoryAxis;
class QChart;
class QObject;
class QValueAxis;

// The look every chart of the screens shares.
namespace ChartStyle {

// A chart without background, frame insets or animation: the card around
// it is its background. `margins` leave room for labels at the edges.
QChart* plainChart(const QMargins& margins = {});

// Value marks in the secondary text colour and the caption font, hairline
// grid lines in the stroke colour, no axis line.
void styleValueAxis(QValueAxis& axis);

// A time axis over `range` with a label at each of `marks`, in the secondary
// text colour and the caption font, without grid lines, ticks or line.
QCategoryAxis* timeAxis(const TimeRange& range, const QList<TimeMarks::Mark>& marks, QObject* parent);

// Puts `marks` on a time axis over `range`; an axis that already carries
// exactly those marks only has its range moved.
void setTimeMarks(QCategoryAxis& axis, const TimeRange& range, const QList<TimeMarks::Mark>& marks);

}  // namespace ChartStyle
