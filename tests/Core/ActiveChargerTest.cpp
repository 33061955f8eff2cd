/*
 * Runs a table of cases through the two steps of picking a charger: the record the setting names,
 * or else the oldest, and then the active charger built from that record. Each case builds its
 * records in order, spells the setting in one of several ways and compares both results by index.
 * The two indexes differ where the picked record yields no profile: the choice stands, yet there
 * is no active charger. Such a case must not fall back to another charger that would work.
 */
#include "Core/ActiveCharger.h"
#include "Data/ChargerRecord.h"
#include "Domain/Models/DeviceKey.h"

#include <gtest/gtest.h>

namespace {

// A charger per entry, oldest first: a catalog id, or "generic" with the
// given JSON (an unreadable one when it is not a generic charger).
struct ChargerSpec {
    QString profileID;
    // Left empty, the record gets no generic data at all, which is how the catalog entries are
    // built.
    QByteArray genericJson = {};
};

// How the setting spells the id of the charger it names.
enum class Spelling { absent, upper, lower, braced, stale, garbage };

struct ActiveCase {
    const char* name;
    QList<ChargerSpec> chargers;
    int selected;  // index of the charger the setting names (unused when absent, stale or garbage)
    Spelling spelling;
    int expected;  // index of the active charger, -1 for none
    int chosen;    // index of the record the rule picks, profile or not; -1 for none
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
        // Every record is a new object, so two entries with the same catalog id are still told
        // apart, as "SelectedWins" needs with its equal entries at 0 and 2.
        auto record = std::make_shared<ChargerRecord>(QStringLiteral("Cargador"), spec.profileID);
        if (!spec.genericJson.isEmpty())
            record->setGenericSpecData(spec.genericJson);
        chargers.append(record);
    }
    std::optional<QString> selected;
    switch (c.spelling) {
    case Spelling::absent: break;
    case Spelling::upper: selected = DeviceKey::uuidText(chargers[c.selected]->id()); break;
    case Spelling::lower: selected = DeviceKey::uuidText(chargers[c.selected]->id()).toLower(); break;
    case Spelling::braced: selected = chargers[c.selected]->id().toString(QUuid::WithBraces).toLower(); break;
    // A fresh random id is well formed but matches no record, unlike the garbage text, which is no
    // id at all.
    case Spelling::stale: selected = DeviceKey::uuidText(QUuid::createUuid()); break;
    case Spelling::garbage: selected = QStringLiteral("not-an-id"); break;
    }

    // The list holds no null entry, so a search that finds nothing gives -1, the value the table
    // uses for none.
    const int chosen = int(chargers.indexOf(ActiveCharger::chosenRecord(chargers, selected)));
    EXPECT_EQ(chosen, c.chosen);
    const auto active = ActiveCharger::choose(chargers, selected);
    // Must return here: -1 is no valid index for the comparisons below.
    if (c.expected < 0) {
        EXPECT_FALSE(active.has_value());
        return;
    }
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(active->charger, chargers[c.expected]);
    // Dereferences the record's own profile, so a case may expect an index of 0 or more only for a
    // charger whose profile resolves.
    EXPECT_EQ(active->profile, *chargers[c.expected]->profile());
}

// In "UnknownCatalogIdOfTheSelectedGivesNone" the setting names record 1, so chosen is 1, but its
// id "nope" has no profile and expected is -1, although record 0 would resolve.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveChargerTest,
    ::testing::Values(
        ActiveCase{"NoChargers", {}, 0, Spelling::absent, -1, -1},
        ActiveCase{"NoSettingGivesTheOldest", {{anker()}, {apple()}}, 0, Spelling::absent, 0, 0},
        ActiveCase{"StaleSettingGivesTheOldest", {{anker()}, {apple()}}, 0, Spelling::stale, 0, 0},
        ActiveCase{"GarbageSettingGivesTheOldest", {{anker()}, {apple()}}, 0, Spelling::garbage, 0, 0},
        ActiveCase{"SelectedWins", {{anker()}, {apple()}, {anker()}}, 2, Spelling::upper, 2, 2},
        ActiveCase{"LowerCaseSettingNamesTheSameCharger", {{anker()}, {apple()}}, 1, Spelling::lower, 1, 1},
        ActiveCase{"BracedSettingNamesTheSameCharger", {{anker()}, {apple()}}, 1, Spelling::braced, 1, 1},
        ActiveCase{
            "UnknownCatalogIdOfTheSelectedGivesNone", {{anker()}, {QStringLiteral("nope")}}, 1, Spelling::upper, -1, 1},
        ActiveCase{"UnreadableGenericOfTheSelectedGivesNone",
                   {{anker()}, {QStringLiteral("generic"), "{"}},
                   1,
                   Spelling::upper,
                   -1,
                   1},
        ActiveCase{"UnresolvableOldestWithoutSettingGivesNone",
                   {{QStringLiteral("nope")}, {anker()}},
                   0,
                   Spelling::absent,
                   -1,
                   0},
        ActiveCase{"GenericCharger", {{QStringLiteral("generic"), validGeneric}}, 0, Spelling::absent, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
