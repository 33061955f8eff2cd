/*
 * Checks the texts and values that the tray icon and its panel show, computed by plain functions
 * without building a view. The label, watts and colour tests are tables of inputs and expected
 * results. The panel tests store records through the fixture's environment, add readings by hand,
 * and let build() collect both into the inputs of MenuBarContent::panel(). The tests for
 * unreadable lists blank one input at a time and compare the result with a complete panel. Changes
 * to records are saved before the panel is built.
 */
#include "Features/MenuBar/MenuBarContent.h"
#include "Features/Common/AlertPresentation.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ViewTest;

namespace {

// One row of the label table: the reading to build, then the symbol and text expected from it.
struct LabelCase {
    const char* name;
    // When false, no reading is passed at all and the state, watts and source of the row go
    // unused.
    bool hasReading;
    ChargingState state;
    std::optional<double> watts;
    DataSource source;
    const char* symbol;
    // Empty means that the icon stands alone, and the tooltip then falls back to a fixed text.
    std::optional<QString> text;
};

class MenuBarLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MenuBarLabelTest, ShowsTheBoltAndOnlyMeasuredWatts)
{
    LocaleScope spanish;
    const LabelCase& c = GetParam();
    std::optional<DeviceReading> mac;
    if (c.hasReading) {
        mac = reading(QStringLiteral("mac.battery"), DeviceKey::macInternal, QStringLiteral("Portátil"));
        mac->chargingState = c.state;
        // A row without watts becomes an unavailable value, so its source plays no part in the
        // result.
        mac->inputPower = c.watts ? SourcedValue::make(*c.watts, c.source, QStringLiteral("origen"))
                                  : SourcedValue::unavailable(QStringLiteral("Sin dato"));
    }
    const auto label = MenuBarContent::label(mac);
    EXPECT_EQ(label.symbol, QString::fromLatin1(c.symbol));
    EXPECT_EQ(label.wattsText, c.text);
    // The tooltip repeats the watts when there are some, so it is never empty.
    EXPECT_EQ(MenuBarContent::toolTip(label), c.text.value_or(QStringLiteral("Ohmcrest")));
}

