/*
 * These tests cover the catalogue of known chargers, the lookup by id, and profiles made from
 * manually entered figures. Small helpers reduce profiles and ports to lists of ids and build a
 * specification from pairs of port type and watts. The catalogue tests depend on exact order,
 * exact Spanish texts and one list shared by all callers. The generic tests follow the watts into
 * the texts, where they appear as whole numbers while the profile keeps the full figure.
 */
#include "Domain/Models/ChargerProfile.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <future>
#include <limits>
#include <vector>

namespace {

// Keeps the order of the profiles, so comparing the result checks content and order together and a
// failure prints a short list of ids.
QStringList ids(const QList<ChargerProfile>& profiles)
{
    QStringList result;
    for (const auto& profile : profiles)
        result.append(profile.id);
    return result;
}

QStringList portIDs(const QList<PortSpec>& ports)
{
    QStringList result;
    for (const auto& port : ports)
        result.append(port.id);
    return result;
}

// Takes the ports through portsFrom, so they get their ids there and a test states only type and
// watts. An empty form stands for a charger whose form was not given.
GenericChargerSpec spec(double total, QList<std::pair<PortType, double>> ports, std::optional<ChargerStyle> form)
{
    return {total, GenericChargerSpec::portsFrom(ports), form};
}

}  // namespace

TEST(PortAndStyleEnumerations, StoredFormsAndHashKeys)
{
    // Pins which port type comes first, so reordering the enumeration shows up here.
    EXPECT_EQ(allCases<PortType>().front(), PortType::usbC);
    EXPECT_EQ(storedForm(PortType::usbA), QStringLiteral("usbA"));
    EXPECT_EQ(allCases<ChargerStyle>().size(), 3u);
    for (auto style : allCases<ChargerStyle>())
        EXPECT_EQ(fromStoredForm<ChargerStyle>(storedForm(style)), style);
    EXPECT_EQ(storedForm(ChargerStyle::appleWall), QStringLiteral("appleWall"));
    // This text and the one below differ from the stored forms "wall" and "usbC" in case alone,
    // and parsing refuses both.
    EXPECT_FALSE(fromStoredForm<ChargerStyle>(u"Wall"));
    EXPECT_FALSE(fromStoredForm<PortType>(u"usbc"));

    // Using the enumerations as QHash keys and QSet members needs a working hash for each of them.
    QHash<PortType, int> counts{{PortType::usbC, 2}, {PortType::usbA, 1}};
    EXPECT_EQ(counts.value(PortType::usbA), 1);
    // Three values go in with desk twice, so two remain.
    const QSet<ChargerStyle> styles{ChargerStyle::desk, ChargerStyle::desk, ChargerStyle::wall};
    EXPECT_EQ(styles.size(), 2);
}

TEST(ChargerCatalog, HoldsAnkerThenTheSixAppleAdaptersInOrder)
{
    // The 35 W adapter is the one with a suffix in its id, because it has two ports. The lookup
    // test below relies on the bare "apple.usbc.35" not existing.
    EXPECT_EQ(ids(ChargerProfile::catalog()),
              (QStringList{"anker.a2683", "apple.usbc.20", "apple.usbc.30", "apple.usbc.35.dual", "apple.usbc.70",
                           "apple.usbc.96", "apple.usbc.140"}));
    EXPECT_EQ(ChargerProfile::catalog().front(), ChargerProfile::ankerPrimeA2683());
    // The catalogue is the Anker profile followed by the Apple list unchanged, so an adapter added
    // to one must appear in the other at the same place.
    EXPECT_EQ(ChargerProfile::catalog().mid(1), ChargerProfile::appleAdapters());
    // Built once: every call hands out the same list.
    EXPECT_EQ(&ChargerProfile::catalog(), &ChargerProfile::catalog());
    for (const auto& profile : ChargerProfile::catalog()) {
        EXPECT_FALSE(profile.isGeneric) << profile.id.toStdString();
        EXPECT_FALSE(profile.hasDataInterface) << profile.id.toStdString();
    }
}

