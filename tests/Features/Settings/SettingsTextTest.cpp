/*
 * Checks the functions that turn settings state into what the settings screen shows: a provider's
 * status line and tone, the selectable values with their labels, and the texts for counts and
 * missing facts. Provider statuses run as a table through one parameterized test, with a manual
 * clock set to a fixed instant so that relative times come out the same on every run. The other
 * tests call the functions directly and mostly compare whole lists, so a value that is added,
 * dropped or moved shows up as a failure. Expected texts are the Spanish ones the user reads.
 */
#include "Features/Settings/SettingsText.h"
#include "Support/CaseName.h"
#include "Support/ManualClock.h"

#include <gtest/gtest.h>

#include <limits>

using namespace SettingsText;

namespace {

// Shared by the case table and the test's clock, so an offset in a row, such as -9 seconds, is
// exactly the age the status text works from.
const Timestamp now = timestampFromMSecs(1'700'000'000'000);

// Sets identity and kind only. Error, availability, device count and last run keep the defaults of
// ProviderStatus, so a test fills in just what it is about.
ProviderStatus status(const QString& id, ProviderKind kind = ProviderKind::usb)
{
    ProviderStatus s;
    s.id = id;
    s.name = id;
    s.kind = kind;
    return s;
}

// One row of the status table. An absent lastError means no error, while a present but empty one
// still counts as an error, which is why it is an optional and not a plain string.
struct StatusCase {
    const char* what;
    bool disabled;
    std::optional<QString> lastError;
    std::optional<QString> unavailableReason;
    int deviceCount;
    std::optional<Timestamp> lastRun;
    QString text;
    Tone tone;
};

class ProviderStatusLine : public ::testing::TestWithParam<StatusCase> {};

// Text and tone come from two separate functions, so each row also checks that both settle on the
// same rule: disabled, then error, then unavailable, then active.
TEST_P(ProviderStatusLine, FirstRuleThatHoldsGivesTextAndColour)
{
    const StatusCase& c = GetParam();
    ProviderStatus s = status(QStringLiteral("usb.devices"));
    s.lastError = c.lastError;
    // Without a reason the default availability stands, and the rows that expect an active
    // provider depend on it.
    if (c.unavailableReason)
        s.availability = ProviderAvailability::unavailable(*c.unavailableReason);
    s.deviceCount = c.deviceCount;
    s.lastRun = c.lastRun;
    // Another id is in the set either way, so code that only asked whether the set is empty would
    // fail the active rows.
    const QSet<QString> disabled = c.disabled ? QSet<QString>{QStringLiteral("other"), QStringLiteral("usb.devices")}
                                              : QSet<QString>{QStringLiteral("other")};
    const ManualClock clock(now);
    EXPECT_EQ(providerStatusText(s, disabled, clock), c.text) << c.what;
    EXPECT_EQ(providerTone(s, disabled), c.tone) << c.what;
}

// Rows with two conditions at once fix which one wins. A run nine seconds old reads "Ahora", no
// run reads "Nunca", and 12345 shows that the device count gets no thousands separator. The last
// argument derives the test name from the description, because gtest takes only letters, digits
// and underscores there and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderStatusLine,
    ::testing::Values(StatusCase{"switched off wins over an error", true, QStringLiteral("Fallo"), std::nullopt, 3, now,
                                 QStringLiteral("Desactivada"), Tone::gray},
                      StatusCase{"switched off wins over unavailability", true, std::nullopt, QStringLiteral("Sin USB"),
                                 0, std::nullopt, QStringLiteral("Desactivada"), Tone::gray},
                      StatusCase{"an error wins over unavailability", false, QStringLiteral("Tiempo agotado"),
                                 QStringLiteral("Sin USB"), 2, now, QStringLiteral("Error: Tiempo agotado"), Tone::red},
                      StatusCase{"an empty error text is still an error", false, QString(), std::nullopt, 0, now,
                                 QStringLiteral("Error: "), Tone::red},
                      StatusCase{"unavailable shows its reason unchanged", false, std::nullopt,
                                 QStringLiteral("No hay medidores conectados."), 0, now,
                                 QStringLiteral("No hay medidores conectados."), Tone::orange},
                      StatusCase{"never ran", false, std::nullopt, std::nullopt, 0, std::nullopt,
                                 QStringLiteral("Activa · 0 dispositivo(s) · Nunca"), Tone::green},
                      StatusCase{"ran just now", false, std::nullopt, std::nullopt, 12345, addSeconds(now, -9),
                                 QStringLiteral("Activa · 12345 dispositivo(s) · Ahora"), Tone::green}),
    [](const auto& info) { return caseIdentifier(info.param.what); });

