/*
 * Exercises the form model behind the charger editor without any widgets. Loading fills the name,
 * the port rows and the total, setters change them, and the spec, the sum text and the error are
 * then read from that state. The error gives one broken rule at a time, with a missing name ahead
 * of a bad port power. The total either follows the sum of the ports or is typed, and several
 * tests switch between the two.
 */
#include "Features/Chargers/GenericChargerForm.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Reads the names from the spec, where ports are numbered by type. The rows have ids of their own,
// which serve to tell them apart.
QStringList portIDs(const GenericChargerForm& form)
{
    QStringList ids;
    for (const auto& port : form.spec().ports)
        ids << port.id;
    return ids;
}

// Loading with neither a name nor a spec gives the defaults of the style: one port, of 20 W on a
// wall charger and 65 W on a desk charger.
GenericChargerForm fresh(ChargerStyle style)
{
    GenericChargerForm form(style);
    form.load(std::nullopt, std::nullopt);
    return form;
}

}  // namespace

TEST(GenericChargerForm, NewWallCharger)
{
    LocaleScope locale(LocaleScope::spanish());
    const auto form = fresh(ChargerStyle::wall);
    EXPECT_EQ(GenericChargerForm::title(false, ChargerStyle::wall),
              QStringLiteral("Añadir cargador estándar de pared"));
    EXPECT_EQ(form.name(), QStringLiteral("Cargador de pared"));
    EXPECT_EQ(portIDs(form), QStringList{"C1"});
    EXPECT_EQ(form.entries()[0].watts, 20);
    EXPECT_EQ(form.portCountDetail(), QStringLiteral("1 de 4"));
    EXPECT_EQ(form.sumText(), QStringLiteral("20 W"));
    EXPECT_EQ(form.error(), std::nullopt);
    EXPECT_EQ(form.spec().form, ChargerStyle::wall);
    EXPECT_EQ(form.spec().totalMaxWatts, 20);
}

TEST(GenericChargerForm, NewDeskCharger)
{
    const auto form = fresh(ChargerStyle::desk);
    EXPECT_EQ(GenericChargerForm::title(false, ChargerStyle::desk),
              QStringLiteral("Añadir cargador estándar de escritorio"));
    EXPECT_EQ(GenericChargerForm::title(true, ChargerStyle::wall), QStringLiteral("Editar cargador"));
    EXPECT_EQ(form.name(), QStringLiteral("Cargador de escritorio"));
    EXPECT_EQ(form.entries()[0].watts, 65);
    EXPECT_EQ(form.portCountDetail(), QStringLiteral("1 de 8"));
    EXPECT_EQ(form.sumText(), QStringLiteral("65 W"));
}

TEST(GenericChargerForm, PortLimitAndRowCopies)
{
    // A new form has one row, so the loop below adds three rows to the wall charger and seven to
    // the desk charger.
    for (const auto& [style, limit] : {std::pair{ChargerStyle::wall, 4}, std::pair{ChargerStyle::desk, 8}}) {
        auto form = fresh(style);
        EXPECT_FALSE(form.canRemovePort());
        // Type and power are changed before any port is added, because a new row copies an
        // existing one. Every row must then be USB-A at 12 W.
        form.setType(0, PortType::usbA);
        form.setWatts(0, 12);
        while (form.canAddPort())
            form.addPort();
        EXPECT_EQ(form.entries().size(), limit);
        EXPECT_TRUE(form.canRemovePort());
        for (const auto& entry : form.entries()) {
            EXPECT_EQ(entry.type, PortType::usbA);
            EXPECT_EQ(entry.watts, 12);
        }
        // Each row keeps its own identity.
        EXPECT_NE(form.entries()[0].id, form.entries()[1].id);
    }
}

TEST(GenericChargerForm, PortsAreNumberedPerTypeAndRenumberedOnRemoval)
{
    auto form = fresh(ChargerStyle::desk);
    form.addPort();
    form.addPort();
    // The rows are now C, A, C, and each type counts from 1, which gives C1, A1, C2. Once row 0 is
    // gone, the port that was C2 becomes C1.
    form.setType(1, PortType::usbA);
    EXPECT_EQ(portIDs(form), (QStringList{"C1", "A1", "C2"}));
    form.removePort(0);
    EXPECT_EQ(portIDs(form), (QStringList{"A1", "C1"}));
    form.removePort(7);  // no such row
    EXPECT_EQ(form.entries().size(), 2);
}

