#pragma once

#include "Domain/Models/PowerSample.h"
#include "Domain/Models/PowerSummary.h"
#include "Domain/Models/Timestamp.h"
#include "Features/History/HistoryCharts.h"

#include <QList>

// Everything the history screen shows of one load, worked out in one go
// away from the main thread: the samples (kept for the export, which puts
// them in time order), their summary and the thinned lines of the three
// charts.
struct HistoryContent {
    QList<PowerSample> samples;  // read SampleOrder::byDevice
    PowerSummary summary;
    HistoryCharts::PowerPoints power;
    QList<HistoryCharts::Line> battery;
    QList<HistoryCharts::Line> energy;  // empty without sufficient coverage

    // `samples` are those of one load, each device's in ascending time
    // (SampleOrder::byDevice, or byTime); either read gives the same
    // content (StatisticsCalculator::summary), but for the order of
    // `samples`. `interval` is the period the summary's energy speaks about.
    static HistoryContent make(QList<PowerSample> samples, double maxGap, const TimeRange& interval);

    bool operator==(const HistoryContent&) const = default;
};
