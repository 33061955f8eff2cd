/*
 * Converts between the text of the estimate field and the stored watts.
 */
#include "Features/Chargers/PortEstimate.h"

#include "Core/TypedInput.h"

namespace PortEstimate {

Outcome parse(const QString& text, double portMaxWatts)
{
    // Both decimal marks end up as a point, so "12,5" and "12.5" parse alike.
    QString pointed = text;
    pointed.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString trimmed = TypedInput::trimmed(pointed);
    if (trimmed.isEmpty())
        return Outcome::clear();
    // No value means the text is not a number, which ends in a revert.
    const auto value = TypedInput::parseDecimal(trimmed);
    // Written so that NaN fails the range.
    if (value && *value >= 0 && *value <= portMaxWatts)
        return Outcome::store(*value);
    return Outcome::revert();
}

QString fieldText(std::optional<double> estimatedWatts)
{
    return estimatedWatts ? TypedInput::editable(*estimatedWatts) : QString();
}

}  // namespace PortEstimate
