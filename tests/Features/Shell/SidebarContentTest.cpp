/*
 * Checks what the sidebar shows without building a root view: the table of sections, the text of
 * the unread badge, and the charger card. The card is put together from the active charger, a list
 * of devices and optional read errors. The cases go from a plain card, through which ports light
 * its dot, to what remains of it when something cannot be read.
 */
#include "Features/Shell/SidebarContent.h"
#include "Features/Common/SidebarItem.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

TEST(SidebarItem, CasesTitlesAndSymbolsInOrder)
{
    // Row i is compared with case i, so the order here is the expected order of the sections. A
    // new section needs a row at the same position.
    const struct {
        SidebarItem item;
        const char* raw;
        const char* title;
        const char* symbol;
        bool footer;
    } table[] = {
        {SidebarItem::dashboard, "dashboard", "Dashboard", "house", false},
        {SidebarItem::devices, "devices", "Dispositivos", "desktopcomputer", false},
        {SidebarItem::chargers, "chargers", "Cargadores", "powerplug.portrait", false},
        {SidebarItem::history, "history", "Historial", "chart.bar.xaxis", false},
        {SidebarItem::statistics, "statistics", "Estadísticas", "chart.pie", false},
        {SidebarItem::alerts, "alerts", "Alertas", "bell", false},
        {SidebarItem::settings, "settings", "Ajustes", "gearshape", true},
        {SidebarItem::about, "about", "Acerca de", "info.circle", true},
    };
    const auto cases = allCases<SidebarItem>();
    // Stops the test if the sizes differ, so the loop cannot index past the table.
    ASSERT_EQ(cases.size(), std::size(table));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i], table[i].item);
        EXPECT_EQ(storedForm(cases[i]), QString::fromLatin1(table[i].raw));
        EXPECT_EQ(fromStoredForm<SidebarItem>(QString::fromLatin1(table[i].raw)), table[i].item);
        // Read as UTF-8 because titles such as Estadísticas go beyond ASCII. The stored names and
        // symbols are plain ASCII.
        EXPECT_EQ(title(cases[i]), QString::fromUtf8(table[i].title));
        EXPECT_EQ(symbol(cases[i]), QString::fromLatin1(table[i].symbol));
        EXPECT_EQ(isFooter(cases[i]), table[i].footer);
    }
}

TEST(SidebarItem, OnlyExactCaseNamesReadBack)
{
    // Neither letter case nor surrounding spaces are forgiven, and an empty text gives no section,
    // not a default one.
    for (const char* text : {"Dashboard", "", "ALERTS", " about", "about "})
        EXPECT_FALSE(fromStoredForm<SidebarItem>(QString::fromLatin1(text))) << text;
}

TEST(SidebarContent, BadgeShowsTheFullCountOrNothing)
{
    // No value for zero, in line with the badge being hidden when nothing is unread.
    EXPECT_EQ(SidebarContent::unreadBadgeText(0), std::nullopt);
    EXPECT_EQ(SidebarContent::unreadBadgeText(1), QStringLiteral("1"));
    EXPECT_EQ(SidebarContent::unreadBadgeText(1500), QStringLiteral("1500"));
}

TEST(SidebarContent, CaptionTruncatesWattsAndAlwaysSaysPuertos)
{
    ChargerProfile oneport = ChargerProfile::appleUSBC(140, 1);
    EXPECT_EQ(SidebarContent::chargerCaption(oneport), QStringLiteral("140 W · 1 puertos"));
    GenericChargerSpec spec;
    // 65.9 becomes 65 in the caption. Rounding would give 66.
    spec.totalMaxWatts = 65.9;
    spec.ports = GenericChargerSpec::portsFrom({{PortType::usbC, 65.9}, {PortType::usbA, 12}});
    EXPECT_EQ(SidebarContent::chargerCaption(ChargerProfile::generic(spec)), QStringLiteral("65 W · 2 puertos"));
    EXPECT_EQ(SidebarContent::chargerCaption(ChargerProfile::ankerPrimeA2683()), QStringLiteral("200 W · 6 puertos"));
}

TEST(SidebarContent, CardDotLightsOnlyForAPortWithARegisteredDevice)
{
    TestEnvironment env;
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    // Chooses anew on each call, after the ports have been changed. With no selected id given, the
    // only charger is the active one.
    const auto active = [&] { return ActiveCharger::choose({charger}, std::nullopt); };

    auto card = SidebarContent::chargerCard(active(), {phone});
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, QStringLiteral("Escritorio"));
    EXPECT_EQ(card->caption, QStringLiteral("200 W · 6 puertos"));
    EXPECT_FALSE(card->hasDevice);

    // An estimated load on a port does not count as a device.
    charger->ports()[3]->setEstimatedWatts(30);
    EXPECT_FALSE(SidebarContent::chargerCard(active(), {phone})->hasDevice);

    // A device no longer registered leaves its port free.
    charger->ports()[4]->setDeviceID(QUuid::createUuid());
    EXPECT_FALSE(SidebarContent::chargerCard(active(), {phone})->hasDevice);

    charger->ports()[5]->setDeviceID(phone->id());
    EXPECT_TRUE(SidebarContent::chargerCard(active(), {phone})->hasDevice);
    // The port still holds the phone's id, but the devices are looked up in the list passed in,
    // and that list is empty.
    EXPECT_FALSE(SidebarContent::chargerCard(active(), {})->hasDevice);

    // With no active charger and no read error there is no card at all.
    EXPECT_FALSE(SidebarContent::chargerCard(std::nullopt, {phone}));
}

TEST(SidebarContent, ACardThatCannotBeReadSaysWhyNamesWhatIsKnownAndLightsNoDot)
{
    using SidebarContent::ChargerCard;
    FailingReads store;
    const auto charger = store.env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = store.env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    charger->assignment(QStringLiteral("C1"))->setDeviceID(phone->id());
    // The assignment is saved while reads still work. The same charger and phone objects are used
    // again once they fail.
    store.env.mainContext().save();
    const auto active = ActiveCharger::choose({charger}, std::nullopt);
    // The card expected after a failed read: the known name, the dot off, the reason with an
    // introduction as caption, and the bare reason in its own field.
    const auto unread = [](const QString& name, const QString& reason) {
        return ChargerCard{name, false, QStringLiteral("No se pudo leer: ") + reason, reason};
    };
    // The third argument of chargerCard carries the errors of reads made beforehand, the chargers'
    // first and the devices' second.
    const QString broken = QStringLiteral("disco averiado");

    // Without the chargers the active one is unknown, yet the card stays.
    EXPECT_EQ(SidebarContent::chargerCard(std::nullopt, {}, {broken, std::nullopt}),
              unread(QStringLiteral("Cargador activo"), broken));
    // Without the devices every port would look free.
    EXPECT_EQ(SidebarContent::chargerCard(active, {}, {std::nullopt, broken}),
              unread(QStringLiteral("Escritorio"), broken));
    // No error is passed in this time. Building the card itself reads from the store, so the
    // refusal met there has to end up on the card.
    store.faults.failReads(true);
    const QString reason = store.refusal();
    EXPECT_EQ(SidebarContent::chargerCard(active, {phone}), unread(QStringLiteral("Escritorio"), reason));

    // The same active charger gives a full card once reads work again, so an earlier failure is
    // not remembered.
    store.faults.failReads(false);
    EXPECT_EQ(SidebarContent::chargerCard(active, {phone}),
              (ChargerCard{QStringLiteral("Escritorio"), true, QStringLiteral("200 W · 6 puertos"), std::nullopt}));
}

}  // namespace
