#include "Core/DeviceCommands.h"

#include "Core/CommandTestSupport.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/DeviceReading.h"

#include <gtest/gtest.h>

using namespace CommandTest;

namespace {

class DeviceCommandsTest : public ::testing::Test {
protected:
    StoreContext& context() { return store.context(); }

    std::shared_ptr<DeviceRecord> stored(const QString& name)
    {
        for (const auto& device : context().fetch<DeviceRecord>()) {
            if (device->name() == name)
                return device;
        }
        return nullptr;
    }

    int storedRows(const std::string& table) const
    {
        SQLite::Database db(store.path().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT COUNT(*) FROM " + table).getInt();
    }

    StoreFile store;
};

TEST_F(DeviceCommandsTest, AddingAndRegisteringSaveTheDeviceWithItsSourceAndFilledFields)
{
    const auto added = DeviceCommands::add(context(), QStringLiteral("Reloj"), DeviceCategory::smartwatch,
                                           [](DeviceRecord& device) { device.setManualBatteryLevel(40); });
    EXPECT_TRUE(added.saved.succeeded());

    DeviceReading detection;
    detection.deviceKey = QStringLiteral("usb.05AC.1234");
    detection.symbolName = QStringLiteral("iphone");
    const auto registered = DeviceCommands::registerDetection(context(), detection, QStringLiteral("iPhone"),
                                                              DeviceCategory::smartphone, [](DeviceRecord&) {});
    EXPECT_TRUE(registered.saved.succeeded());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(storedRows("DeviceRecord"), 2);

    ASSERT_TRUE(stored(QStringLiteral("Reloj")));
    EXPECT_EQ(stored(QStringLiteral("Reloj"))->sourceKey(), std::nullopt);
    EXPECT_EQ(stored(QStringLiteral("Reloj"))->manualBatteryLevel(), 40.0);
    EXPECT_EQ(stored(QStringLiteral("Reloj"))->category(), DeviceCategory::smartwatch);
    ASSERT_TRUE(stored(QStringLiteral("iPhone")));
    EXPECT_EQ(stored(QStringLiteral("iPhone"))->sourceKey(), QStringLiteral("usb.05AC.1234"));
    EXPECT_EQ(stored(QStringLiteral("iPhone"))->symbolName(), QStringLiteral("iphone"));
    EXPECT_EQ(registered.device, stored(QStringLiteral("iPhone")));
}

TEST_F(DeviceCommandsTest, EditingSavesTheChange)
{
    const auto device =
        DeviceCommands::add(context(), QStringLiteral("Reloj"), DeviceCategory::other, [](DeviceRecord&) {}).device;
    EXPECT_TRUE(DeviceCommands::edit(context(), *device, [](DeviceRecord& d) {
                    d.setName(QStringLiteral("Pulsera"));
                }).succeeded());
    SQLite::Database db(store.path().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT name FROM DeviceRecord").getString(), "Pulsera");
}

TEST_F(DeviceCommandsTest, DeletingFreesItsPortsAndKeepsTheirEstimates)
{
    auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    context().insert(charger);
    charger->syncPorts(*charger->profile(), context());
    const auto gone = DeviceCommands::add(context(), QStringLiteral("Alfa"), DeviceCategory::other, {}).device;
    const auto kept = DeviceCommands::add(context(), QStringLiteral("Beta"), DeviceCategory::other, {}).device;
    charger->ports()[0]->setDeviceID(gone->id());
    charger->ports()[0]->setEstimatedWatts(12.5);
    charger->ports()[1]->setDeviceID(kept->id());
    context().save();

    EXPECT_TRUE(DeviceCommands::remove(context(), gone).succeeded());

    EXPECT_EQ(stored(QStringLiteral("Alfa")), nullptr);
    EXPECT_EQ(storedRows("DeviceRecord"), 1);
    EXPECT_EQ(charger->ports()[0]->deviceID(), std::nullopt);
    EXPECT_EQ(charger->ports()[0]->estimatedWatts(), 12.5);
    EXPECT_EQ(charger->ports()[1]->deviceID(), kept->id());
    EXPECT_FALSE(context().hasChanges());
}

TEST(DeviceCommandsRefusedTest, ARefusedSaveIsReportedLoggedAndUndone)
{
    using Device = std::shared_ptr<DeviceRecord>;
    struct Case {
        const char* name;
        const char* write;
        std::function<SaveResult(StoreContext&, const Device&)> act;
    };
    const Case cases[] = {
        {"add", "INSERT",
         [](StoreContext& c, const Device&) {
             return DeviceCommands::add(c, QStringLiteral("Alfa"), DeviceCategory::other, {}).saved;
         }},
        {"register", "INSERT",
         [](StoreContext& c, const Device&) {
             DeviceReading detection;
             detection.deviceKey = QStringLiteral("usb.1");
             return DeviceCommands::registerDetection(c, detection, QStringLiteral("Alfa"), DeviceCategory::other, {})
                 .saved;
         }},
        {"edit", "UPDATE",
         [](StoreContext& c, const Device& existing) {
             return DeviceCommands::edit(c, *existing, [](DeviceRecord& d) { d.setName(QStringLiteral("Gamma")); });
         }},
        {"delete", "DELETE",
         [](StoreContext& c, const Device& existing) { return DeviceCommands::remove(c, existing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFile store;
        const Device existing =
            DeviceCommands::add(store.context(), QStringLiteral("Beta"), DeviceCategory::other, {}).device;
        store.refuse("DeviceRecord", c.write);
        LogCapture log;

        const SaveResult result = c.act(store.context(), existing);

        expectRefused(result, log, store.context());
        SQLite::Database db(store.path().toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM DeviceRecord").getInt(), 1);
        EXPECT_EQ(db.execAndGet("SELECT name FROM DeviceRecord").getString(), "Beta");
    }
}

}  // namespace
