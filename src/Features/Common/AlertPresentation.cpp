/*
 * Maps an alert kind to the symbol and tone it is drawn with, and turns a timestamp into display
 * text. Neither switch has a default label; the return after each answers for a value that no case
 * names. timeText() moves the timestamp to the wanted zone first, then joins a shortened long date
 * to the locale's short time, so the date and the time come from the same local moment.
 */
#include "Features/Common/AlertPresentation.h"

#include <QHash>
#include <QRegularExpression>

namespace AlertPresentation {

QString symbol(AlertKind kind)
{
    switch (kind) {
    case AlertKind::fullyCharged: return QStringLiteral("battery.100percent");
    case AlertKind::lowBattery: return QStringLiteral("battery.25percent");
    case AlertKind::chargingStarted: return QStringLiteral("bolt.fill");
    case AlertKind::chargingEnded: return QStringLiteral("bolt.slash");
    case AlertKind::disconnected: return QStringLiteral("powerplug");
    case AlertKind::highPower: return QStringLiteral("gauge.with.dots.needle.67percent");
    case AlertKind::highTemperature: return QStringLiteral("thermometer.high");
    case AlertKind::staleDevice: return QStringLiteral("clock.badge.exclamationmark");
    }
    return QStringLiteral("clock.badge.exclamationmark");
}

Tone tone(AlertKind kind)
{
    switch (kind) {
    case AlertKind::fullyCharged:
    case AlertKind::chargingStarted:
    case AlertKind::chargingEnded: return Tone::electric;
    case AlertKind::lowBattery:
    case AlertKind::disconnected:
    case AlertKind::staleDevice: return Tone::orange;
    case AlertKind::highPower:
    case AlertKind::highTemperature: return Tone::red;
    }
    return Tone::orange;
}

namespace {

// The locale's own long date, without the weekday and with the month
// abbreviated: "d 'de' MMM 'de' y" in Spanish, "MMM d, y" in English.
QString abbreviatedDateFormat(const QLocale& locale)
{
    // Worked out once per locale: a log shows hundreds of times.
    static QHash<QString, QString> known;
    const auto found = known.constFind(locale.name());
    if (found != known.cend())
        return *found;
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Takes the weekday together with the commas and spaces after it: "dddd, MMMM d, yyyy" becomes
    // "MMMM d, yyyy", and the next step makes that "MMM d, yyyy".
    static const QRegularExpression weekday(QStringLiteral("d{4}[,\\s]*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // A weekday at the end of the format leaves the space before it behind.
    format = format.trimmed();
    known.insert(locale.name(), format);
    return format;
}

}  // namespace

QString timeText(Timestamp timestamp, const QLocale& locale, const std::optional<QTimeZone>& zone)
{
    const QDateTime local = zone ? toDateTime(timestamp).toTimeZone(*zone) : toDateTime(timestamp).toLocalTime();
    return locale.toString(local.date(), abbreviatedDateFormat(locale)) + QStringLiteral(", ")
           + locale.toString(local.time(), QLocale::ShortFormat);
}

}  // namespace AlertPresentation
