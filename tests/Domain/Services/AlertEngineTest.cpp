/*
 * Checks how AlertEngine turns successive snapshots of device readings into alert triggers. The
 * engine is stateful: evaluate compares its snapshot with previous() and then keeps it, while
 * lastFired() holds the last trigger time per kind and device and staleNotified() the stale
 * devices already handled. Tests of readings therefore seed a fresh engine with a first evaluation
 * and assert on later ones, which transition() wraps for a single comparison. Stale candidates
 * need no seeding, since they are judged by their age at the time passed in.
 */
#include "Domain/Services/AlertEngine.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using enum ChargingState;
using Readings = AlertEngine::Readings;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// All times are offsets from this fixed instant and are passed to evaluate, so no test depends on
// the real clock.
const Timestamp t0 = timestampFromMSecs(1'700'000'000'000);

// Offsets may be negative or fractional; the tests rely on steps as small as a millisecond, such
// as 309.999.
Timestamp at(double seconds) { return addSeconds(t0, seconds); }

// Thresholds and the stale period keep their defaults unless a test sets them afterwards.
AlertRules rulesWith(QSet<AlertKind> enabled)
{
    AlertRules rules;
    rules.enabled = std::move(enabled);
    return rules;
}

// Built from allCases, so a newly added kind is enabled here as well and can show up in the exact
// trigger lists below.
AlertRules allEnabled()
{
    QSet<AlertKind> kinds;
    for (auto kind : allCases<AlertKind>())
        kinds.insert(kind);
    return rulesWith(kinds);
}

// The default provider, mac.battery, is one whose disappearance is not reported, so a test may
// drop such a device from a snapshot without getting a disconnected trigger.
DeviceReading device(const QString& key = QStringLiteral("mac.internal"), ChargingState state = unknown,
                     const QString& provider = QStringLiteral("mac.battery"),
                     const QString& name = QStringLiteral("MacBook Pro"))
{
    DeviceReading reading;
    reading.providerID = provider;
    reading.deviceKey = key;
    reading.name = name;
    reading.chargingState = state;
    return reading;
}

// Built directly, not through SourcedValue::make, so that tests can hand in
// values a provider would never produce.
SourcedValue value(std::optional<double> number, DataSource source = DataSource::measured)
{
    return SourcedValue{number, source, QStringLiteral("prueba")};
}

// Takes the reading by value and returns the changed copy, so these helpers nest and leave the
// caller's reading untouched.
DeviceReading withLevel(DeviceReading reading, std::optional<double> level, DataSource source = DataSource::measured)
{
    reading.batteryLevel = value(level, source);
    return reading;
}

// The source matters here: the power rule counts measured watts only, and the temperature rule
// below it works the same way.
DeviceReading withPower(DeviceReading reading, std::optional<double> watts, DataSource source = DataSource::measured)
{
    reading.inputPower = value(watts, source);
    return reading;
}

DeviceReading withTemperature(DeviceReading reading, std::optional<double> celsius,
                              DataSource source = DataSource::measured)
{
    reading.temperature = value(celsius, source);
    return reading;
}

// The key ties a device to its earlier reading, so before and after must share a deviceKey to be
// compared.
Readings snapshot(std::initializer_list<DeviceReading> readings)
{
    Readings result;
    for (const auto& reading : readings)
        result.insert(reading.deviceKey, reading);
    return result;
}

// The triggers of the second of two evaluations ten seconds apart.
QList<AlertTrigger> transition(const DeviceReading& before, const DeviceReading& after,
                               const AlertRules& rules = allEnabled())
{
    AlertEngine engine;
    // The first evaluation only seeds the engine. It has to stay silent, or the triggers returned
    // next would not be the whole result.
    EXPECT_TRUE(engine.evaluate(snapshot({before}), {}, rules, at(0)).isEmpty());
    return engine.evaluate(snapshot({after}), {}, rules, at(10));
}

// Keeps the order of the triggers, so comparing the result also checks the order in which rules
// fire.
std::vector<AlertKind> kinds(const QList<AlertTrigger>& triggers)
{
    std::vector<AlertKind> result;
    for (const auto& trigger : triggers)
        result.push_back(trigger.kind);
    return result;
}

std::vector<QString> messages(const QList<AlertTrigger>& triggers)
{
    std::vector<QString> result;
    for (const auto& trigger : triggers)
        result.push_back(trigger.message);
    return result;
}

}  // namespace

// Google Test finds these printers by argument-dependent lookup, so they stand outside the unnamed
// namespace, beside the types they print.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
void PrintTo(AlertKind kind, std::ostream* out) { *out << storedForm(kind).toStdString(); }

TEST(AlertEngine, FirstEvaluationRaisesNothingAndRemembersTheReadings)
{
    AlertEngine engine;
    // Full, at 3 %, 150 W and 80 °C, this reading would trip several rules if there were an
    // earlier one to compare with.
    const auto hot = withTemperature(withPower(withLevel(device(QStringLiteral("usb.1"), full), 3), 150), 80);
    const auto current = snapshot({hot, device(QStringLiteral("bt.1"), discharging, QStringLiteral("bluetooth.hid"))});

    EXPECT_TRUE(engine.evaluate(current, {}, allEnabled(), t0).isEmpty());
    // The snapshot must be kept even though nothing fired, or the next evaluation would again have
    // nothing to compare.
    EXPECT_EQ(engine.previous(), current);
    EXPECT_TRUE(engine.lastFired().isEmpty());
}

