/*
 * Checks how property tables of HID accessories become battery readings. The first tests call the
 * provider's static functions on hand-made tables, which isolates the rules for level, charging,
 * name, maker and key. Later ones run a whole provider, first over a registry filled by the test
 * and then over sysfs trees from the fixtures folder, to check merging and order. Expected texts
 * are in Spanish, and a fixed time makes timestamps comparable.
 */
#include "Infrastructure/Providers/BluetoothAccessoryProvider.h"

#include "Platform/SysfsRegistryBackend.h"
#include "ProviderTestSupport.h"
#include "Support/ManualClock.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// Passed in as the reading time, so timestamps can be compared for equality.
const Timestamp kNow = timestampFromMSecs(1'700'000'000'000);
const QString eventService = QStringLiteral("AppleDeviceManagementHIDEventService");
const QString hidDevice = QStringLiteral("IOHIDDevice");

// A registry whose services are given per class; a class may fail outright.
class ListedRegistry final : public RegistryBackend {
public:
    // Failure has two levels: an empty optional in place of the list means the whole class could
    // not be queried, and one inside the list means a single service could not be read.
    QHash<QString, std::optional<QList<std::optional<PropertyTable>>>> classes;

    std::optional<QList<std::optional<PropertyTable>>> services(const QString& className) const override
    {
        // A class that was never inserted gives an empty list, not a failure, so a test lists only
        // the classes it cares about.
        return classes.value(className, QList<std::optional<PropertyTable>>{});
    }
};

}  // namespace

// With an empty registry the provider is still available and merely returns no readings.
TEST(BluetoothAccessoryProvider, DescribesItself)
{
    BluetoothAccessoryProvider provider(std::make_shared<ListedRegistry>());
    EXPECT_EQ(provider.id(), QStringLiteral("bluetooth.hid"));
    EXPECT_EQ(provider.displayName(), QStringLiteral("Accesorios Bluetooth"));
    EXPECT_EQ(provider.kind(), ProviderKind::bluetooth);
    EXPECT_EQ(provider.minimumInterval(), 60);
    EXPECT_EQ(provider.capabilities(),
              QStringLiteral("Nivel de batería de accesorios HID de Apple (teclado, ratón, trackpad). AirPods y Apple "
                             "Watch no publican batería por esta vía."));
    // The order matters as well as the content: when both classes report the same accessory, the
    // earlier one wins.
    EXPECT_EQ(BluetoothAccessoryProvider::sourceClasses, (QStringList{eventService, hidDevice}));
    EXPECT_TRUE(provider.availability().isAvailable());
    EXPECT_TRUE(provider.readings().isEmpty());
}

// A complete table, decoded field by field. The product name serves as both name and model, and
// the address becomes the key behind the bt. prefix.
TEST(BluetoothAccessoryProvider, BatteryPercentIsAMeasuredLevel)
{
    const auto reading = BluetoothAccessoryProvider::reading(
        eventService,
        bag({{QStringLiteral("BatteryPercent"), qint64(85)},
             {QStringLiteral("Product"), QStringLiteral("Magic Mouse")},
             {QStringLiteral("Manufacturer"), QStringLiteral("Apple")},
             {QStringLiteral("DeviceAddress"), QStringLiteral("aa-bb-cc-dd-ee-ff")},
             {QStringLiteral("PrimaryUsagePage"), qint64(1)},
             {QStringLiteral("PrimaryUsage"), qint64(2)}}),
        kNow);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->providerID, QStringLiteral("bluetooth.hid"));
    EXPECT_EQ(reading->deviceKey, QStringLiteral("bt.aa-bb-cc-dd-ee-ff"));
    EXPECT_EQ(reading->name, QStringLiteral("Magic Mouse"));
    EXPECT_EQ(reading->model, QStringLiteral("Magic Mouse"));
    EXPECT_EQ(reading->manufacturer, QStringLiteral("Apple"));
    // The usage pair 1 and 2 selects the mouse symbol further down but does not affect the
    // category.
    EXPECT_EQ(reading->category, DeviceCategory::other);
    EXPECT_EQ(reading->timestamp, kNow);
    // The origin names the class the table came from, so the same percentage read from the other
    // class would not compare equal.
    EXPECT_EQ(
        reading->batteryLevel,
        SourcedValue::make(85, DataSource::measured, QStringLiteral("IOKit · AppleDeviceManagementHIDEventService")));
    EXPECT_EQ(reading->chargingState, ChargingState::unknown);
    EXPECT_EQ(reading->inputPower, SourcedValue::unavailable(QStringLiteral("El accesorio no informa de su consumo")));
    // The other six quantities share one general reason, while input power has a reason of its
    // own.
    const auto noSource = SourcedValue::unavailable(QStringLiteral("Sin fuente"));
    for (const auto* value : {&reading->batteryVoltage, &reading->batteryCurrent, &reading->batteryPower,
                              &reading->inputVoltage, &reading->inputCurrent, &reading->temperature})
        EXPECT_EQ(*value, noSource);
    EXPECT_EQ(reading->symbolName, QStringLiteral("magicmouse"));
    EXPECT_FALSE(reading->note || reading->adapter || reading->health || reading->timeToFullMinutes);
}

