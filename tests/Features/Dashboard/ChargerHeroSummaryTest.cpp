/*
 * Checks the texts, figures and port sets that ChargerHeroSummary::make works out from a charger's
 * slots, its profile, the known devices and their readings. The fixture holds these four inputs.
 * Tests change them through put, readings or devices, then call summary(), which starts from the
 * current state each time. The expected texts are Spanish, so a LocaleScope is held during every
 * test.
 */
#include "Features/Dashboard/ChargerHeroSummary.h"

#include "Features/Support/ScreenRulesSupport.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

using namespace ScreenRulesSupport;

namespace {

class ChargerHeroSummaryTest : public ::testing::Test {
protected:
    // Gives the charger one empty slot for each port of the profile. put only fills slots that
    // exist, so this has to run first.
    ChargerHeroSummaryTest()
    {
        for (const auto& port : profile.ports)
            anker.ports.append(PortSlot{port.id, std::nullopt, std::nullopt});
    }

    // An unknown port id changes nothing. Leaving out the estimate clears one set earlier on the
    // same port.
    void put(const QString& port, const std::shared_ptr<DeviceRecord>& device,
             std::optional<double> estimate = std::nullopt)
    {
        for (auto& slot : anker.ports) {
            if (slot.portID == port) {
                slot.deviceID = device->id();
                slot.estimatedWatts = estimate;
            }
        }
    }

    ChargerHeroSummary summary() const { return ChargerHeroSummary::make(anker, profile, devices, readings); }

    // Declared first, so Spanish is in force while the other members are built and until they are
    // gone.
    LocaleScope locale{LocaleScope::spanish()};
    ChargerProfile profile = ChargerProfile::ankerPrimeA2683();
    // Copies from profile, so it has to be declared after it. The empty list at the end is filled
    // by the constructor.
    ChargerSnapshot anker{QUuid::createUuid(), QStringLiteral("Escritorio"), profile, {}};
    std::shared_ptr<DeviceRecord> phone = device(QStringLiteral("iPhone"), DeviceCategory::smartphone,
                                                 QStringLiteral("usb.phone"));
    std::shared_ptr<DeviceRecord> watch = device(QStringLiteral("Reloj"), DeviceCategory::smartwatch,
                                                 QStringLiteral("bt.watch"));
    QList<std::shared_ptr<DeviceRecord>> devices{phone, watch};
    QHash<QString, DeviceReading> readings;
};

}  // namespace

TEST_F(ChargerHeroSummaryTest, NothingAssigned)
{
    const auto s = summary();
    EXPECT_EQ(s.pillText, QStringLiteral("Sin asignar"));
    EXPECT_EQ(s.pillTone, Tone::gray);
    EXPECT_EQ(s.knownText, QStringLiteral("No disponible"));
    // With no device assigned the whole 200 W is free, though the known load is still reported as
    // unavailable.
    EXPECT_EQ(s.availableText, QStringLiteral("200 W"));
    EXPECT_EQ(s.levelFraction, std::nullopt);
    EXPECT_TRUE(s.occupiedPortIDs.isEmpty());
    EXPECT_TRUE(s.poweredPortIDs.isEmpty());
}

TEST_F(ChargerHeroSummaryTest, AssignedButNothingMeasured)
{
    put(QStringLiteral("C1"), phone);
    readings.insert(QStringLiteral("usb.phone"), reading(QStringLiteral("usb.phone")));
    const auto s = summary();
    EXPECT_EQ(s.pillText, QStringLiteral("Sin consumo medido"));
    EXPECT_EQ(s.pillTone, Tone::gray);
    EXPECT_EQ(s.knownText, QStringLiteral("No disponible"));
    // A device is connected but its draw is unknown, so the remaining power cannot be told either;
    // showing 200 W would be a guess.
    EXPECT_EQ(s.availableText, QStringLiteral("No disponible"));
    EXPECT_EQ(s.occupiedPortIDs, QSet<QString>{QStringLiteral("C1")});
}

