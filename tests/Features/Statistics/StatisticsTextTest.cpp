/*
 * Checks the words, numbers and layout rules behind the statistics screen without building any
 * widget. Summaries go through usableEnergy and comparison into four tiles; daily energies go
 * through dailyContent, dailyBars and labelStride into a labelled bar row; device shares go
 * through ringKey into colours and a legend. Tiles and comparisons take no locale argument, so
 * their tests put a LocaleScope in place first, while dailyBars is handed its locale. The
 * recurring rule is that a figure without a sound basis is neither shown nor compared.
 */
#include "Features/Statistics/StatisticsText.h"

#include "Support/CaseName.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

#include <limits>

#include <ostream>

using namespace StatisticsText;

namespace {

// Either figure may be missing. The expected text is UTF-8, since the arrows lie outside Latin-1.
struct ComparisonCase {
    std::optional<double> current;
    std::optional<double> previous;
    const char* text;
};

// Cases read by their expected text in test lists, not as bytes.
void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.text; }

class StatisticsComparison : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(StatisticsComparison, ArrowAndRoundedChange)
{
    // comparison formats by the locale in force, so without this the expected texts would depend
    // on the machine.
    LocaleScope locale(LocaleScope::spanish());
    EXPECT_EQ(comparison(GetParam().current, GetParam().previous), QString::fromUtf8(GetParam().text));
}

// The change is relative to the earlier figure: 12 against 10 is 2 / 10, or 20 %. The arrow
// follows the sign before rounding, and no change counts as up. The earlier figure must be above
// zero, while the current one may be 0. The last case overflows to infinity when divided, so it is
// treated as not comparable.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsComparison,
    ::testing::Values(ComparisonCase{12, 10, "▲ 20 % vs. anterior"}, ComparisonCase{8, 10, "▼ 20 % vs. anterior"},
                      ComparisonCase{10, 10, "▲ 0 % vs. anterior"},
                      // -0.3 % rounds to 0 but keeps its downward arrow.
                      ComparisonCase{9.97, 10, "▼ 0 % vs. anterior"}, ComparisonCase{0, 4, "▼ 100 % vs. anterior"},
                      ComparisonCase{10.5, 10, "▲ 5 % vs. anterior"},
                      ComparisonCase{std::nullopt, 10, "Sin periodo comparable"},
                      ComparisonCase{10, std::nullopt, "Sin periodo comparable"},
                      ComparisonCase{10, 0, "Sin periodo comparable"}, ComparisonCase{10, -5, "Sin periodo comparable"},
                      ComparisonCase{1e308, 1e-308, "Sin periodo comparable"}),
    [](const auto& info) {
        // Names come from the figures because several cases share one expected text and GoogleTest
        // needs a different name for each.
        const auto figure = [](std::optional<double> value) {
            return value ? QString::number(*value) : QStringLiteral("none");
        };
        return caseIdentifier(
            QStringLiteral("%1 against %2").arg(figure(info.param.current), figure(info.param.previous)).toStdString());
    });

// Coverage is `covered` out of `span`, so 50 and 100 mean half. The last field stays at 10, as no
// test here varies it.
EnergyResult energy(double wattHours, double covered, double span)
{
    return EnergyResult{wattHours, covered, span, 10};
}

PowerSummary summary(std::optional<EnergyResult> e, std::optional<double> average, std::optional<double> peak,
                     double connected)
{
    // The other fields keep their defaults; only these four are varied by the tests.
    PowerSummary s;
    s.energy = e;
    s.averagePower = average;
    s.peakPower = peak;
    s.connectedSeconds = connected;
    return s;
}

TEST(StatisticsText, EnergyCountsFromHalfCoverageOfARealSpan)
{
    // Half coverage is enough, as 50 of 100 passes and 49.9 does not. A span of 0 needs its own
    // check: 0 covered is not less than half of 0, yet the energy must be refused.
    EXPECT_EQ(usableEnergy(summary(energy(12, 50, 100), {}, {}, 0)), 12.0);
    EXPECT_EQ(usableEnergy(summary(energy(12, 100, 100), {}, {}, 0)), 12.0);
    EXPECT_EQ(usableEnergy(summary(energy(12, 49.9, 100), {}, {}, 0)), std::nullopt);
    EXPECT_EQ(usableEnergy(summary(energy(12, 0, 0), {}, {}, 0)), std::nullopt);
    EXPECT_EQ(usableEnergy(summary(std::nullopt, {}, {}, 0)), std::nullopt);
}

