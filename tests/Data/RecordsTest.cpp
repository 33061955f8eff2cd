#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "StoreTestSupport.h"

#include "Domain/Models/DeviceKey.h"
#include "Support/ManualClock.h"

#include <QRegularExpression>

TEST(DeviceRecord, NewRecordHasItsInitialValues)
{
    const ManualClock clock(timestampFromMSecs(1'700'000'123'456));
    DeviceRecord device(QStringLiteral("Reloj"), QStringLiteral("Apple"), QStringLiteral("Watch"),
                        DeviceCategory::smartwatch, std::nullopt, clock);
    EXPECT_FALSE(device.id().isNull());
    EXPECT_EQ(device.categoryRaw(), QStringLiteral("smartwatch"));
    EXPECT_EQ(device.notes(), QString());
    EXPECT_EQ(device.portsDescription(), QString());
    EXPECT_EQ(device.createdAt(), clock.now());
    EXPECT_FALSE(device.symbolName() || device.manualBatteryLevel() || device.manualUpdatedAt() || device.capacitymAh()
                 || device.capacityWh() || device.maxOutputWatts() || device.lastSeenAt());
    EXPECT_EQ(device.context(), nullptr);
}

TEST(DeviceRecord, ReadingKeyIsTheSourceKeyElseTheManualKey)
{
    DeviceRecord manual(QStringLiteral("Batería"), {}, {}, DeviceCategory::powerBank, std::nullopt);
    const QString key = manual.readingKey();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^manual\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(key)
            .hasMatch())
        << key.toStdString();
    EXPECT_EQ(key, QStringLiteral("manual.") + DeviceKey::uuidText(manual.id()));

    DeviceRecord linked(QStringLiteral("Mac"), {}, {}, DeviceCategory::computer, QStringLiteral("mac.internal"));
    EXPECT_EQ(linked.readingKey(), QStringLiteral("mac.internal"));
    linked.setSourceKey(QString());
    EXPECT_EQ(linked.readingKey(), QString());
}

TEST(DeviceRecord, CategoryAndSymbolFallBack)
{
    struct Case {
        QString raw;
        std::optional<QString> symbolName;
        DeviceCategory category;
        QString symbol;
    };
    const QList<Case> cases{
        {QStringLiteral("computer"), std::nullopt, DeviceCategory::computer, QStringLiteral("laptopcomputer")},
        {QStringLiteral("Computer"), std::nullopt, DeviceCategory::other, QStringLiteral("cable.connector")},
        {QStringLiteral("toaster"), std::nullopt, DeviceCategory::other, QStringLiteral("cable.connector")},
        {QStringLiteral("toaster"), QStringLiteral("keyboard"), DeviceCategory::other, QStringLiteral("keyboard")},
        {QStringLiteral("tablet"), QString(), DeviceCategory::tablet, QString()},
    };
    DeviceRecord device(QStringLiteral("x"), {}, {}, DeviceCategory::other, std::nullopt);
    for (const auto& c : cases) {
        device.setCategoryRaw(c.raw);
        device.setSymbolName(c.symbolName);
        EXPECT_EQ(device.category(), c.category) << c.raw.toStdString();
        EXPECT_EQ(device.displaySymbol(), c.symbol) << c.raw.toStdString();
    }
    device.setCategory(DeviceCategory::powerBank);
    EXPECT_EQ(device.categoryRaw(), QStringLiteral("powerBank"));
}

TEST(SampleRecord, CopiesTheSampleAndReadsItBack)
{
    PowerSample sample = makeSample(42, QStringLiteral("bt.aa"));
    sample.batteryPower = -3.5;
    sample.batteryPowerSource = DataSource::calculated;
    sample.voltage = 12.1;
    sample.current = -0.29;
    sample.temperature = 31.25;
    sample.chargingState = ChargingState::connectedNotCharging;
    const SampleRecord record(sample);
    EXPECT_EQ(record.values().inputPowerSourceRaw, QStringLiteral("measured"));
    EXPECT_EQ(record.values().batteryPowerSourceRaw, QStringLiteral("calculated"));
    EXPECT_EQ(record.values().chargingStateRaw, QStringLiteral("connectedNotCharging"));
    EXPECT_EQ(record.sample(), sample);
}