TEST(SettingsText, OnlyTheManualProviderHasNoSwitch)
{
    // The kinds are listed by hand, so a new ProviderKind is not covered until it is added here.
    for (const auto& [kind, expected] :
         std::initializer_list<std::pair<ProviderKind, bool>>{{ProviderKind::system, true},
                                                              {ProviderKind::usb, true},
                                                              {ProviderKind::bluetooth, true},
                                                              {ProviderKind::externalMeter, true},
                                                              {ProviderKind::manual, false}}) {
        EXPECT_EQ(providerHasSwitch(status(QStringLiteral("p"), kind)), expected) << static_cast<int>(kind);
    }
}

TEST(SettingsText, RefreshChoicesAndTheirLabels)
{
    const QList<double> choices = refreshChoices();
    // An assertion, because the labels below are built from this list and would only repeat the
    // failure.
    ASSERT_EQ(choices, (QList<double>{2, 5, 10, 30, 60}));
    QStringList labels;
    for (double seconds : choices)
        labels << refreshChoiceLabel(seconds);
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("2 segundos"), QStringLiteral("5 segundos"), QStringLiteral("10 segundos"),
                           QStringLiteral("30 segundos"), QStringLiteral("60 segundos")}));
    // NaN has no integer value, and converting it to one is undefined in C++, so the label needs a
    // defined result of its own.
    EXPECT_EQ(refreshChoiceLabel(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0 segundos"));
}

TEST(SettingsText, RetentionChoicesAndTheirLabels)
{
    const QList<int> choices = retentionChoices();
    ASSERT_EQ(choices, (QList<int>{7, 30, 90, 180, 365}));
    QStringList labels;
    for (int days : choices)
        labels << retentionChoiceLabel(days);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("7 días"), QStringLiteral("30 días"), QStringLiteral("90 días"),
                                   QStringLiteral("180 días"), QStringLiteral("365 días")}));
}

// The index is the position in the list, counted from 0: 10 is the third of 2, 5, 10, 30, 60 and
// gives 2. Only an exact match counts, so 5.5 is not rounded to 5 and gives -1.
TEST(SettingsText, AValueOutsideTheChoicesSelectsNothing)
{
    EXPECT_EQ(choiceIndex(refreshChoices(), 10.0), 2);
    EXPECT_EQ(choiceIndex(refreshChoices(), 2.0), 0);
    EXPECT_EQ(choiceIndex(refreshChoices(), 60.0), 4);
    EXPECT_EQ(choiceIndex(refreshChoices(), 7.0), -1);
    EXPECT_EQ(choiceIndex(refreshChoices(), 5.5), -1);
    EXPECT_EQ(choiceIndex(retentionChoices(), 365), 4);
    EXPECT_EQ(choiceIndex(retentionChoices(), 45), -1);
    EXPECT_EQ(choiceIndex(retentionChoices(), 0), -1);
}

TEST(SettingsText, EnumerationChoicesInDeclarationOrderWithTheirLabels)
{
    QStringList appearance;
    for (AppearanceMode mode : appearanceChoices())
        appearance << appearanceLabel(mode);
    EXPECT_EQ(appearance, (QStringList{QStringLiteral("Sistema"), QStringLiteral("Claro"), QStringLiteral("Oscuro")}));
    // The label comparison alone would still pass if two values and their labels were swapped
    // together. Checking the enum values at the ends ties the labels to their meaning.
    EXPECT_EQ(appearanceChoices().first(), AppearanceMode::system);
    EXPECT_EQ(appearanceChoices().last(), AppearanceMode::dark);

    QStringList energy;
    for (EnergyUnit unit : energyUnitChoices())
        energy << energyUnitLabel(unit);
    EXPECT_EQ(energy, (QStringList{QStringLiteral("Automático"), QStringLiteral("Wh"), QStringLiteral("kWh")}));
    EXPECT_EQ(energyUnitChoices().last(), EnergyUnit::kilowattHours);

    QStringList temperature;
    for (TemperatureUnit unit : temperatureUnitChoices())
        temperature << temperatureUnitLabel(unit);
    EXPECT_EQ(temperature, (QStringList{QStringLiteral("°C"), QStringLiteral("°F")}));
    EXPECT_EQ(temperatureUnitChoices().last(), TemperatureUnit::fahrenheit);
}

TEST(SettingsText, CountsArePlainDigitsAndMissingFactsADash)
{
    EXPECT_EQ(countText(0), QStringLiteral("0"));
    EXPECT_EQ(countText(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(factText(std::nullopt), QStringLiteral("—"));
    // Empty text counts as missing here, unlike a provider's error, where an empty text is still
    // shown as an error.
    EXPECT_EQ(factText(QString()), QStringLiteral("—"));
    EXPECT_EQ(factText(QStringLiteral("20XS0036SP")), QStringLiteral("20XS0036SP"));
}

}  // namespace
