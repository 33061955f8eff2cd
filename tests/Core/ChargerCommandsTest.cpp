#include "Core/ChargerCommands.h"

#include "Data/ChargerRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Support/LogCapture.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

GenericChargerSpec twoPorts()
{
    return {85, {{"C1", PortType::usbC, 65}, {"C2", PortType::usbC, 20}}, ChargerStyle::desk};
}

// A store file in a temporary folder; what reaches the file is read back
// through a second container, as the next launch would read it.
class ChargerCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Ohmcrest.store"));
    std::unique_ptr<StoreContainer> store = StoreContainer::open(path);
    StoreContext& context = store->mainContext();

    QList<std::shared_ptr<ChargerRecord>> storedChargers()
    {
        reopened = StoreContainer::open(path);
        return reopened->mainContext().fetch<ChargerRecord>({{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)});
    }

    static QList<PortAssignmentRecordValues> portsOf(const ChargerRecord& charger)
    {
        QList<PortAssignmentRecordValues> values;
        for (const auto& port : charger.ports()) {
            values.append(port->values());
            values.last().charger.reset();
        }
        return values;
    }

    std::unique_ptr<StoreContainer> reopened;
};

// Makes every `operation` on `table` fail from now on, behind the open context's back.
void refuse(const QString& storePath, const char* operation, const char* table)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
    db.exec(std::string("CREATE TRIGGER refuse BEFORE ") + operation + " ON " + table
            + " BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
}

PortAssignmentRecordValues port(const char* id, std::optional<QUuid> device = std::nullopt,
                                std::optional<double> estimate = std::nullopt)
{
    return {QString::fromLatin1(id), device, estimate, std::nullopt};
}

TEST_F(ChargerCommandsTest, AddingACatalogModelStoresItNamedAfterItWithAnEmptyRecordPerPort)
{
    struct Case {
        ChargerProfile profile;
        QList<PortAssignmentRecordValues> ports;
    };
    const Case cases[] = {
        {ChargerProfile::ankerPrimeA2683(), {port("A1"), port("A2"), port("C1"), port("C2"), port("C3"), port("C4")}},
        {*ChargerProfile::profile(QStringLiteral("apple.usbc.35.dual")), {port("C1"), port("C2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.id.toStdString());
        const auto added = ChargerCommands::add(context, c.profile);
        ASSERT_TRUE(added.saved.succeeded()) << added.saved.message().toStdString();
        EXPECT_FALSE(context.hasChanges());
        const auto stored = storedChargers();
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored.last()->id(), added.charger->id());
        EXPECT_EQ(stored.last()->name(), c.profile.defaultRecordName());
        EXPECT_EQ(stored.last()->profileID(), c.profile.id);
        EXPECT_EQ(portsOf(*stored.last()), c.ports);
    }
}

TEST_F(ChargerCommandsTest, EditingAGenericChargerKeepsWhatSitsOnThePortsItKeeps)
{
    const auto added = ChargerCommands::addGeneric(context, QStringLiteral("Regleta"), twoPorts());
    ASSERT_TRUE(added.saved.succeeded());
    const QUuid phone = QUuid::createUuid();
    ASSERT_TRUE(ChargerCommands::assignDevice(context, *added.charger->assignment("C1"), phone).succeeded());
    ASSERT_TRUE(ChargerCommands::setEstimate(context, *added.charger->assignment("C1"), 12.5).succeeded());
    ASSERT_TRUE(ChargerCommands::setEstimate(context, *added.charger->assignment("C2"), 5).succeeded());

    const GenericChargerSpec fewer{65, {{"C1", PortType::usbC, 65}, {"A1", PortType::usbA, 12}}, ChargerStyle::wall};
    ASSERT_TRUE(ChargerCommands::editGeneric(context, *added.charger, QStringLiteral("Pared"), fewer).succeeded());

    const auto stored = storedChargers();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->name(), QStringLiteral("Pared"));
    EXPECT_EQ(stored.first()->genericSpec(), fewer);
    EXPECT_EQ(portsOf(*stored.first()), (QList{port("C1", phone, 12.5), port("A1")}));
}

TEST_F(ChargerCommandsTest, RenamingAssigningAndEstimatingReachTheFile)
{
    const auto added = ChargerCommands::add(context, ChargerProfile::ankerPrimeA2683());
    const auto c1 = added.charger->assignment("C1");
    const QUuid phone = QUuid::createUuid();
    ASSERT_TRUE(ChargerCommands::rename(context, *added.charger, QStringLiteral("  Mesa ")).succeeded());
    ASSERT_TRUE(ChargerCommands::assignDevice(context, *c1, phone).succeeded());
    ASSERT_TRUE(ChargerCommands::setEstimate(context, *c1, 30).succeeded());
    auto stored = storedChargers();
    EXPECT_EQ(stored.first()->name(), QStringLiteral("  Mesa "));
    EXPECT_EQ(stored.first()->assignment("C1")->values(),
              (PortAssignmentRecordValues{"C1", phone, 30, added.charger->id()}));

    // Freeing the port keeps its estimate; clearing the estimate keeps nothing.
    ASSERT_TRUE(ChargerCommands::assignDevice(context, *c1, std::nullopt).succeeded());
    stored = storedChargers();
    EXPECT_EQ(stored.first()->assignment("C1")->deviceID(), std::nullopt);
    EXPECT_EQ(stored.first()->assignment("C1")->estimatedWatts(), 30);
    ASSERT_TRUE(ChargerCommands::setEstimate(context, *c1, std::nullopt).succeeded());
    EXPECT_EQ(storedChargers().first()->assignment("C1")->estimatedWatts(), std::nullopt);
}

TEST_F(ChargerCommandsTest, DeletingAChargerTakesItsPortRecordsAlong)
{
    const auto kept = ChargerCommands::add(context, ChargerProfile::ankerPrimeA2683());
    const auto gone = ChargerCommands::addGeneric(context, QStringLiteral("Regleta"), twoPorts());
    ASSERT_TRUE(ChargerCommands::remove(context, gone.charger).succeeded());
    const auto stored = storedChargers();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->id(), kept.charger->id());
    EXPECT_EQ(reopened->mainContext().fetchCount<PortAssignmentRecord>(), 6);
}

