#pragma once

#include "Domain/Models/Timestamp.h"
#include "Features/Common/TimeMarks.h"

#include <QList>
#include <QMargins>

class QAbstractAxis;
class QCategoryAxis;
class QChart;
class QChartView;
class QColor;
class QLineSeries;
class QObject;
class QValueAxis;

// The look every chart of the screens shares, and how a view takes a new chart.
namespace ChartStyle {

// A chart without background, frame insets or animation: the card around
// it is its background. `margins` leave room for labels at the edges.
QChart* plainChart(const QMargins& margins = {});

// Value marks in the secondary text colour and the caption font, hairline
// grid lines, no axis line.
void styleValueAxis(QValueAxis& axis);

// Grid lines as hairlines in the stroke colour.
void styleGridLines(QAbstractAxis& axis);

// Adds `series` to `chart` over both axes, drawn two pixels wide in `color`.
void addLine(QChart& chart, QLineSeries* series, const QColor& color, QAbstractAxis* xAxis, QAbstractAxis* yAxis);

// Shows `chart` in `view` and deletes the chart it replaces, which a chart
// view only gives up (its own empty first chart included).
void show(QChartView& view, QChart* chart);

// A time axis over `range` with a label at each of `marks`, in the secondary
// text colour and the caption font, without grid lines, ticks or line.
QCategoryAxis* timeAxis(const TimeRange& range, const QList<TimeMarks::Mark>& marks, QObject* parent);

// Puts `marks` on a time axis over `range`; an axis that already carries
// exactly those marks only has its range moved.
void setTimeMarks(QCategoryAxis& axis, const TimeRange& range, const QList<TimeMarks::Mark>& marks);

}  // namespace ChartStyle