TEST(ChargerCatalog, FirstUseFromManyThreadsSeesOneList)
{
    std::vector<std::future<const QList<ChargerProfile>*>> futures;
    // The async policy makes each call run on its own thread. With the default policy the library
    // may defer the call and run it inside get on this thread, which would test nothing. The
    // lambda returns the address, so the comparison is of identity and not of equal content.
    for (int i = 0; i < 8; ++i)
        futures.push_back(std::async(std::launch::async, [] { return &ChargerProfile::catalog(); }));
    // A future gives its result once, so the first is taken here and the loop starts at 1.
    const auto* first = futures.front().get();
    for (std::size_t i = 1; i < futures.size(); ++i)
        EXPECT_EQ(futures[i].get(), first);
    EXPECT_EQ(first->size(), 7);
}

TEST(ChargerCatalog, AnkerPrimeData)
{
    const auto& anker = ChargerProfile::ankerPrimeA2683();
    EXPECT_EQ(anker.manufacturer, QStringLiteral("Anker"));
    EXPECT_EQ(anker.name, QStringLiteral("Anker Prime Charger (200 W, 6 puertos, GaN)"));
    EXPECT_EQ(anker.modelNumber, QStringLiteral("A2683"));
    // The total is a figure of its own and not the sum of the ports: two at 22.5 W and four at 100
    // W add up to 445 W, well above the 200 W the charger can share out.
    EXPECT_EQ(anker.totalMaxWatts, 200.0);
    EXPECT_EQ(anker.ports, (QList<PortSpec>{{"A1", PortType::usbA, 22.5},
                                            {"A2", PortType::usbA, 22.5},
                                            {"C1", PortType::usbC, 100},
                                            {"C2", PortType::usbC, 100},
                                            {"C3", PortType::usbC, 100},
                                            {"C4", PortType::usbC, 100}}));
    EXPECT_EQ(anker.technologies, (QStringList{"GaN", "ActiveShield 3.0", "USB Power Delivery"}));
    // Ends the test on another count, since the fourth limitation is read by index below.
    ASSERT_EQ(anker.limitations.size(), 4);
    EXPECT_EQ(anker.limitations[0], QStringLiteral("El A2683 no dispone de API, Bluetooth ni conexión de datos con "
                                                   "macOS: no informa de la potencia de cada puerto."));
    EXPECT_EQ(anker.limitations[3], QStringLiteral("El reparto de potencia entre puertos lo decide el cargador "
                                                   "dinámicamente; los máximos por puerto son nominales del "
                                                   "fabricante."));
    EXPECT_EQ(anker.style, ChargerStyle::desk);
    EXPECT_EQ(anker.usbCCount(), 4);
    EXPECT_EQ(anker.usbACount(), 2);
    // With a model number, the description is the name followed by that number. The Apple adapters
    // have none, and theirs starts with the manufacturer instead.
    EXPECT_EQ(anker.modelDescription(), QStringLiteral("Anker Prime Charger (200 W, 6 puertos, GaN) · Modelo A2683"));
    // The default record name is shorter than the product name: it drops the port count and the
    // technology but keeps the total watts.
    EXPECT_EQ(anker.defaultRecordName(), QStringLiteral("Anker Prime (200 W)"));
}