TEST(SampleRecord, UnknownOrValuelessSourcesReadAsUnavailable)
{
    SampleRecordValues values;
    values.inputPower = std::nullopt;
    values.inputPowerSourceRaw = QStringLiteral("measured");
    values.batteryPower = 12.5;
    values.batteryPowerSourceRaw = QStringLiteral("guessed");
    values.batteryLevel = 80;
    values.batteryLevelSourceRaw = QStringLiteral("Manual");
    values.chargingStateRaw = QStringLiteral("trickle");

    EXPECT_EQ(SampleRecord::sourceOf(values.inputPower, values.inputPowerSourceRaw), DataSource::unavailable);
    EXPECT_EQ(SampleRecord::sourceOf(values.batteryPower, values.batteryPowerSourceRaw), DataSource::unavailable);
    EXPECT_EQ(SampleRecord::sourceOf(values.batteryLevel, values.batteryLevelSourceRaw), DataSource::unavailable);
    EXPECT_EQ(SampleRecord::sourceOf(std::optional<double>(1.0), std::string_view("estimated")), DataSource::estimated);
    EXPECT_EQ(SampleRecord::chargingStateOf(values.chargingStateRaw), ChargingState::unknown);
    EXPECT_EQ(SampleRecord::chargingStateOf(std::string_view("full")), ChargingState::full);
}

TEST(AlertEventRecord, StartsUnreadAndFallsBackToStaleDevice)
{
    AlertTrigger trigger{AlertKind::highPower, QStringLiteral("mac.internal"), QStringLiteral("Mac"),
                         QStringLiteral("Mac consume 95 W"), timestampFromMSecs(5000)};
    const AlertEventRecord event(trigger);
    EXPECT_FALSE(event.isRead());
    EXPECT_EQ(event.kindRaw(), QStringLiteral("highPower"));
    EXPECT_EQ(event.kind(), AlertKind::highPower);
    EXPECT_EQ(event.timestamp(), trigger.date);
    EXPECT_EQ(event.message(), trigger.message);
}

class StoredRecords : public StoreFileTest {};

TEST_F(StoredRecords, EveryPropertySurvivesTheFile)
{
    DeviceRecordValues deviceValues;
    ChargerRecordValues chargerValues;
    PortAssignmentRecordValues portValues;
    SampleRecordValues sampleValues;
    AlertEventRecordValues alertValues;
    {
        auto container = open();
        auto& context = container->mainContext();
        auto device = std::make_shared<DeviceRecord>(QStringLiteral("Teclado ñ"), QStringLiteral("Apple"),
                                                     QStringLiteral("Magic"), DeviceCategory::other,
                                                     QStringLiteral("bt.A4:83"));
        device->setNotes(QStringLiteral("notas"));
        device->setSymbolName(QStringLiteral("keyboard"));
        device->setManualBatteryLevel(87.5);
        device->setManualUpdatedAt(timestampFromMSecs(-1234));
        device->setCapacitymAh(2000);
        device->setCapacityWh(7.4);
        device->setMaxOutputWatts(0.5);
        device->setPortsDescription(QStringLiteral("USB-C"));
        device->setLastSeenAt(timestampFromMSecs(1'700'000'000'001));
        auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Cargador"), QStringLiteral("generic"));
        static const char bytes[] = "{\"form\":\"desk\"}\0binary";
        charger->setGenericSpecData(QByteArray(bytes, sizeof bytes - 1));  // bytes, not text
        auto port = std::make_shared<PortAssignmentRecord>(QStringLiteral("C1"));
        port->setDeviceID(device->id());
        port->setEstimatedWatts(20);
        PowerSample sample = makeSample(1'700'000'000'000, QStringLiteral("bt.A4:83"), 7.25);
        sample.temperature = -4.5;
        auto sampleRecord = std::make_shared<SampleRecord>(sample);
        auto alert = std::make_shared<AlertEventRecord>(AlertTrigger{AlertKind::lowBattery, QStringLiteral("k"),
                                                                     QStringLiteral("n"), QStringLiteral("m"),
                                                                     timestampFromMSecs(99)});
        alert->setIsRead(true);
        context.insert(device);
        context.insert(charger);
        context.insert(port);
        port->setCharger(charger);
        context.insert(sampleRecord);
        context.insert(alert);
        context.save();
        deviceValues = device->values();
        chargerValues = charger->values();
        portValues = port->values();
        sampleValues = sampleRecord->values();
        alertValues = alert->values();
    }
    auto container = open();
    auto& context = container->mainContext();
    EXPECT_EQ(context.fetch<DeviceRecord>().value(0)->values(), deviceValues);
    EXPECT_EQ(context.fetch<ChargerRecord>().value(0)->values(), chargerValues);
    EXPECT_EQ(context.fetch<PortAssignmentRecord>().value(0)->values(), portValues);
    EXPECT_EQ(context.fetch<SampleRecord>().value(0)->values(), sampleValues);
    EXPECT_EQ(context.fetch<AlertEventRecord>().value(0)->values(), alertValues);

    auto db = rawConnection();
    EXPECT_EQ(db.execAndGet("SELECT id FROM DeviceRecord").getString(),
              DeviceKey::uuidText(deviceValues.id).toStdString());
    EXPECT_EQ(db.execAndGet("SELECT typeof(timestamp) || ' ' || timestamp FROM SampleRecord").getString(),
              "integer 1700000000000");
}