// The rule of silence on first sight holds per device, not only for the engine's first call.
TEST(AlertEngine, DeviceSeenForTheFirstTimeIsComparedFromTheNextEvaluation)
{
    AlertEngine engine;
    const auto mac = device(QStringLiteral("mac.internal"), charging);
    const auto phone = device(QStringLiteral("usb.1"), charging, QStringLiteral("usb.devices"),
                              QStringLiteral("iPhone"));
    engine.evaluate(snapshot({mac}), {}, allEnabled(), at(0));

    // The phone appears already full and at 5 %, yet raises nothing because the engine has no
    // earlier reading of it.
    EXPECT_TRUE(engine.evaluate(snapshot({mac, withLevel(device(phone.deviceKey, full), 5)}), {}, allEnabled(), at(5))
                    .isEmpty());
    EXPECT_EQ(engine.previous().size(), 2);

    // Now the remembered full state is compared with charging, which gives chargingStarted; the
    // Mac stays charging and adds nothing.
    const auto triggers = engine.evaluate(snapshot({mac, phone}), {}, allEnabled(), at(10));
    EXPECT_EQ(kinds(triggers), std::vector{AlertKind::chargingStarted});
    EXPECT_EQ(triggers.front().deviceKey, QStringLiteral("usb.1"));
}

// Walks through pairs of charging states with the other figures absent, so only the state rules
// can fire.
TEST(AlertEngine, ChargingStateTransitions)
{
    struct Case {
        ChargingState before, after;
        std::vector<AlertKind> expected;
    };
    // An unknown state mostly silences the rules: unknown to charging is no start, and charging to
    // unknown is no end. Reaching full is the exception and fires even from unknown. Ending at
    // discharging counts as disconnected from charging, full or connectedNotCharging, and leaving
    // charging adds chargingEnded, so charging to discharging gives two triggers.
    const Case cases[] = {
        {unknown, full, {AlertKind::fullyCharged}},
        {discharging, full, {AlertKind::fullyCharged}},
        {charging, full, {AlertKind::fullyCharged, AlertKind::chargingEnded}},
        {charging, discharging, {AlertKind::chargingEnded, AlertKind::disconnected}},
        {charging, connectedNotCharging, {AlertKind::chargingEnded}},
        {full, discharging, {AlertKind::disconnected}},
        {connectedNotCharging, discharging, {AlertKind::disconnected}},
        {discharging, charging, {AlertKind::chargingStarted}},
        {full, charging, {AlertKind::chargingStarted}},
        {connectedNotCharging, charging, {AlertKind::chargingStarted}},
        {unknown, charging, {}},
        {unknown, discharging, {}},
        {charging, unknown, {}},
        {full, unknown, {}},
        {full, full, {}},
        {charging, charging, {}},
        {discharging, connectedNotCharging, {}},
    };
    for (const auto& c : cases) {
        // Each row gets a new engine inside transition, so no cooldown carries over from the row
        // before.
        const auto triggers = transition(device(QStringLiteral("k"), c.before), device(QStringLiteral("k"), c.after));
        EXPECT_EQ(kinds(triggers), c.expected)
            << storedForm(c.before).toStdString() << " → " << storedForm(c.after).toStdString();
    }
}

TEST(AlertEngine, StateMessagesUseTheCurrentNameAndLowerCaseLabels)
{
    // The device is renamed between the evaluations to show which of the two readings supplies the
    // name.
    auto before = device(QStringLiteral("usb.7"), charging, QStringLiteral("usb.devices"),
                         QStringLiteral("iPad viejo"));
    auto after = device(QStringLiteral("usb.7"), discharging, QStringLiteral("usb.devices"), QStringLiteral("iPad"));
    const auto triggers = transition(before, after);
    // Stops the test before the indexing below if the list is shorter.
    ASSERT_EQ(triggers.size(), 2);
    // The trigger carries the new name and the time of the evaluation that found the change, not
    // that of the earlier reading.
    EXPECT_EQ(triggers[0], (AlertTrigger{AlertKind::chargingEnded, QStringLiteral("usb.7"), QStringLiteral("iPad"),
                                         QStringLiteral("iPad ha dejado de cargar (con batería)."), at(10)}));
    EXPECT_EQ(triggers[1], (AlertTrigger{AlertKind::disconnected, QStringLiteral("usb.7"), QStringLiteral("iPad"),
                                         QStringLiteral("iPad se ha desconectado del cargador."), at(10)}));

    EXPECT_EQ(messages(transition(device(QStringLiteral("k"), charging), device(QStringLiteral("k"), full))),
              (std::vector{QStringLiteral("MacBook Pro ha completado la carga."),
                           QStringLiteral("MacBook Pro ha dejado de cargar (carga completa).")}));
    EXPECT_EQ(
        messages(transition(device(QStringLiteral("k"), charging), device(QStringLiteral("k"), connectedNotCharging))),
        std::vector{QStringLiteral("MacBook Pro ha dejado de cargar (conectado, sin cargar).")});
    EXPECT_EQ(messages(transition(device(QStringLiteral("k"), full), device(QStringLiteral("k"), charging))),
              std::vector{QStringLiteral("MacBook Pro ha empezado a cargar.")});
}