TEST(StatisticsText, TilesOfAPeriodWithoutAnEarlierOne)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto result = tiles(summary(energy(12.345, 80, 100), 8, 45.5, 3900), std::nullopt, EnergyUnit::automatic);
    // Tiles are reached by position from here on: 0 energy, 1 average power, 2 peak, 3 connected
    // time. The ASSERT stops the test before an index could run past the end.
    ASSERT_EQ(result.size(), 4);
    EXPECT_EQ(result[0], (Tile{"bolt.fill", QStringLiteral("Energía acumulada"), QStringLiteral("12,3 Wh"),
                               QStringLiteral("Sin periodo comparable"), DataSource::calculated}));
    EXPECT_EQ(result[1], (Tile{"chart.bar.fill", QStringLiteral("Potencia media"), QStringLiteral("8,0 W"),
                               QStringLiteral("Sin periodo comparable"), DataSource::calculated}));
    // The peak is marked as measured and the other three as calculated. 45.5 W is rounded to whole
    // watts, while the 8 W above keeps one decimal.
    EXPECT_EQ(result[2],
              (Tile{"gauge.with.dots.needle.100percent", QStringLiteral("Pico de potencia"), QStringLiteral("46 W"),
                    QStringLiteral("Sin periodo comparable"), DataSource::measured}));
    // 3900 s are 65 minutes.
    EXPECT_EQ(result[3], (Tile{"powerplug", QStringLiteral("Tiempo conectado"), QStringLiteral("1 h 5 min"),
                               QStringLiteral("Sin periodo comparable"), DataSource::calculated}));
}

