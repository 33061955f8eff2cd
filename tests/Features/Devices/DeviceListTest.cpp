/*
 * Checks the rules behind the device list: search, grouping, row texts, battery levels and the
 * captions of unregistered detections. Records and readings are built in memory and passed
 * straight to the DeviceList functions, so no window, store or monitor takes part. A reading is
 * optional for a row, and the row tests run the same device with and without one to show what the
 * live data changes. The two tests that format numbers hold a Spanish LocaleScope until they end.
 */
#include "Features/Devices/DeviceList.h"

#include "Features/Support/ScreenRulesSupport.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

using namespace ScreenRulesSupport;

namespace {

// The category is the same for every record, so it cannot tell one from another in the search
// cases.
std::shared_ptr<DeviceRecord> full(const QString& name, const QString& maker, const QString& model)
{
    return std::make_shared<DeviceRecord>(name, maker, model, DeviceCategory::other, std::nullopt);
}

// Reduces records to their names, so that one comparison checks both which devices came back and
// in what order.
QStringList names(const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    QStringList result;
    for (const auto& d : devices)
        result << d->name();
    return result;
}

}  // namespace

TEST(DeviceListSearch, MatchesNameMakerOrModelIgnoringCaseButNotAccents)
{
    const QList<std::shared_ptr<DeviceRecord>> devices{
        full(QStringLiteral("iPhone de Ana"), QStringLiteral("Apple"), QStringLiteral("A2890")),
        full(QStringLiteral("Batería externa"), QStringLiteral("Anker"), QStringLiteral("PowerCore")),
        full(QStringLiteral("Reloj"), QStringLiteral(""), QStringLiteral("")),
    };
    // Each case is the typed text and the names left, in input order. The single space misses
    // "Reloj" because that name is one word and its maker and model are empty.
    const std::pair<const char*, QStringList> cases[] = {
        {"", {"iPhone de Ana", "Batería externa", "Reloj"}},
        {"IPHONE", {"iPhone de Ana"}},
        {"anker", {"Batería externa"}},
        {"a2890", {"iPhone de Ana"}},
        {"bateria", {}},  // the accent matters
        {"BATERÍA", {"Batería externa"}},
        {" ", {"iPhone de Ana", "Batería externa"}},  // not trimmed: a space is searched
        {"zzz", {}},
    };
    // The accented literals need fromUtf8: read as Latin-1, "Í" would become two characters and
    // match nothing.
    for (const auto& [search, expected] : cases)
        EXPECT_EQ(names(DeviceList::filtered(devices, QString::fromUtf8(search))), expected) << search;
}

TEST(DeviceListSections, CategoriesInTheirOrderWithPluralHeaders)
{
    // A raw category text outside the enum. Its device must still be listed, under the same header
    // as DeviceCategory::other.
    auto unknown = device(QStringLiteral("Raro"));
    unknown->setCategoryRaw(QStringLiteral("toaster"));
    const QList<std::shared_ptr<DeviceRecord>> devices{
        device(QStringLiteral("A-watch"), DeviceCategory::smartwatch),
        device(QStringLiteral("B-mac"), DeviceCategory::computer),
        unknown,
        device(QStringLiteral("C-phone"), DeviceCategory::smartphone),
        device(QStringLiteral("D-mac"), DeviceCategory::computer),
        device(QStringLiteral("E-otro"), DeviceCategory::other),
    };
    const auto sections = DeviceList::sections(devices);
    // Seven categories exist but only four sections come out, because a category without devices
    // gets none. Input order holds inside a section: "Raro" was given before "E-otro".
    ASSERT_EQ(sections.size(), 4);
    EXPECT_EQ(sections[0].header, QStringLiteral("Ordenadores"));
    EXPECT_EQ(names(sections[0].devices), (QStringList{"B-mac", "D-mac"}));
    EXPECT_EQ(sections[1].header, QStringLiteral("Smartphones"));
    EXPECT_EQ(sections[2].header, QStringLiteral("Smartwatches"));
    EXPECT_EQ(sections[3].header, QStringLiteral("Otros"));
    EXPECT_EQ(names(sections[3].devices), (QStringList{"Raro", "E-otro"}));
    EXPECT_TRUE(DeviceList::sections({}).isEmpty());
}

TEST(DeviceListSections, EveryCategoryHasItsHeader)
{
    // The table is written by hand, so a new category is checked only once it has a row here.
    const std::pair<DeviceCategory, const char*> cases[] = {
        {DeviceCategory::computer, "Ordenadores"},  {DeviceCategory::smartphone, "Smartphones"},
        {DeviceCategory::tablet, "Tablets"},        {DeviceCategory::smartwatch, "Smartwatches"},
        {DeviceCategory::powerBank, "Power banks"}, {DeviceCategory::charger, "Cargadores"},
        {DeviceCategory::other, "Otros"},
    };
    for (const auto& [category, header] : cases)
        EXPECT_EQ(DeviceList::sectionHeader(category), QString::fromUtf8(header));
}