// The trigger needs a crossing: the earlier level at or above 20 and the new one below it. From 25
// to 20 is silent, 20 to 19.6 fires and 19 to 18 is silent again.
TEST(AlertEngine, LowBatteryFiresOnCrossingBelowTheThreshold)
{
    struct Case {
        std::optional<double> before, after;
        DataSource source;
        std::optional<QString> message;
    };
    // The rule compares raw levels and rounds only for the text, with halves going away from zero.
    // So 19.6 fires although the message says 20 %, 0.5 reads as 1 and -2.5 as -3. A level missing
    // or NaN on either side fires nothing, and the source plays no part, not even unavailable.
    const Case cases[] = {
        {25, 20, DataSource::measured, std::nullopt},  // 20 is not below 20
        {20, 19.6, DataSource::measured, QStringLiteral("MacBook Pro está al 20 %.")},
        {30, 19.4, DataSource::measured, QStringLiteral("MacBook Pro está al 19 %.")},
        {30, 19.5, DataSource::measured, QStringLiteral("MacBook Pro está al 20 %.")},
        {30, 0.5, DataSource::measured, QStringLiteral("MacBook Pro está al 1 %.")},
        {19, 18, DataSource::measured, std::nullopt},  // already below
        {30, std::nullopt, DataSource::measured, std::nullopt},
        {std::nullopt, 10, DataSource::measured, std::nullopt},
        {30, 10, DataSource::estimated, QStringLiteral("MacBook Pro está al 10 %.")},
        {30, 10, DataSource::manual, QStringLiteral("MacBook Pro está al 10 %.")},
        {30, 10, DataSource::unavailable, QStringLiteral("MacBook Pro está al 10 %.")},
        // A slightly negative level rounds to zero and never shows as "-0".
        {30, -0.3, DataSource::measured, QStringLiteral("MacBook Pro está al 0 %.")},
        {30, -2.5, DataSource::measured, QStringLiteral("MacBook Pro está al -3 %.")},
        // Beyond the 64-bit range or not finite: clamped to it.
        {30, -1e20, DataSource::measured, QStringLiteral("MacBook Pro está al -9223372036854775808 %.")},
        {30, -inf, DataSource::measured, QStringLiteral("MacBook Pro está al -9223372036854775808 %.")},
        {30, -0.0, DataSource::measured, QStringLiteral("MacBook Pro está al 0 %.")},
        {30, notANumber, DataSource::measured, std::nullopt},
        {notANumber, 10, DataSource::measured, std::nullopt},
    };
    for (const auto& c : cases) {
        // Enabling one kind keeps the expected count at one or none, whatever the other rules
        // would say.
        const auto triggers = transition(withLevel(device(), c.before, c.source),
                                         withLevel(device(), c.after, c.source), rulesWith({AlertKind::lowBattery}));
        // Here -999 only marks a missing figure in failure output; the engine never receives it.
        const auto label = ::testing::Message() << c.before.value_or(-999) << " → " << c.after.value_or(-999);
        if (!c.message) {
            EXPECT_TRUE(triggers.isEmpty()) << label;
            continue;
        }
        ASSERT_EQ(triggers.size(), 1) << label;
        EXPECT_EQ(triggers[0].kind, AlertKind::lowBattery);
        EXPECT_EQ(triggers[0].message, *c.message) << label;
    }
}

