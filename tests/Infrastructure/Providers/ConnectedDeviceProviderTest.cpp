/*
 * Checks which USB registry entries count as Apple devices and what a reading says about them.
 * Hand-made tables go through the provider's static functions to test the vendor filter, the
 * category words and the order of key fallbacks. Whole providers then run over sysfs trees, one of
 * them damaged. The readings identify a device but carry no measurements, so the expected values
 * are mostly stated reasons for their absence.
 */
#include "Infrastructure/Providers/ConnectedDeviceProvider.h"

#include "Platform/SysfsRegistryBackend.h"
#include "ProviderTestSupport.h"
#include "Support/ManualClock.h"

#include <gtest/gtest.h>

namespace {

// Given to the static decoder and to the manual clock alike, so timestamps can be compared for
// equality.
const Timestamp kNow = timestampFromMSecs(1'700'000'000'000);

// Fixes the provider ID and the time so a test states only the properties. An empty result means
// the entry was rejected.
std::optional<DeviceReading> decode(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    return ConnectedDeviceProvider::reading(bag(entries), QStringLiteral("usb.devices"), kNow);
}

// Product name and serial number each have two possible keys; the first is preferred and the
// second is used when it is missing or empty.
const QString vendor = QStringLiteral("idVendor");
const QString productName = QStringLiteral("USB Product Name");
const QString productString = QStringLiteral("kUSBProductString");
const QString serialNumber = QStringLiteral("USB Serial Number");
const QString serialString = QStringLiteral("kUSBSerialNumberString");
const QString location = QStringLiteral("locationID");

}  // namespace

TEST(ConnectedDeviceProvider, DescribesItself)
{
    // A path that does not exist acts as a tree without devices: the provider stays available and
    // its list is empty.
    ConnectedDeviceProvider provider(std::make_shared<SysfsRegistryBackend>(QStringLiteral("/nonexistent")));
    EXPECT_EQ(provider.id(), QStringLiteral("usb.devices"));
    EXPECT_EQ(provider.displayName(), QStringLiteral("Dispositivos Apple por USB"));
    EXPECT_EQ(provider.kind(), ProviderKind::usb);
    EXPECT_EQ(provider.minimumInterval(), 15);
    EXPECT_EQ(provider.capabilities(),
              QStringLiteral("Detecta iPhone, iPad y otros dispositivos Apple conectados por USB al Mac. No expone "
                             "batería ni potencia (limitación de macOS)."));
    EXPECT_TRUE(provider.availability().isAvailable());
    EXPECT_TRUE(provider.readings().isEmpty());
}

// A detected device yields a reading even though nothing was measured. Its name is used for the
// model too, and its serial forms the key behind the usb. prefix.
TEST(ConnectedDeviceProvider, AnIPhoneIsDetectedButReportsNothing)
{
    const auto reading = decode({{vendor, qint64(1452)},
                                 {productName, QStringLiteral("iPhone de Ana")},
                                 {serialNumber, QStringLiteral("00008110001A")}});
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->providerID, QStringLiteral("usb.devices"));
    EXPECT_EQ(reading->deviceKey, QStringLiteral("usb.00008110001A"));
    EXPECT_EQ(reading->name, QStringLiteral("iPhone de Ana"));
    EXPECT_EQ(reading->model, QStringLiteral("iPhone de Ana"));
    EXPECT_EQ(reading->category, DeviceCategory::smartphone);
    EXPECT_EQ(reading->manufacturer, QStringLiteral("Apple"));
    EXPECT_EQ(reading->timestamp, kNow);
    EXPECT_EQ(reading->chargingState, ChargingState::unknown);
    // The reason includes the device's own name, so it changes with the product name.
    EXPECT_EQ(reading->batteryLevel, SourcedValue::unavailable(QStringLiteral(
                                         "macOS no expone la batería de iPhone de Ana mediante API pública")));
    EXPECT_EQ(reading->inputPower,
              SourcedValue::unavailable(QStringLiteral("macOS no mide la potencia suministrada por USB")));
    const auto noSource = SourcedValue::unavailable(QStringLiteral("Sin fuente"));
    for (const auto* value : {&reading->batteryVoltage, &reading->batteryCurrent, &reading->batteryPower,
                              &reading->inputVoltage, &reading->inputCurrent, &reading->temperature})
        EXPECT_EQ(*value, noSource);
    EXPECT_EQ(reading->note, QStringLiteral("Conectado por USB al Mac. Para batería y consumo hará falta la app "
                                            "complementaria de iOS o un medidor USB-C externo."));
    EXPECT_FALSE(reading->timeToFullMinutes || reading->timeToEmptyMinutes || reading->adapter || reading->health
                 || reading->symbolName);
}

