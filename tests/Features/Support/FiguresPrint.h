/*
 * Turns history and statistics figures into text and compares two reads of the same figures. Each
 * write() overload prints one type and hands its parts to the overloads for simpler types, down to
 * times and numbers; text() collects the result in a string, and same() uses it to explain a
 * mismatch. An overload has to be declared above the code that calls it, so simple types come
 * first and the templates last. Line breaks and indentation belong to the composite types, and no
 * overload ends its output with a newline.
 */
#pragma once

#include "Domain/Models/ChargingSession.h"
#include "Domain/Models/DeviceShare.h"
#include "Domain/Models/EnergyResult.h"
#include "Domain/Models/EnumTable.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/PowerSummary.h"
#include "Features/History/HistoryCharts.h"
#include "Features/History/HistoryContent.h"
#include "Features/Statistics/StatisticsFigures.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

// The history and statistics figures as text for a failed comparison: one
// field a line, times in milliseconds since 1970 and numbers to the last
// digit, so that a difference in a last bit or a millisecond shows. Plain
// functions rather than PrintTo overloads: other tests compare these types
// without them, and GoogleTest's printer of a type must be the same in
// every file of a test program.
namespace FiguresPrint {

inline void write(std::ostream& out, Timestamp t) { out << toMSecs(t) << " ms"; }

// 17 significant digits tell any two different doubles apart: 0.1 comes out as
// 0.10000000000000001. The precision stays set on the stream, but it does not affect whole
// numbers.
inline void write(std::ostream& out, double value) { out << std::setprecision(17) << value; }

// A missing value prints as "none", so it cannot be mistaken for a measured 0.
inline void write(std::ostream& out, const std::optional<double>& value)
{
    if (value)
        write(out, *value);
    else
        out << "none";
}

inline void write(std::ostream& out, const TimeRange& range)
{
    write(out, range.lower);
    out << " to ";
    write(out, range.upper);
}

inline void write(std::ostream& out, const std::optional<EnergyResult>& result)
{
    if (!result) {
        out << "none";
        return;
    }
    out << "{Wh ";
    write(out, result->wattHours);
    out << ", covered ";
    write(out, result->coveredSeconds);
    out << " s, span ";
    write(out, result->spanSeconds);
    out << " s, points " << result->sampleCount << '}';
}

// Puts the count first, so that a lost point shows even in a long series. Two points a minute
// apart read "2 points: (0, 5) (60000, 5)".
inline void write(std::ostream& out, const QList<std::pair<Timestamp, double>>& series)
{
    out << series.size() << " points:";
    for (const auto& [t, value] : series) {
        out << " (" << toMSecs(t) << ", ";
        write(out, value);
        out << ')';
    }
}

inline void write(std::ostream& out, const ChargingSession& s)
{
    out << s.deviceKey.toStdString() << " \"" << s.deviceName.toStdString() << "\" ";
    // Start and end are joined into a TimeRange just to reuse its "lower to upper" form.
    write(out, TimeRange{s.start, s.end});
    out << ", levels ";
    write(out, s.startLevel);
    out << " to ";
    write(out, s.endLevel);
    out << ", peak ";
    write(out, s.peakPower);
    out << ", average ";
    write(out, s.averagePower);
    out << ", energy ";
    write(out, s.energy);
}

// Indents its own lines by two spaces and its sessions by four, to stand under the heading that
// the caller prints.
inline void write(std::ostream& out, const PowerSummary& s)
{
    out << "  average ";
    write(out, s.averagePower);
    out << "\n  peak ";
    write(out, s.peakPower);
    out << " at ";
    if (s.peakDate)
        write(out, *s.peakDate);
    else
        out << "none";
    out << "\n  energy ";
    write(out, s.energy);
    out << "\n  connected ";
    write(out, s.connectedSeconds);
    out << " s, charging ";
    write(out, s.chargingSeconds);
    out << " s, real samples " << s.realSampleCount << "\n  " << s.sessions.size() << " sessions";
    for (const ChargingSession& session : s.sessions) {
        out << "\n    ";
        write(out, session);
    }
}

// Relies on the plain PowerSummary overload above. Without it, *s would convert back to an
// optional and this function would call itself without end.
inline void write(std::ostream& out, const std::optional<PowerSummary>& s)
{
    if (s)
        write(out, *s);
    else
        out << "  none";
}

inline void write(std::ostream& out, const PowerSample& s)
{
    write(out, s.timestamp);
    out << ' ' << s.deviceKey.toStdString() << " \"" << s.deviceName.toStdString() << "\" in ";
    write(out, s.inputPower);
    out << " (" << storedForm(s.inputPowerSource).toStdString() << "), level ";
    write(out, s.batteryLevel);
    out << ", " << storedForm(s.chargingState).toStdString();
}

// Prints the whole list, one sample a line, so that two outputs can be compared line by line.
inline void write(std::ostream& out, const QList<PowerSample>& samples)
{
    out << samples.size() << " samples";
    for (const PowerSample& sample : samples) {
        out << "\n  ";
        write(out, sample);
    }
}

inline void write(std::ostream& out, const HistoryCharts::PowerPoints& power)
{
    out << "span ";
    write(out, power.span);
    out << ", " << power.realSampleCount << " real samples, points: ";
    write(out, power.samples);
}

inline void write(std::ostream& out, const QList<HistoryCharts::Line>& lines)
{
    out << lines.size() << " lines";
    for (const auto& line : lines) {
        out << "\n  \"" << line.name.toStdString() << "\" ";
        write(out, line.points);
    }
}

// The summary starts on a new line because it spans several and brings its own indentation; the
// other parts begin right after their label.
inline void write(std::ostream& out, const HistoryContent& c)
{
    out << "summary:\n";
    write(out, c.summary);
    out << "\npower: ";
    write(out, c.power);
    out << "\nbattery: ";
    write(out, c.battery);
    out << "\nenergy: ";
    write(out, c.energy);
    out << "\nsamples: ";
    write(out, c.samples);
}

inline void write(std::ostream& out, const QList<DeviceShare>& shares)
{
    out << shares.size() << " shares";
    for (const DeviceShare& share : shares) {
        out << "\n  " << share.deviceKey.toStdString() << " \"" << share.deviceName.toStdString() << "\" ";
        write(out, share.wattHours);
        out << " Wh";
    }
}

// Both summaries print in the same layout, so their headings are what tells the current period
// from the previous one.
inline void write(std::ostream& out, const StatisticsFigures& f)
{
    out << "has data: " << f.hasData << "\ncurrent:\n";
    write(out, f.current);
    out << "\nprevious:\n";
    write(out, f.previous);
    out << "\ndistribution: ";
    write(out, f.distribution);
    out << "\ndaily: ";
    write(out, f.daily);
}

// Works for the types that have an overload above. One declared further down would not be found
// for types from other namespaces, as argument-dependent lookup does not search this one.
template <typename T>
std::string text(const T& value)
{
    std::ostringstream out;
    write(out, value);
    return out.str();
}

// Passes when the figures of the two reads are equal; else shows both.
template <typename T>
::testing::AssertionResult same(const T& byDevice, const T& byTime)
{
    // Equality alone decides; the texts are built only after a mismatch. If they look the same,
    // the difference lies in something that write() does not print.
    if (byDevice == byTime)
        return ::testing::AssertionSuccess();
    // The labels go by argument position, so the read made device by device must be passed first.
    return ::testing::AssertionFailure() << "\nread device by device:\n"
                                         << text(byDevice) << "\nread in time order:\n"
                                         << text(byTime);
}

}  // namespace FiguresPrint
