/*
 * Checks the wording of the device detail screen: description, status, last update, source
 * sentence, tiles, spec rows and history. Most functions take the device and an optional reading,
 * and the tests vary the two separately to pin which one wins. A current reading takes the place
 * of manual data, and missing data gets a text or an origin that says why. Names and models typed
 * by people are set apart with isolating characters, so the expected strings contain them.
 */
#include "Features/Devices/DeviceDetailText.h"
#include "DesignSystem/PlainText.h"

#include "Features/Support/ScreenRulesSupport.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ScreenRulesSupport;

TEST(DeviceDetailText, DescriptionLeavesOutEmptyParts)
{
    // Brand and model are isolated one by one, so that their writing direction cannot disturb the
    // separators; the category is the program's own label and goes in bare.
    DeviceRecord full(QStringLiteral("iPhone"), QStringLiteral("Apple"), QStringLiteral("A2890"),
                      DeviceCategory::smartphone, std::nullopt);
    EXPECT_EQ(DeviceDetailText::description(full), PlainText::isolated(QStringLiteral("Apple")) + QStringLiteral(" · ")
                                                       + PlainText::isolated(QStringLiteral("A2890"))
                                                       + QStringLiteral(" · Smartphone"));
    // With brand and model empty only the category is left, without a leading separator.
    DeviceRecord bare(QStringLiteral("x"), QString(), QString(), DeviceCategory::powerBank, std::nullopt);
    EXPECT_EQ(DeviceDetailText::description(bare), QStringLiteral("Power bank"));
    // Not a known stored category, so the label falls back to "Otro" and the description still
    // ends in a category.
    bare.setCategoryRaw(QStringLiteral("nada"));
    bare.setModel(QStringLiteral("M1"));
    EXPECT_EQ(DeviceDetailText::description(bare),
              PlainText::isolated(QStringLiteral("M1")) + QStringLiteral(" · Otro"));
}

