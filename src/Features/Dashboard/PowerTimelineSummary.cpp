/*
 * Adds up the live power readings for the header and decides from the number of real samples
 * whether there is enough to draw a chart.
 */
#include "Features/Dashboard/PowerTimelineSummary.h"

#include "Core/Format.h"
#include "Domain/Models/Plausible.h"

namespace PowerTimelineSummary {

std::optional<double> currentTotal(const QHash<QString, DeviceReading>& readings)
{
    // Stays empty until a reading qualifies: no readings give no value, while a single real
    // reading of 0 W gives 0.
    std::optional<double> total;
    for (const auto& reading : readings) {
        if (reading.inputPower.isRealValue() && Plausible::isPower(*reading.inputPower.value))
            total = total.value_or(0.0) + *reading.inputPower.value;
    }
    return total;
}

QString currentTotalText(const QHash<QString, DeviceReading>& readings)
{
    return Format::watts(currentTotal(readings));
}

QList<PowerSample> realSamples(const QList<PowerSample>& samples)
{
    QList<PowerSample> real;
    real.reserve(samples.size());
    for (const PowerSample& sample : samples)
        if (sample.realInputPower())
            real.append(sample);
    return real;
}

bool showsChart(const QList<PowerSample>& samples)
{
    qsizetype real = 0;
    // Stops at the second real sample, so a long list is rarely walked to its end.
    for (const PowerSample& sample : samples)
        if (sample.realInputPower() && enoughForChart(++real))
            return true;
    return false;
}

bool enoughForChart(qsizetype realSampleCount) { return realSampleCount >= 2; }

}  // namespace PowerTimelineSummary
