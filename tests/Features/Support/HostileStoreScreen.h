#pragma once

#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/PowerSample.h"
#include "Features/Support/HostileStore.h"
#include "Features/ViewTestSupport.h"

#include <QList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A screen over a store another program has written to, in Spanish and
// without animations: the fixture builds the store, a test overwrites a
// figure in it and opens the screen over it.
class HostileStoreScreen : public ::testing::Test {
protected:
    HostileStoreScreen() { OC::Motion::setAnimationsEnabled(false); }

    template <typename W = QWidget>
    static W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    ViewTest::LocaleScope spanish;
    HostileStore store;
};

// The records and samples the screens' stores start from.
namespace HostileScenes {

// A hand-entered power bank at 50 %.
inline std::shared_ptr<DeviceRecord> powerBankAtHalf()
{
    auto bank = std::make_shared<DeviceRecord>(QStringLiteral("Batería"), QString(), QString(),
                                               DeviceCategory::powerBank, std::nullopt);
    bank->setManualBatteryLevel(50);
    return bank;
}

// Adds `device` and the desk station, with the device on its port C1 and an
// estimate of 7.5 W there.
inline void onDeskPortC1(StoreContext& context, const std::shared_ptr<DeviceRecord>& device)
{
    context.insert(device);
    auto desk = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    context.insert(desk);
    desk->syncPorts(*desk->profile(), context);
    desk->assignment(QStringLiteral("C1"))->setDeviceID(device->id());
    desk->assignment(QStringLiteral("C1"))->setEstimatedWatts(7.5);
}

// An iPad charging at 10 W, a sample a minute for ten minutes from `first`.
inline QList<PowerSample> iPadCharging(qint64 first)
{
    QList<PowerSample> samples;
    for (int i = 0; i <= 10; ++i) {
        PowerSample s;
        s.timestamp = timestampFromMSecs(first + i * 60'000);
        s.deviceKey = QStringLiteral("usb.ipad");
        s.deviceName = QStringLiteral("iPad");
        s.inputPower = 10;
        s.inputPowerSource = DataSource::measured;
        s.chargingState = ChargingState::charging;
        samples.append(s);
    }
    return samples;
}

}  // namespace HostileScenes
