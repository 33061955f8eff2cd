/*
 * Formats doubles with std::to_chars, which ignores the locale, then adjusts the digits where the
 * plain result would not do. fixed() and shortest() first divert NaN and infinities to
 * nonFiniteText(). wholeNumber() relies on truncatedInteger() for the range check and clamps what
 * that refuses.
 */
#include "Domain/Models/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace NumberText {

namespace {

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

// Judges the finished digits, not the value: "-0.00" matches, "-0.01" does not.
bool isNegativeZeroText(const char* begin, const char* end)
{
    if (begin == end || *begin != '-')
        return false;
    for (const char* c = begin + 1; c != end; ++c) {
        if (*c != '0' && *c != '.')
            return false;
    }
    return true;
}

}  // namespace

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // A double has at most 309 digits before the point, so this holds any value with up to 89
    // decimals.
    char buffer[400];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed,
                                      decimals < 0 ? 0 : decimals);
    const char* begin = buffer;
    // Must follow the rounding: -0.004 with two decimals only becomes "-0.00" there, and leaves
    // here as "0.00".
    if (isNegativeZeroText(begin, result.ptr))
        ++begin;
    return QString::fromLatin1(begin, result.ptr - begin);
}

QString shortest(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        value = 0;  // drops the sign of -0.0
    // Plain digits within the range where they stay readable, as a double
    // prints by default; exponent form beyond it.
    const double magnitude = std::fabs(value);
    const auto notation = (magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)) ? std::chars_format::fixed
                                                                                      : std::chars_format::scientific;
    char buffer[400];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value, notation);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Exponent text is left alone: 1e16 gives "1e+16", while 5 gives "5.0".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<qint64> truncatedInteger(double value)
{
    // 2^63 is exactly representable; every finite double below it truncates into range.
    constexpr double limit = 9223372036854775808.0;
    // The bounds are uneven because -2^63 fits in 64 bits and 2^63 does not.
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}

QString wholeNumber(double value)
{
    // Handled first, since NaN would otherwise fail the sign test below and come out as the
    // largest integer.
    if (std::isnan(value))
        return QStringLiteral("0");
    if (const auto integer = truncatedInteger(value))
        return QString::number(*integer);
    return QString::number(value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
}

}  // namespace NumberText