// Unlike the battery rule, this one looks at the source on both sides and still fires when the
// earlier figure is missing.
TEST(AlertEngine, HighPowerFiresOnMeasuredPowerCrossingTheThreshold)
{
    struct Case {
        std::optional<double> before;
        DataSource beforeSource;
        std::optional<double> after;
        DataSource afterSource;
        double threshold;
        std::optional<QString> message;
    };
    using enum DataSource;
    // The crossing is decided on raw doubles: the earlier power at or below the threshold and the
    // new one above it. In the text the power is rounded and the threshold truncated, so 99.5 W
    // against 90.9 W reads as 100 W and 90 W. An infinite threshold cannot be crossed from 0 W:
    // nothing exceeds +inf, and 0 is already above -inf.
    const Case cases[] = {
        // A previous value that is not measured counts as 0 W.
        {100, calculated, 100, measured, 90, QStringLiteral("MacBook Pro consume 100 W (umbral 90 W).")},
        {std::nullopt, measured, 95, measured, 90, QStringLiteral("MacBook Pro consume 95 W (umbral 90 W).")},
        {90, measured, 90.4, measured, 90, QStringLiteral("MacBook Pro consume 90 W (umbral 90 W).")},
        {50, measured, 99.5, measured, 90.9, QStringLiteral("MacBook Pro consume 100 W (umbral 90 W).")},
        {50, measured, 90, measured, 90, std::nullopt},     // equal is not above
        {50, measured, 100, calculated, 90, std::nullopt},  // only measured power counts
        {50, measured, 100, estimated, 90, std::nullopt},
        {95, measured, 120, measured, 90, std::nullopt},  // already above
        {50, measured, std::nullopt, measured, 90, std::nullopt},
        // Small negative numbers round or truncate to "0", never "-0".
        {-5, measured, -0.2, measured, -0.5, QStringLiteral("MacBook Pro consume 0 W (umbral 0 W).")},
        {-5, measured, 0.2, measured, -0.0, QStringLiteral("MacBook Pro consume 0 W (umbral 0 W).")},
        // Out of range or infinite: clamped to the 64-bit range.
        {0, measured, 1e19, measured, 90, QStringLiteral("MacBook Pro consume 9223372036854775807 W (umbral 90 W).")},
        {0, measured, 2e19, measured, 1e19,
         QStringLiteral("MacBook Pro consume 9223372036854775807 W (umbral 9223372036854775807 W).")},
        {0, measured, inf, measured, 90, QStringLiteral("MacBook Pro consume 9223372036854775807 W (umbral 90 W).")},
        {-inf, measured, 100, measured, -1e19,
         QStringLiteral("MacBook Pro consume 100 W (umbral -9223372036854775808 W).")},
        {0, measured, -inf, measured, 90, std::nullopt},
        {0, measured, 100, measured, notANumber, std::nullopt},
        {0, measured, notANumber, measured, 90, std::nullopt},
        {0, measured, 100, measured, inf, std::nullopt},
        {0, measured, 100, measured, -inf, std::nullopt},
    };
    for (const auto& c : cases) {
        auto rules = rulesWith({AlertKind::highPower});
        // The limit belongs to the rules passed in on each call, not to the engine, so both
        // evaluations of a row get the same one.
        rules.highPowerThreshold = c.threshold;
        const auto triggers = transition(withPower(device(), c.before, c.beforeSource),
                                         withPower(device(), c.after, c.afterSource), rules);
        const auto label = ::testing::Message()
                           << c.before.value_or(-999) << " → " << c.after.value_or(-999) << " / " << c.threshold;
        if (!c.message) {
            EXPECT_TRUE(triggers.isEmpty()) << label;
            continue;
        }
        ASSERT_EQ(triggers.size(), 1) << label;
        EXPECT_EQ(triggers[0].kind, AlertKind::highPower);
        EXPECT_EQ(triggers[0].message, *c.message) << label;
    }
}

TEST(AlertEngine, HighTemperatureFiresOnMeasuredTemperatureCrossingTheThreshold)
{
    struct Case {
        std::optional<double> before;
        DataSource beforeSource;
        std::optional<double> after;
        DataSource afterSource;
        double threshold;
        std::optional<QString> message;
    };
    using enum DataSource;
    // The shown figure can equal the threshold although the raw one is above it: 40.04 fires at 40
    // and reads 40.0. The exact tie 41.25 is shown as 41.2, whereas whole-number messages turn
    // 12.5 into 13. The clamped text 9223372036854775807.0 has no exact double, since the nearest
    // is one higher, so it cannot come from printing a clamped double.
    const Case cases[] = {
        {39.9, measured, 40.04, measured, 40, QStringLiteral("MacBook Pro alcanza 40.0 °C.")},
        {40, measured, 41.25, measured, 40, QStringLiteral("MacBook Pro alcanza 41.2 °C.")},
        // A previous value that is missing or not measured counts as −100 °C.
        {std::nullopt, measured, 45, measured, 40, QStringLiteral("MacBook Pro alcanza 45.0 °C.")},
        {50, estimated, 45, measured, 40, QStringLiteral("MacBook Pro alcanza 45.0 °C.")},
        {-200, measured, 45, measured, -150, QStringLiteral("MacBook Pro alcanza 45.0 °C.")},
        {std::nullopt, measured, 45, measured, -150, std::nullopt},  // −150 is below the stand-in −100
        {41, measured, 45, measured, 40, std::nullopt},
        {39, measured, 40, measured, 40, std::nullopt},
        {39, measured, 45, calculated, 40, std::nullopt},
        {39, measured, std::nullopt, measured, 40, std::nullopt},
        {std::nullopt, measured, -0.04, measured, -1, QStringLiteral("MacBook Pro alcanza 0.0 °C.")},
        {std::nullopt, measured, 1e19, measured, 40, QStringLiteral("MacBook Pro alcanza 9223372036854775807.0 °C.")},
        {std::nullopt, measured, inf, measured, 40, QStringLiteral("MacBook Pro alcanza 9223372036854775807.0 °C.")},
        {std::nullopt, measured, notANumber, measured, 40, std::nullopt},
        {std::nullopt, measured, 45, measured, notANumber, std::nullopt},
    };
    for (const auto& c : cases) {
        auto rules = rulesWith({AlertKind::highTemperature});
        rules.highTemperatureThreshold = c.threshold;
        const auto triggers = transition(withTemperature(device(), c.before, c.beforeSource),
                                         withTemperature(device(), c.after, c.afterSource), rules);
        const auto label = ::testing::Message() << c.before.value_or(-999) << " → " << c.after.value_or(-999);
        if (!c.message) {
            EXPECT_TRUE(triggers.isEmpty()) << label;
            continue;
        }
        ASSERT_EQ(triggers.size(), 1) << label;
        EXPECT_EQ(triggers[0].kind, AlertKind::highTemperature);
        EXPECT_EQ(triggers[0].message, *c.message) << label;
    }
}

