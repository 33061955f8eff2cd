#pragma once

#include <cmath>
#include <optional>

// Figures the program did not make itself (the store and the preference
// file, written by other programs and old versions, or a system that
// misreports) are taken only when they are plausible figures of their kind;
// anything else counts as no figure at all. A figure taken is never -0.
namespace Plausible {

// The largest magnitude taken for a power, an energy, a capacity or a rating
// (W, Wh, mAh): far beyond any charger or battery, and small enough that
// sums, averages and integrals of such figures stay finite.
inline constexpr double largestMagnitude = 1'000'000;

// A battery level: a percentage from 0 to 100.
inline bool isLevel(double percent) { return percent >= 0 && percent <= 100; }
// A power, of either sign: a battery that discharges draws a negative one.
inline bool isPower(double watts) { return std::fabs(watts) <= largestMagnitude; }
// A quantity that is never negative: a capacity, a maximum output, an estimate.
inline bool isAmount(double value) { return value >= 0 && value <= largestMagnitude; }

namespace Detail {

// Written so that NaN fails every test; adding 0 turns -0 into 0.
template <bool (*test)(double)>
std::optional<double> kept(std::optional<double> value)
{
    if (!value || !test(*value))
        return std::nullopt;
    return *value + 0.0;
}

inline bool isFinite(double value) { return std::isfinite(value); }

}  // namespace Detail

inline std::optional<double> level(std::optional<double> percent) { return Detail::kept<isLevel>(percent); }
inline std::optional<double> power(std::optional<double> watts) { return Detail::kept<isPower>(watts); }
inline std::optional<double> amount(std::optional<double> value) { return Detail::kept<isAmount>(value); }
// Any finite number, for figures without a range of their own.
inline std::optional<double> finite(std::optional<double> value) { return Detail::kept<Detail::isFinite>(value); }

}  // namespace Plausible