// Watts, when known, go before the connection state. A device without a source key stays "Manual"
// even with a reading; a linked one is online as soon as a reading exists, with or without watts.
TEST(DeviceListRow, SubtitleShowsPowerAndConnection)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto manual = device(QStringLiteral("Manual"));
    const auto linked = device(QStringLiteral("iPhone"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    EXPECT_EQ(DeviceList::rowSubtitle(*manual, std::nullopt), QStringLiteral("Manual"));
    EXPECT_EQ(DeviceList::rowSubtitle(*manual, reading(manual->readingKey(), 3.0)), QStringLiteral("3,0 W · Manual"));
    EXPECT_EQ(DeviceList::rowSubtitle(*linked, std::nullopt), QStringLiteral("Sin conexión"));
    EXPECT_EQ(DeviceList::rowSubtitle(*linked, reading(QStringLiteral("usb.1"))), QStringLiteral("En línea"));
    // Rounding by example: 4.56 gives "4,6" and 12.4 gives "12", while 9.96 rounds up to "10,0"
    // and keeps its decimal.
    EXPECT_EQ(DeviceList::rowSubtitle(*linked, reading(QStringLiteral("usb.1"), 4.56)),
              QStringLiteral("4,6 W · En línea"));
    EXPECT_EQ(DeviceList::rowSubtitle(*linked, reading(QStringLiteral("usb.1"), 12.4)),
              QStringLiteral("12 W · En línea"));
    // Any provenance shows, an estimate too.
    EXPECT_EQ(DeviceList::rowSubtitle(*linked, reading(QStringLiteral("usb.1"), 9.96, DataSource::estimated)),
              QStringLiteral("10,0 W · En línea"));
}

TEST(DeviceListRow, BatteryLevelIsLiveElseEnteredByHand)
{
    const auto linked = device(QStringLiteral("iPhone"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    linked->setManualBatteryLevel(35);
    EXPECT_EQ(DeviceList::rowBatteryLevel(*linked, std::nullopt), 35.0);
    // This reading has no battery level yet, so being connected does not by itself displace the 35
    // entered by hand.
    auto r = reading(QStringLiteral("usb.1"));
    EXPECT_EQ(DeviceList::rowBatteryLevel(*linked, r), 35.0);
    r.batteryLevel = SourcedValue::make(80, DataSource::measured, QStringLiteral("USB"));
    EXPECT_EQ(DeviceList::rowBatteryLevel(*linked, r), 80.0);
    // With neither source the result is no level at all, which is distinct from 0.
    linked->setManualBatteryLevel(std::nullopt);
    EXPECT_EQ(DeviceList::rowBatteryLevel(*linked, std::nullopt), std::nullopt);
}

TEST(DeviceListDetections, CaptionNamesTheProvider)
{
    LocaleScope locale(LocaleScope::spanish());
    auto r = reading(QStringLiteral("x"));
    const std::pair<const char*, const char*> cases[] = {
        {"usb.devices", "Conectado por USB al Mac"}, {"bluetooth.hid", "Bluetooth · batería No disponible"},
        {"external.meter", "Medidor USB-C externo"}, {"mac.battery", "mac.battery"},
        {"otro.proveedor", "otro.proveedor"},
    };
    // Only the provider changes between rounds. An ID without a phrase of its own, such as
    // "mac.battery", is shown as it is.
    for (const auto& [provider, caption] : cases) {
        r.providerID = QString::fromLatin1(provider);
        EXPECT_EQ(DeviceList::detectionCaption(r), QString::fromUtf8(caption));
    }
    r.providerID = QStringLiteral("bluetooth.hid");
    r.batteryLevel = SourcedValue::make(80, DataSource::measured, QStringLiteral("HID"));
    EXPECT_EQ(DeviceList::detectionCaption(r), QStringLiteral("Bluetooth · batería 80 %"));
}

TEST(DeviceListDetections, SymbolIsTheReadingsOwnElseItsCategorys)
{
    auto r = reading(QStringLiteral("x"));
    // With no symbol of its own the reading takes the tablet's "ipad"; setting symbolName then
    // overrides the category.
    r.category = DeviceCategory::tablet;
    EXPECT_EQ(DeviceList::detectionSymbol(r), QStringLiteral("ipad"));
    r.symbolName = QStringLiteral("headphones");
    EXPECT_EQ(DeviceList::detectionSymbol(r), QStringLiteral("headphones"));
}

TEST(DeviceListDetections, EmptyStateOnlyWithNothingRegisteredOrDetected)
{
    EXPECT_TRUE(DeviceList::showsEmptyState(0, 0));
    EXPECT_FALSE(DeviceList::showsEmptyState(1, 0));
    EXPECT_FALSE(DeviceList::showsEmptyState(0, 2));
}