// Sets both Qt's default locale and the C locale to ones with decimal commas, since formatting
// code might consult either.
TEST(AlertEngine, MessageNumbersIgnoreTheUserLocale)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back
    // later.
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // A null name only queries the locale. The result is copied because a later setlocale call may
    // overwrite the buffer it points to.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // Locale names differ between systems, so the first one installed is used. With none of them
    // the C locale stays as it was, and the test still covers Qt's default.
    for (const char* name : {"es_ES.UTF-8", "es_ES.utf8", "de_DE.UTF-8"}) {
        if (std::setlocale(LC_ALL, name))
            break;
    }

    auto rules = allEnabled();
    rules.highPowerThreshold = 1500.7;
    // The charging state stays unknown on both sides, so just the three figures cross their
    // limits.
    const auto before = withTemperature(withPower(withLevel(device(), 30), 0), 20);
    const auto after = withTemperature(withPower(withLevel(device(), 12.5), 2345.6), 40.04);
    const auto result = messages(transition(before, after, rules));

    // Locales are shared by the whole process, so both are put back before the result is checked,
    // and later tests do not inherit them.
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(savedLocale);

    // A leak would show as a grouping mark in 2346 or 1500, or as a comma in 40.0. The threshold
    // 1500.7 is truncated, while 12.5 and 2345.6 are rounded.
    EXPECT_EQ(result, (std::vector{QStringLiteral("MacBook Pro está al 13 %."),
                                   QStringLiteral("MacBook Pro consume 2346 W (umbral 1500 W)."),
                                   QStringLiteral("MacBook Pro alcanza 40.0 °C.")}));
}

// Messages appear in the order returned, so the sequence is part of the contract, not just the set
// of kinds.
TEST(AlertEngine, AllRulesOfOneDeviceFireInRuleOrder)
{
    // One step unplugs the device and takes level, power and temperature across their default
    // limits. The cooldown is kept per kind, so the triggers do not hold each other back.
    const auto before = withTemperature(withPower(withLevel(device(QStringLiteral("k"), charging), 30), 10), 30);
    const auto after = withTemperature(withPower(withLevel(device(QStringLiteral("k"), discharging), 10), 100), 50);
    EXPECT_EQ(kinds(transition(before, after)),
              (std::vector{AlertKind::lowBattery, AlertKind::chargingEnded, AlertKind::disconnected,
                           AlertKind::highPower, AlertKind::highTemperature}));
}

// Puts all the sources of triggers into one evaluation to fix the order between groups.
TEST(AlertEngine, TriggersAreGroupedByDeviceThenVanishedThenStale)
{
    AlertEngine engine;
    const auto rules = allEnabled();
    const auto a = device(QStringLiteral("usb.a"), charging, QStringLiteral("usb.devices"), QStringLiteral("A"));
    const auto b = device(QStringLiteral("usb.b"), charging, QStringLiteral("usb.devices"), QStringLiteral("B"));
    const auto gone = device(QStringLiteral("bt.c"), discharging, QStringLiteral("bluetooth.hid"), QStringLiteral("C"));
    engine.evaluate(snapshot({a, b, gone}), {}, rules, at(0));

    // Listed with manual.2 first, so the checks below show that stale triggers follow the list and
    // are not sorted by key.
    const QList<StaleCandidate> stale{{QStringLiteral("manual.2"), QStringLiteral("Reloj"), at(-100000)},
                                      {QStringLiteral("manual.1"), QStringLiteral("Cámara"), at(-90000)}};
    // Two devices going from charging to full give two triggers each, the missing bt.c gives one
    // and the stale candidates two, seven in all.
    const auto triggers = engine.evaluate(
        snapshot({device(a.deviceKey, full, a.providerID, a.name), device(b.deviceKey, full, b.providerID, b.name)}),
        stale, rules, at(10));

    ASSERT_EQ(triggers.size(), 7);
    // Each device's pair stays together in rule order; devices in map order.
    for (int i : {0, 2}) {
        EXPECT_EQ(triggers[i].kind, AlertKind::fullyCharged);
        EXPECT_EQ(triggers[i + 1].kind, AlertKind::chargingEnded);
        EXPECT_EQ(triggers[i].deviceKey, triggers[i + 1].deviceKey);
    }
    // Checks only that the pairs belong to different devices, without assuming which comes first.
    EXPECT_NE(triggers[0].deviceKey, triggers[2].deviceKey);
    // The device is absent from the current snapshot, so its name has to come from the remembered
    // reading. The wording also differs from the unplugged message, though the kind is the same.
    EXPECT_EQ(triggers[4], (AlertTrigger{AlertKind::disconnected, QStringLiteral("bt.c"), QStringLiteral("C"),
                                         QStringLiteral("C ya no está conectado al Mac."), at(10)}));
    EXPECT_EQ(triggers[5].deviceKey, QStringLiteral("manual.2"));
    EXPECT_EQ(triggers[6].deviceKey, QStringLiteral("manual.1"));
    for (const auto& trigger : triggers)
        EXPECT_EQ(trigger.date, at(10));
}