TEST(ConnectedDeviceProvider, CategoryFollowsTheFirstKnownWord)
{
    // Case is ignored and the word may stand anywhere in the name. An empty optional means an
    // unknown kind, which is not the same as other: an iPod is kept as other, a keyboard has no
    // category at all.
    const struct {
        const char* name;
        std::optional<DeviceCategory> category;
    } cases[] = {
        {"iPhone", DeviceCategory::smartphone},
        {"IPAD Pro", DeviceCategory::tablet},
        {"Apple Watch", DeviceCategory::smartwatch},
        {"iPod touch", DeviceCategory::other},
        {"IPOD", DeviceCategory::other},
        {"iPad watch edition", DeviceCategory::tablet},
        {"iPhone iPad", DeviceCategory::smartphone},
        {"Magic Keyboard", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectedDeviceProvider::category(QString::fromUtf8(c.name)), c.category) << c.name;
}

TEST(ConnectedDeviceProvider, OnlyNamedAppleDevicesOfAKnownKind)
{
    // Each entry breaks one condition: wrong vendor, no vendor, vendor as text, unknown kind, then
    // a product name that is missing, empty or not text.
    EXPECT_FALSE(decode({{vendor, qint64(0x046d)}, {productName, QStringLiteral("iPhone")}}));
    EXPECT_FALSE(decode({{productName, QStringLiteral("iPhone")}}));
    EXPECT_FALSE(decode({{vendor, QStringLiteral("1452")}, {productName, QStringLiteral("iPhone")}}));
    EXPECT_FALSE(decode({{vendor, qint64(1452)}, {productName, QStringLiteral("Magic Keyboard")}}));
    EXPECT_FALSE(decode({{vendor, qint64(1452)}}));
    EXPECT_FALSE(decode({{vendor, qint64(1452)}, {productName, QString()}}));
    EXPECT_FALSE(decode({{vendor, qint64(1452)}, {productName, qint64(7)}}));

    // A fractional vendor number is read through its integer value.
    EXPECT_TRUE(decode({{vendor, 1452.7}, {productName, QStringLiteral("iPhone")}}));
    // The second product key stands in for the first.
    const auto fallback = decode(
        {{vendor, qint64(1452)}, {productName, QString()}, {productString, QStringLiteral("iPad")}});
    // The empty first name counts as missing here; otherwise the device would be rejected for
    // having no name.
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->name, QStringLiteral("iPad"));
}

TEST(ConnectedDeviceProvider, KeyFallsBackFromSerialsToTheLocation)
{
    // The location is written in hexadecimal without leading zeros, so 0x00200000 becomes
    // "200000". A missing or negative location gives "0", which means devices without a serial or
    // a usable location share the key usb.0.
    const struct {
        std::initializer_list<std::pair<QString, QVariant>> extra;
        const char* key;
    } cases[] = {
        {{{serialNumber, QStringLiteral("A1")}, {serialString, QStringLiteral("B2")}, {location, qint64(0x14100000)}},
         "usb.A1"},
        {{{serialString, QStringLiteral("B2")}, {location, qint64(0x14100000)}}, "usb.B2"},
        {{{serialNumber, QString()}, {serialString, QStringLiteral("B2")}}, "usb.B2"},
        {{{location, qint64(0x14100000)}}, "usb.14100000"},
        {{{location, qint64(0x00200000)}}, "usb.200000"},
        {{{location, qint64(0)}}, "usb.0"},
        {{}, "usb.0"},
        {{{location, qint64(-1)}}, "usb.0"},
    };
    for (const auto& c : cases) {
        // The base entry already passes the vendor and kind checks, so only the extra properties
        // can change the key.
        PropertyTable table{{vendor, qint64(1452)}, {productName, QStringLiteral("iPhone")}};
        for (const auto& [key, value] : c.extra)
            table.insert(key, value);
        const auto reading = ConnectedDeviceProvider::reading(PropertyBag(table), QStringLiteral("usb.devices"), kNow);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->deviceKey, QString::fromLatin1(c.key));
    }
}

TEST(ConnectedDeviceProvider, ReadsTheAppleDevicesOfASysfsTree)
{
    ManualClock clock(kNow);
    // The path joins the build's OHM_FIXTURES_DIR literal to the rest at compile time.
    ConnectedDeviceProvider provider(
        std::make_shared<SysfsRegistryBackend>(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/devices-usb")), clock);
    const auto readings = provider.readings();
    // The size is asserted before indexing, and the positions below fix the order of the list.
    ASSERT_EQ(readings.size(), 3);
    EXPECT_EQ(readings[0].deviceKey, QStringLiteral("usb.00008110001A2B3C4D5E6F70"));
    EXPECT_EQ(readings[0].name, QStringLiteral("iPhone de Ana"));
    EXPECT_EQ(readings[0].category, DeviceCategory::smartphone);
    EXPECT_EQ(readings[1].deviceKey, QStringLiteral("usb.1340000"));
    EXPECT_EQ(readings[1].category, DeviceCategory::tablet);
    EXPECT_EQ(readings[2].deviceKey, QStringLiteral("usb.00008030-000A1B2C3D4E5F60"));
    // Every reading carries the manual clock's time and the ID of the provider that made it.
    for (const auto& reading : readings) {
        EXPECT_EQ(reading.timestamp, kNow);
        EXPECT_EQ(reading.providerID, QStringLiteral("usb.devices"));
    }
}

TEST(ConnectedDeviceProvider, BrokenTreeGivesOnlyWhatCanBeRead)
{
    ConnectedDeviceProvider provider(
        std::make_shared<SysfsRegistryBackend>(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/devices-broken")));
    const auto readings = provider.readings();
    // Collecting the keys lets one comparison check their number, values and order, and a failure
    // prints the whole list.
    QStringList keys;
    for (const auto& reading : readings)
        keys.append(reading.deviceKey);
    // usb.0 is the key of last resort from the fallback table, so a device that cannot be told
    // apart is still listed.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("usb.1400000"), QStringLiteral("usb.1800000"), QStringLiteral("usb.0"),
                                 QStringLiteral("usb.F00D1234")}));
}