TEST(BluetoothAccessoryProvider, LevelIsNeitherClampedNorInventedAndFlagsGiveCharging)
{
    // Returns -1 when there is no reading at all, which keeps that case apart from a reading whose
    // level is empty.
    const auto level = [](QVariant percent) {
        const auto reading = BluetoothAccessoryProvider::reading(
            hidDevice, bag({{QStringLiteral("BatteryPercent"), percent}}), kNow);
        return reading ? reading->batteryLevel.value : std::optional<double>(-1);
    };
    // 120 stays 120 because nothing caps the level, and 62.9 loses its fraction and becomes 62. A
    // string or a boolean does not count as a number, so no reading is made.
    EXPECT_EQ(level(qint64(120)), 120.0);
    EXPECT_EQ(level(62.9), 62.0);
    EXPECT_EQ(level(QStringLiteral("85")), -1.0);
    EXPECT_EQ(level(true), -1.0);
    EXPECT_FALSE(BluetoothAccessoryProvider::reading(hidDevice, bag({}), kNow));

    // The result is dereferenced unchecked, which holds because the table has a valid percentage.
    // Without flags the key is left out altogether rather than set to 0.
    const auto state = [](std::optional<qint64> flags) {
        PropertyTable table{{QStringLiteral("BatteryPercent"), qint64(50)}};
        if (flags)
            table.insert(QStringLiteral("BatteryStatusFlags"), *flags);
        return BluetoothAccessoryProvider::reading(hidDevice, PropertyBag(table), kNow)->chargingState;
    };
    // 3 and 2 mean charging and 1 does not, so the part worth 2 decides and the part worth 1 has
    // no effect. Missing flags give unknown, like 1.
    EXPECT_EQ(state(3), ChargingState::charging);
    EXPECT_EQ(state(2), ChargingState::charging);
    EXPECT_EQ(state(1), ChargingState::unknown);
    EXPECT_EQ(state(std::nullopt), ChargingState::unknown);
}

