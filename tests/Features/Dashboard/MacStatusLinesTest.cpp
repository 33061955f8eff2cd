/*
 * Checks the texts that describe the Mac's own battery and adapter: the status pill, the contract
 * line, the tiles and the detail rows. Tests start from the bare reading of mac() and set just the
 * quantities they need, so what is left unset also tests the missing case. The tiles keep a place
 * for an unknown quantity, whereas detail rows appear only when the reading has health data or a
 * time. Expected numbers use the Spanish decimal comma, so tests comparing decimals set the locale
 * first.
 */
#include "Features/Dashboard/MacStatusLines.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

namespace {

// Identity only: no quantity, health or time is filled in here.
DeviceReading mac()
{
    DeviceReading r;
    r.providerID = QStringLiteral("mac.battery");
    r.deviceKey = QStringLiteral("mac.internal");
    r.name = QStringLiteral("Portátil");
    return r;
}

QString detail(const QList<MacStatusLines::Labeled>& items, const QString& title)
{
    for (const auto& item : items) {
        if (item.title == title)
            return item.value.value_or(QStringLiteral("<none>"));
    }
    return QStringLiteral("<missing>");
}

}  // namespace

TEST(MacStatusLines, StatusPillUsesTheStateLabelAndColour)
{
    EXPECT_EQ(MacStatusLines::statusPill(ChargingState::discharging),
              std::make_pair(QStringLiteral("Con batería"), Tone::orange));
    EXPECT_EQ(MacStatusLines::statusPill(ChargingState::full),
              std::make_pair(QStringLiteral("Carga completa"), Tone::green));
    EXPECT_EQ(MacStatusLines::statusPill(ChargingState::unknown),
              std::make_pair(QStringLiteral("Desconocido"), Tone::gray));
}

TEST(MacStatusLines, ContractNamesWattsAndVoltageWhenKnown)
{
    LocaleScope locale(LocaleScope::spanish());
    EXPECT_EQ(MacStatusLines::contractText(std::nullopt), std::nullopt);
    // An adapter that reports no watts gives no line, the same as no adapter.
    EXPECT_EQ(MacStatusLines::contractText(AdapterInfo{}), std::nullopt);
    AdapterInfo adapter;
    adapter.watts = 96;
    adapter.voltage = 20;
    // Whole watts lose their decimals, but the voltage keeps two even when it is whole.
    EXPECT_EQ(MacStatusLines::contractText(adapter), QStringLiteral("Contrato USB-PD: 96 W · 20,00 V"));
    adapter.watts = 5.2;
    adapter.voltage.reset();
    // Without a voltage its separator goes as well, so no " · " is left hanging.
    EXPECT_EQ(MacStatusLines::contractText(adapter), QStringLiteral("Contrato USB-PD: 5,2 W"));
}

TEST(MacStatusLines, TilesFormatEachQuantityItsOwnWay)
{
    LocaleScope locale(LocaleScope::spanish());
    auto r = mac();
    r.batteryLevel = SourcedValue::make(76.4, DataSource::measured, QStringLiteral("SMC"));
    r.inputPower = SourcedValue::make(12.0, DataSource::measured, QStringLiteral("Adaptador"));
    // The same 12.0 W as the input power, yet it shows as "12,0 W" where the input tile shows "12
    // W": the two tiles format watts differently.
    r.batteryPower = SourcedValue::make(12.0, DataSource::calculated, QStringLiteral("V × I"));
    r.batteryVoltage = SourcedValue::make(12.345, DataSource::measured, QStringLiteral("SMC"));
    r.batteryCurrent = SourcedValue::make(-1.5, DataSource::measured, QStringLiteral("SMC"));
    r.inputVoltage = SourcedValue::make(20, DataSource::measured, QStringLiteral("SMC"));
    // In Fahrenheit this is 30 × 9 / 5 + 32 = 86, shown with one decimal.
    r.temperature = SourcedValue::make(30, DataSource::measured, QStringLiteral("SMC"));
    const auto tiles = MacStatusLines::tiles(r, TemperatureUnit::fahrenheit);
    // The input current was not set, but its tile is still there with "No disponible". This has to
    // be an ASSERT, because the loop below indexes up to 7.
    ASSERT_EQ(tiles.size(), 8);
    const QStringList titles{
        "Nivel de batería",      "Potencia de entrada", "Potencia de batería",   "Tensión de batería",
        "Intensidad de batería", "Tensión de entrada",  "Intensidad de entrada", "Temperatura"};
    const QStringList texts{"76 %", "12 W", "12,0 W", "12,35 V", "-1,50 A", "20,00 V", "No disponible", "86,0 °F"};
    // The battery symbol depends on the level: 76.4 % takes the 75 percent one.
    const QStringList symbols{"battery.75percent",      "bolt.fill", "battery.100percent.bolt", "bolt.horizontal",
                              "arrow.left.arrow.right", "powerplug", "cable.connector",         "thermometer.medium"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tiles[i].title, titles[i]);
        EXPECT_EQ(tiles[i].text, texts[i]) << i;
        EXPECT_EQ(tiles[i].symbol, symbols[i]);
    }
    // The tile carries the value with its source, not just the finished text.
    EXPECT_EQ(tiles[1].value.source, DataSource::measured);
}

