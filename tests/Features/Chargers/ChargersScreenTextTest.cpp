/*
 * Checks the texts and small decisions behind the chargers screen without building a widget or a
 * store. The functions under test take profiles, specs, loads or optional values and return what
 * the screen should show or keep. Cases cover menu entries, chips, the legend, the generic
 * editor's identity and style, renaming and the highlighted port.
 */
#include "Features/Chargers/ChargersScreenText.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

TEST(ChargersScreenText, AppleAdapterMenuEntries)
{
    // The whole list is compared, so the order of the adapters matters as well as the wording. The
    // 35 W entry covers the plural, "puertos".
    QStringList entries;
    for (const auto& profile : ChargerProfile::appleAdapters())
        entries << ChargersScreenText::appleAdapterEntry(profile);
    EXPECT_EQ(entries, (QStringList{"20 W · 1 puerto USB-C", "30 W · 1 puerto USB-C", "35 W · 2 puertos USB-C",
                                    "70 W · 1 puerto USB-C", "96 W · 1 puerto USB-C", "140 W · 1 puerto USB-C"}));
}

TEST(ChargersScreenText, ChipsEndWithTheTechnologies)
{
    EXPECT_EQ(ChargersScreenText::chips(ChargerProfile::ankerPrimeA2683()),
              (QList<ChipText>{{"200 W nominales", true},
                               {"4 × USB-C", false},
                               {"2 × USB-A", false},
                               {"GaN", false},
                               {"ActiveShield 3.0", false},
                               {"USB Power Delivery", false}}));
    // The total of 30 W is deliberately not the sum of the ports, 12 + 12 = 24 W: the chip shows
    // the spec's own total.
    GenericChargerSpec spec{30, GenericChargerSpec::portsFrom({{PortType::usbA, 12}, {PortType::usbA, 12}}),
                            ChargerStyle::desk};
    // A port type with no ports gets no chip, and a generic charger has no technologies to list
    // after its ports.
    EXPECT_EQ(ChargersScreenText::chips(ChargerProfile::generic(spec)),
              (QList<ChipText>{{"30 W nominales", true}, {"2 × USB-A", false}}));
}

TEST(ChargersScreenText, AssignedPortsAndLegend)
{
    // Needed for the decimal comma in "7,5 W".
    LocaleScope locale(LocaleScope::spanish());
    ChargerLoad load;
    load.occupiedPorts = 2;
    load.measuredWatts = 7.5;
    load.estimatedWatts = 12;
    load.unknownPorts = 0;
    // The six are the profile's four USB-C and two USB-A ports; the two come from the load.
    EXPECT_EQ(ChargersScreenText::assignedPortsDetail(load, ChargerProfile::ankerPrimeA2683()),
              QStringLiteral("2 de 6 asignados"));
    using Item = ChargersScreenText::LegendItem;
    // 7.5 keeps one decimal while 12 is shown whole. A count of zero ports without a measurement
    // still gets its row, so the legend has three entries here even with nothing to report in the
    // last.
    EXPECT_EQ(ChargersScreenText::legend(load),
              (QList<Item>{{"Medida", "7,5 W", DataSource::calculated},
                           {"Estimada", "12 W", DataSource::estimated},
                           {"Sin medición", "0 puerto(s)", DataSource::unavailable}}));
}

TEST(ChargersScreenText, GenericEditorIdentityAndStyle)
{
    // Given in lower case on purpose: the editor's identity is the upper-case form without braces.
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(ChargersScreenText::genericEditorID(id, ChargerStyle::desk),
              QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // A charger not stored yet has no ID, so the style tells the two new-charger forms apart.
    EXPECT_EQ(ChargersScreenText::genericEditorID(std::nullopt, ChargerStyle::desk), QStringLiteral("new.desk"));
    EXPECT_EQ(ChargersScreenText::genericEditorID(std::nullopt, ChargerStyle::wall), QStringLiteral("new.wall"));

    GenericChargerSpec wall{20, GenericChargerSpec::portsFrom({{PortType::usbC, 20}}), ChargerStyle::wall};
    GenericChargerSpec unformed = wall;
    unformed.form.reset();
    using S = ChargerStyle;
    // With the first argument true, the style in the spec wins over the one passed in: wall is
    // returned although desk was asked for.
    EXPECT_EQ(ChargersScreenText::genericEditorStyle(true, wall, S::desk), S::wall);
    // A spec without a form counts as desk, even when wall is passed.
    EXPECT_EQ(ChargersScreenText::genericEditorStyle(true, unformed, S::wall), S::desk);
    EXPECT_EQ(ChargersScreenText::genericEditorStyle(true, std::nullopt, S::desk), S::desk);
    // With the first argument false, the style passed in is used as it is.
    EXPECT_EQ(ChargersScreenText::genericEditorStyle(false, std::nullopt, S::wall), S::wall);
}

TEST(ChargersScreenText, RenameRefusesBlankNamesAndKeepsSpaces)
{
    EXPECT_EQ(ChargersScreenText::renamed(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(ChargersScreenText::renamed(QStringLiteral("\t")), std::nullopt);
    // Blankness decides whether the name is refused, but an accepted name is not trimmed.
    EXPECT_EQ(ChargersScreenText::renamed(QStringLiteral(" Mesa ")), QStringLiteral(" Mesa "));
}

TEST(ChargersScreenText, SelectedPortSurvivesOnlyIfStillThere)
{
    // IDs are numbered per port type, so one USB-C and one USB-A port become C1 and A1. That is
    // why C2 is not found below.
    const auto ports = GenericChargerSpec::portsFrom({{PortType::usbC, 20}, {PortType::usbA, 12}});
    EXPECT_EQ(ChargersScreenText::keptSelectedPort(QStringLiteral("A1"), ports), QStringLiteral("A1"));
    EXPECT_EQ(ChargersScreenText::keptSelectedPort(QStringLiteral("C2"), ports), std::nullopt);
    EXPECT_EQ(ChargersScreenText::keptSelectedPort(std::nullopt, ports), std::nullopt);
}