TEST(BluetoothAccessoryProvider, UnnamedAccessoriesAreNamedByTheirUsage)
{
    // Page 13 is a trackpad with or without a usage, whereas page 1 needs usage 6 or 2 to say what
    // it is. Usage 6 without a page falls back to the generic name, and the generic rows have no
    // symbol.
    const struct {
        std::optional<qint64> page;
        std::optional<qint64> usage;
        const char* appleName;
        const char* otherName;
        std::optional<QString> symbol;
    } cases[] = {
        {1, 6, "Teclado Apple", "Teclado", QStringLiteral("keyboard")},
        {1, 2, "Ratón Apple", "Ratón", QStringLiteral("magicmouse")},
        {13, std::nullopt, "Trackpad Apple", "Trackpad", QStringLiteral("rectangle.and.hand.point.up.left")},
        {13, 5, "Trackpad Apple", "Trackpad", QStringLiteral("rectangle.and.hand.point.up.left")},
        {12, 1, "Accesorio Bluetooth", "Accesorio Bluetooth", std::nullopt},
        {1, 5, "Accesorio Bluetooth", "Accesorio Bluetooth", std::nullopt},
        {1, std::nullopt, "Accesorio Bluetooth", "Accesorio Bluetooth", std::nullopt},
        {std::nullopt, 6, "Accesorio Bluetooth", "Accesorio Bluetooth", std::nullopt},
    };
    for (const auto& c : cases) {
        PropertyTable table;
        // An empty optional leaves the key out of the table, so these rows test a missing property
        // and not one with value 0.
        if (c.page)
            table.insert(QStringLiteral("PrimaryUsagePage"), *c.page);
        if (c.usage)
            table.insert(QStringLiteral("PrimaryUsage"), *c.usage);
        const PropertyBag properties(table);
        // The second argument chooses between the Apple name and the plain one. The symbol depends
        // on the properties alone.
        EXPECT_EQ(BluetoothAccessoryProvider::kindName(properties, true), QString::fromUtf8(c.appleName));
        EXPECT_EQ(BluetoothAccessoryProvider::kindName(properties, false), QString::fromUtf8(c.otherName));
        EXPECT_EQ(BluetoothAccessoryProvider::symbolName(properties), c.symbol);
    }
}

TEST(BluetoothAccessoryProvider, AppleKeyboardWithoutNameOrAddress)
{
    // Two keyboards that differ only in vendor number, with no product name, address, serial or
    // manufacturer to go by.
    const auto properties = [](qint64 vendor) {
        return bag({{QStringLiteral("BatteryPercent"), qint64(70)},
                    {QStringLiteral("VendorID"), vendor},
                    {QStringLiteral("PrimaryUsagePage"), qint64(1)},
                    {QStringLiteral("PrimaryUsage"), qint64(6)}});
    };
    // Vendor 1452 alone is enough for the Apple name and for Apple as manufacturer.
    const auto apple = BluetoothAccessoryProvider::reading(eventService, properties(1452), kNow);
    ASSERT_TRUE(apple);
    EXPECT_EQ(apple->name, QStringLiteral("Teclado Apple"));
    EXPECT_EQ(apple->manufacturer, QStringLiteral("Apple"));
    EXPECT_EQ(apple->symbolName, QStringLiteral("keyboard"));
    // Without address or serial the key is built from the name, so two such keyboards would get
    // the same key.
    EXPECT_EQ(apple->deviceKey, QStringLiteral("bt.Teclado Apple"));

    const auto other = BluetoothAccessoryProvider::reading(eventService, properties(0x046d), kNow);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->name, QStringLiteral("Teclado"));
    // An unrecognised vendor number leaves the manufacturer empty instead of putting the number
    // there.
    EXPECT_EQ(other->manufacturer, std::nullopt);
}

TEST(BluetoothAccessoryProvider, MakerAndAppleOwnership)
{
    // Starts from a nameless trackpad at 50 percent, so the result can be dereferenced unchecked.
    // An extra entry with the same key would replace the base one.
    const auto reading = [](std::initializer_list<std::pair<QString, QVariant>> extra) {
        PropertyTable table{{QStringLiteral("BatteryPercent"), qint64(50)},
                            {QStringLiteral("PrimaryUsagePage"), qint64(13)}};
        for (const auto& [key, value] : extra)
            table.insert(key, value);
        return *BluetoothAccessoryProvider::reading(hidDevice, PropertyBag(table), kNow);
    };
    // The two questions are answered separately: a stated manufacturer is reported as given, yet
    // vendor 1452 still gives the accessory its Apple name.
    const auto logitechWithAppleVendor = reading(
        {{QStringLiteral("Manufacturer"), QStringLiteral("Logitech")}, {QStringLiteral("VendorID"), qint64(1452)}});
    EXPECT_EQ(logitechWithAppleVendor.manufacturer, QStringLiteral("Logitech"));
    EXPECT_EQ(logitechWithAppleVendor.name, QStringLiteral("Trackpad Apple"));

    // The manufacturer comparison is case-sensitive, so "apple" without a vendor number gets the
    // plain name. The text itself is kept unchanged.
    const auto lowerCaseApple = reading({{QStringLiteral("Manufacturer"), QStringLiteral("apple")}});
    EXPECT_EQ(lowerCaseApple.name, QStringLiteral("Trackpad"));
    EXPECT_EQ(lowerCaseApple.manufacturer, QStringLiteral("apple"));

    // With no address the serial number forms the key, ahead of the name.
    const auto serialOnly = reading({{QStringLiteral("SerialNumber"), QStringLiteral("SN9")}});
    EXPECT_EQ(serialOnly.deviceKey, QStringLiteral("bt.SN9"));
}

