#pragma once

#include "Domain/Models/PowerSample.h"
#include "Domain/Models/Timestamp.h"
#include "Features/Common/ChartScale.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The lines of the history screen's charts, built from the loaded samples
// and thinned before any widget sees them.
namespace HistoryCharts {

inline constexpr int maxLinePoints = 300;   // battery and energy lines
inline constexpr int maxPowerPoints = 400;  // each power line

struct Line {
    QString name;
    QList<std::pair<Timestamp, double>> points;

    bool operator==(const Line&) const = default;
};

// One line per device name of the samples that carry a battery level, of
// whatever provenance, thinned to `maxPoints` and sorted by name.
QList<Line> batteryLines(const QList<PowerSample>& samples, int maxPoints = maxLinePoints);

// The running energy of each device (by key) with the given gap, labelled
// with the name of the device's first sample; devices whose first samples
// share a name are pooled device after device into one line, thinned to
// `maxPoints`. Devices and lines come in the order the devices first appear
// in time, whatever the order of `samples`; a device without real power
// makes none.
QList<Line> energyLines(const QList<PowerSample>& samples, double maxGap, int maxPoints = maxLinePoints);

// The battery chart names its lines from two on.
inline bool showsLegend(const QList<Line>& lines) { return lines.size() >= 2; }
// The energy chart names every line it draws, one alone included: its legend
// is left as a chart keyed by device name has it.
inline bool showsEnergyLegend(const QList<Line>& lines) { return !lines.isEmpty(); }

// The value axis of a chart of `lines`: `range` when given, else from 0 (or
// the lowest value below it) to the highest value, widened to whole steps.
// Values that are not finite take no part and are not drawn.
ChartScale::Axis valueAxis(const QList<Line>& lines, std::optional<std::pair<double, double>> range);

// The power chart's input, already thinned: one measured sample per point
// the chart will plot (its lines and their order unchanged, since each line
// is within the chart's budget), in ascending time, with the time span of
// the real samples the points stand for: from the earliest of any device to
// the latest of any, in whatever order `samples` come.
struct PowerPoints {
    QList<PowerSample> samples;
    TimeRange span{};
    qsizetype realSampleCount = 0;  // before thinning; fewer than 2 draw no chart

    bool operator==(const PowerPoints&) const = default;
};
PowerPoints powerPoints(const QList<PowerSample>& samples, int maxPoints = maxPowerPoints);

}  // namespace HistoryCharts