// Fixes the cooldown at 300 seconds, counted from the last trigger that was actually returned.
TEST(AlertEngine, CooldownDropsRepeatsOfOneKindForOneDevice)
{
    AlertEngine engine;
    const auto rules = rulesWith({AlertKind::fullyCharged});
    const QString key = QStringLiteral("usb.1");
    // The format of the lastFired() keys: the stored form of the kind, a bar and the device key.
    const QString cooldownKey = QStringLiteral("fullyCharged|usb.1");
    auto evaluate = [&](ChargingState state, double seconds) {
        return engine.evaluate(snapshot({device(key, state)}), {}, rules, at(seconds));
    };

    // A repeat needs a new transition, so each check goes back to charging first. That step
    // returns nothing here because chargingStarted is not enabled.
    evaluate(charging, -10);
    EXPECT_EQ(evaluate(full, 0).size(), 1);
    EXPECT_EQ(engine.lastFired().value(cooldownKey), at(0));

    evaluate(charging, 100);
    EXPECT_TRUE(evaluate(full, 299.9).isEmpty());
    // If a dropped repeat moved this time to 299.9, the one at 300 would be held back too, and a
    // device changing often could stay silent for good.
    EXPECT_EQ(engine.lastFired().value(cooldownKey), at(0));  // dropped, not postponed

    evaluate(charging, 299.95);
    const auto again = evaluate(full, 300);
    // Exactly 300 seconds is enough; the cooldown covers only shorter gaps.
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].date, at(300));
    EXPECT_EQ(engine.lastFired().value(cooldownKey), at(300));

    // Another device is not held back by this one's cooldown.
    const auto other = QStringLiteral("usb.2");
    // usb.1 is missing from this snapshot, but only fullyCharged is enabled, so its absence raises
    // nothing.
    engine.evaluate(snapshot({device(other, charging)}), {}, rules, at(301));
    EXPECT_EQ(kinds(engine.evaluate(snapshot({device(other, full)}), {}, rules, at(302))),
              std::vector{AlertKind::fullyCharged});
    // Entries are kept per device, and the one for usb.1 outlasts its absence from the snapshots.
    EXPECT_EQ(engine.lastFired().size(), 2);
}

// A negative elapsed time counts as still within the cooldown, so setting the clock back cannot
// cause a burst of repeats.
TEST(AlertEngine, ClockGoingBackwardsKeepsTheKindQuiet)
{
    AlertEngine engine;
    const auto rules = rulesWith({AlertKind::fullyCharged});
    auto evaluate = [&](ChargingState state, double seconds) {
        return engine.evaluate(snapshot({device(QStringLiteral("k"), state)}), {}, rules, at(seconds));
    };
    evaluate(charging, 0);
    EXPECT_EQ(evaluate(full, 10).size(), 1);
    evaluate(charging, -5000);
    // The last trigger was at 10, so the elapsed time is -4010 seconds, which is less than 300.
    EXPECT_TRUE(evaluate(full, -4000).isEmpty());
    evaluate(charging, 309);
    // The stored time is still 10: at 309.999 only 299.999 seconds have passed, and at 310 the
    // full 300 have.
    EXPECT_TRUE(evaluate(full, 309.999).isEmpty());
    evaluate(charging, 310);
    EXPECT_EQ(evaluate(full, 310).size(), 1);
}

TEST(AlertEngine, DisabledKindsNeverFire)
{
    const auto charge = device(QStringLiteral("k"), charging);
    const auto battery = device(QStringLiteral("k"), discharging);
    // The same change would also end charging; only the enabled half of the pair comes out.
    EXPECT_EQ(kinds(transition(charge, battery, rulesWith({AlertKind::disconnected}))),
              std::vector{AlertKind::disconnected});

    AlertEngine engine;
    const AlertRules none = rulesWith({});
    engine.evaluate(snapshot({charge}), {}, none, at(0));
    EXPECT_TRUE(
        engine.evaluate(snapshot({battery}), {{QStringLiteral("x"), QStringLiteral("X"), at(-1e6)}}, none, at(10))
            .isEmpty());
    // A disabled kind leaves no time behind, so it does not start a cooldown that would silence it
    // once enabled.
    EXPECT_TRUE(engine.lastFired().isEmpty());
    // Readings are remembered even with everything disabled, so enabling a kind later compares
    // against current data, not an old snapshot.
    EXPECT_EQ(engine.previous(), snapshot({battery}));
}

