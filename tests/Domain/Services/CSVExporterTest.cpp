/*
 * Pins down the exact text CSVExporter makes from PowerSample values. Most tests build a sample
 * with sample(), export it through csv(), and cut the result into rows with lines() or into
 * columns with fields(), so a change in column order, number format or row ending shows up in many
 * of them. The escaping tests also call escape() directly on single texts. The device tests
 * compare the bytes from write() with the UTF-8 form of csv(), which keeps the two outputs
 * identical, and check that write() returns false when the device takes no data.
 */
#include "Domain/Services/CSVExporter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLocale>

#include <clocale>

namespace {

const QString headerLine = QStringLiteral(
    "fecha_iso8601,dispositivo,clave,potencia_entrada_w,fuente_potencia_entrada,potencia_bateria_w,"
    "fuente_potencia_bateria,nivel_bateria_pct,fuente_nivel_bateria,tension_bateria_v,intensidad_bateria_a,"
    "temperatura_c,estado_carga");

// Sets just the time, key and name. A test fills in the readings it needs, and a reading left
// unset is expected to export as an empty field.
PowerSample sample(qint64 msecs, const QString& name = QStringLiteral("MacBook"))
{
    PowerSample s;
    s.timestamp = timestampFromMSecs(msecs);
    s.deviceKey = QStringLiteral("mac.internal");
    s.deviceName = name;
    return s;
}

// Splitting "a\nb\n" gives "a", "b" and an empty last piece. takeLast() both checks that piece and
// removes it, so the size of the result is the number of lines. A line feed inside a quoted name
// would be split too, so such names need another kind of check.
QStringList lines(const QString& text)
{
    QStringList result = text.split(QLatin1Char('\n'));
    EXPECT_EQ(result.takeLast(), QString());  // the text ends with one line feed
    return result;
}

// The row of a sample, as fields; plain fields only (no quoting in play).
QStringList fields(const PowerSample& s)
{
    const QStringList rows = lines(CSVExporter::csv({s}));
    EXPECT_EQ(rows.size(), 2);
    // value(1) gives an empty string when the row is missing, so a failed size check does not turn
    // into an out-of-range access.
    return rows.value(1).split(QLatin1Char(','));
}

constexpr qint64 dec15 = 1'734'237'608'000;  // 2024-12-15T04:40:08Z

}  // namespace

TEST(CSVExporter, NoSamplesGiveTheHeaderLine)
{
    EXPECT_EQ(CSVExporter::csv({}), headerLine + QLatin1Char('\n'));
    EXPECT_EQ(CSVExporter::header().join(QLatin1Char(',')), headerLine);
    EXPECT_EQ(CSVExporter::header().size(), 13);
}

TEST(CSVExporter, FullRow)
{
    // The extra 999 ms must vanish from the row: 04:40:08.999 is still written as 04:40:08Z.
    PowerSample s = sample(dec15 + 999);
    s.inputPower = 12.3456;
    s.inputPowerSource = DataSource::measured;
    // The battery power itself stays unset, so its column is empty while its source column still
    // says "unavailable". A missing value and its provenance are written independently.
    s.batteryPowerSource = DataSource::unavailable;
    s.batteryLevel = 80;
    s.batteryLevelSource = DataSource::manual;
    s.voltage = 12.7;
    s.current = -1.5;
    s.temperature = 31.25;
    s.chargingState = ChargingState::connectedNotCharging;
    EXPECT_EQ(CSVExporter::csv({s}),
              headerLine
                  + QStringLiteral("\n2024-12-15T04:40:08Z,MacBook,mac.internal,12.346,measured,,unavailable,"
                                   "80.000,manual,12.700,-1.500,31.250,connectedNotCharging\n"));
}

TEST(CSVExporter, RowsInTimeOrderEqualTimesInInputOrder)
{
    // The offsets are 2, 0, 2 and 1 seconds. Sorting puts a and b first, and c must stay ahead of
    // d because they share a time and c came first in the input.
    const QString text = CSVExporter::csv(
        {sample(dec15 + 2000, QStringLiteral("c")), sample(dec15, QStringLiteral("a")),
         sample(dec15 + 2000, QStringLiteral("d")), sample(dec15 + 1000, QStringLiteral("b"))});
    const QStringList rows = lines(text);
    ASSERT_EQ(rows.size(), 5);
    QString names;
    // Row 0 is the header. Column 1 is the device name, one letter per sample.
    for (qsizetype i = 1; i < rows.size(); ++i)
        names += rows[i].section(QLatin1Char(','), 1, 1);
    EXPECT_EQ(names, QStringLiteral("abcd"));
}

