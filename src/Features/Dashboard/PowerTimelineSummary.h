#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PowerSample.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The header and chart choice of the dashboard's power timeline.
namespace PowerTimelineSummary {

// Sum of the real (measured or calculated) input power of every live reading,
// registered or not, plausible powers only; absent when no reading adds a
// value, so an empty sum is never shown as 0 W.
std::optional<double> currentTotal(const QHash<QString, DeviceReading>& readings);
// The total as watt text, or "No disponible".
QString currentTotalText(const QHash<QString, DeviceReading>& readings);

// The samples the chart is given: those with real (measured or calculated)
// input power, in their order. A device that reports only its level or an
// estimate would otherwise still be a line of the chart, one that draws
// nothing but takes a legend entry and the single line's area and colour.
QList<PowerSample> realSamples(const QList<PowerSample>& samples);

// The chart is drawn from two samples with real input power on; before
// that the card says it is still collecting.
bool showsChart(const QList<PowerSample>& samples);
// The same from the count of samples with real input power.
bool enoughForChart(qsizetype realSampleCount);

}  // namespace PowerTimelineSummary