TEST_F(ChargerHeroSummaryTest, InUseOnlyAboveHalfAWatt)
{
    put(QStringLiteral("C1"), phone);
    // Exactly 0.5 W does not count as use, 0.51 W does. The second insert replaces the reading
    // under the same key, and summary() picks it up on its next call.
    readings.insert(QStringLiteral("usb.phone"), reading(QStringLiteral("usb.phone"), 0.5));
    EXPECT_EQ(summary().pillText, QStringLiteral("Sin consumo medido"));
    readings.insert(QStringLiteral("usb.phone"), reading(QStringLiteral("usb.phone"), 0.51));
    const auto s = summary();
    EXPECT_EQ(s.pillText, QStringLiteral("En uso"));
    EXPECT_EQ(s.pillTone, Tone::green);
    EXPECT_EQ(s.poweredPortIDs, QSet<QString>{QStringLiteral("C1")});
}

TEST_F(ChargerHeroSummaryTest, EstimateAndMeasurementAddUp)
{
    put(QStringLiteral("C2"), phone);
    // The watch has an estimate on its slot and no reading, the phone a reading and no estimate.
    // Together 2.5 + 7.5 = 10 W, which leaves 190 W and fills 10 / 200 = 0.05 of the level.
    put(QStringLiteral("A1"), watch, 2.5);
    readings.insert(QStringLiteral("usb.phone"), reading(QStringLiteral("usb.phone"), 7.5));
    const auto s = summary();
    EXPECT_EQ(s.pillText, QStringLiteral("En uso"));
    EXPECT_EQ(s.knownText, QStringLiteral("10 W"));
    EXPECT_EQ(s.availableText, QStringLiteral("190 W"));
    ASSERT_TRUE(s.levelFraction.has_value());
    EXPECT_DOUBLE_EQ(*s.levelFraction, 10.0 / 200.0);
    // One estimated part is enough to make the whole total an estimate.
    EXPECT_EQ(s.load.knownTotal().source, DataSource::estimated);
    EXPECT_EQ(s.occupiedPortIDs, (QSet<QString>{QStringLiteral("A1"), QStringLiteral("C2")}));
    // An estimate never lights a port.
    EXPECT_EQ(s.poweredPortIDs, QSet<QString>{QStringLiteral("C2")});
}

TEST_F(ChargerHeroSummaryTest, APortWhoseDeviceWasDeletedIsFree)
{
    put(QStringLiteral("C1"), phone, 12.0);
    // The slot still carries the phone's id and its 12 W. Once the phone is missing from the
    // devices, the port counts as free and the pill reads as if nothing were assigned.
    devices = {watch};
    const auto s = summary();
    EXPECT_TRUE(s.occupiedPortIDs.isEmpty());
    EXPECT_EQ(s.pillText, QStringLiteral("Sin asignar"));
}

TEST_F(ChargerHeroSummaryTest, SubtitleAndChipsOfTheBuiltInDeskCharger)
{
    const auto s = summary();
    EXPECT_EQ(s.subtitle, QStringLiteral("Estación de carga de escritorio · Anker A2683"));
    // The flag is true for the chip with the total and false for the port counts.
    EXPECT_EQ(s.chips, (QList<ChipText>{{QStringLiteral("200 W totales"), true},
                                        {QStringLiteral("4 × USB-C"), false},
                                        {QStringLiteral("2 × USB-A"), false}}));
    EXPECT_EQ(s.ofTotalText, QStringLiteral("/ 200 W"));
}

TEST(ChargerHeroSummary, OtherProfilesUseTheirDescriptionAndTruncatedTotals)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto apple = *ChargerProfile::profile(QStringLiteral("apple.usbc.35.dual"));
    EXPECT_EQ(ChargerHeroSummary::subtitleOf(apple), apple.modelDescription());

    // A total of 65.5 W shows why the figure is cut rather than rounded: the texts must say 65,
    // where rounding would promise 66.
    GenericChargerSpec spec{65.5, GenericChargerSpec::portsFrom({{PortType::usbC, 65.5}}), ChargerStyle::wall};
    const auto generic = ChargerProfile::generic(spec);
    const ChargerSnapshot charger{QUuid::createUuid(), QStringLiteral("Pared"), generic, {}};
    const auto s = ChargerHeroSummary::make(charger, generic, {}, {});
    EXPECT_EQ(s.subtitle, QStringLiteral("Cargador estándar de pared · configuración manual"));
    // No USB-A chip without USB-A ports.
    EXPECT_EQ(s.chips, (QList<ChipText>{{QStringLiteral("65 W totales"), true}, {QStringLiteral("1 × USB-C"), false}}));
    EXPECT_EQ(s.ofTotalText, QStringLiteral("/ 65 W"));
}