TEST(StatisticsText, TilesComparedWithTheEarlierPeriod)
{
    LocaleScope locale(LocaleScope::spanish());
    // The earlier energy has 60 of 100 covered, enough to compare with. 1234.6 against 1000 is
    // 23.46 %, shown as 23 %, and the unit asked for turns the value into 1,235 kWh.
    const auto result = tiles(summary(energy(1234.6, 90, 100), 8, 30, 90'000),
                              summary(energy(1000, 60, 100), 10, 0, 60'000), EnergyUnit::kilowattHours);
    ASSERT_EQ(result.size(), 4);
    EXPECT_EQ(result[0].value, QStringLiteral("1,235 kWh"));
    EXPECT_EQ(result[0].footnote, QStringLiteral("▲ 23 % vs. anterior"));
    EXPECT_EQ(result[1].footnote, QStringLiteral("▼ 20 % vs. anterior"));
    // An earlier peak of 0 W gives nothing to compare with.
    EXPECT_EQ(result[2].footnote, QStringLiteral("Sin periodo comparable"));
    // 90,000 s are 25 hours, and half as much again as the earlier 60,000 s.
    EXPECT_EQ(result[3].value, QStringLiteral("1 d 1 h"));
    EXPECT_EQ(result[3].footnote, QStringLiteral("▲ 50 % vs. anterior"));
}

TEST(StatisticsText, PoorlyCoveredEnergyIsNeitherShownNorCompared)
{
    LocaleScope locale(LocaleScope::spanish());
    // Only 40 of 100 is covered now, so the 50 Wh are withheld although a number exists. The full
    // coverage of the earlier period does not help: a comparison needs both sides.
    const auto poorNow = tiles(summary(energy(50, 40, 100), 8, 30, 0), summary(energy(40, 100, 100), 10, 20, 60),
                               EnergyUnit::automatic);
    EXPECT_EQ(poorNow[0].value, QStringLiteral("Datos insuficientes"));
    EXPECT_EQ(poorNow[0].source, DataSource::unavailable);
    EXPECT_EQ(poorNow[0].footnote, QStringLiteral("Sin periodo comparable"));
    // Zero connected time still reads as a minute.
    EXPECT_EQ(poorNow[3].value, QStringLiteral("1 min"));

    // The other way round: the current energy is fully covered and is shown, and only its
    // comparison is lost.
    const auto poorBefore = tiles(summary(energy(50, 100, 100), {}, {}, 0), summary(energy(40, 40, 100), 10, 20, 60),
                                  EnergyUnit::automatic);
    EXPECT_EQ(poorBefore[0].value, QStringLiteral("50,0 Wh"));
    EXPECT_EQ(poorBefore[0].footnote, QStringLiteral("Sin periodo comparable"));
    // Missing power figures are unavailable and not compared.
    EXPECT_EQ(poorBefore[1].value, QStringLiteral("No disponible"));
    EXPECT_EQ(poorBefore[1].source, DataSource::unavailable);
    EXPECT_EQ(poorBefore[1].footnote, QStringLiteral("Sin periodo comparable"));
    EXPECT_EQ(poorBefore[2].source, DataSource::unavailable);
    // Connected time is compared even from 0 s: 0 against 60 s is a full drop.
    EXPECT_EQ(poorBefore[3].footnote, QStringLiteral("▼ 100 % vs. anterior"));
}

TEST(StatisticsText, NoteNamesThePeriod)
{
    EXPECT_EQ(comparisonNote(StatisticsPeriod::quarter),
              QStringLiteral("Las comparativas se hacen contra los 90 días anteriores. Solo se usan mediciones reales; "
                             "los datos estimados y manuales se excluyen de la energía."));
    // The space before the 7 keeps a longer number that ends in 7 from matching.
    EXPECT_TRUE(comparisonNote(StatisticsPeriod::week).contains(QStringLiteral(" 7 días anteriores")));
}

// Built in UTC, so the calendar day of a bar depends only on the zone handed to dailyBars.
Timestamp at(int year, int month, int day, int hour = 0)
{
    return fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()));
}

TEST(StatisticsText, DailyCardContent)
{
    EXPECT_EQ(dailyContent({}), DailyContent::noDays);
    // Days that exist but hold next to nothing differ from having no days at all. The limit is
    // 0.01 Wh and belongs to the bars: 0.0099 still counts as zero.
    EXPECT_EQ(dailyContent({{at(2026, 12, 1), 0.0}, {at(2026, 12, 2), 0.0099}}), DailyContent::zeroEnergy);
    EXPECT_EQ(dailyContent({{at(2026, 12, 1), 0.0}, {at(2026, 12, 2), 0.01}}), DailyContent::bars);
}

TEST(StatisticsText, DailyBarsFillMissingDaysAndLabelEveryDay)
{
    const QLocale spanish = LocaleScope::spanish();
    // Three entries become five bars, since the days from the first entry to the last are all
    // given a place. 30 November and 2 December have no entry and get 0, and the labels run on
    // across the end of the month.
    const auto bars = dailyBars({{at(2026, 11, 29), 5}, {at(2026, 12, 1), 7.5}, {at(2026, 12, 3), 1}}, QTimeZone::utc(),
                                spanish);
    EXPECT_EQ(bars.wattHours, (QList<double>{5, 0, 7.5, 0, 1}));
    EXPECT_EQ(bars.labels, (QStringList{QStringLiteral("29 nov"), QStringLiteral("30 nov"), QStringLiteral("1 dic"),
                                        QStringLiteral("2 dic"), QStringLiteral("3 dic")}));

    const auto all = dailyBars({{at(2026, 12, 1), 5}, {at(2026, 12, 2), 6}}, QTimeZone::utc(), spanish);
    EXPECT_EQ(all.labels, (QStringList{QStringLiteral("1 dic"), QStringLiteral("2 dic")}));
    // The month first where the locale puts it first.
    EXPECT_EQ(dailyBars({{at(2026, 12, 1), 5}}, QTimeZone::utc(), LocaleScope::english()).labels,
              QStringList{QStringLiteral("Dec 1")});
    // Without a first and a last day there is no range to fill, so the result is empty.
    EXPECT_EQ(dailyBars({}, QTimeZone::utc(), spanish), DailyBars{});
}

// One axis to label: the number of days, the axis width and the width of one label, both in
// pixels, and the expected stride.
struct StrideCase {
    const char* name;
    qsizetype days;
    double width;
    double labelWidth;
    // Days from one shown label to the next, counted from the first day. A stride equal to the
    // number of days leaves only the first label, which is also the answer for a width of 0 or
    // NaN.
    int stride;
};

void PrintTo(const StrideCase& c, std::ostream* os) { *os << c.name; }

class DayLabelStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(DayLabelStride, ThinsLabelsOnlyWhereTheyWouldCollide)
{
    // At 600 px nine labels fit, since (9 + 1) × 56 is 560 and ten would need 616. Thirty days at
    // stride 3 give ten labels, one too many, and at stride 4 eight, so 4 is the answer. Ninety
    // days need stride 10 to come down to nine.
    EXPECT_EQ(labelStride(GetParam().days, GetParam().width, GetParam().labelWidth), GetParam().stride);
}

// A label and its margin take 56 px; n labels need (n + 1) × 56.
INSTANTIATE_TEST_SUITE_P(Widths, DayLabelStride,
                         ::testing::Values(StrideCase{"week_with_room_shows_every_day", 7, 600, 40, 1},
                                           StrideCase{"week_just_fitting_shows_every_day", 7, 448, 40, 1},
                                           StrideCase{"week_a_pixel_short_shows_every_other_day", 7, 447, 40, 2},
                                           StrideCase{"month_on_a_wide_axis_shows_every_day", 30, 1736, 40, 1},
                                           StrideCase{"month_on_a_narrow_axis", 30, 600, 40, 4},
                                           StrideCase{"quarter_on_a_narrow_axis", 90, 600, 40, 10},
                                           StrideCase{"one_day_always_shows", 1, 10, 40, 1},
                                           StrideCase{"no_room_shows_the_first_day_only", 30, 20, 40, 30},
                                           StrideCase{"axis_not_laid_out_yet_shows_the_first_day_only", 30, 0, 40, 30},
                                           StrideCase{"width_not_a_number_shows_the_first_day_only", 30,
                                                      std::numeric_limits<double>::quiet_NaN(), 40, 30}),
                         CaseName());

TEST(StatisticsText, DailyBarsFollowTheCalendarOfTheZone)
{
    // 23:00 UTC is already the next day in Madrid.
    const QTimeZone madrid("Europe/Madrid");
    // A machine without time zone data fails here and not with a puzzling label below.
    ASSERT_TRUE(madrid.isValid());
    const auto bars = dailyBars({{at(2026, 11, 30, 23), 2}}, madrid, LocaleScope::spanish());
    EXPECT_EQ(bars.labels, QStringList{QStringLiteral("1 dic")});
}

TEST(StatisticsText, RingColoursAndLegendGoByDeviceName)
{
    const auto share = [](const char* key, const char* name, double wattHours) {
        return DeviceShare{QString::fromLatin1(key), QString::fromUtf8(name), wattHours};
    };
    // Five devices share three names. Keys play no part in the grouping, so "a" and "c" are both
    // iPad and get one entry.
    const RingKey key = ringKey({share("a", "iPad", 9), share("b", "Kindle", 7), share("c", "iPad", 5),
                                 share("d", "<b>Mesa</b>", 3), share("e", "Kindle", 1)});
    EXPECT_EQ(key.names,
              (QStringList{QStringLiteral("iPad"), QStringLiteral("Kindle"), QStringLiteral("<b>Mesa</b>")}));
    // One index into `names` for each share, in the order given: the fourth share points to 2, the
    // name with markup kept as plain characters, and the fifth goes back to 1, Kindle.
    EXPECT_EQ(key.nameOf, (QList<qsizetype>{0, 1, 0, 2, 1}));
    EXPECT_EQ(ringKey({}), RingKey{});
}

}  // namespace
