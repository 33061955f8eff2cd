#include "Core/DurationText.h"

#include "Domain/Models/NumberText.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString count(qint64 value, const char* unit)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value) + QLatin1Char(' ') + QLatin1String(unit);
}

// `total` in units of `small`, shown as whole `large` units and the rest in
// `small` units, each left out when zero.
QString twoUnits(qint64 total, qint64 smallPerLarge, const char* largeUnit, const char* smallUnit)
{
    QStringList parts;
    if (const qint64 large = total / smallPerLarge; large != 0)
        parts << count(large, largeUnit);
    if (const qint64 small = total % smallPerLarge; small != 0)
        parts << count(small, smallUnit);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

QString durationText(double seconds)
{
    if (std::isnan(seconds) || seconds < 0)
        return QStringLiteral("No disponible");
    const double shown = std::max(60.0, seconds);
    if (seconds < 3600) {
        const auto minutes = NumberText::truncatedInteger(std::floor(shown / 60.0 + 0.5));
        return minutes ? count(*minutes, "min") : QStringLiteral("No disponible");
    }
    if (seconds < 86400) {
        const auto minutes = NumberText::truncatedInteger(std::floor(shown / 60.0 + 0.5));
        return minutes ? twoUnits(*minutes, 60, "h", "min") : QStringLiteral("No disponible");
    }
    // Whole hours, so that days beyond any integer give no text rather than
    // a wrapped number.
    const auto hours = NumberText::truncatedInteger(std::floor(shown / 3600.0 + 0.5));
    return hours ? twoUnits(*hours, 24, "d", "h") : QStringLiteral("No disponible");
}

QString durationTextOfMinutes(int minutes) { return durationText(static_cast<double>(minutes) * 60.0); }
