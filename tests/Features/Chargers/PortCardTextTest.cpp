/*
 * Checks the texts, the symbol and the power bar of a port card. Its input joins a port, the
 * device on it, if there is one, and a power value tagged with its source. Whether a device is
 * present separates a free port from one of unknown power, and the source decides whether the
 * estimate field is offered and which tone the bar has.
 */
#include "Features/Chargers/PortCardText.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

namespace {

// A maximum of 100 W makes the bar fraction easy to read, while the 22.5 W of the other port
// brings in a decimal.
const PortSpec usbC{QStringLiteral("C1"), PortType::usbC, 100};
const PortSpec usbA{QStringLiteral("A2"), PortType::usbA, 22.5};

PortLoad load(const PortSpec& port, std::optional<QString> device, SourcedValue power)
{
    return PortLoad{port, std::move(device), std::move(power)};
}

}  // namespace

TEST(PortCardText, TitleSymbolAndMaximum)
{
    LocaleScope locale(LocaleScope::spanish());
    // The port id sits between two invisible Unicode marks that isolate its text direction from
    // the words around it. They are part of the text and must match too.
    EXPECT_EQ(PortCardText::title(usbC), QStringLiteral("USB-C · \u2068C1\u2069"));
    EXPECT_EQ(PortCardText::title(usbA), QStringLiteral("USB-A · \u2068A2\u2069"));
    EXPECT_EQ(PortCardText::symbol(usbC), QStringLiteral("cable.connector.horizontal"));
    EXPECT_EQ(PortCardText::symbol(usbA), QStringLiteral("cable.connector"));
    EXPECT_EQ(PortCardText::maximum(usbC), QStringLiteral("máx. 100 W"));
    EXPECT_EQ(PortCardText::maximum(usbA), QStringLiteral("máx. 22,5 W"));
    // Powers are shown with at most one decimal and a half rounds up, so 7.25 becomes 7,3.
    EXPECT_EQ(PortCardText::maximum(PortSpec{QStringLiteral("C3"), PortType::usbC, 7.25}),
              QStringLiteral("máx. 7,3 W"));
}

TEST(PortCardText, FreePort)
{
    // The reason carried by the unavailable value is not shown as the power; a free port gets a
    // dash.
    const auto free = load(usbC, std::nullopt, SourcedValue::unavailable(QStringLiteral("Puerto libre")));
    EXPECT_EQ(PortCardText::powerText(free), QStringLiteral("—"));
    EXPECT_FALSE(PortCardText::showsEstimateField(free));
    EXPECT_EQ(PortCardText::barFraction(free), std::nullopt);
}

TEST(PortCardText, DeviceThatReportsNothing)
{
    // The value is unavailable as for a free port, but with a device present the text changes and
    // the user may enter an estimate.
    const auto silent = load(usbC, QStringLiteral("iPad"), SourcedValue::unavailable(QStringLiteral("Sin medición")));
    EXPECT_EQ(PortCardText::powerText(silent), QStringLiteral("Desconocida"));
    EXPECT_TRUE(PortCardText::showsEstimateField(silent));
    EXPECT_EQ(PortCardText::barFraction(silent), std::nullopt);
}

TEST(PortCardText, MeasuredPowerHidesTheEstimateField)
{
    LocaleScope locale(LocaleScope::spanish());
    for (const auto source : {DataSource::measured, DataSource::calculated}) {
        const auto measured = load(usbC, QStringLiteral("Mac"), SourcedValue::make(45, source, QStringLiteral("SMC")));
        EXPECT_EQ(PortCardText::powerText(measured), QStringLiteral("45 W"));
        EXPECT_FALSE(PortCardText::showsEstimateField(measured));
        // 45 W out of the port's 100 W.
        EXPECT_EQ(PortCardText::barFraction(measured), 0.45);
        EXPECT_EQ(PortCardText::barTone(measured), Tone::green);
    }
}

TEST(PortCardText, EstimatedPowerKeepsTheFieldAndAnOrangeBar)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto estimated = load(usbA, QStringLiteral("Reloj"),
                                SourcedValue::make(9.96, DataSource::estimated, QStringLiteral("Usuario")));
    // 9.96 rounds to 10,0 and keeps its decimal, unlike a whole 45. The bar uses the unrounded
    // value, about 0.443 of 22.5 W.
    EXPECT_EQ(PortCardText::powerText(estimated), QStringLiteral("10,0 W"));
    EXPECT_TRUE(PortCardText::showsEstimateField(estimated));
    EXPECT_DOUBLE_EQ(*PortCardText::barFraction(estimated), 9.96 / 22.5);
    EXPECT_EQ(PortCardText::barTone(estimated), Tone::orange);
    const auto manual = load(usbA, QStringLiteral("Reloj"),
                             SourcedValue::make(3, DataSource::manual, QStringLiteral("Usuario")));
    // A manual value can still be edited like an estimate, but its bar is green like a measured
    // one.
    EXPECT_TRUE(PortCardText::showsEstimateField(manual));
    EXPECT_EQ(PortCardText::barTone(manual), Tone::green);
}