// The filled bolt follows the charging state alone, and the text follows the watts alone: a
// discharging device keeps "12 W" beside the plain bolt. The limit is strict, so 0.5 W shows
// nothing while 0.51 W rounds to "1 W". An estimated, calculated or manual value gives no text,
// however large.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuBarLabelTest,
    ::testing::Values(
        LabelCase{"NoReading", false, ChargingState::charging, 60.0, DataSource::measured, "bolt", std::nullopt},
        LabelCase{"Charging", true, ChargingState::charging, 45.6, DataSource::measured, "bolt.fill",
                  QStringLiteral("46 W")},
        LabelCase{"DischargingStillShowsMeasuredWatts", true, ChargingState::discharging, 12.0, DataSource::measured,
                  "bolt", QStringLiteral("12 W")},
        LabelCase{"Full", true, ChargingState::full, std::nullopt, DataSource::measured, "bolt", std::nullopt},
        LabelCase{"ConnectedNotCharging", true, ChargingState::connectedNotCharging, std::nullopt, DataSource::measured,
                  "bolt", std::nullopt},
        LabelCase{"Unknown", true, ChargingState::unknown, std::nullopt, DataSource::measured, "bolt", std::nullopt},
        LabelCase{"HalfAWattIsNotShown", true, ChargingState::charging, 0.5, DataSource::measured, "bolt.fill",
                  std::nullopt},
        LabelCase{"JustAboveHalfAWatt", true, ChargingState::charging, 0.51, DataSource::measured, "bolt.fill",
                  QStringLiteral("1 W")},
        LabelCase{"EstimatedIsNeverShown", true, ChargingState::charging, 60.0, DataSource::estimated, "bolt.fill",
                  std::nullopt},
        LabelCase{"CalculatedIsNeverShown", true, ChargingState::charging, 60.0, DataSource::calculated, "bolt.fill",
                  std::nullopt},
        LabelCase{"ManualIsNeverShown", true, ChargingState::charging, 60.0, DataSource::manual, "bolt.fill",
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuBarContent, WattsTextHasOneDecimalOnlyBelowTenWatts)
{
    LocaleScope spanish;
    // The number of decimals depends on the value before rounding: 9.96 is below ten, keeps one
    // decimal and reads "10,0 W", while 10.0 reads "10 W". The sign does not count, so -12.3 gives
    // "-12 W" and -9.5 gives "-9,5 W".
    const struct {
        std::optional<double> watts;
        const char* text;
    } cases[] = {
        {std::nullopt, "No disponible"},
        {9.96, "10,0 W"},
        {9.94, "9,9 W"},
        {10.0, "10 W"},
        {140.4, "140 W"},
        {0.0, "0,0 W"},
        {-12.3, "-12 W"},
        {-9.5, "-9,5 W"},
    };
    for (const auto& c : cases) {
        // The values are estimates on purpose: unlike the icon's label, this function shows watts
        // of a source other than measured.
        const SourcedValue value = c.watts ? SourcedValue::make(*c.watts, DataSource::estimated, QStringLiteral("x"))
                                           : SourcedValue::unavailable(QStringLiteral("x"));
        EXPECT_EQ(MenuBarContent::wattsText(value), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(MenuBarContent, UnreadLineColourFollowsTheKind)
{
    // Lists the kinds one by one, so a change of a tone has to be made here as well.
    const std::pair<AlertKind, Tone> cases[] = {
        {AlertKind::fullyCharged, Tone::electric},  {AlertKind::chargingStarted, Tone::electric},
        {AlertKind::chargingEnded, Tone::electric}, {AlertKind::lowBattery, Tone::orange},
        {AlertKind::disconnected, Tone::orange},    {AlertKind::staleDevice, Tone::orange},
        {AlertKind::highPower, Tone::red},          {AlertKind::highTemperature, Tone::red},
    };
    for (const auto& [kind, tone] : cases)
        EXPECT_EQ(AlertPresentation::tone(kind), tone) << storedForm(kind).toStdString();
}

// Panel content over real records in an in-memory store and readings as the
// monitor would hand them over.
class MenuBarPanelContentTest : public ::testing::Test {
protected:
    // Gathers the inputs anew on each call, so a test can change the store or the settings and
    // build again to see the effect.
    MenuBarContent::Panel build()
    {
        MenuBarContent::PanelInputs inputs;
        inputs.readings = readings;
        inputs.lastUpdate = lastUpdate;
        // Oldest first. The tests rely on this order when they address the rows by index, and the
        // limit of eight keeps the front of the list.
        inputs.devices = env.mainContext().fetch<DeviceRecord>({{}, sortedBy<DeviceRecord>(&DeviceRecord::createdAt)});
        inputs.chargers = env.mainContext().fetch<ChargerRecord>(
            {{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)});
        inputs.selectedChargerID = env.settings().selectedChargerID();
        inputs.unreadAlertCount = env.mainContext().fetchCount<AlertEventRecord>(AlertEventPredicate::unread());
        // Only one record is fetched, for its kind, while the number comes from the separate count
        // above. With no unread alert the kind stays empty.
        if (const auto newest = env.mainContext().fetch<AlertEventRecord>({AlertEventPredicate::unread(), true, 1});
            !newest.isEmpty())
            inputs.newestUnreadKind = newest.first()->kind();
        return MenuBarContent::panel(inputs, env.clock);
    }

    // The key also serves as the reading's name, so a row showing the stored device's name proves
    // that the record wins. A second reading with the same key replaces the first.
    void addReading(const QString& key, std::optional<double> watts, std::optional<double> level = std::nullopt,
                    ChargingState state = ChargingState::charging)
    {
        auto r = reading(QStringLiteral("usb.devices"), key, key, watts, level);
        r.chargingState = state;
        readings.insert(key, r);
    }

    LocaleScope spanish;
    TestEnvironment env;
    // Keyed by the device key, the same text that a linked device record holds.
    QHash<QString, DeviceReading> readings;
    // Empty stands for no update so far, which the panel words as "Nunca".
    std::optional<Timestamp> lastUpdate;
};

TEST_F(MenuBarPanelContentTest, EmptyStoreHasNoChargerNoDevicesNoAlerts)
{
    const auto panel = build();
    EXPECT_EQ(panel.lastUpdateText, QStringLiteral("Nunca"));
    EXPECT_FALSE(panel.charger);
    EXPECT_TRUE(panel.devices.isEmpty());
    EXPECT_FALSE(panel.unread);
}

TEST_F(MenuBarPanelContentTest, HeaderShowsTheLastUpdateRelativeTime)
{
    // Measured against the clock that build() passes on, so the age is exactly 30 seconds however
    // long the test takes.
    lastUpdate = addSeconds(env.clock.now(), -30);
    EXPECT_EQ(build().lastUpdateText, QStringLiteral("hace 30 s"));
}

TEST_F(MenuBarPanelContentTest, OnlyTheEightOldestDevicesShow)
{
    QList<std::shared_ptr<DeviceRecord>> added;
    // Devices without a key show even when they have no reading, so nothing but the limit can drop
    // a row. Of "Manual 0" to "Manual 9" the last two are left out.
    for (int i = 0; i < 10; ++i)
        added.append(env.addDevice(QStringLiteral("Manual %1").arg(i), std::nullopt));
    const auto panel = build();
    ASSERT_EQ(panel.devices.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(panel.devices[i].deviceID, added[i]->id());
}

TEST_F(MenuBarPanelContentTest, LinkedDevicesWithoutReadingsAreLeftOut)
{
    // These two are linked to a key for which no reading exists, so they are treated as absent.
    // The third has no key and stays.
    env.addDevice(QStringLiteral("Ratón"), QStringLiteral("bt.aa"));
    env.addDevice(QStringLiteral("Teclado"), QStringLiteral("bt.bb"));
    const auto manual = env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    manual->setManualBatteryLevel(64);
    const auto panel = build();
    ASSERT_EQ(panel.devices.size(), 1);
    EXPECT_EQ(panel.devices[0].name, QStringLiteral("Reloj"));
    // Without a reading: the stored level, the unknown state and no power.
    EXPECT_EQ(panel.devices[0].level, 64.0);
    EXPECT_EQ(panel.devices[0].state, ChargingState::unknown);
    EXPECT_EQ(panel.devices[0].powerText, QStringLiteral("—"));
    EXPECT_FALSE(panel.devices[0].hasPower);
}

TEST_F(MenuBarPanelContentTest, ReadingDecidesLevelStateAndPower)
{
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    const auto pad = env.addDevice(QStringLiteral("iPad"), QStringLiteral("usb.2"));
    const auto manual = env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    manual->setManualBatteryLevel(10);
    addReading(QStringLiteral("usb.1"), 7.25, 81);
    addReading(QStringLiteral("usb.2"), std::nullopt, std::nullopt, ChargingState::discharging);
    // A device without a linked key still has a reading key of its own, under which a manual
    // reading can reach it.
    addReading(manual->readingKey(), std::nullopt, 55, ChargingState::full);
    const auto panel = build();
    ASSERT_EQ(panel.devices.size(), 3);
    // 7.25 is below ten, so it keeps one decimal and comes out as "7,3 W".
    EXPECT_EQ(panel.devices[0].powerText, QStringLiteral("7,3 W"));
    EXPECT_TRUE(panel.devices[0].hasPower);
    EXPECT_EQ(panel.devices[0].level, 81.0);
    EXPECT_EQ(panel.devices[0].state, ChargingState::charging);
    EXPECT_EQ(panel.devices[0].symbol, phone->displaySymbol());
    // A reading without input power shows a dash, and no level at all.
    EXPECT_EQ(panel.devices[1].powerText, QStringLiteral("—"));
    EXPECT_FALSE(panel.devices[1].hasPower);
    EXPECT_EQ(panel.devices[1].level, std::nullopt);
    EXPECT_EQ(panel.devices[1].state, ChargingState::discharging);
    EXPECT_EQ(panel.devices[1].name, pad->name());
    // The manual provider's reading wins over the stored level.
    EXPECT_EQ(panel.devices[2].level, 55.0);
    EXPECT_EQ(panel.devices[2].state, ChargingState::full);
}

TEST_F(MenuBarPanelContentTest, ChargerBlockAddsMeasuredAndEstimatedPorts)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    const auto watch = env.addDevice(QStringLiteral("Reloj"), QStringLiteral("usb.2"));
    const auto ports = charger->ports();
    ASSERT_EQ(ports.size(), 6);
    ports[0]->setDeviceID(phone->id());
    ports[1]->setDeviceID(watch->id());
    // The watch is linked to usb.2, which has no reading, so its port falls back to this estimate.
    // The phone's port uses the measured 7 W.
    ports[1]->setEstimatedWatts(2.5);
    env.mainContext().save();
    addReading(QStringLiteral("usb.1"), 7.0);

    const auto panel = build();
    ASSERT_TRUE(panel.charger);
    EXPECT_EQ(panel.charger->chargerID, charger->id());
    EXPECT_EQ(panel.charger->name, QStringLiteral("Escritorio"));
    EXPECT_TRUE(panel.charger->occupied);
    // 7.0 measured plus 2.5 estimated gives 9.5 W. Of 200 W that leaves 190.5, shown as "191 W"
    // because values from ten up have no decimals.
    EXPECT_EQ(panel.charger->knownText, QStringLiteral("9,5 W"));
    EXPECT_EQ(panel.charger->totalText, QStringLiteral("/ 200 W"));
    ASSERT_TRUE(panel.charger->fraction);
    EXPECT_DOUBLE_EQ(*panel.charger->fraction, 9.5 / 200.0);
    EXPECT_EQ(panel.charger->remainingText, QStringLiteral("191 W"));
    EXPECT_TRUE(panel.charger->remaining.value.has_value());
}

TEST_F(MenuBarPanelContentTest, EstimatesAloneLeaveTheDotGray)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    // No device is set on this port: an estimate counts as power but does not make the port
    // occupied.
    charger->ports()[2]->setEstimatedWatts(20);
    env.mainContext().save();
    const auto panel = build();
    ASSERT_TRUE(panel.charger);
    EXPECT_FALSE(panel.charger->occupied);
}

TEST_F(MenuBarPanelContentTest, AssignmentOfADeletedDeviceIsPassedWithoutDevice)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    // A fresh random id matches no stored device, as if the device had been deleted while the
    // assignment stayed.
    charger->ports()[0]->setDeviceID(QUuid::createUuid());
    env.mainContext().save();
    const auto panel = build();
    ASSERT_TRUE(panel.charger);
    // A port naming no known device is free: nothing occupies it and nothing is known.
    EXPECT_FALSE(panel.charger->occupied);
    EXPECT_EQ(panel.charger->knownText, QStringLiteral("No disponible"));
    EXPECT_FALSE(panel.charger->fraction);
}

TEST_F(MenuBarPanelContentTest, UnknownPowerOnAnOccupiedPortHasNoRemaining)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    // The phone has no reading and its port no estimate. The port is occupied by an unknown load,
    // so a remaining figure would be made up and none is given.
    charger->ports()[0]->setDeviceID(phone->id());
    env.mainContext().save();
    const auto panel = build();
    ASSERT_TRUE(panel.charger);
    EXPECT_TRUE(panel.charger->occupied);
    EXPECT_EQ(panel.charger->remainingText, QStringLiteral("No disponible"));
    EXPECT_FALSE(panel.charger->remaining.value);
}

TEST_F(MenuBarPanelContentTest, ChargerChoiceFollowsTheSelectedCharger)
{
    env.addCharger(QStringLiteral("Viejo"), ChargerProfile::ankerPrimeA2683().id);
    // Its profile id is not a known one. Once selected, it leaves the block empty, and the panel
    // does not fall back to the other charger.
    const auto broken = env.addCharger(QStringLiteral("Roto"), QStringLiteral("acme.9000"));
    // Nothing is selected yet, so the charger added first is shown.
    EXPECT_EQ(build().charger->name, QStringLiteral("Viejo"));
    env.settings().setSelectedChargerID(DeviceKey::uuidText(broken->id()));
    EXPECT_FALSE(build().charger);
}

TEST_F(MenuBarPanelContentTest, UnreadLineCountsAndNamesTheNewest)
{
    env.addAlert(AlertKind::highPower);
    // Stored as already read: it is newer than the first alert but must count neither towards the
    // number nor as the newest kind.
    env.addAlert(AlertKind::fullyCharged, true);
    env.addAlert(AlertKind::lowBattery);
    auto panel = build();
    ASSERT_TRUE(panel.unread);
    EXPECT_EQ(panel.unread->text, QStringLiteral("2 alerta(s) sin leer · ") + title(AlertKind::lowBattery));
    EXPECT_EQ(panel.unread->kind, AlertKind::lowBattery);

    // A further unread alert raises the count from 2 to 3 and takes over the kind named in the
    // line.
    env.addAlert(AlertKind::fullyCharged);
    panel = build();
    EXPECT_EQ(panel.unread->text, QStringLiteral("3 alerta(s) sin leer · ") + title(AlertKind::fullyCharged));
}

TEST_F(MenuBarPanelContentTest, OneUnreadAlertUsesTheSameWording)
{
    env.addAlert(AlertKind::disconnected);
    const auto panel = build();
    ASSERT_TRUE(panel.unread);
    // The wording has one form for singular and plural, so a count of one needs no case of its
    // own.
    EXPECT_EQ(panel.unread->text, QStringLiteral("1 alerta(s) sin leer · ") + title(AlertKind::disconnected));
}

// One list of the panel the store would not give, as the panel's queries hand it over: no records and the reason.
struct UnreadInput {
    // May contain spaces, as CaseName() makes the test's name from the row.
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything. It changes
    // complete inputs into those of a failed query.
    void (*fail)(MenuBarContent::PanelInputs& inputs, const QString& reason);
    // Which blocks say the reason instead of showing anything.
    bool chargerUnread;
    bool devicesUnread;
    bool alertsUnread;
};

// Found by the test framework through argument lookup. Without it a failure would print the bytes
// of the struct.
void PrintTo(const UnreadInput& input, std::ostream* out) { *out << input.name; }

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in Test a second time.
class MenuBarUnreadInputTest : public MenuBarPanelContentTest, public ::testing::WithParamInterface<UnreadInput> {};

TEST_P(MenuBarUnreadInputTest, ABlockWhoseRecordsCannotBeReadSaysWhyAndTheOthersStay)
{
    const UnreadInput& c = GetParam();
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto watch = env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    charger->assignment(QStringLiteral("C1"))->setDeviceID(watch->id());
    env.mainContext().save();
    env.addAlert(AlertKind::highPower);
    // The complete panel serves as the reference: a block that the failure does not touch must
    // equal its part here.
    const MenuBarContent::Panel whole = build();
    ASSERT_TRUE(whole.charger && whole.unread);
    ASSERT_EQ(whole.devices.size(), 1);

    // Filled by hand because build() would give no chance to damage a list before panel() sees it.
    // Readings, last update and selection stay empty, as they are in the fixture, so both panels
    // are comparable. One record of each type makes sorting unnecessary.
    MenuBarContent::PanelInputs inputs;
    inputs.devices = env.mainContext().fetch<DeviceRecord>();
    inputs.chargers = env.mainContext().fetch<ChargerRecord>();
    inputs.unreadAlertCount = 1;
    inputs.newestUnreadKind = AlertKind::highPower;
    const QString reason = QStringLiteral("disco averiado");
    c.fail(inputs, reason);
    const auto panel = MenuBarContent::panel(inputs, env.clock);

    // Gives the expected failure text of a block: the reason if the block is hit, otherwise
    // nothing.
    const auto told = [&](bool unread) { return unread ? std::optional(reason) : std::nullopt; };
    EXPECT_EQ(panel.chargerFailure, told(c.chargerUnread));
    EXPECT_EQ(panel.charger, c.chargerUnread ? std::nullopt : whole.charger);
    EXPECT_EQ(panel.devicesFailure, told(c.devicesUnread));
    // An unreadable list gives no rows at all, so the failure text is what tells it from a store
    // without devices.
    EXPECT_EQ(panel.devices, c.devicesUnread ? QList<MenuBarContent::DeviceRow>() : whole.devices);
    EXPECT_EQ(panel.alertsFailure, told(c.alertsUnread));
    EXPECT_EQ(panel.unread, c.alertsUnread ? std::nullopt : whole.unread);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MenuBarUnreadInputTest,
    ::testing::Values(UnreadInput{"chargers unread",
                                  [](MenuBarContent::PanelInputs& inputs, const QString& reason) {
                                      inputs.chargers.clear();
                                      inputs.chargersFailure = reason;
                                  },
                                  true, false, false},
                      // The charger's load names the devices on its ports: it cannot be worked out either.
                      UnreadInput{"devices unread",
                                  [](MenuBarContent::PanelInputs& inputs, const QString& reason) {
                                      inputs.devices.clear();
                                      inputs.devicesFailure = reason;
                                  },
                                  true, true, false},
                      // A count the store refused is no count, whatever number came with it.
                      UnreadInput{"unread alerts unread",
                                  [](MenuBarContent::PanelInputs& inputs, const QString& reason) {
                                      // Count and kind stay at the values of a successful query,
                                      // which shows that the failure alone decides.
                                      inputs.alertsFailure = reason;
                                  },
                                  false, false, true}),
    CaseName());

TEST(MenuBarContent, PortsThatCannotBeReadLeaveTheChargerBlockSayingWhy)
{
    FailingReads store;
    store.env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    MenuBarContent::PanelInputs inputs;
    // The charger is fetched while reads still work. Its ports are read only inside panel(), so
    // the refusal happens there and not in a list that the caller could have marked as failed.
    inputs.chargers = store.env.mainContext().fetch<ChargerRecord>();
    store.faults.failReads(true);
    const QString reason = store.refusal();

    const auto panel = MenuBarContent::panel(inputs, store.env.clock);
    EXPECT_FALSE(panel.charger);
    EXPECT_EQ(panel.chargerFailure, reason);

    // The same inputs give a charger again once reads succeed, so the failed read is not
    // remembered in the record.
    store.faults.failReads(false);
    EXPECT_TRUE(MenuBarContent::panel(inputs, store.env.clock).charger);
}

}  // namespace

