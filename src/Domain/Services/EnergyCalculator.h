#pragma once

#include "Domain/Models/EnergyResult.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/Timestamp.h"

#include <QList>

#include <optional>
#include <span>
#include <utility>
#include <vector>

// Energy from stored power samples. Only input power that was measured or
// calculated counts; consecutive values are joined by the trapezoid rule, and
// a stretch longer than `maxGap` seconds is left out rather than bridged.
namespace EnergyCalculator {

// One series. Absent when fewer than two points exist or no stretch counts.
// `range` only sets the span the result speaks about; it removes no point.
std::optional<EnergyResult> integrate(const QList<PowerSample>& samples, double maxGap, std::optional<TimeRange> range);

// Samples of several devices: each device is integrated on its own (points of
// different devices never pair); energies and counts add up, while coverage
// and span are those of the best-covered device.
std::optional<EnergyResult> integrateByDevice(const QList<PowerSample>& samples, double maxGap,
                                              std::optional<TimeRange> range);

// Running total in watt-hours, one entry per point in time order, starting at
// 0. Does not separate devices: pass one device's samples at a time.
QList<std::pair<Timestamp, double>> cumulative(const QList<PowerSample>& samples, double maxGap);

// --- Building blocks for the statistics, which integrate device groups and
// charging runs without copying samples.

// `integrate` over the samples that `selection` picks (indices into
// `samples`); the selection's order stands for the input order.
std::optional<EnergyResult> integrate(const QList<PowerSample>& samples, std::span<const qsizetype> selection,
                                      double maxGap, std::optional<TimeRange> range);

// Sample indices split by device key. Each group keeps the input order of its
// samples; groups come in the order their devices first appear in time (by
// each device's earliest sample; devices whose earliest samples share a time
// in the order of those samples in the input). A read of the store device by
// device and one in time order thus give the same groups in the same order.
struct DeviceGroups {
    std::vector<qsizetype> indices;  // all groups, one after another
    std::vector<qsizetype> bounds;   // group g is indices[bounds[g], bounds[g + 1])
    std::vector<bool> timeOrdered;   // group g's samples are in ascending time order

    qsizetype size() const { return bounds.empty() ? 0 : qsizetype(bounds.size()) - 1; }
    std::span<const qsizetype> operator[](qsizetype group) const
    {
        return std::span<const qsizetype>(indices).subspan(bounds[group], bounds[group + 1] - bounds[group]);
    }
    std::span<qsizetype> operator[](qsizetype group)
    {
        return std::span<qsizetype>(indices).subspan(bounds[group], bounds[group + 1] - bounds[group]);
    }
};

// `cumulative` over the samples that `selection` picks, as `integrate` above.
QList<std::pair<Timestamp, double>> cumulative(const QList<PowerSample>& samples, std::span<const qsizetype> selection,
                                               double maxGap);

DeviceGroups groupByDevice(const QList<PowerSample>& samples);

}  // namespace EnergyCalculator
