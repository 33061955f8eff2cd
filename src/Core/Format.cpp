/*
 * Turns numbers, times, temperatures and energies into Spanish text for display. The figures pass
 * through number(), which applies the locale and the sign rule; the other functions choose the
 * unit and the number of decimals, and give a fixed text when there is no value.
 */
#include "Core/Format.h"

#include <QLocale>

#include <cmath>

namespace Format {

namespace {

// Relative texts count in whole units of the largest unit that fits, as a
// short-style relative formatter does.
struct RelativeUnit {
    double seconds;
    const char16_t* symbol;
};

// Runs from the largest unit to the smallest, because relativeText() stops at the first that fits;
// the entry of one second stays last as the fallback.
constexpr RelativeUnit relativeUnits[] = {
    {365.0 * 86400.0, u"a"},
    {30.0 * 86400.0, u"m."},
    {7.0 * 86400.0, u"sem."},
    {86400.0, u"d"},
    {3600.0, u"h"},
    {60.0, u"min"},
    {1.0, u"s"},
};

QString relativeText(double secondsAgo)
{
    const double magnitude = std::fabs(secondsAgo);
    for (const auto& unit : relativeUnits) {
        if (magnitude >= unit.seconds || unit.seconds == 1.0) {
            // Rounds down, so 119 s gives "hace 1 min" and 45 days give "hace 1 m.".
            const QString count = number(std::floor(magnitude / unit.seconds), 0);
            const QString amount = count + QLatin1Char(' ') + QString::fromUtf16(unit.symbol);
            return secondsAgo >= 0 ? QStringLiteral("hace ") + amount : QStringLiteral("dentro de ") + amount;
        }
    }
    return {};
}

}  // namespace

QString number(double value, int decimals)
{
    decimals = std::max(decimals, 0);
    // A value that rounds to zero is written without a sign ("0,0", never "-0,0").
    const double scale = std::pow(10.0, decimals);
    // With one decimal, -0.04 scales to 0.4 in magnitude and rounds to 0, so the value is replaced
    // by a plain zero.
    if (std::isfinite(value) && std::isfinite(scale) && std::round(std::fabs(value) * scale) == 0)
        value = 0.0;
    return QLocale().toString(value, 'f', decimals);
}

QString watts(double value) { return number(value, std::fabs(value) < 10.0 ? 1 : 0) + QStringLiteral(" W"); }

QString watts(std::optional<double> value) { return value ? watts(*value) : QStringLiteral("No disponible"); }

QString relative(std::optional<Timestamp> date, const Clock& clock)
{
    if (!date || *date <= distantPast)
        return QStringLiteral("Nunca");
    const double secondsAgo = secondsBetween(*date, clock.now());
    // Holds on both sides of the clock: a date 9 s ahead also gives "Ahora".
    if (std::fabs(secondsAgo) < 10.0)
        return QStringLiteral("Ahora");
    return relativeText(secondsAgo);
}

QString temperature(std::optional<double> celsius, TemperatureUnit unit)
{
    if (!celsius)
        return QStringLiteral("No disponible");
    if (unit == TemperatureUnit::fahrenheit)
        return number(*celsius * 9.0 / 5.0 + 32.0, 1) + QStringLiteral(" °F");
    return number(*celsius, 1) + QStringLiteral(" °C");
}

QString energy(std::optional<double> wattHours, EnergyUnit unit)
{
    if (!wattHours)
        return QStringLiteral("No disponible");
    const double value = *wattHours;
    if (unit == EnergyUnit::kilowattHours)
        return number(value / 1000.0, 3) + QStringLiteral(" kWh");
    // 1500 Wh becomes 1.5 kWh with two decimals here, while the kilowattHours setting gives it
    // three and wattHours leaves it in Wh with one.
    if (unit == EnergyUnit::automatic && value >= 1000.0)
        return number(value / 1000.0, 2) + QStringLiteral(" kWh");
    return number(value, value < 10.0 ? 2 : 1) + QStringLiteral(" Wh");
}

}  // namespace Format
