#pragma once

#include "Domain/Models/DeviceShare.h"
#include "Features/Statistics/StatisticsText.h"

#include <QList>

class QWidget;

// The two charts of the statistics screen, drawn in the current appearance's
// colours; rebuild them when the appearance changes.
namespace StatisticsCharts {

// One electric bar per day, watt-hours on a leading axis of whole Wh, a
// mark for every day.
QWidget* dailyEnergy(const StatisticsText::DailyBars& bars, QWidget* parent);

// A ring of the devices' shares, in their order, coloured by device name,
// with a legend of the names under it.
QWidget* distribution(const QList<DeviceShare>& shares, QWidget* parent);

}  // namespace StatisticsCharts