TEST(CSVExporter, NumbersAreLocaleIndependentAndNeverNegativeZero)
{
    const char* previous = std::setlocale(LC_ALL, "es_ES.UTF-8");
    const QLocale previousDefault;
    // Spanish uses a decimal comma, which would both change the numbers and split one value into
    // two CSV columns.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));

    PowerSample s = sample(dec15);
    // Rounded to three decimals, -0.0 and -0.0004 would both come out as "-0.000" in ordinary
    // formatting. The expected text is "0.000", without the sign, while -2.25 keeps its own.
    s.inputPower = -0.0;
    s.batteryPower = -0.0004;
    // Large enough to reveal group separators or an exponent, neither of which may appear.
    s.batteryLevel = 1234567.5;
    s.voltage = 0.0005;
    s.current = -2.25;
    const QStringList row = fields(s);
    // Guards the indexing below, and would also catch a decimal comma, since that adds columns.
    ASSERT_EQ(row.size(), 13);
    EXPECT_EQ(row[3], QStringLiteral("0.000"));
    EXPECT_EQ(row[5], QStringLiteral("0.000"));
    EXPECT_EQ(row[7], QStringLiteral("1234567.500"));
    EXPECT_EQ(row[9], QStringLiteral("0.001"));
    EXPECT_EQ(row[10], QStringLiteral("-2.250"));
    EXPECT_EQ(row[11], QString());

    QLocale::setDefault(previousDefault);
    std::setlocale(LC_ALL, previous ? previous : "C");
}

TEST(CSVExporter, StoredFormsOfProvenancesAndStates)
{
    PowerSample s = sample(dec15);
    s.inputPowerSource = DataSource::calculated;
    s.batteryPowerSource = DataSource::estimated;
    s.batteryLevel = 55;
    s.batteryLevelSource = DataSource::manual;
    s.chargingState = ChargingState::charging;
    const QStringList row = fields(s);
    ASSERT_EQ(row.size(), 13);
    EXPECT_EQ(row[4], QStringLiteral("calculated"));
    EXPECT_EQ(row[6], QStringLiteral("estimated"));
    EXPECT_EQ(row[7], QStringLiteral("55.000"));
    EXPECT_EQ(row[8], QStringLiteral("manual"));
    EXPECT_EQ(row[12], QStringLiteral("charging"));
}

