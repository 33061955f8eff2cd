/*
 * These tests cover the small vocabulary types of the domain: enumerations and their stored names,
 * the answer of a provider on its availability, the wording of failures, and the keys that
 * identify devices. The enumeration tests loop over all cases, so a new case is checked without
 * editing them. The key tests show an order of preference, in which the first identifier present
 * is used and the later ones are ignored.
 */
#include "Domain/Models/ChargingState.h"
#include "Domain/Models/DataSource.h"
#include "Domain/Models/DeviceCategory.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/ProviderAvailability.h"
#include "Domain/Models/ProviderError.h"
#include "Domain/Models/ProviderKind.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

TEST(Enumerations, StoredFormsRoundTripAndParseCaseSensitively)
{
    // Written and read back, each case must give itself, so two cases sharing one stored name
    // would fail here.
    for (auto category : allCases<DeviceCategory>())
        EXPECT_EQ(fromStoredForm<DeviceCategory>(storedForm(category)), category);
    for (auto state : allCases<ChargingState>())
        EXPECT_EQ(fromStoredForm<ChargingState>(storedForm(state)), state);
    for (auto kind : allCases<ProviderKind>())
        EXPECT_EQ(fromStoredForm<ProviderKind>(storedForm(kind)), kind);

    EXPECT_FALSE(fromStoredForm<DeviceCategory>(u"Computer"));
    EXPECT_FALSE(fromStoredForm<ChargingState>(u"CHARGING"));
    EXPECT_FALSE(fromStoredForm<DataSource>(u""));
    EXPECT_EQ(storedForm(DeviceCategory::powerBank), QStringLiteral("powerBank"));
}

TEST(Enumerations, CategoryTablesAndPorts)
{
    EXPECT_EQ(allCases<DeviceCategory>().size(), 7u);
    EXPECT_EQ(allCases<DeviceCategory>().front(), DeviceCategory::computer);
    for (auto category : allCases<DeviceCategory>()) {
        // Power banks and chargers are the two categories with ports; the loop requires false for
        // the other five. A new category must therefore have no ports, or be added to this line.
        const bool expected = category == DeviceCategory::powerBank || category == DeviceCategory::charger;
        EXPECT_EQ(supportsPorts(category), expected) << storedForm(category).toStdString();
    }
    EXPECT_EQ(label(DeviceCategory::computer), QStringLiteral("Ordenador"));
    EXPECT_EQ(symbol(DeviceCategory::powerBank), QStringLiteral("battery.100percent.bolt"));
    EXPECT_EQ(label(ChargingState::discharging), QStringLiteral("Con batería"));
    EXPECT_EQ(label(DataSource::unavailable), QStringLiteral("No disponible"));
}

TEST(Enumerations, OnlyMeasuredAndCalculatedAreReal)
{
    // A figure counts as real if it was measured or calculated from data. An estimate or a manual
    // entry does not, even though both carry a value.
    EXPECT_TRUE(isReal(DataSource::measured));
    EXPECT_TRUE(isReal(DataSource::calculated));
    EXPECT_FALSE(isReal(DataSource::estimated));
    EXPECT_FALSE(isReal(DataSource::manual));
    EXPECT_FALSE(isReal(DataSource::unavailable));
}

TEST(ProviderAvailability, UnavailableAnswersCompareByReason)
{
    EXPECT_EQ(ProviderAvailability::available(), ProviderAvailability::available());
    EXPECT_EQ(ProviderAvailability::unavailable(QStringLiteral("a")),
              ProviderAvailability::unavailable(QStringLiteral("a")));
    EXPECT_NE(ProviderAvailability::unavailable(QStringLiteral("a")),
              ProviderAvailability::unavailable(QStringLiteral("b")));
    // Being unavailable is a state of its own and is not deduced from the reason: with a null
    // reason it still differs from being available.
    EXPECT_NE(ProviderAvailability::unavailable(QString()), ProviderAvailability::available());
}

TEST(ProviderError, DescriptionsNameWhatWasLookedUp)
{
    EXPECT_EQ(ProviderError::serviceNotFound(QStringLiteral("AppleSmartBattery")).description(),
              QStringLiteral("No se encontró el servicio AppleSmartBattery"));
    const auto unreadable = ProviderError::propertiesUnreadable(QStringLiteral("AppleSmartBattery"));
    // Both this error type and DescribedError carry text meant for the user, and describeFailure
    // passes it on unchanged.
    EXPECT_EQ(describeFailure(unreadable), QStringLiteral("No se pudieron leer las propiedades de AppleSmartBattery"));
    EXPECT_EQ(describeFailure(DescribedError(QStringLiteral("cable suelto"))), QStringLiteral("cable suelto"));
}

// Only a failure worded for the user is shown in its own words; the
// standard library's and other libraries' texts are for developers.
TEST(ProviderError, AFailureInALibrarysWordsIsDescribedInGeneralTerms)
{
    const QString general = QStringLiteral("se produjo un error inesperado");
    // Three unrelated standard exceptions give the same sentence, and none of their own text, such
    // as "disk I/O error", reaches it.
    EXPECT_EQ(describeFailure(std::runtime_error("disk I/O error")), general);
    EXPECT_EQ(describeFailure(std::bad_alloc()), general);
    EXPECT_EQ(describeFailure(std::out_of_range("vector::_M_range_check")), general);
}

TEST(DeviceKey, Formats)
{
    // All three identifiers are present and the first wins. Dropping them one by one below shows
    // the fallback to the second and then to the number.
    EXPECT_EQ(DeviceKey::usb(QStringLiteral("ABC"), QStringLiteral("DEF"), 0x14100000), QStringLiteral("usb.ABC"));
    EXPECT_EQ(DeviceKey::usb(std::nullopt, QStringLiteral("DEF"), 0x14100000), QStringLiteral("usb.DEF"));
    // The number is written in lower-case hexadecimal without a prefix: 0x14A00000 gives 14a00000.
    // With nothing to go on, the key ends in 0, so devices without any identifier share one key.
    EXPECT_EQ(DeviceKey::usb(std::nullopt, std::nullopt, 0x14A00000), QStringLiteral("usb.14a00000"));
    EXPECT_EQ(DeviceKey::usb(std::nullopt, std::nullopt, std::nullopt), QStringLiteral("usb.0"));
    // The name is used only when both earlier arguments are absent; the next check has all three
    // and takes the first.
    EXPECT_EQ(DeviceKey::bluetooth(std::nullopt, std::nullopt, QStringLiteral("Ratón")), QStringLiteral("bt.Ratón"));
    EXPECT_EQ(DeviceKey::bluetooth(QStringLiteral("aa-bb"), QStringLiteral("S1"), QStringLiteral("x")),
              QStringLiteral("bt.aa-bb"));
    EXPECT_EQ(DeviceKey::meter(QStringLiteral("drv"), QStringLiteral("1")), QStringLiteral("meter.drv.1"));
    // QUuid writes lower-case letters in braces by default, whereas the key has upper case and no
    // braces. Keys are compared as text, so this form has to stay the same.
    const QUuid id(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
    EXPECT_EQ(DeviceKey::manual(id), QStringLiteral("manual.6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
}