TEST(BluetoothAccessoryProvider, TheFirstClassWinsOverTheSameAccessoryInAnyCase)
{
    // The test keeps its own pointer to the registry that the provider holds, so the change near
    // the end reaches the next readings() call.
    auto registry = std::make_shared<ListedRegistry>();
    // Only the first of these three entries yields a reading: the second could not be read and the
    // third has no battery level.
    registry->classes.insert(eventService,
                             QList<std::optional<PropertyTable>>{
                                 PropertyTable{{QStringLiteral("BatteryPercent"), qint64(80)},
                                               {QStringLiteral("DeviceAddress"), QStringLiteral("AA-BB")}},
                                 std::nullopt,
                                 PropertyTable{{QStringLiteral("Product"), QStringLiteral("No battery")}},
                             });
    // "aa-bb" equals the earlier "AA-BB" when case is ignored, so its 79 is dropped and 80 stays.
    // "cc-dd" is new and is added after it.
    registry->classes.insert(hidDevice, QList<std::optional<PropertyTable>>{
                                            PropertyTable{{QStringLiteral("BatteryPercent"), qint64(79)},
                                                          {QStringLiteral("DeviceAddress"), QStringLiteral("aa-bb")}},
                                            PropertyTable{{QStringLiteral("BatteryPercent"), qint64(20)},
                                                          {QStringLiteral("DeviceAddress"), QStringLiteral("cc-dd")}},
                                        });
    ManualClock clock(kNow);
    BluetoothAccessoryProvider provider(registry, clock);
    const auto readings = provider.readings();
    ASSERT_EQ(readings.size(), 2);
    // The key keeps the spelling of the class that won, as case is ignored only for the
    // comparison.
    EXPECT_EQ(readings[0].deviceKey, QStringLiteral("bt.AA-BB"));
    EXPECT_EQ(readings[0].batteryLevel.value, 80.0);
    EXPECT_EQ(readings[0].batteryLevel.origin, QStringLiteral("IOKit · AppleDeviceManagementHIDEventService"));
    EXPECT_EQ(readings[1].deviceKey, QStringLiteral("bt.cc-dd"));
    EXPECT_EQ(readings[1].batteryLevel.origin, QStringLiteral("IOKit · IOHIDDevice"));

    // A class whose query fails only shortens the list.
    registry->classes.insert(eventService, std::nullopt);
    // Both entries of the second class count now: "aa-bb" no longer has an earlier twin, so it
    // appears beside "cc-dd".
    EXPECT_EQ(provider.readings().size(), 2);
}