// Only some providers count as accessories that can vanish: here usb.devices and bluetooth.hid do,
// while mac.battery, external.meter and manual do not.
TEST(AlertEngine, VanishedAccessoriesAreReportedOnce)
{
    AlertEngine engine;
    const auto rules = allEnabled();
    const auto mac = device(QStringLiteral("mac.internal"), charging, QStringLiteral("mac.battery"),
                            QStringLiteral("Mac"));
    const auto phone = device(QStringLiteral("usb.1"), unknown, QStringLiteral("usb.devices"),
                              QStringLiteral("iPhone"));
    const auto mouse = device(QStringLiteral("bt.1"), discharging, QStringLiteral("bluetooth.hid"),
                              QStringLiteral("Ratón"));
    const auto meter = device(QStringLiteral("meter.d.1"), unknown, QStringLiteral("external.meter"),
                              QStringLiteral("Medidor"));
    const auto manual = device(QStringLiteral("manual.1"), unknown, QStringLiteral("manual"), QStringLiteral("Reloj"));
    // Differs from the reported provider only in letter case, which shows that provider ids are
    // matched with their case.
    const auto lookalike = device(QStringLiteral("usb.2"), unknown, QStringLiteral("USB.devices"),
                                  QStringLiteral("Otro"));
    engine.evaluate(snapshot({mac, phone, mouse, meter, manual, lookalike}), {}, rules, at(0));

    const auto triggers = engine.evaluate(snapshot({mouse}), {}, rules, at(10));
    // Five of the six devices disappear, yet only the phone is reported. Its state was unknown, so
    // the report rests on its absence and not on a charging transition.
    EXPECT_EQ(triggers, QList<AlertTrigger>(
                            {AlertTrigger{AlertKind::disconnected, QStringLiteral("usb.1"), QStringLiteral("iPhone"),
                                          QStringLiteral("iPhone ya no está conectado al Mac."), at(10)}}));
    EXPECT_EQ(kinds(engine.evaluate({}, {}, rules, at(20))), std::vector{AlertKind::disconnected});  // the mouse
    // The mouse left previous() in the evaluation before, so there is nothing left to compare and
    // no second report, cooldown or not.
    EXPECT_TRUE(engine.evaluate({}, {}, rules, at(30)).isEmpty());
}

// Pulling a cable can show first as discharging and then as a missing device; since both use the
// disconnected kind, the user hears of it once.
TEST(AlertEngine, VanishingSharesTheCooldownOfUnplugging)
{
    AlertEngine engine;
    const auto rules = allEnabled();
    const QString key = QStringLiteral("usb.1");
    const QString provider = QStringLiteral("usb.devices");
    engine.evaluate(snapshot({device(key, charging, provider)}), {}, rules, at(0));
    EXPECT_EQ(kinds(engine.evaluate(snapshot({device(key, discharging, provider)}), {}, rules, at(10))),
              (std::vector{AlertKind::chargingEnded, AlertKind::disconnected}));
    // Only 10 seconds after the trigger at 10, so the disappearance is dropped and, as checked
    // next, the stored time does not move.
    EXPECT_TRUE(engine.evaluate({}, {}, rules, at(20)).isEmpty());
    EXPECT_EQ(engine.lastFired().value(QStringLiteral("disconnected|usb.1")), at(10));
}

// A stale device is announced once and then remembered in staleNotified(); only being seen with a
// fresh enough update clears it.
TEST(AlertEngine, StaleDevicesAreReportedOnceUntilSeenFresh)
{
    AlertEngine engine;
    auto rules = allEnabled();
    rules.staleAfter = 3600;
    const QString key = QStringLiteral("bt.9");
    // The argument is when the device was last updated, as an offset like those of at(), not its
    // age.
    auto candidate = [&](double lastUpdate) {
        return QList<StaleCandidate>{{key, QStringLiteral("Teclado"), at(lastUpdate)}};
    };

    // Exactly as old as the period: not stale.
    EXPECT_TRUE(engine.evaluate({}, candidate(-3600), rules, at(0)).isEmpty());
    EXPECT_FALSE(engine.staleNotified().contains(key));

    // One millisecond past the hour is enough. The hours in the message come from the configured
    // period, not from the real age.
    const auto first = engine.evaluate({}, candidate(-3600.001), rules, at(0));
    EXPECT_EQ(first, QList<AlertTrigger>(
                         {AlertTrigger{AlertKind::staleDevice, key, QStringLiteral("Teclado"),
                                       QStringLiteral("Teclado no se actualiza desde hace más de 1 h."), at(0)}}));
    EXPECT_TRUE(engine.staleNotified().contains(key));
    // At 1000 seconds the 300 second cooldown is long over, so the silence here comes from the
    // remembered key alone.
    EXPECT_TRUE(engine.evaluate({}, candidate(-3600.001), rules, at(1000)).isEmpty());

    // Left out of the list, the device stays remembered.
    EXPECT_TRUE(engine.evaluate({}, {}, rules, at(2000)).isEmpty());
    // Absence from the list says nothing about freshness; forgetting the key here would announce
    // the device again when it returns just as old.
    EXPECT_TRUE(engine.staleNotified().contains(key));

    // At 3000 the update is 500 seconds old, which is fresh and clears the memory.
    EXPECT_TRUE(engine.evaluate({}, candidate(2500), rules, at(3000)).isEmpty());
    EXPECT_FALSE(engine.staleNotified().contains(key));
    // At 7000 the same update is 4500 seconds old, over the 3600 limit, so a new announcement is
    // due.
    EXPECT_EQ(engine.evaluate({}, candidate(2500), rules, at(7000)).size(), 1);
}

