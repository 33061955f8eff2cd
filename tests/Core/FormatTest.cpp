/*
 * Pins the exact text the formatters give for numbers, relative times, temperatures and energies,
 * down to the rounding at digit and unit thresholds. The number style comes from Qt's process-wide
 * default locale, which LocaleScope swaps on construction and puts back on destruction, so one
 * test's choice doesn't reach the next. The phrase "No disponible" stays Spanish even under the
 * English locale.
 */
#include "Core/Format.h"
#include "Support/ManualClock.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

// Sets the locale the formatters follow for the duration of one test.
class LocaleScope {
public:
    // The initializer runs before the body, so m_previous holds the old default. Read after
    // setDefault, QLocale() would give the new one instead.
    explicit LocaleScope(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale english(QLocale::English, QLocale::UnitedStates);

}  // namespace

TEST(FormatNumber, FollowsTheLocaleInForceAtEachCall)
{
    {
        LocaleScope scope(spanish);
        EXPECT_EQ(Format::number(12.5, 1), QStringLiteral("12,5"));
        EXPECT_EQ(Format::number(12.0, 2), QStringLiteral("12,00"));
    }
    {
        LocaleScope scope(english);
        EXPECT_EQ(Format::number(12.5, 1), QStringLiteral("12.5"));
        EXPECT_EQ(Format::number(1234.56, 1), QStringLiteral("1,234.6"));
        EXPECT_EQ(Format::number(0.123, 0), QStringLiteral("0"));
    }
}

TEST(FormatNumber, NeverShowsNegativeZero)
{
    LocaleScope scope(english);
    EXPECT_EQ(Format::number(-0.0, 1), QStringLiteral("0.0"));
    // At one digit -0.04 rounds to zero and loses its sign; -0.06 below rounds to -0.1 and keeps
    // it.
    EXPECT_EQ(Format::number(-0.04, 1), QStringLiteral("0.0"));
    EXPECT_EQ(Format::number(-0.4, 0), QStringLiteral("0"));
    EXPECT_EQ(Format::number(-0.06, 1), QStringLiteral("-0.1"));
}

TEST(FormatRelative, NeverNowAndSystemText)
{
    const ManualClock clock(timestampFromMSecs(1'700'000'000'000));
    EXPECT_EQ(Format::relative(std::nullopt, clock), QStringLiteral("Nunca"));
    EXPECT_EQ(Format::relative(distantPast, clock), QStringLiteral("Nunca"));
    EXPECT_EQ(Format::relative(addSeconds(clock.now(), -5), clock), QStringLiteral("Ahora"));
    // Less than 10 s away in either direction counts as now: 9.9 s ahead still gives "Ahora",
    // while exactly 10 s ago, below, is told in seconds.
    EXPECT_EQ(Format::relative(addSeconds(clock.now(), 9.9), clock), QStringLiteral("Ahora"));

    LocaleScope scope(spanish);
    EXPECT_EQ(Format::relative(addSeconds(clock.now(), -10), clock), QStringLiteral("hace 10 s"));
    // 125 s is 2 min 5 s; the remainder isn't shown.
    EXPECT_EQ(Format::relative(addSeconds(clock.now(), -125), clock), QStringLiteral("hace 2 min"));
    EXPECT_EQ(Format::relative(addSeconds(clock.now(), 2 * 3600), clock), QStringLiteral("dentro de 2 h"));
    EXPECT_EQ(Format::relative(addSeconds(clock.now(), -3 * 86400), clock), QStringLiteral("hace 3 d"));
}

TEST(FormatTemperature, UnitsAndAbsence)
{
    LocaleScope scope(english);
    EXPECT_EQ(Format::temperature(std::nullopt, TemperatureUnit::celsius), QStringLiteral("No disponible"));
    EXPECT_EQ(Format::temperature(36.6, TemperatureUnit::celsius), QStringLiteral("36.6 °C"));
    // 36.6 × 9 / 5 + 32 = 97.88, shown with one digit.
    EXPECT_EQ(Format::temperature(36.6, TemperatureUnit::fahrenheit), QStringLiteral("97.9 °F"));
}

TEST(FormatEnergy, ThresholdsAndUnits)
{
    LocaleScope scope(english);
    struct Case {
        double wattHours;
        EnergyUnit unit;
        const char* expected;
    };
    // Digits and unit are picked from the unrounded value: 9.999 is below 10, so it gets two
    // digits and reads 10.00, and 999.99 is below 1000, so it stays in Wh although it rounds to
    // 1,000.0.
    const Case cases[] = {
        {9.999, EnergyUnit::wattHours, "10.00 Wh"},    {10.0, EnergyUnit::wattHours, "10.0 Wh"},
        {999.99, EnergyUnit::automatic, "1,000.0 Wh"}, {1000.0, EnergyUnit::automatic, "1.00 kWh"},
        {1000.0, EnergyUnit::wattHours, "1,000.0 Wh"}, {250.0, EnergyUnit::kilowattHours, "0.250 kWh"},
        {-3.5, EnergyUnit::automatic, "-3.50 Wh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::energy(c.wattHours, c.unit), QString::fromUtf8(c.expected)) << c.wattHours;
    EXPECT_EQ(Format::energy(std::nullopt, EnergyUnit::automatic), QStringLiteral("No disponible"));
    // For NaN just the unit is pinned, not how the number itself reads.
    EXPECT_TRUE(Format::energy(std::numeric_limits<double>::quiet_NaN(), EnergyUnit::automatic).endsWith(u" Wh"));
}
