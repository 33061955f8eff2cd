/*
 * Checks the default list of measurement providers, built on a fixture folder that stands in for
 * the hardware tree: its order, its intervals, and that the first provider reads from that folder.
 */
#include "App/DefaultProviders.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

TEST(DefaultProviders, AreTheHardwareSourcesInOrder)
{
    const auto providers = defaultProviders(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/laptop-charge"));
    QStringList names;
    QList<double> intervals;
    for (const auto& provider : providers) {
        names.append(provider->id());
        intervals.append(provider->minimumInterval());
    }
    // Both lists were filled in one pass, so equal positions belong together: usb.devices goes
    // with 15.
    EXPECT_EQ(names, (QStringList{"mac.battery", "usb.devices", "bluetooth.hid", "external.meter"}));
    EXPECT_EQ(intervals, (QList<double>{1, 15, 60, 1}));
    // No meter driver ships, so that source reports itself unavailable.
    EXPECT_FALSE(providers.last()->availability().isAvailable());
}

TEST(DefaultProviders, ReadTheHardwareUnderTheGivenRoot)
{
    const auto providers = defaultProviders(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/laptop-charge"));
    // Calling first() needs a non-empty list, so the test stops here otherwise.
    ASSERT_FALSE(providers.isEmpty());
    ASSERT_TRUE(providers.first()->availability().isAvailable());
    const auto readings = providers.first()->readings();
    ASSERT_EQ(readings.size(), 1);
    EXPECT_EQ(readings.first().deviceKey, QStringLiteral("mac.internal"));
}

}  // namespace