TEST(DeviceDetailText, StatusPillAndColour)
{
    // No reading key, which makes this a manual device; the next one is linked to "usb.1".
    const auto manual = device(QStringLiteral("m"));
    const auto linked = device(QStringLiteral("l"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    auto r = reading(QStringLiteral("usb.1"));
    r.chargingState = ChargingState::connectedNotCharging;
    EXPECT_EQ(DeviceDetailText::statusText(*manual, std::nullopt), QStringLiteral("Manual"));
    EXPECT_EQ(DeviceDetailText::statusText(*manual, r), QStringLiteral("Manual"));  // in the reading's colour
    // A linked device without a reading is offline, whereas the manual one above is just manual.
    EXPECT_EQ(DeviceDetailText::statusText(*linked, std::nullopt), QStringLiteral("Sin conexión"));
    EXPECT_EQ(DeviceDetailText::statusText(*linked, r), QStringLiteral("Conectado, sin cargar"));
    // The tone takes the reading alone and not the device, so it is the same for manual and linked
    // devices.
    EXPECT_EQ(DeviceDetailText::statusTone(r), Tone::electric);
    EXPECT_EQ(DeviceDetailText::statusTone(std::nullopt), Tone::gray);
    EXPECT_EQ(DeviceDetailText::chargingStateText(std::nullopt), QStringLiteral("Desconocido"));
    // The state text also looks at the reading only, without the "Manual" and "Sin conexión"
    // answers of statusText().
    EXPECT_EQ(DeviceDetailText::chargingStateText(r), QStringLiteral("Conectado, sin cargar"));
}

TEST(DeviceDetailText, LastUpdateIsTheReadingElseTheManualEntryElseLastSeen)
{
    const auto d = device(QStringLiteral("d"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    // The device was created without any of the three times, so there is no update and the text
    // says "Nunca".
    EXPECT_EQ(DeviceDetailText::lastUpdate(*d, std::nullopt), std::nullopt);
    EXPECT_EQ(DeviceDetailText::lastUpdateText(*d, std::nullopt), QStringLiteral("Última actualización: Nunca"));
    const Timestamp seen = timestampFromMSecs(1'000'000);
    const Timestamp entered = timestampFromMSecs(2'000'000);
    // The const above fixes the pointer, not the device, so the setters still work. The times are
    // added from the weakest to the strongest, and each one must take over from the one before.
    d->setLastSeenAt(seen);
    EXPECT_EQ(DeviceDetailText::lastUpdate(*d, std::nullopt), seen);
    d->setManualUpdatedAt(entered);
    EXPECT_EQ(DeviceDetailText::lastUpdate(*d, std::nullopt), entered);
    const auto r = reading(QStringLiteral("usb.1"));
    // The reading comes first even though the manual time is still set.
    EXPECT_EQ(DeviceDetailText::lastUpdate(*d, r), r.timestamp);
}

TEST(DeviceDetailText, SourceSentenceNamesProviderKindAndBatteryProvenance)
{
    const auto manual = device(QStringLiteral("m"));
    const auto linked = device(QStringLiteral("l"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    // Without a reading the link decides the sentence: a manual device has manual data, a linked
    // one has no active source.
    EXPECT_EQ(DeviceDetailText::sourceDescription(*manual, std::nullopt, {}),
              QStringLiteral("Datos introducidos manualmente."));
    EXPECT_EQ(DeviceDetailText::sourceDescription(*linked, std::nullopt, {}),
              QStringLiteral("Ninguna fuente activa en este momento."));

    auto r = reading(QStringLiteral("usb.1"));
    // The origin given here is quoted at the end of the sentence, after the word for its source.
    r.batteryLevel = SourcedValue::make(50, DataSource::measured, QStringLiteral("Informe USB"));
    ProviderStatus usb;
    usb.id = QStringLiteral("usb.devices");
    usb.name = QStringLiteral("Dispositivos USB");
    usb.kind = ProviderKind::usb;
    // A copy with another id and name; listed first below, it shows that the provider is found by
    // id and not by position.
    ProviderStatus other = usb;
    other.id = QStringLiteral("otro");
    other.name = QStringLiteral("Otro");
    EXPECT_EQ(DeviceDetailText::sourceDescription(*linked, r, {other, usb}),
              QStringLiteral("Dispositivos USB (USB). Medido para batería: Informe USB."));
    // When no status matches, the reading's provider id stands in for the name and the brackets
    // stay empty.
    EXPECT_EQ(DeviceDetailText::sourceDescription(*linked, r, {other}),
              QStringLiteral("usb.devices (). Medido para batería: Informe USB."));

    const std::pair<ProviderKind, const char*> kinds[] = {
        {ProviderKind::system, "Sistema (IOKit)"}, {ProviderKind::usb, "USB"},
        {ProviderKind::bluetooth, "Bluetooth"},    {ProviderKind::externalMeter, "Medidor externo"},
        {ProviderKind::manual, "Manual"},
    };
    // Only the kind changes between rounds. The check stops after the closing bracket, because the
    // battery part was compared above.
    for (const auto& [kind, text] : kinds) {
        usb.kind = kind;
        EXPECT_TRUE(
            DeviceDetailText::sourceDescription(*linked, r, {usb})
                .startsWith(QStringLiteral("Dispositivos USB (") + QString::fromUtf8(text) + QStringLiteral("). ")));
    }
}

TEST(DeviceDetailText, TilesWithoutAReadingUseTheManualLevelAndSayWhy)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto d = device(QStringLiteral("m"));
    auto tiles = DeviceDetailText::stateTiles(*d, std::nullopt, TemperatureUnit::celsius);
    // The order is battery level, power, temperature; the checks below index by it.
    ASSERT_EQ(tiles.size(), 3);
    EXPECT_EQ(tiles[0].text, QStringLiteral("No disponible"));
    EXPECT_EQ(tiles[0].value.origin, QStringLiteral("Sin lectura"));
    EXPECT_EQ(tiles[1].value.origin, QStringLiteral("Sin lectura"));
    // The temperature names a different reason from the other two tiles when there is no reading.
    EXPECT_EQ(tiles[2].value.origin, QStringLiteral("Sin fuente"));
    EXPECT_EQ(tiles[2].text, QStringLiteral("No disponible"));

    // A manual level fills the first tile and is marked as manual, so it cannot pass for a
    // measured one.
    d->setManualBatteryLevel(35);
    tiles = DeviceDetailText::stateTiles(*d, std::nullopt, TemperatureUnit::celsius);
    EXPECT_EQ(tiles[0].text, QStringLiteral("35 %"));
    EXPECT_EQ(tiles[0].value.source, DataSource::manual);
    EXPECT_EQ(tiles[0].value.origin, QStringLiteral("Introducido por el usuario"));

    // Infinity is not a usable level: the value and the source become unavailable, but the origin
    // still says that the user entered it.
    d->setManualBatteryLevel(std::numeric_limits<double>::infinity());
    const auto level = DeviceDetailText::manualOrUnavailable(*d);
    EXPECT_EQ(level.value, std::nullopt);
    EXPECT_EQ(level.source, DataSource::unavailable);
    EXPECT_EQ(level.origin, QStringLiteral("Introducido por el usuario"));
}

TEST(DeviceDetailText, TilesWithAReadingShowItsValues)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto d = device(QStringLiteral("l"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    // Set on purpose next to a reading without a level, to show that the two are not mixed.
    d->setManualBatteryLevel(35);
    auto r = reading(QStringLiteral("usb.1"), 4.56);
    r.temperature = SourcedValue::make(30, DataSource::measured, QStringLiteral("USB"));
    const auto tiles = DeviceDetailText::stateTiles(*d, r, TemperatureUnit::fahrenheit);
    EXPECT_EQ(tiles[0].text, QStringLiteral("No disponible"));  // the reading has no level: not the manual one
    // 4.56 rounds to one decimal, 4,6.
    EXPECT_EQ(tiles[1].text, QStringLiteral("4,6 W"));
    // 30 × 9 / 5 + 32 = 86.
    EXPECT_EQ(tiles[2].text, QStringLiteral("86,0 °F"));
}

TEST(DeviceDetailText, SpecRowsOnlyForWhatWasEntered)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto d = device(QStringLiteral("d"));
    EXPECT_FALSE(DeviceDetailText::hasSpecs(*d));
    EXPECT_TRUE(DeviceDetailText::specRows(*d).isEmpty());
    // Only an empty text counts as not entered; nothing is trimmed, so the row later shows both
    // spaces as they are.
    d->setPortsDescription(QStringLiteral("  "));
    EXPECT_TRUE(DeviceDetailText::hasSpecs(*d));  // spaces are not empty

    // Capacity is cut and not rounded: 4999.9 shows as 4999.
    d->setCapacitymAh(4999.9);
    d->setCapacityWh(9.5);
    d->setMaxOutputWatts(7.5);
    d->setNotes(QStringLiteral("Cable corto"));
    using Row = std::pair<QString, QString>;
    // The rows come in a fixed order, whatever the order of the setters: the ports were set first
    // and stand fourth. The extra brackets keep the macro from splitting the list at its commas.
    EXPECT_EQ(DeviceDetailText::specRows(*d), (QList<Row>{{"Capacidad", "4999 mAh"},
                                                          {"Energía nominal", "9,50 Wh"},
                                                          {"Potencia máxima", "7,5 W"},
                                                          {"Puertos", "  "},
                                                          {"Notas", "Cable corto"}}));
    // Five digits show without a thousands separator.
    d->setCapacitymAh(20000);
    // Energy loses a decimal as it grows: 9.5 gives "9,50 Wh", 12 gives "12,0 Wh".
    d->setCapacityWh(12);
    // Whole watts show no decimal, unlike 7.5 above.
    d->setMaxOutputWatts(30);
    const auto rows = DeviceDetailText::specRows(*d);
    EXPECT_EQ(rows[0].second, QStringLiteral("20000 mAh"));
    EXPECT_EQ(rows[1].second, QStringLiteral("12,0 Wh"));
    EXPECT_EQ(rows[2].second, QStringLiteral("30 W"));
}

TEST(DeviceDetailText, HistoryNeedsTwoPointsOfAKind)
{
    // Builds a sample with a battery level and no power, so that only the battery chart can count
    // it. The level is manual, which is accepted here, unlike manual power.
    auto levelOnly = [](qint64 s, double level) {
        auto x = sample(s, QStringLiteral("d"), std::nullopt, DataSource::unavailable);
        x.batteryLevel = level;
        x.batteryLevelSource = DataSource::manual;
        return x;
    };
    EXPECT_TRUE(DeviceDetailText::historyContent({}).isEmpty());
    // One point is not a line, so a single level leaves the content empty.
    EXPECT_TRUE(DeviceDetailText::historyContent({levelOnly(0, 40)}).isEmpty());

    // The power chart stays off: the two samples count for the battery only.
    auto content = DeviceDetailText::historyContent({levelOnly(0, 40), levelOnly(60, 41)});
    EXPECT_TRUE(content.showsBatteryChart());
    EXPECT_FALSE(content.showsPowerChart());

    // Estimated or manual power never makes the power chart.
    content = DeviceDetailText::historyContent({sample(0, QStringLiteral("d"), 5, DataSource::estimated),
                                                sample(1, QStringLiteral("d"), 5, DataSource::manual),
                                                sample(2, QStringLiteral("d"), 5)});
    // Empty means that neither chart can be drawn, not that no sample was kept: the one real power
    // sample is still in the list.
    EXPECT_TRUE(content.isEmpty());
    EXPECT_EQ(content.powerSamples.size(), 1);

    // Measured and calculated power count together towards the two points.
    content = DeviceDetailText::historyContent(
        {sample(0, QStringLiteral("d"), 5), sample(1, QStringLiteral("d"), 6, DataSource::calculated)});
    EXPECT_TRUE(content.showsPowerChart());
    EXPECT_FALSE(content.showsBatteryChart());
}

TEST(DeviceDetailText, SmallTexts)
{
    EXPECT_EQ(DeviceDetailText::levelText(73), QStringLiteral("73 %"));
    // The level is cut down, not rounded, so 73.9 does not show as 74.
    EXPECT_EQ(DeviceDetailText::levelText(73.9), QStringLiteral("73 %"));
    EXPECT_EQ(DeviceDetailText::batteryAxisLabel(50), QStringLiteral("50 %"));
    // The name is isolated inside the question, so a name in another writing direction cannot move
    // the question marks. The temporary device lives until the end of the whole check, long enough
    // to be dereferenced.
    EXPECT_EQ(DeviceDetailText::deleteTitle(*device(QStringLiteral("iPad"))),
              QStringLiteral("¿Eliminar \u2068iPad\u2069?"));
}
