#pragma once

#include "Domain/Models/AlertKind.h"
#include "Domain/Models/Timestamp.h"
#include "Features/Common/Tone.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// How an alert kind is drawn wherever one appears (the log's rows, the rule
// rows): its symbol and colour beside its title (title(AlertKind)).
namespace AlertPresentation {

QString symbol(AlertKind kind);
Tone tone(AlertKind kind);

// When an alert fired: an abbreviated date and a short time in `locale`
// ("16 de dic de 2026, 17:05" in Spanish), read in `zone` (the system's
// own time zone when none is given).
QString timeText(Timestamp timestamp, const QLocale& locale = QLocale(),
                 const std::optional<QTimeZone>& zone = std::nullopt);

}  // namespace AlertPresentation