TEST(ChargerCatalog, AppleAdapters)
{
    for (const auto& adapter : ChargerProfile::appleAdapters()) {
        EXPECT_EQ(adapter.usbACount(), 0) << adapter.id.toStdString();
        EXPECT_EQ(adapter.style, ChargerStyle::appleWall);
        EXPECT_TRUE(adapter.modelNumber.isEmpty());
        EXPECT_EQ(adapter.technologies, QStringList{"USB Power Delivery"});
        // Each port may deliver the full total, also on the adapter with two: both ports of the 35
        // W model are rated 35 W, although they share those 35 W when both are in use.
        for (const auto& port : adapter.ports)
            EXPECT_EQ(port.maxWatts, adapter.totalMaxWatts);
        EXPECT_EQ(adapter.modelDescription(), QStringLiteral("Apple · ") + adapter.name);
    }

    // The second argument is the number of ports. Two of them change the name, the record name and
    // the id, and add the first limitation, which is why this adapter lists three and the
    // single-port one below two.
    const auto dual = ChargerProfile::appleUSBC(35, 2);
    EXPECT_EQ(dual.name, QStringLiteral("Adaptador de corriente de 35 W con dos puertos USB-C"));
    EXPECT_EQ(portIDs(dual.ports), (QStringList{"C1", "C2"}));
    EXPECT_EQ(dual.limitations,
              (QStringList{"Con dos dispositivos conectados, los 35 W se reparten entre ambos puertos.",
                           "El adaptador no comunica con macOS: la potencia del puerto solo se conoce si el "
                           "dispositivo conectado la mide (p. ej. el Mac).",
                           "La asociación de dispositivos a puertos es manual."}));
    EXPECT_EQ(dual.defaultRecordName(), QStringLiteral("Apple 35 W doble"));

    const auto largest = ChargerProfile::appleAdapters().back();
    EXPECT_EQ(largest.name, QStringLiteral("Adaptador de corriente USB-C de 140 W"));
    EXPECT_EQ(largest.limitations.size(), 2);
    EXPECT_EQ(largest.defaultRecordName(), QStringLiteral("Apple 140 W"));
    EXPECT_EQ(largest.usbCCount(), 1);

    // Whole watts are truncated, not rounded.
    EXPECT_EQ(ChargerProfile::appleUSBC(22.9, 1).id, QStringLiteral("apple.usbc.22"));
    EXPECT_EQ(ChargerProfile::appleUSBC(22.9, 1).name, QStringLiteral("Adaptador de corriente USB-C de 22 W"));
}

TEST(ChargerCatalog, ProfileLookUpIsExact)
{
    EXPECT_EQ(ChargerProfile::profile(QStringLiteral("anker.a2683")), ChargerProfile::ankerPrimeA2683());
    const auto dual = ChargerProfile::profile(QStringLiteral("apple.usbc.35.dual"));
    // Must hold before the optional is dereferenced below.
    ASSERT_TRUE(dual);
    EXPECT_EQ(dual->ports.size(), 2);
    // None of these is found: the id without its suffix, the id that generic profiles carry but
    // the catalogue does not hold, a known id in other case, and an empty one.
    for (const char* missing : {"apple.usbc.35", "generic", "Anker.A2683", ""})
        EXPECT_FALSE(ChargerProfile::profile(QString::fromLatin1(missing))) << missing;
}

TEST(GenericCharger, PortsAreNumberedPerTypeInInputOrder)
{
    // Each type has its own counter, and a port of the other type does not reset it: C, C, A, C
    // gives C1, C2, A1, C3. Equal watts do not merge ports.
    const auto ports = GenericChargerSpec::portsFrom(
        {{PortType::usbC, 65}, {PortType::usbC, 20}, {PortType::usbA, 12}, {PortType::usbC, 20}});
    EXPECT_EQ(ports, (QList<PortSpec>{{"C1", PortType::usbC, 65},
                                      {"C2", PortType::usbC, 20},
                                      {"A1", PortType::usbA, 12},
                                      {"C3", PortType::usbC, 20}}));
    // No ports in gives no ports out, not an error.
    EXPECT_TRUE(GenericChargerSpec::portsFrom({}).isEmpty());
    EXPECT_EQ(portIDs(GenericChargerSpec::portsFrom({{PortType::usbA, 5}, {PortType::usbA, 5}, {PortType::usbA, 5}})),
              (QStringList{"A1", "A2", "A3"}));
}

TEST(GenericCharger, MaxPortsDependsOnTheWallForm)
{
    // Only the wall form lowers the limit to 4. The others, and a missing form, allow 8.
    EXPECT_EQ((GenericChargerSpec{0, {}, ChargerStyle::wall}).maxPorts(), 4);
    EXPECT_EQ((GenericChargerSpec{0, {}, ChargerStyle::desk}).maxPorts(), 8);
    EXPECT_EQ((GenericChargerSpec{0, {}, ChargerStyle::appleWall}).maxPorts(), 8);
    EXPECT_EQ((GenericChargerSpec{0, {}, std::nullopt}).maxPorts(), 8);
}