TEST(GenericChargerForm, AddingWithoutRowsStartsFromTwentyWattsUsbC)
{
    auto form = fresh(ChargerStyle::desk);
    // canRemovePort() is false for a single row, but removePort() does not enforce that, so the
    // list can become empty.
    form.removePort(0);
    EXPECT_EQ(form.error(), QStringLiteral("Añade al menos un puerto."));
    // With no row to copy, the new port gets 20 W even on a desk charger, whose first port
    // otherwise has 65 W.
    form.addPort();
    EXPECT_EQ(form.entries()[0].type, PortType::usbC);
    EXPECT_EQ(form.entries()[0].watts, 20);
}

TEST(GenericChargerForm, TypedTotalStartsFromTheSumAndIsValidated)
{
    auto form = fresh(ChargerStyle::desk);
    form.setWatts(0, 30);
    form.addPort();
    form.setWatts(1, 20);
    // Leaving the sum copies it into the total: 30 + 20 = 50.
    form.setTotalIsSum(false);
    EXPECT_EQ(form.total(), 50);
    EXPECT_EQ(form.error(), std::nullopt);
    // A typed total must lie between the strongest port and the sum, here 30 to 50 W. So 25 is too
    // low, and 60 below is too high.
    form.setTotal(25);
    EXPECT_EQ(form.error(),
              QStringLiteral("La potencia total no puede ser menor que la del puerto más potente (30 W)."));
    form.setTotal(60);
    EXPECT_EQ(form.error(), QStringLiteral("La potencia total no puede superar la suma de los puertos (50 W)."));
    form.setTotalIsSum(true);
    EXPECT_EQ(form.error(), std::nullopt);
    EXPECT_EQ(form.total(), 60);  // kept for later while unused
    // The spec takes the sum of 50 while the switch is on, whatever total is remembered.
    EXPECT_EQ(form.spec().totalMaxWatts, 50);
}

TEST(GenericChargerForm, NameComesFirstAndIsReportedTrimmed)
{
    auto form = fresh(ChargerStyle::desk);
    // The power is already wrong when the name is blanked, so two rules are broken at once and the
    // name has to win.
    form.setWatts(0, 0);
    form.setName(QStringLiteral(" \t"));
    EXPECT_EQ(form.error(), QStringLiteral("Indica un nombre."));
    form.setName(QStringLiteral("  Mesa  "));
    EXPECT_EQ(form.error(), QStringLiteral("La potencia de cada puerto debe estar entre 1 y 240 W."));
    EXPECT_EQ(form.reportedName(), QStringLiteral("Mesa"));
    form.setWatts(0, 241);
    EXPECT_EQ(form.error(), QStringLiteral("La potencia de cada puerto debe estar entre 1 y 240 W."));
    // Not-a-number is ignored by the setter, so the port still holds 241 and the error stays the
    // same.
    form.setWatts(0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(form.error(), QStringLiteral("La potencia de cada puerto debe estar entre 1 y 240 W."));
}

TEST(GenericChargerForm, LoadsAStoredCharger)
{
    // The ports add up to 65 + 35 = 100, equal to the stored total, so loading turns the sum
    // switch on. With 80 below the two differ, and the total is loaded as a typed one.
    GenericChargerSpec stored{100, GenericChargerSpec::portsFrom({{PortType::usbC, 65}, {PortType::usbA, 35}}),
                              ChargerStyle::wall};
    GenericChargerForm form(ChargerStyle::wall);
    form.load(QStringLiteral("Pared salón"), stored);
    EXPECT_EQ(form.name(), QStringLiteral("Pared salón"));
    EXPECT_EQ(portIDs(form), (QStringList{"C1", "A1"}));
    EXPECT_TRUE(form.totalIsSum());
    EXPECT_EQ(form.spec(), stored);

    stored.totalMaxWatts = 80;
    form.load(QStringLiteral("Pared salón"), stored);
    EXPECT_FALSE(form.totalIsSum());
    EXPECT_EQ(form.total(), 80);
    EXPECT_EQ(form.spec(), stored);
}

TEST(GenericChargerForm, UnreadableStoredPortsOpenWithTheDefaults)
{
    GenericChargerForm form(ChargerStyle::wall);
    // Both are set before loading, because a load without a spec resets the name and the rows but
    // leaves these two alone. The name passed in is dropped as well.
    form.setTotalIsSum(false);
    form.setTotal(33);
    form.load(QStringLiteral("Roto"), std::nullopt);
    EXPECT_EQ(form.name(), QStringLiteral("Cargador de pared"));
    EXPECT_EQ(form.entries().size(), 1);
    EXPECT_EQ(form.entries()[0].watts, 20);
    EXPECT_FALSE(form.totalIsSum());  // the total and its switch are kept
    EXPECT_EQ(form.total(), 33);
}
