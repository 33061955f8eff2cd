#pragma once

#include "Domain/Models/ChargingSession.h"
#include "Domain/Models/DeviceShare.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/PowerSummary.h"
#include "Domain/Models/Timestamp.h"

#include <QList>
#include <QTimeZone>

#include <optional>
#include <utility>

// Summaries of stored power samples for the history and statistics screens.
// Energy always comes from EnergyCalculator and follows its rules.
namespace StatisticsCalculator {

// A period condensed: power figures, energy of all devices, connected and
// charging time, and the charging sessions of at least 60 s. `range` is
// passed on to the energy calculation only. Worked out device by device, each
// device's samples in time order and the devices in the order groupByDevice
// gives them, so that the figures do not depend on how the devices' samples
// are interleaved: a read in time order and one device by device give the
// same summary. Of equal peaks, the earliest gives the peak's time.
PowerSummary summary(const QList<PowerSample>& samples, double maxGap, std::optional<TimeRange> range);

// Charging sessions of every device, latest start first. A session is an
// unbroken run of charging samples, no two consecutive ones more than
// `maxGap` seconds apart, lasting at least `minimumDuration` seconds. A
// session's energy, peak and average leave out negative input powers.
QList<ChargingSession> sessions(const QList<PowerSample>& samples, double maxGap, double minimumDuration);

// Energy per device, largest first; devices without positive energy are left out.
QList<DeviceShare> distribution(const QList<PowerSample>& samples, double maxGap);

// Energy per local calendar day of `zone` (start of day, Wh), earliest first.
// Each day is integrated on its own: a stretch across midnight counts on
// neither day. An invalid zone is taken as UTC.
QList<std::pair<Timestamp, double>> dailyEnergy(const QList<PowerSample>& samples, double maxGap,
                                                const QTimeZone& zone);

// Puts a series gathered run by run (say, of devices that share a name) in
// time order, equal times in their input order; leaves an ordered one as it is.
void sortByTime(QList<std::pair<Timestamp, double>>& series);

// Thins a time-ordered series to at most `maxPoints` entries for drawing:
// the span is cut into `maxPoints` equal buckets and each non-empty bucket
// gives its mean time and mean value.
QList<std::pair<Timestamp, double>> downsample(const QList<std::pair<Timestamp, double>>& series, int maxPoints);

// The bucket of an entry `offsetSeconds` after the first one: the quotient
// by `widthSeconds` truncated toward zero and lowered to maxPoints - 1. An
// entry before the first (out-of-order input) may get a negative index; one
// beyond the 64-bit range joins the lowest possible bucket. A quotient that
// is no number gives no bucket, and the entry is left out.
std::optional<qint64> bucketIndex(double offsetSeconds, double widthSeconds, int maxPoints);

}  // namespace StatisticsCalculator
