/*
 * Decides what the history screen says and which figures it may show, from plain values and
 * without a widget. The coverage rule is the shared piece: the energy tile takes it from here, the
 * energy card asks it before drawing its chart, and the note quotes the same constant. Values that
 * are absent or unusable turn into fixed Spanish texts, so the callers place strings without
 * checks of their own.
 */
#include "Features/History/HistoryText.h"

#include "Core/DurationText.h"
#include "Core/Format.h"
#include "Domain/Models/NumberText.h"
#include "Domain/Models/Plausible.h"

#include <QLocale>

#include <algorithm>

namespace HistoryText {

namespace {

// In seconds, like the refresh interval that maxGap compares it with.
constexpr double minimumGap = 120;
constexpr double sufficientCoverage = 0.5;

}  // namespace

QString csvFileName(HistoryRange range, Timestamp now)
{
    // The date is not converted to local time, unlike in dateTimeText: close to midnight the name
    // can carry another day than the user's clock.
    return QStringLiteral("Ohmcrest-") + HistoryRanges::rawValue(range) + QLatin1Char('-')
           + toDateTime(now).date().toString(Qt::ISODate) + QStringLiteral(".csv");
}

QString loadKey(HistoryRange range, const std::optional<QString>& deviceKey, Timestamp customStart, Timestamp customEnd)
{
    // The current moment is left out, so a fixed range gives the same key an hour later; reading
    // it afresh takes a direct load, not a comparison of keys.
    return HistoryRanges::rawValue(range) + QLatin1Char('-') + deviceKey.value_or(QStringLiteral("all"))
           + QLatin1Char('-') + NumberText::shortest(toSeconds(customStart)) + QLatin1Char('-')
           + NumberText::shortest(toSeconds(customEnd));
}

double maxGap(double refreshInterval)
{
    // An interval of 60 s gives 240 s; one of 10 s gives 40 s and is raised to 120 s.
    const double gap = 4 * refreshInterval;
    return gap > minimumGap ? gap : minimumGap;  // also when the interval is no number
}

bool hasSufficientCoverage(const std::optional<EnergyResult>& energy)
{
    // The span is tested before the division. 1,800 s covered of 3,600 s is exactly 0.5 and still
    // counts as sufficient.
    return energy && energy->spanSeconds > 0 && energy->coveredSeconds / energy->spanSeconds >= sufficientCoverage;
}

int coveragePercent(const EnergyResult& energy)
{
    // Written as a negation so that a span that is no number ends here too, as every comparison
    // with it is false.
    if (!(energy.spanSeconds > 0))
        return 0;
    const auto percent = NumberText::truncatedInteger(energy.coveredSeconds / energy.spanSeconds * 100);
    // The clamp comes before the narrowing to int. Its upper bound is 1000, not 100, so a covered
    // time longer than the span shows as, say, 120 %.
    return percent ? int(std::clamp<qint64>(*percent, 0, 1000)) : 0;
}

QList<Tile> tiles(const PowerSummary& summary, EnergyUnit unit)
{
    // One flag picks both the value and its source, so the two can't disagree; it also guards the
    // access to summary.energy, being false when there is none.
    const bool sufficient = hasSufficientCoverage(summary.energy);
    Tile energy{QStringLiteral("bolt.fill"), QStringLiteral("Energía total"),
                sufficient ? Format::energy(summary.energy->wattHours, unit) : QStringLiteral("Datos insuficientes"),
                std::nullopt, sufficient ? DataSource::calculated : DataSource::unavailable};
    // The coverage is given even when the total is withheld: with 30 % covered the tile reads
    // "Datos insuficientes" above "Cobertura 30 %".
    if (summary.energy)
        energy.footnote = QStringLiteral("Cobertura %1 %").arg(coveragePercent(*summary.energy));

    Tile average{QStringLiteral("chart.bar.fill"), QStringLiteral("Potencia media"),
                 Format::watts(summary.averagePower), QStringLiteral("Con alimentación"),
                 summary.averagePower ? DataSource::calculated : DataSource::unavailable};

    Tile peak{QStringLiteral("gauge.with.dots.needle.100percent"), QStringLiteral("Pico"),
              Format::watts(summary.peakPower), std::nullopt,
              summary.peakPower ? DataSource::measured : DataSource::unavailable};
    if (summary.peakDate)
        peak.footnote = dateTimeText(*summary.peakDate);

    Tile charging{QStringLiteral("timer"), QStringLiteral("Tiempo de carga"), chargingTimeText(summary.chargingSeconds),
                  std::nullopt, DataSource::calculated};
    Tile sessions{QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Sesiones de carga"),
                  QString::number(summary.sessions.size()), std::nullopt, DataSource::calculated};
    return {energy, average, peak, charging, sessions};
}

QString chargingTimeText(double seconds) { return seconds > 0 ? durationText(seconds) : QStringLiteral("0 min"); }

QString dateTimeText(Timestamp time)
{
    const QLocale locale;
    const QDateTime local = toDateTime(time).toLocalTime();
    // The day before or after the month, as the locale's own short dates put it.
    const bool monthFirst = locale.dateFormat(QLocale::ShortFormat).trimmed().startsWith(QLatin1Char('M'));
    const QString date = locale.toString(local.date(),
                                         monthFirst ? QStringLiteral("MMM d, yyyy") : QStringLiteral("d MMM yyyy"));
    return date + QStringLiteral(", ") + locale.toString(local.time(), QLocale::ShortFormat);
}

QString levelText(std::optional<double> level)
{
    // A level outside the plausible range becomes none here and then reads like a missing one.
    level = Plausible::level(level);
    return level ? Format::number(*level, 0) + QStringLiteral(" %") : QStringLiteral("No disponible");
}

QStringList sessionHeader()
{
    return {QStringLiteral("Dispositivo"), QStringLiteral("Inicio"),  QStringLiteral("Duración"),
            QStringLiteral("Nivel"),       QStringLiteral("Energía"), QStringLiteral("Media"),
            QStringLiteral("Pico")};
}

QStringList sessionRow(const ChargingSession& session, EnergyUnit unit)
{
    // A session whose end lies before its start has no duration to show, but its other cells are
    // still filled.
    const double seconds = secondsBetween(session.start, session.end);
    return {session.deviceName,
            dateTimeText(session.start),
            seconds < 0 ? QStringLiteral("No disponible") : durationText(seconds),
            levelText(session.startLevel) + QStringLiteral(" → ") + levelText(session.endLevel),
            session.energy ? Format::energy(session.energy->wattHours, unit) : QStringLiteral("No disponible"),
            Format::watts(session.averagePower),
            Format::watts(session.peakPower)};
}

QString levelAxisLabel(double percent)
{
    const auto whole = NumberText::truncatedInteger(percent);
    return QLocale().toString(whole.value_or(0)) + QStringLiteral(" %");
}

QString energyAxisLabel(double wattHours) { return Format::number(wattHours, 1) + QStringLiteral(" Wh"); }

QString insufficientEnergyNote()
{
    // The percentage comes from the constant, 0.5 giving 50, so the note follows a change of the
    // rule.
    return QStringLiteral("No se calcula energía acumulada: las mediciones reales cubren menos del ")
           + QString::number(int(sufficientCoverage * 100)) + QStringLiteral(" % del periodo o no existen.");
}

}  // namespace HistoryText
