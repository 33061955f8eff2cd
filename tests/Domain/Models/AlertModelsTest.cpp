/*
 * These tests fix the order, titles and stored names of the alert kinds, check that kinds work as
 * members of a QSet, and then check equality of the three value types field by field. The equality
 * tests share one pattern: copy a base value, change a single field and expect inequality, so a
 * field left out of the comparison makes a test fail. Each test builds its own values and depends
 * on no other.
 */
#include "Domain/Models/AlertKind.h"
#include "Domain/Models/AlertRules.h"
#include "Domain/Models/AlertTrigger.h"
#include "Domain/Models/StaleCandidate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(AlertKind, CasesInDeclarationOrderWithTitles)
{
    const auto cases = allCases<AlertKind>();
    const std::pair<AlertKind, const char*> expected[] = {
        {AlertKind::fullyCharged, "Batería completamente cargada"},
        {AlertKind::lowBattery, "Nivel de batería bajo"},
        {AlertKind::chargingStarted, "Inicio de carga"},
        {AlertKind::chargingEnded, "Fin de carga"},
        {AlertKind::disconnected, "Desconexión"},
        {AlertKind::highPower, "Consumo elevado"},
        {AlertKind::highTemperature, "Temperatura elevada"},
        {AlertKind::staleDevice, "Dispositivo sin actualizar"},
    };
    // Stops the test on a different count, since the loop below indexes the expected table by the
    // positions of the cases and would otherwise run past its end.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i], expected[i].first) << i;
        // The table holds narrow literals with accented letters, so they are decoded as UTF-8
        // before the comparison.
        EXPECT_EQ(title(cases[i]), QString::fromUtf8(expected[i].second)) << i;
    }
}

TEST(AlertKind, StoredFormIsTheCaseNameAndParsesExactly)
{
    EXPECT_EQ(storedForm(AlertKind::highTemperature), QStringLiteral("highTemperature"));
    EXPECT_EQ(storedForm(AlertKind::staleDevice), QStringLiteral("staleDevice"));
    for (auto kind : allCases<AlertKind>())
        EXPECT_EQ(fromStoredForm<AlertKind>(storedForm(kind)), kind) << storedForm(kind).toStdString();

    // Parsing neither folds case, trims spaces nor accepts part of a name: each text in the list
    // below misses a stored form by one of these, or is empty.
    EXPECT_EQ(fromStoredForm<AlertKind>(u"lowBattery"), AlertKind::lowBattery);
    for (const char16_t* text :
         {u"LowBattery", u"lowbattery", u"LOWBATTERY", u"", u" lowBattery", u"lowBattery ", u"battery", u"stale"})
        EXPECT_FALSE(fromStoredForm<AlertKind>(text)) << QString::fromUtf16(text).toStdString();
}

TEST(AlertKind, SetHoldsEachKindOnce)
{
    // Each kind goes in twice, so a size of 8 needs hashing and equality to agree on what a
    // duplicate is.
    QSet<AlertKind> kinds;
    for (auto kind : allCases<AlertKind>()) {
        kinds.insert(kind);
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), 8);
    for (auto kind : allCases<AlertKind>())
        EXPECT_TRUE(kinds.contains(kind));
    // Removing one kind must leave its neighbours in place, which would fail if two kinds compared
    // equal.
    kinds.remove(AlertKind::highPower);
    EXPECT_FALSE(kinds.contains(AlertKind::highPower));
    EXPECT_TRUE(kinds.contains(AlertKind::highTemperature));
}

TEST(AlertRules, EqualityComparesTheSetAndEveryNumber)
{
    // The values are given by position, so a new or reordered field in the struct changes what
    // these numbers set.
    const AlertRules base{{AlertKind::fullyCharged, AlertKind::lowBattery}, 20, 90, 40, 86400, 300};
    AlertRules sameSetOtherOrder = base;
    // The same two kinds in reverse order: the sets compare by membership, not by order of
    // insertion.
    sameSetOtherOrder.enabled = {AlertKind::lowBattery, AlertKind::fullyCharged};
    EXPECT_EQ(base, sameSetOtherOrder);

    // Starts from a fresh copy of the base on each call, so changes never add up and each result
    // differs in one field only. For example, the threshold of 20 becomes 21 while everything else
    // stays.
    auto changed = [&](auto&& change) {
        AlertRules rules = base;
        change(rules);
        return rules;
    };
    EXPECT_NE(base, changed([](AlertRules& r) { r.enabled.insert(AlertKind::highPower); }));
    EXPECT_NE(base, changed([](AlertRules& r) { r.enabled.clear(); }));
    EXPECT_NE(base, changed([](AlertRules& r) { r.lowBatteryThreshold = 21; }));
    EXPECT_NE(base, changed([](AlertRules& r) { r.highPowerThreshold = 91; }));
    EXPECT_NE(base, changed([](AlertRules& r) { r.highTemperatureThreshold = 41; }));
    EXPECT_NE(base, changed([](AlertRules& r) { r.staleAfter = 3600; }));
    EXPECT_NE(base, changed([](AlertRules& r) { r.cooldown = 0; }));
    // Numeric equality: a value that is not a number equals nothing, itself included.
    const auto withNaN = changed([](AlertRules& r) { r.cooldown = std::numeric_limits<double>::quiet_NaN(); });
    EXPECT_NE(withNaN, withNaN);
}

TEST(AlertTrigger, EqualWhenAllFiveFieldsAre)
{
    const AlertTrigger trigger{AlertKind::highPower, QStringLiteral("usb.1"), QStringLiteral("iPhone"),
                               QStringLiteral("iPhone consume 100 W (umbral 90 W)."), timestampFromMSecs(1000)};
    EXPECT_EQ(trigger, trigger);
    // Reset to the original before each change below; otherwise an earlier difference would hide a
    // field that the comparison ignores.
    auto other = trigger;
    other.kind = AlertKind::highTemperature;
    EXPECT_NE(trigger, other);
    other = trigger;
    other.deviceKey = QStringLiteral("usb.2");
    EXPECT_NE(trigger, other);
    other = trigger;
    other.deviceName = QStringLiteral("iPad");
    EXPECT_NE(trigger, other);
    other = trigger;
    other.message.clear();
    EXPECT_NE(trigger, other);
    other = trigger;
    // One millisecond apart, 1001 against 1000, so the timestamp must keep and compare
    // milliseconds.
    other.date = timestampFromMSecs(1001);
    EXPECT_NE(trigger, other);
}

TEST(StaleCandidate, EqualWhenTextsAndTimeAre)
{
    const StaleCandidate candidate{QStringLiteral("bt.aa"), QStringLiteral("Ratón"), timestampFromMSecs(5)};
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(candidate, (StaleCandidate{QStringLiteral("bt.aa"), QStringLiteral("Ratón"), timestampFromMSecs(5)}));
    EXPECT_NE(candidate, (StaleCandidate{QStringLiteral("bt.ab"), QStringLiteral("Ratón"), timestampFromMSecs(5)}));
    // Differs from the base only in the missing accent, so names are compared exactly and not
    // folded.
    EXPECT_NE(candidate, (StaleCandidate{QStringLiteral("bt.aa"), QStringLiteral("Raton"), timestampFromMSecs(5)}));
    EXPECT_NE(candidate, (StaleCandidate{QStringLiteral("bt.aa"), QStringLiteral("Ratón"), timestampFromMSecs(6)}));
}