TEST(GenericCharger, ProfileFromAGenericCharger)
{
    // One port also checks the singular "1 puerto" in the name; the other names here need the
    // plural, zero included.
    const auto wall = ChargerProfile::generic(spec(20, {{PortType::usbC, 20}}, ChargerStyle::wall));
    EXPECT_EQ(wall.id, QStringLiteral("generic"));
    EXPECT_EQ(wall.manufacturer, QStringLiteral("Estándar"));
    // A generic profile has a dash where the model number would be, and its description says that
    // it was configured by hand instead of showing that dash.
    EXPECT_EQ(wall.modelNumber, QStringLiteral("—"));
    EXPECT_EQ(wall.name, QStringLiteral("Cargador estándar de pared (20 W, 1 puerto)"));
    EXPECT_EQ(wall.style, ChargerStyle::wall);
    EXPECT_TRUE(wall.isGeneric);
    EXPECT_TRUE(wall.technologies.isEmpty());
    EXPECT_EQ(wall.limitations.size(), 3);
    EXPECT_EQ(wall.limitations.front(),
              QStringLiteral("Puertos y potencias introducidos manualmente: son valores nominales, no medidos."));
    EXPECT_EQ(wall.modelDescription(), QStringLiteral("Cargador estándar de pared · configuración manual"));
    EXPECT_EQ(wall.defaultRecordName(), QStringLiteral("Estándar 20 W"));

    // A missing form becomes a desk charger. The 65.7 W are cut to 65 in the name, while the
    // profile's own total below stays at 65.7, so nothing should read the figure back from the
    // text.
    const auto noForm = ChargerProfile::generic(
        spec(65.7, {{PortType::usbC, 45}, {PortType::usbA, 20.7}}, std::nullopt));
    EXPECT_EQ(noForm.style, ChargerStyle::desk);
    EXPECT_EQ(noForm.name, QStringLiteral("Cargador estándar de escritorio (65 W, 2 puertos)"));
    EXPECT_EQ(noForm.modelDescription(), QStringLiteral("Cargador estándar de escritorio · configuración manual"));
    EXPECT_EQ(noForm.totalMaxWatts, 65.7);
    EXPECT_EQ(noForm.ports, GenericChargerSpec::portsFrom({{PortType::usbC, 45}, {PortType::usbA, 20.7}}));

    // A generic charger does not keep the Apple wall style: asked for it, the profile comes out as
    // a desk charger, as it does with no form.
    EXPECT_EQ(ChargerProfile::generic(spec(30, {}, ChargerStyle::appleWall)).style, ChargerStyle::desk);
    EXPECT_EQ(ChargerProfile::generic(spec(30, {}, ChargerStyle::desk)).name,
              QStringLiteral("Cargador estándar de escritorio (30 W, 0 puertos)"));
}

TEST(GenericCharger, NonFiniteWattsInTextsNeverReachACast)
{
    // Converting NaN, an infinity or an out-of-range double to an integer is undefined behaviour
    // in C++, so the texts need a fixed answer instead. NaN gives 0, and the infinities give the
    // largest and smallest 64-bit integers.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ChargerProfile::generic(spec(notANumber, {{PortType::usbC, 20}}, ChargerStyle::wall)).name,
              QStringLiteral("Cargador estándar de pared (0 W, 1 puerto)"));
    EXPECT_EQ(ChargerProfile::generic(spec(infinity, {{PortType::usbC, 20}}, ChargerStyle::wall)).defaultRecordName(),
              QStringLiteral("Estándar 9223372036854775807 W"));
    EXPECT_EQ(ChargerProfile::appleUSBC(-infinity, 1).id, QStringLiteral("apple.usbc.-9223372036854775808"));
}
