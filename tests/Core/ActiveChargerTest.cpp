#include "Core/ActiveCharger.h"
#include "Data/ChargerRecord.h"
#include "Domain/Models/DeviceKey.h"

#include <gtest/gtest.h>

namespace {

// A charger per entry, oldest first: a catalog id, or "generic" with the
// given JSON (an unreadable one when it is not a generic charger).
struct ChargerSpec {
    QString profileID;
    QByteArray genericJson = {};
};

struct ActiveCase {
    const char* name;
    QList<ChargerSpec> chargers;
    // Index into the chargers whose id the setting holds; -1: absent, -2: a stale id,
    // -3: the first charger's id in lower case.
    int selected;
    int expected;  // index of the active charger, -1 for none
};

QString anker() { return ChargerProfile::ankerPrimeA2683().id; }

QString apple() { return ChargerProfile::appleAdapters().first().id; }

const QByteArray validGeneric =
    R"({"totalMaxWatts":65.9,"ports":[{"id":"C1","type":"usbC","maxWatts":65.9}],"form":"wall"})";

class ActiveChargerTest : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(ActiveChargerTest, ChoosesAsTheSidebarAndPanelShowIt)
{
    const ActiveCase& c = GetParam();
    QList<std::shared_ptr<ChargerRecord>> chargers;
    for (const auto& spec : c.chargers) {
        auto record = std::make_shared<ChargerRecord>(QStringLiteral("Cargador"), spec.profileID);
        if (!spec.genericJson.isEmpty())
            record->setGenericSpecData(spec.genericJson);
        chargers.append(record);
    }
    std::optional<QString> selected;
    if (c.selected >= 0)
        selected = DeviceKey::uuidText(chargers[c.selected]->id());
    else if (c.selected == -2)
        selected = DeviceKey::uuidText(QUuid::createUuid());
    else if (c.selected == -3)
        selected = DeviceKey::uuidText(chargers[0]->id()).toLower();

    const auto active = ActiveCharger::choose(chargers, selected);
    if (c.expected < 0) {
        EXPECT_FALSE(active.has_value());
        return;
    }
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(active->charger, chargers[c.expected]);
    EXPECT_EQ(active->profile, *chargers[c.expected]->profile());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveChargerTest,
    ::testing::Values(
        ActiveCase{"NoChargers", {}, -1, -1}, ActiveCase{"NoSettingGivesTheOldest", {{anker()}, {apple()}}, -1, 0},
        ActiveCase{"StaleSettingGivesTheOldest", {{anker()}, {apple()}}, -2, 0},
        ActiveCase{"SelectedWins", {{anker()}, {apple()}, {anker()}}, 2, 2},
        ActiveCase{"MatchIsOnUpperCaseText", {{anker()}, {apple()}}, -3, 0},
        ActiveCase{"UnknownCatalogIdOfTheSelectedGivesNone", {{anker()}, {QStringLiteral("nope")}}, 1, -1},
        ActiveCase{"UnreadableGenericOfTheSelectedGivesNone", {{anker()}, {QStringLiteral("generic"), "{"}}, 1, -1},
        ActiveCase{"UnresolvableOldestWithoutSettingGivesNone", {{QStringLiteral("nope")}, {anker()}}, -1, -1},
        ActiveCase{"GenericCharger", {{QStringLiteral("generic"), validGeneric}}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