namespace {

// Two assignments of one port: the one stored first is the port's, as the
// assignments come back in the order they were stored.
TEST_F(MenuBarPanelContentTest, FirstStoredAssignmentOfAPortWins)
{
    // Inserted directly, so that the two assignments below are the ones this test stores itself,
    // both for the port C1.
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Pared"), ChargerProfile::appleUSBC(140, 1).id,
                                                   env.clock);
    env.mainContext().insert(charger);
    const auto first = env.addDevice(QStringLiteral("Primero"), QStringLiteral("usb.1"));
    const auto second = env.addDevice(QStringLiteral("Segundo"), QStringLiteral("usb.2"));
    for (const auto& device : {first, second}) {
        auto port = std::make_shared<PortAssignmentRecord>(QStringLiteral("C1"));
        port->setDeviceID(device->id());
        port->setCharger(charger);
        env.mainContext().insert(port);
        // Saved inside the loop, so the assignment of the first device is stored before that of
        // the second.
        env.mainContext().save();
    }
    addReading(QStringLiteral("usb.1"), 11.0);
    addReading(QStringLiteral("usb.2"), 22.0);
    const auto panel = build();
    ASSERT_TRUE(panel.charger);
    // The two readings are 11 and 22 W: taking the later assignment would give 22, and adding both
    // would give 33.
    EXPECT_EQ(panel.charger->knownText, QStringLiteral("11 W"));
}

}  // namespace