TEST(CSVExporter, TimestampsAreUtcWholeSecondsTruncatedTowardTheEarlierSecond)
{
    const QDateTime reference(QDate(2024, 12, 15), QTime(4, 40, 8, 999), Qt::UTC);
    EXPECT_EQ(fields(sample(reference.toMSecsSinceEpoch())).value(0), QStringLiteral("2024-12-15T04:40:08Z"));

    // Negative times need rounding down, not division toward zero: -1 ms belongs to 23:59:59 of
    // the day before, and -1001 ms to 23:59:58. The other rows cover the leap day of 2000, the
    // missing one of 1900, and both sides of the step from four-digit to five-digit years.
    const struct {
        qint64 msecs;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {-1000, "1969-12-31T23:59:59Z"},
        {-1001, "1969-12-31T23:59:58Z"},
        {951'782'400'000, "2000-02-29T00:00:00Z"},
        {-2'203'891'200'000, "1900-03-01T00:00:00Z"},
        {253'402'300'799'999, "9999-12-31T23:59:59Z"},
        {-62'135'596'800'000, "0001-01-01T00:00:00Z"},
        {253'402'300'800'000, "10000-01-01T00:00:00Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fields(sample(c.msecs)).value(0), QLatin1StringView(c.text)) << c.msecs;

    // Agrees with Qt's own formatter over a wide spread of times.
    for (qint64 msecs = -62'000'000'000'000; msecs < 253'000'000'000'000; msecs += 7'777'777'777'777 + 313) {
        // The loop stays inside years 1 to 9999, where the ISO form has four year digits. Its step
        // is not a whole number of seconds, so the milliseconds to be dropped differ from one time
        // to the next.
        const QString expected = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(Qt::ISODate);
        EXPECT_EQ(fields(sample(msecs)).value(0), expected) << msecs;
    }

    // The ends of the 64-bit range do not overflow.
    for (const qint64 msecs : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
        EXPECT_TRUE(fields(sample(msecs)).value(0).endsWith(QLatin1Char('Z')));
}

// A comma, a double quote, a line feed or a carriage return forces quoting, and inner quotes are
// doubled, so 27" ends as 27""" once the closing quote is added. Spaces and accented letters do
// not trigger it.
TEST(CSVExporter, EscapeQuotesOnlyWhereNeeded)
{
    const struct {
        QString text;
        QString field;
    } cases[] = {
        {QStringLiteral("iPhone de Ana"), QStringLiteral("iPhone de Ana")},
        {QStringLiteral("  spaced  "), QStringLiteral("  spaced  ")},
        {QString(), QString()},
        {QStringLiteral("Cargador, mesa"), QStringLiteral("\"Cargador, mesa\"")},
        {QStringLiteral("Pulgadas 27\""), QStringLiteral("\"Pulgadas 27\"\"\"")},
        {QStringLiteral("dos\nlíneas"), QStringLiteral("\"dos\nlíneas\"")},
        {QStringLiteral("retorno\r"), QStringLiteral("\"retorno\r\"")},
        {QStringLiteral("Batería ñ"), QStringLiteral("Batería ñ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSVExporter::escape(c.text), c.field) << c.text.toStdString();
}

// Spreadsheets may run a cell that starts with =, +, - or @ as a formula. Such text, and text
// starting with a tab or carriage return, gets a leading apostrophe and is quoted even when it
// holds no comma. The first character decides, so "a=b" and " =b" pass unchanged. Doubling of
// inner quotes still applies on top.
TEST(CSVExporter, FormulaLikeTextIsNeutralised)
{
    const struct {
        QString text;
        QString field;
    } cases[] = {
        {QStringLiteral("=SUM(A1)"), QStringLiteral("\"'=SUM(A1)\"")},
        {QStringLiteral("+1"), QStringLiteral("\"'+1\"")},
        {QStringLiteral("-2+3"), QStringLiteral("\"'-2+3\"")},
        {QStringLiteral("@cmd"), QStringLiteral("\"'@cmd\"")},
        {QStringLiteral("\tx"), QStringLiteral("\"'\tx\"")},
        {QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
        {QStringLiteral("=HYPERLINK(\"u\",\"v\")"), QStringLiteral("\"'=HYPERLINK(\"\"u\"\",\"\"v\"\")\"")},
        {QStringLiteral("a=b"), QStringLiteral("a=b")},
        {QStringLiteral(" =b"), QStringLiteral(" =b")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSVExporter::escape(c.text), c.field) << c.text.toStdString();

    // Applies to both text columns; negative numbers stay plain numbers.
    PowerSample s = sample(dec15, QStringLiteral("=1+2"));
    s.deviceKey = QStringLiteral("@key");
    s.current = -3;
    // A plain split is enough here because neither quoted text contains a comma or a line feed.
    const QStringList row = lines(CSVExporter::csv({s})).value(1).split(QLatin1Char(','));
    ASSERT_EQ(row.size(), 13);
    EXPECT_EQ(row[1], QStringLiteral("\"'=1+2\""));
    EXPECT_EQ(row[2], QStringLiteral("\"'@key\""));
    EXPECT_EQ(row[10], QStringLiteral("-3.000"));
}

TEST(CSVExporter, EscapedNamesInRows)
{
    // This name holds a quote, a comma and a line feed, so fields() would cut it apart. The test
    // looks for the whole fragment instead, tied to the end of the timestamp and to the key that
    // follows.
    const QString text = CSVExporter::csv({sample(dec15, QStringLiteral("Cargador \"Pro\", 2\nplanta"))});
    EXPECT_TRUE(text.contains(QStringLiteral("Z,\"Cargador \"\"Pro\"\", 2\nplanta\",mac.internal,")));
}

TEST(CSVExporter, WritesTheSameTextAsUtf8ToADevice)
{
    QList<PowerSample> samples;
    for (int i = 0; i < 2000; ++i) {  // well beyond one written piece
        // Times run backwards, with i = 0 the latest, so write() has to sort as csv() does. The
        // accent and the «» marks take several bytes each in UTF-8, which makes a wrong encoding
        // visible.
        PowerSample s = sample(dec15 + qint64(1999 - i) * 1000, QStringLiteral("Batería «%1»").arg(i));
        s.inputPower = i * 0.5;
        s.inputPowerSource = DataSource::measured;
        samples.append(s);
    }
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_TRUE(CSVExporter::write(samples, buffer));
    EXPECT_EQ(buffer.data(), CSVExporter::csv(samples).toUtf8());
    EXPECT_TRUE(buffer.data().contains("Batería «0»"));

    QBuffer empty;
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // An empty list still writes the header line.
    EXPECT_TRUE(CSVExporter::write({}, empty));
    EXPECT_EQ(empty.data(), (headerLine + QLatin1Char('\n')).toUtf8());
}

TEST(CSVExporter, ReportsADeviceThatRefusesTheText)
{
    // A buffer that was never opened refuses writes. The read-only one below is given no samples,
    // so failing to write the header alone must already be reported.
    QBuffer closed;
    EXPECT_FALSE(CSVExporter::write({sample(dec15)}, closed));
    QByteArray storage;
    QBuffer readOnly(&storage);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(CSVExporter::write({}, readOnly));
}
