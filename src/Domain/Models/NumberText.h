#pragma once

#include <QString>

#include <optional>

// Numbers written into stored or exported text, identifiers and messages:
// always a decimal point and no grouping, whatever the user's locale.
namespace NumberText {

// Exactly `decimals` fraction digits ("%.3f" in the POSIX locale); a value
// that rounds to zero never carries a minus sign. NaN and infinities are
// written "nan", "inf" and "-inf".
QString fixed(double value, int decimals);

// The shortest text that reads back as the same double, with ".0" added to a
// whole value (1700000000 gives "1700000000.0").
QString shortest(double value);

// The value truncated toward zero as a plain integer. NaN gives "0"; values
// beyond the 64-bit range are clamped to it, so no conversion overflows.
QString wholeNumber(double value);

// The value truncated toward zero, or absent when it is not finite or lies
// outside the 64-bit range: the guard every double-to-integer cast goes through.
std::optional<qint64> truncatedInteger(double value);

}  // namespace NumberText
