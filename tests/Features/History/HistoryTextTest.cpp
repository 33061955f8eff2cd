/*
 * Checks the wording and figures of the history page by calling HistoryText directly with
 * hand-made results, so no store or widget takes part. Most tests are tables of input and expected
 * output, walked by one loop that prints the input where a failure would not explain itself. The
 * expected texts are Spanish, and the tests that format numbers or dates hold a LocaleScope for
 * their whole body. Two tests also change the process's TZ variable; that setting outlives a test,
 * so each puts the old value back before it ends.
 */
#include "Features/History/HistoryText.h"

#include "Features/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

Timestamp at(qint64 seconds) { return timestampFromMSecs(seconds * 1000); }

EnergyResult energy(double covered, double span, double wattHours = 12.5)
{
    return EnergyResult{wattHours, covered, span, 10};
}

// The end is derived from the start, so a negative length gives a session that ends before it
// begins, which SessionRows uses. Energy and powers stay at their defaults until a test sets them.
ChargingSession session(std::optional<double> startLevel, std::optional<double> endLevel, double seconds)
{
    ChargingSession s;
    s.deviceKey = QStringLiteral("usb.1");
    s.deviceName = QStringLiteral("iPhone");
    s.start = at(1'700'000'000);
    s.end = addSeconds(s.start, seconds);
    s.startLevel = startLevel;
    s.endLevel = endLevel;
    return s;
}

}  // namespace