// The device is marked before the enabled kinds are considered, so switching the kind on later
// does not announce devices that went stale long ago.
TEST(AlertEngine, StaleKindDisabledStillMarksTheDeviceHandled)
{
    AlertEngine engine;
    auto disabled = rulesWith({});
    const QList<StaleCandidate> old{{QStringLiteral("usb.5"), QStringLiteral("iPad"), at(-100000)}};
    EXPECT_TRUE(engine.evaluate({}, old, disabled, at(0)).isEmpty());
    EXPECT_TRUE(engine.staleNotified().contains(QStringLiteral("usb.5")));

    const auto enabled = rulesWith({AlertKind::staleDevice});
    // Still silent although the kind is now enabled, because the earlier evaluation already marked
    // usb.5.
    EXPECT_TRUE(engine.evaluate({}, old, enabled, at(10)).isEmpty());

    // Five seconds old at the time of the call, so it clears the mark, and the old candidate then
    // counts as newly stale.
    const QList<StaleCandidate> fresh{{QStringLiteral("usb.5"), QStringLiteral("iPad"), at(15)}};
    EXPECT_TRUE(engine.evaluate({}, fresh, enabled, at(20)).isEmpty());
    EXPECT_EQ(kinds(engine.evaluate({}, old, enabled, at(30))), std::vector{AlertKind::staleDevice});
}

// The period is divided by 3600 and truncated towards zero, so 5400 seconds read as 1 hour and
// 3599 as 0.
TEST(AlertEngine, StalePeriodHoursInTheMessage)
{
    struct Case {
        double staleAfter;
        const char* hours;
    };
    // Periods below zero are accepted, and any candidate older than that counts as stale. -3.6e23
    // seconds are -1e20 hours, beyond 64 bits, so the text is clamped to the smallest integer, as
    // it is for -inf.
    const Case cases[] = {
        {86400, "24"},
        {5400, "1"},
        {3599, "0"},
        {-1800, "0"},  // −0.5 h truncates to zero without a sign
        {-7200, "-2"},
        {-3.6e23, "-9223372036854775808"},
        {-inf, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        AlertEngine engine;
        auto rules = rulesWith({AlertKind::staleDevice});
        rules.staleAfter = c.staleAfter;
        // The candidate is 100000 seconds old, more than the longest period in the table, so each
        // row must give a trigger.
        const auto triggers = engine.evaluate({}, {{QStringLiteral("k"), QStringLiteral("Reloj"), at(-100000)}}, rules,
                                              at(0));
        ASSERT_EQ(triggers.size(), 1) << c.staleAfter;
        EXPECT_EQ(triggers[0].message,
                  QStringLiteral("Reloj no se actualiza desde hace más de %1 h.").arg(QLatin1StringView(c.hours)));
    }
}

// Uses the two ends of the qint64 millisecond range, whose distance does not fit in a qint64; a
// plain subtraction would overflow.
TEST(AlertEngine, ExtremeTimesNeitherOverflowNorStopTheEvaluation)
{
    AlertEngine engine;
    auto rules = allEnabled();
    const Timestamp earliest{Milliseconds{std::numeric_limits<qint64>::min()}};
    const Timestamp latest{Milliseconds{std::numeric_limits<qint64>::max()}};
    const QList<StaleCandidate> ancient{{QStringLiteral("k"), QStringLiteral("Reloj"), earliest}};
    // The true age is 2^64 - 1 ms; wrapped round it would be -1 ms, and the device would look
    // fresh.
    EXPECT_EQ(engine.evaluate({}, ancient, rules, latest).size(), 1);

    // Cooldown across the whole range, both ways.
    engine.evaluate(snapshot({device(QStringLiteral("m"), charging)}), {}, rules, earliest);
    EXPECT_EQ(engine.evaluate(snapshot({device(QStringLiteral("m"), full)}), {}, rules, earliest).size(), 2);
    engine.evaluate(snapshot({device(QStringLiteral("m"), charging)}), {}, rules, latest);
    // Both kinds last fired at the earliest time, so the cooldown has run out. An overflowing
    // difference would turn negative and keep them quiet.
    EXPECT_EQ(kinds(engine.evaluate(snapshot({device(QStringLiteral("m"), full)}), {}, rules, latest)),
              (std::vector{AlertKind::fullyCharged, AlertKind::chargingEnded}));
    engine.evaluate(snapshot({device(QStringLiteral("m"), charging)}), {}, rules, earliest);
    // Seen from here the last triggers lie a whole range ahead, which still counts as within the
    // cooldown.
    EXPECT_TRUE(engine.evaluate(snapshot({device(QStringLiteral("m"), full)}), {}, rules, earliest).isEmpty());

    // A period that is not a number makes nothing stale and forgets the device.
    rules.staleAfter = notANumber;
    // No age is greater than NaN, so the candidate takes the same path as a fresh one, and the
    // mark set by the first evaluation is removed.
    EXPECT_TRUE(engine.evaluate({}, ancient, rules, latest).isEmpty());
    EXPECT_FALSE(engine.staleNotified().contains(QStringLiteral("k")));
}