TEST(MacStatusLines, InputPowerRoundsLikeEveryWattText)
{
    LocaleScope locale(LocaleScope::spanish());
    auto r = mac();
    r.inputPower = SourcedValue::make(9.96, DataSource::measured, QStringLiteral("Adaptador"));
    // Whether to show a decimal is decided before rounding: 9.96 gives "10,0 W", while an exact
    // 10.0 gives "10 W".
    EXPECT_EQ(MacStatusLines::tiles(r, TemperatureUnit::celsius)[1].text, QStringLiteral("10,0 W"));
    r.inputPower = SourcedValue::make(10.0, DataSource::measured, QStringLiteral("Adaptador"));
    EXPECT_EQ(MacStatusLines::tiles(r, TemperatureUnit::celsius)[1].text, QStringLiteral("10 W"));
}

TEST(MacStatusLines, HealthItemsOnlyWithHealth)
{
    LocaleScope locale(LocaleScope::spanish());
    auto r = mac();
    // Neither health nor times are set, so there are no rows at all, not even empty ones.
    EXPECT_TRUE(MacStatusLines::details(r).isEmpty());

    BatteryHealth health;
    health.cycleCount = 1234;
    health.designCycleCount = 1000;
    health.designCapacitymAh = 5000;
    // Just under the design capacity, to tell two roundings apart: 4999.9 / 5000 is 99.998 %,
    // which rounds to 100 %, while the capacity itself is cut to 4999 mAh.
    health.fullChargeCapacitymAh = 4999.9;
    health.condition = QStringLiteral("Normal");
    r.health = health;
    auto items = MacStatusLines::details(r);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(detail(items, QStringLiteral("Ciclos")), QStringLiteral("1234 / 1000"));
    EXPECT_EQ(detail(items, QStringLiteral("Capacidad máxima")), QStringLiteral("100 % (calculada)"));
    EXPECT_EQ(detail(items, QStringLiteral("Capacidad completa")), QStringLiteral("4999 mAh"));
    EXPECT_EQ(detail(items, QStringLiteral("Estado")), QStringLiteral("Normal"));

    health.fullChargeCapacitymAh = 4100;
    // The reading holds its own copy of the health data, so each change must be assigned again
    // before details() is called.
    r.health = health;
    // 4100 / 5000 = 82 %.
    EXPECT_EQ(detail(MacStatusLines::details(r), QStringLiteral("Capacidad máxima")),
              QStringLiteral("82 % (calculada)"));
    // Above the design capacity: held at 100 %.
    health.fullChargeCapacitymAh = 5600;
    r.health = health;
    EXPECT_EQ(detail(MacStatusLines::details(r), QStringLiteral("Capacidad máxima")),
              QStringLiteral("100 % (calculada)"));

    health.cycleCount.reset();
    // A design capacity of zero cannot be divided by, so the percentage is left without a value.
    health.designCapacitymAh = 0;
    health.condition.reset();
    r.health = health;
    items = MacStatusLines::details(r);
    // The design cycle count of 1000 is still set, but it is not shown alone without the count it
    // belongs to.
    EXPECT_EQ(detail(items, QStringLiteral("Ciclos")), QStringLiteral("<none>"));
    EXPECT_EQ(detail(items, QStringLiteral("Capacidad máxima")), QStringLiteral("<none>"));
    EXPECT_EQ(detail(items, QStringLiteral("Estado")), QStringLiteral("<none>"));
    // A missing design capacity ends the same way as a zero one.
    health.designCapacitymAh.reset();
    r.health = health;
    EXPECT_EQ(detail(MacStatusLines::details(r), QStringLiteral("Capacidad máxima")), QStringLiteral("<none>"));
}

TEST(MacStatusLines, TimesShowAsDurations)
{
    auto r = mac();
    // Zero minutes still shows as "1 min", the shortest duration shown here.
    r.timeToFullMinutes = 0;
    r.timeToEmptyMinutes = 90;
    auto items = MacStatusLines::details(r);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0],
              (MacStatusLines::Labeled{QStringLiteral("Tiempo hasta carga completa"), QStringLiteral("1 min")}));
    EXPECT_EQ(items[1],
              (MacStatusLines::Labeled{QStringLiteral("Autonomía estimada por macOS"), QStringLiteral("1 h 30 min")}));
    // A negative time is no duration: the row stays and says "No disponible".
    r.timeToFullMinutes = -1;
    // 1500 min = 1440 + 60, so one day and one hour; the minutes, being zero, are left out.
    r.timeToEmptyMinutes = 1500;
    items = MacStatusLines::details(r);
    EXPECT_EQ(items[0].value, QStringLiteral("No disponible"));
    EXPECT_EQ(items[1].value, QStringLiteral("1 d 1 h"));
}