TEST_F(StoredRecords, UnknownStoredTextsReadThroughTheFallbacks)
{
    open().reset();
    {
        auto db = rawConnection();
        db.exec("INSERT INTO DeviceRecord (id, name, manufacturer, model, categoryRaw, notes, portsDescription, "
                "createdAt) VALUES ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'x', '', '', 'Computer', '', '', 0)");
        db.exec("INSERT INTO SampleRecord (timestamp, deviceKey, deviceName, inputPower, inputPowerSourceRaw, "
                "batteryPower, batteryPowerSourceRaw, batteryLevel, batteryLevelSourceRaw, chargingStateRaw, sequence) "
                "VALUES (10, 'k', 'n', NULL, 'measured', 12.5, 'sensor', 80, 'MANUAL', 'trickle', 0)");
        db.exec("INSERT INTO AlertEventRecord (timestamp, kindRaw, deviceKey, deviceName, message, isRead) "
                "VALUES (1, 'overheat', 'k', 'n', 'm', 0)");
    }
    auto container = open();
    auto& context = container->mainContext();
    const auto device = context.fetch<DeviceRecord>().value(0);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->category(), DeviceCategory::other);
    EXPECT_EQ(device->displaySymbol(), QStringLiteral("cable.connector"));
    EXPECT_EQ(device->readingKey(), QStringLiteral("manual.6F9619FF-8B86-D011-B42D-00C04FC964FF"));

    const auto alert = context.fetch<AlertEventRecord>().value(0);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->kind(), AlertKind::staleDevice);

    // Both ways of reading samples apply the same rules.
    const PowerSample viaRecord = context.fetch<SampleRecord>().value(0)->sample();
    const PowerSample viaValues = context.fetchSampleValues({}).value(0);
    for (const PowerSample& sample : {viaRecord, viaValues}) {
        EXPECT_FALSE(sample.inputPower);
        EXPECT_EQ(sample.inputPowerSource, DataSource::unavailable);
        EXPECT_EQ(sample.batteryPower, 12.5);
        EXPECT_EQ(sample.batteryPowerSource, DataSource::unavailable);
        EXPECT_EQ(sample.batteryLevel, 80.0);
        EXPECT_EQ(sample.batteryLevelSource, DataSource::unavailable);
        EXPECT_EQ(sample.chargingState, ChargingState::unknown);
    }
    EXPECT_EQ(viaRecord, viaValues);
}