// At 1,700,000,000 it is 22:13 on the 14th in UTC but 07:13 on the 15th in Tokyo, so a name built
// from the local date would fail already in the first row.
TEST(HistoryTextTest, CsvFileNameUsesTheRawRangeAndTheUtcDate)
{
    // A null array means the variable was not set, which differs from set but empty; the restore
    // at the end depends on that difference.
    const QByteArray previous = qgetenv("TZ");
    // The C library keeps the zone it last read, so each change of TZ needs the tzset() after it
    // to take effect.
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    struct Case {
        HistoryRange range;
        qint64 now;
        QString expected;
    };
    const QList<Case> cases{
        {HistoryRange::day, 1'700'000'000, "Ohmcrest-day-2023-11-14.csv"},
        {HistoryRange::week, 1'700'000'000, "Ohmcrest-week-2023-11-14.csv"},
        {HistoryRange::month, 1'700'000'000, "Ohmcrest-month-2023-11-14.csv"},
        {HistoryRange::custom, 1'700'000'000, "Ohmcrest-custom-2023-11-14.csv"},
        // 00:30 in Tokyo on the 15th is still the 14th in UTC.
        {HistoryRange::day, 1'699'975'800, "Ohmcrest-day-2023-11-14.csv"},
        {HistoryRange::day, 1'700'006'400, "Ohmcrest-day-2023-11-15.csv"},
        {HistoryRange::day, 1'699'920'000, "Ohmcrest-day-2023-11-14.csv"},  // midnight UTC
        {HistoryRange::day, 1'699'919'999, "Ohmcrest-day-2023-11-13.csv"},
    };
    // EXPECT rather than ASSERT: a failed row must not leave the test before the time zone is
    // restored.
    for (const auto& c : cases)
        EXPECT_EQ(HistoryText::csvFileName(c.range, at(c.now)), c.expected) << c.now;
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    ::tzset();
}

TEST(HistoryTextTest, LoadKeyChangesWithEveryInput)
{
    const auto key = [](HistoryRange range, std::optional<QString> device, qint64 start, qint64 end) {
        return HistoryText::loadKey(range, device, timestampFromMSecs(start), timestampFromMSecs(end));
    };
    // No device reads as "all", and the times are seconds with their fraction: 1'700'000'500'500
    // ms becomes 1700000500.5. Without the fraction, the starts 1'000 and 1'001 below would share
    // a key.
    EXPECT_EQ(key(HistoryRange::day, std::nullopt, 1'700'000'000'000, 1'700'000'500'500),
              "day-all-1700000000.0-1700000500.5");
    EXPECT_EQ(key(HistoryRange::custom, QStringLiteral("manual.ABC"), 1'000, 2'000), "custom-manual.ABC-1.0-2.0");
    const QString base = key(HistoryRange::week, std::nullopt, 1'000, 2'000);
    EXPECT_NE(key(HistoryRange::week, std::nullopt, 1'001, 2'000), base);  // a custom date, whatever the range
    EXPECT_NE(key(HistoryRange::week, std::nullopt, 1'000, 2'001), base);
    EXPECT_NE(key(HistoryRange::month, std::nullopt, 1'000, 2'000), base);
    EXPECT_NE(key(HistoryRange::week, QStringLiteral("usb.1"), 1'000, 2'000), base);
}

// The floor holds up to an interval of 30, where 4 × 30 is exactly 120; from there the factor
// decides, as in 4 × 31 = 124. An interval of 0 also gets the floor.
TEST(HistoryTextTest, MaxGapIsFourIntervalsAndAtLeastTwoMinutes)
{
    const QList<std::pair<double, double>> cases{{2, 120}, {5, 120}, {30, 120}, {31, 124}, {60, 240}, {0, 120}};
    for (const auto& [interval, gap] : cases)
        EXPECT_EQ(HistoryText::maxGap(interval), gap) << interval;
}

TEST(HistoryTextTest, CoverageIsSufficientFromHalfOfANonEmptySpan)
{
    struct Case {
        std::optional<EnergyResult> energy;
        bool sufficient;
        int percent;
    };
    const QList<Case> cases{
        {energy(50, 100), true, 50},    {energy(49.9, 100), false, 49}, {energy(100, 100), true, 100},
        {energy(0, 0), false, 0},       {energy(10, 0), false, 0},      {energy(0, 100), false, 0},
        {energy(99.99, 100), true, 99}, {std::nullopt, false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryText::hasSufficientCoverage(c.energy), c.sufficient);
        // Without a result there is no percentage to ask for; the -1 in that row is only a filler
        // and is not compared.
        if (c.energy) {
            EXPECT_EQ(HistoryText::coveragePercent(*c.energy), c.percent);
        }
    }
}

// Below half, the 12.5 Wh are withheld although they were computed, while the footnote still gives
// the coverage. Without a result the footnote goes too.
TEST(HistoryTextTest, EnergyTileFollowsTheCoverage)
{
    const ViewTest::LocaleScope spanish;
    struct Case {
        std::optional<EnergyResult> energy;
        QString value;
        std::optional<QString> footnote;
        DataSource source;
    };
    const QList<Case> cases{
        {energy(50, 100), "12,5 Wh", "Cobertura 50 %", DataSource::calculated},
        {energy(49.9, 100), "Datos insuficientes", "Cobertura 49 %", DataSource::unavailable},
        {std::nullopt, "Datos insuficientes", std::nullopt, DataSource::unavailable},
    };
    for (const auto& c : cases) {
        PowerSummary summary;
        summary.energy = c.energy;
        const auto tile = HistoryText::tiles(summary, EnergyUnit::automatic).at(0);
        EXPECT_EQ(tile.title, "Energía total");
        EXPECT_EQ(tile.value, c.value);
        EXPECT_EQ(tile.footnote, c.footnote);
        EXPECT_EQ(tile.source, c.source);
    }
}

TEST(HistoryTextTest, TheOtherTilesOfAPeriod)
{
    const ViewTest::LocaleScope spanish;
    PowerSummary empty;
    const auto none = HistoryText::tiles(empty, EnergyUnit::automatic);
    // The indexing below needs all five tiles, so a wrong count ends the test here.
    ASSERT_EQ(none.size(), 5);
    // With no data, the average and the peak are unavailable, whereas charging time and sessions
    // are a true zero and count as calculated.
    EXPECT_EQ(none[1], (HistoryText::Tile{"chart.bar.fill", "Potencia media", "No disponible", "Con alimentación",
                                          DataSource::unavailable}));
    EXPECT_EQ(none[2], (HistoryText::Tile{"gauge.with.dots.needle.100percent", "Pico", "No disponible", std::nullopt,
                                          DataSource::unavailable}));
    EXPECT_EQ(none[3], (HistoryText::Tile{"timer", "Tiempo de carga", "0 min", std::nullopt, DataSource::calculated}));
    EXPECT_EQ(none[4], (HistoryText::Tile{"arrow.triangle.2.circlepath", "Sesiones de carga", "0", std::nullopt,
                                          DataSource::calculated}));

    PowerSummary full;
    full.averagePower = 9.4;
    full.peakPower = 10;
    full.peakDate = at(1'700'000'000);
    full.chargingSeconds = 30;
    full.sessions = QList<ChargingSession>(51, session(10, 90, 600));
    const auto tiles = HistoryText::tiles(full, EnergyUnit::automatic);
    EXPECT_EQ(tiles[1].value, "9,4 W");
    EXPECT_EQ(tiles[1].source, DataSource::calculated);
    // Powers under ten keep one decimal and those from ten on have none: 9.4 gives "9,4 W" and 10
    // gives "10 W".
    EXPECT_EQ(tiles[2].value, "10 W");
    EXPECT_EQ(tiles[2].footnote, HistoryText::dateTimeText(at(1'700'000'000)));
    EXPECT_EQ(tiles[2].source, DataSource::measured);
    EXPECT_EQ(tiles[3].value, "1 min");
    EXPECT_EQ(tiles[4].value, "51");
}

// Half a minute already reads "1 min", so a short charge is not mistaken for none, and a negative
// time reads as none. Larger values use two units: 90,000 s are 25 hours, hence "1 d 1 h".
TEST(HistoryTextTest, ChargingTimeReadsZeroOnlyForNone)
{
    const ViewTest::LocaleScope spanish;
    const QList<std::pair<double, QString>> cases{{0, "0 min"},  {-5, "0 min"},       {30, "1 min"},
                                                  {60, "1 min"}, {3900, "1 h 5 min"}, {90'000, "1 d 1 h"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(HistoryText::chargingTimeText(seconds), text) << seconds;
}

TEST(HistoryTextTest, SessionRows)
{
    const ViewTest::LocaleScope spanish;
    EXPECT_EQ(HistoryText::sessionHeader(),
              (QStringList{"Dispositivo", "Inicio", "Duración", "Nivel", "Energía", "Media", "Pico"}));

    ChargingSession full = session(12.4, 87.6, 3900);
    full.energy = EnergyResult{15.26, 3900, 3900, 60};
    full.averagePower = 9.4;
    full.peakPower = 18;
    const QStringList row = HistoryText::sessionRow(full, EnergyUnit::wattHours);
    EXPECT_EQ(row, (QStringList{"iPhone", HistoryText::dateTimeText(full.start), "1 h 5 min", "12 % → 88 %", "15,3 Wh",
                                "9,4 W", "18 W"}));

    // The end lies ten seconds before the start, so the duration is unavailable, not "0 min". A
    // missing start level replaces only its own half of the level text.
    const QStringList sparse = HistoryText::sessionRow(session(std::nullopt, 40, -10), EnergyUnit::automatic);
    EXPECT_EQ(sparse[2], "No disponible");
    EXPECT_EQ(sparse[3], "No disponible → 40 %");
    EXPECT_EQ(sparse[4], "No disponible");
    EXPECT_EQ(sparse[5], "No disponible");
    EXPECT_EQ(sparse[6], "No disponible");
}

// Only the day, the year and the time are checked, which leaves the punctuation between them to
// the locale data. The zone is set to UTC because the text shows local time.
TEST(HistoryTextTest, DateTimeTextShowsAbbreviatedDateAndShortTime)
{
    const ViewTest::LocaleScope spanish;
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "UTC");
    ::tzset();
    const QString text = HistoryText::dateTimeText(at(1'700'000'000));  // 2023-11-14 22:13:20 UTC
    EXPECT_TRUE(text.startsWith("14 nov")) << text.toStdString();
    EXPECT_TRUE(text.contains("2023")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("22:13")) << text.toStdString();
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    ::tzset();
}

// The text names the same 50 % that hasSufficientCoverage applies, so the two have to change
// together.
TEST(HistoryTextTest, InsufficientEnergyNote)
{
    EXPECT_EQ(HistoryText::insufficientEnergyNote(),
              "No se calcula energía acumulada: las mediciones reales cubren menos del 50 % del periodo o no "
              "existen.");
}
