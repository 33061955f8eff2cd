/*
 * Turns a charger, its profile, the registered devices and the live readings into the values the
 * charger card draws. The load is computed first, and the pill, the port sets, the watt texts and
 * the bar fraction are all read from that one load, so they agree with each other. Subtitle, chips
 * and nominal total come from the profile alone.
 */
#include "Features/Dashboard/ChargerHeroSummary.h"

#include "Core/Format.h"
#include "Domain/Models/NumberText.h"
#include "Domain/Services/ChargerLoadCalculator.h"

#include <cmath>

namespace {

constexpr double inUseThresholdWatts = 0.5;

}  // namespace

std::pair<QString, Tone> ChargerHeroSummary::pill(const ChargerLoad& load)
{
    const auto known = load.knownTotal();
    // A missing total and one of exactly 0.5 W both fall through to the gray pills; 0.6 W is in
    // use even with no port occupied.
    if (known.value && *known.value > inUseThresholdWatts)
        return {QStringLiteral("En uso"), Tone::green};
    if (load.occupiedPorts == 0)
        return {QStringLiteral("Sin asignar"), Tone::gray};
    return {QStringLiteral("Sin consumo medido"), Tone::gray};
}

QString ChargerHeroSummary::subtitleOf(const ChargerProfile& profile)
{
    if (profile.id == QLatin1String("anker.a2683"))
        return QStringLiteral("Estación de carga de escritorio · Anker A2683");
    return profile.modelDescription();
}

ChargerHeroSummary ChargerHeroSummary::make(const ChargerSnapshot& charger, const ChargerProfile& profile,
                                            const QList<std::shared_ptr<DeviceRecord>>& devices,
                                            const QHash<QString, DeviceReading>& readings)
{
    ChargerHeroSummary summary;
    summary.load = ChargerLoadCalculator::load(profile, portAssignments(charger, devices), readings);
    // A port counts as occupied by its device name, whatever power it draws; powered ports are a
    // separate set.
    for (const auto& port : summary.load.ports) {
        if (port.deviceName)
            summary.occupiedPortIDs.insert(port.id());
    }
    summary.poweredPortIDs = summary.load.poweredPortIDs();
    std::tie(summary.pillText, summary.pillTone) = pill(summary.load);
    summary.subtitle = subtitleOf(profile);
    summary.chips = chargerChips(profile, QStringLiteral(" W totales"));

    const auto known = summary.load.knownTotal();
    summary.knownText = Format::watts(known.value);
    summary.availableText = Format::watts(summary.load.remaining().value);
    summary.ofTotalText = QStringLiteral("/ ") + NumberText::wholeNumber(profile.totalMaxWatts) + QStringLiteral(" W");
    // Without a known total the fraction stays unset. A load above the nominal total gives more
    // than 1: 220 W of 200 W gives 1.1.
    if (known.value) {
        // A total of 0 W (or none) gives no bar rather than an endless one.
        const double fraction = *known.value / profile.totalMaxWatts;
        if (std::isfinite(fraction))
            summary.levelFraction = fraction;
    }
    return summary;
}