TEST(BluetoothAccessoryProvider, ReadsTheAccessoriesOfASysfsTree)
{
    ManualClock clock(kNow);
    // OHM_FIXTURES_DIR must be a string literal defined by the build, since it is joined to the
    // path that follows at compile time.
    BluetoothAccessoryProvider provider(
        std::make_shared<SysfsRegistryBackend>(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/devices-hid")), clock);
    const auto readings = provider.readings();
    // The checks below go by position, so they also fix the order in which the backend and
    // provider deliver the accessories.
    ASSERT_EQ(readings.size(), 4);

    EXPECT_EQ(readings[0].deviceKey, QStringLiteral("bt.d4:a3:3d:12:34:56"));
    EXPECT_EQ(readings[0].name, QStringLiteral("MX Master 3"));
    // No maker is known for this one, and the field stays empty although the accessory has a name.
    EXPECT_EQ(readings[0].manufacturer, std::nullopt);
    EXPECT_EQ(readings[0].batteryLevel.value, 64.0);
    EXPECT_EQ(readings[0].chargingState, ChargingState::unknown);
    EXPECT_EQ(readings[0].symbolName, QStringLiteral("magicmouse"));

    EXPECT_EQ(readings[1].deviceKey, QStringLiteral("bt.f0:b3:ec:aa:bb:cc"));
    EXPECT_EQ(readings[1].name, QStringLiteral("Trackpad Apple"));
    EXPECT_EQ(readings[1].manufacturer, QStringLiteral("Apple"));
    EXPECT_EQ(readings[1].chargingState, ChargingState::charging);
    EXPECT_EQ(readings[1].symbolName, QStringLiteral("rectangle.and.hand.point.up.left"));

    EXPECT_EQ(readings[2].deviceKey, QStringLiteral("bt.F0T1234567890"));
    // A given product name is used whole, even when it repeats the maker, while the manufacturer
    // field holds the short form.
    EXPECT_EQ(readings[2].name, QStringLiteral("Apple Inc. Magic Keyboard"));
    EXPECT_EQ(readings[2].manufacturer, QStringLiteral("Apple"));
    EXPECT_EQ(readings[2].batteryLevel,
              SourcedValue::make(85, DataSource::measured, QStringLiteral("IOKit · IOHIDDevice")));
    EXPECT_EQ(readings[2].symbolName, QStringLiteral("keyboard"));

    // This key is the generic name, the last fallback, and the accessory is still listed with its
    // level.
    EXPECT_EQ(readings[3].deviceKey, QStringLiteral("bt.Accesorio Bluetooth"));
    EXPECT_EQ(readings[3].batteryLevel.value, 40.0);
    for (const auto& reading : readings)
        EXPECT_EQ(reading.timestamp, kNow);
}

TEST(BluetoothAccessoryProvider, ReportsTheMakerTheKernelNames)
{
    // No clock is passed here, so timestamps are not checked.
    BluetoothAccessoryProvider provider(
        std::make_shared<SysfsRegistryBackend>(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/devices-hidpp")));
    const auto readings = provider.readings();
    ASSERT_EQ(readings.size(), 2);
    EXPECT_EQ(readings[0].name, QStringLiteral("MX Keys"));
    EXPECT_EQ(readings[0].manufacturer, QStringLiteral("Logitech"));
    EXPECT_EQ(readings[0].symbolName, QStringLiteral("keyboard"));
    EXPECT_EQ(readings[1].name, QStringLiteral("Logitech MX Master 3"));
    // The maker inside the product name is not copied to the manufacturer field, which stays
    // empty.
    EXPECT_EQ(readings[1].manufacturer, std::nullopt);
}

TEST(BluetoothAccessoryProvider, BrokenTreeNeverInventsALevel)
{
    BluetoothAccessoryProvider provider(
        std::make_shared<SysfsRegistryBackend>(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/devices-broken")));
    // Damaged entries must neither stop the listing nor gain a made-up level; two accessories with
    // levels of their own remain.
    const auto readings = provider.readings();
    ASSERT_EQ(readings.size(), 2);
    EXPECT_EQ(readings[0].name, QStringLiteral("Bad identity"));
    EXPECT_EQ(readings[0].batteryLevel.value, 50.0);
    // A missing symbol does not cost the accessory its reading or its level.
    EXPECT_EQ(readings[0].symbolName, std::nullopt);
    EXPECT_EQ(readings[1].name, QStringLiteral("Accesorio Bluetooth"));
    EXPECT_EQ(readings[1].batteryLevel.value, 30.0);
}