TEST_F(ChargerCommandsTest, AFailedSaveIsLoggedAndWordedForTheUserAndUndone)
{
    using Act = std::function<SaveResult(StoreContext&, const std::shared_ptr<ChargerRecord>&)>;
    struct Case {
        const char* name;
        const char* operation;
        const char* table;
        Act act;
    };
    const Case cases[] = {
        {"add", "INSERT", "ChargerRecord",
         [](StoreContext& context, const auto&) {
             return ChargerCommands::add(context, ChargerProfile::ankerPrimeA2683()).saved;
         }},
        {"addGeneric", "INSERT", "PortAssignmentRecord",
         [](StoreContext& context, const auto&) {
             return ChargerCommands::addGeneric(context, QStringLiteral("Regleta"), twoPorts()).saved;
         }},
        {"rename", "UPDATE", "ChargerRecord",
         [](StoreContext& context, const auto& charger) {
             return ChargerCommands::rename(context, *charger, QStringLiteral("Mesa"));
         }},
        {"editGeneric", "INSERT", "PortAssignmentRecord",
         [](StoreContext& context, const auto& charger) {
             auto spec = twoPorts();
             spec.ports.append({"C3", PortType::usbC, 20});
             return ChargerCommands::editGeneric(context, *charger, QStringLiteral("Regleta"), spec);
         }},
        {"remove", "DELETE", "ChargerRecord",
         [](StoreContext& context, const auto& charger) { return ChargerCommands::remove(context, charger); }},
        {"assignDevice", "UPDATE", "PortAssignmentRecord",
         [](StoreContext& context, const auto& charger) {
             return ChargerCommands::assignDevice(context, *charger->assignment("C1"), QUuid::createUuid());
         }},
        {"setEstimate", "UPDATE", "PortAssignmentRecord",
         [](StoreContext& context, const auto& charger) {
             return ChargerCommands::setEstimate(context, *charger->assignment("C2"), 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Ohmcrest.store"));
        auto own = StoreContainer::open(file);
        StoreContext& ownContext = own->mainContext();
        const auto charger = ChargerCommands::addGeneric(ownContext, QStringLiteral("Regleta"), twoPorts()).charger;
        ASSERT_FALSE(ownContext.hasChanges());
        refuse(file, c.operation, c.table);
        LogCapture log;

        const SaveResult result = c.act(ownContext, charger);

        ASSERT_FALSE(result.succeeded());
        EXPECT_TRUE(result.failure->contains(QStringLiteral("el almacén de datos rechazó el cambio")))
            << result.failure->toStdString();
        EXPECT_EQ(result.message(), QStringLiteral("No se pudo guardar: ") + *result.failure);
        EXPECT_EQ(std::count_if(log.lines.cbegin(), log.lines.cend(),
                                [](const LogLine& line) {
                                    return line.category.endsWith(QLatin1String("persistence"))
                                           && line.level == LogLevel::error
                                           && line.message.startsWith(QLatin1String("Error al guardar: "));
                                }),
                  1);
        EXPECT_FALSE(ownContext.hasChanges()) << "nothing waits for the next save";
    }
}

}  // namespace
