#pragma once

#include <QString>

#include <optional>

// The power a user types for a device that does not measure its own
// consumption, on one charger port.
namespace PortEstimate {

// What Return in the estimate field does with its text.
struct Outcome {
    enum class Kind { clear, store, revert };
    Kind kind = Kind::revert;
    double watts = 0;  // the value to store, for `store`

    static Outcome clear() { return {Kind::clear, 0}; }
    static Outcome store(double watts) { return {Kind::store, watts}; }
    static Outcome revert() { return {Kind::revert, 0}; }
    bool operator==(const Outcome&) const = default;
};

// A blank text clears the estimate; a number (decimal comma allowed) from 0
// to the port's maximum, both included, is stored; anything else (letters,
// a negative or larger value, NaN) changes nothing and the field reverts.
Outcome parse(const QString& text, double portMaxWatts);

// The field's text for a stored estimate: every digit it holds, in the
// locale's decimal style without grouping, so 12.5 shows as "12,5" and Return
// keeps 12.5; empty without an estimate.
QString fieldText(std::optional<double> estimatedWatts);

}  // namespace PortEstimate
