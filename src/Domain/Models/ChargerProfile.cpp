/*
 * Builds the charger descriptions: a fixed catalogue of known models and a generic profile made
 * from ports the user enters. The catalogue is assembled once from the Anker profile and the Apple
 * adapters, and lookup by id searches that list. A generic profile is built anew on each call and
 * is not in the catalogue, so looking up its id finds nothing. The display texts are derived from
 * the profile's fields, with the generic flag, the model number and the id choosing the wording.
 */
#include "Domain/Models/ChargerProfile.h"

#include "Domain/Models/NumberText.h"

#include <algorithm>

namespace {

int countPorts(const QList<PortSpec>& ports, PortType type)
{
    return int(std::count_if(ports.cbegin(), ports.cend(), [type](const PortSpec& port) { return port.type == type; }));
}

ChargerProfile makeAnkerPrime()
{
    ChargerProfile profile;
    // defaultRecordName() compares against this same literal, so the two must change together.
    profile.id = QStringLiteral("anker.a2683");
    profile.manufacturer = QStringLiteral("Anker");
    profile.name = QStringLiteral("Anker Prime Charger (200 W, 6 puertos, GaN)");
    profile.modelNumber = QStringLiteral("A2683");
    profile.totalMaxWatts = 200;
    // The port maxima add up to 445 W (2 × 22.5 + 4 × 100), more than the 200 W total. They are
    // limits for one port at a time and must not be summed to get the charger's power.
    profile.ports = {
        {QStringLiteral("A1"), PortType::usbA, 22.5}, {QStringLiteral("A2"), PortType::usbA, 22.5},
        {QStringLiteral("C1"), PortType::usbC, 100},  {QStringLiteral("C2"), PortType::usbC, 100},
        {QStringLiteral("C3"), PortType::usbC, 100},  {QStringLiteral("C4"), PortType::usbC, 100},
    };
    profile.technologies = {QStringLiteral("GaN"), QStringLiteral("ActiveShield 3.0"),
                            QStringLiteral("USB Power Delivery")};
    profile.hasDataInterface = false;
    profile.limitations = {
        QStringLiteral("El A2683 no dispone de API, Bluetooth ni conexión de datos con macOS: no informa de la "
                       "potencia de cada puerto."),
        QStringLiteral("La detección de qué dispositivo está en cada puerto no es posible; la asociación es manual."),
        QStringLiteral("La potencia de un puerto solo se conoce si el dispositivo conectado la mide (p. ej. el Mac) "
                       "o si se añade un medidor USB-C PD externo."),
        QStringLiteral("El reparto de potencia entre puertos lo decide el cargador dinámicamente; los máximos por "
                       "puerto son nominales del fabricante."),
    };
    profile.isGeneric = false;
    profile.style = ChargerStyle::desk;
    return profile;
}

}  // namespace

const ChargerProfile& ChargerProfile::ankerPrimeA2683()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers share one object.
    static const ChargerProfile anker = makeAnkerPrime();
    return anker;
}

const QList<ChargerProfile>& ChargerProfile::appleAdapters()
{
    // Each pair is nominal watts and port count; the 35 W model is the only one with two ports.
    static const QList<ChargerProfile> adapters{
        appleUSBC(20, 1), appleUSBC(30, 1), appleUSBC(35, 2), appleUSBC(70, 1), appleUSBC(96, 1), appleUSBC(140, 1),
    };
    return adapters;
}

const QList<ChargerProfile>& ChargerProfile::catalog()
{
    static const QList<ChargerProfile> profiles = [] {
        // The Anker profile comes first, followed by the adapters in their own order. Appending a
        // list adds its elements one by one, which gives seven profiles.
        QList<ChargerProfile> list{ankerPrimeA2683()};
        list.append(appleAdapters());
        return list;
    }();
    return profiles;
}

// Derives id, name, ports and limitations from two numbers. For 35 W and 2 ports the id is
// "apple.usbc.35.dual", with ports C1 and C2. The model number stays empty, which makes
// modelDescription() use the manufacturer and name instead.
ChargerProfile ChargerProfile::appleUSBC(double watts, int ports)
{
    const QString wattText = NumberText::wholeNumber(watts);
    const bool dual = ports == 2;

    ChargerProfile profile;
    // The suffix keeps a two-port adapter apart from a one-port adapter of the same wattage. The
    // id is the lookup key of profile(), so changing its format breaks finding a profile by an id
    // kept from before.
    profile.id = QStringLiteral("apple.usbc.") + wattText + (dual ? QStringLiteral(".dual") : QString());
    profile.manufacturer = QStringLiteral("Apple");
    profile.name = dual ? QStringLiteral("Adaptador de corriente de ") + wattText
                              + QStringLiteral(" W con dos puertos USB-C")
                        : QStringLiteral("Adaptador de corriente USB-C de ") + wattText + QStringLiteral(" W");
    profile.totalMaxWatts = watts;
    // Every port gets the full wattage, because either one can deliver it alone. The total stays
    // at `watts`, so two ports of 35 W still share 35 W.
    for (int number = 1; number <= ports; ++number)
        profile.ports.append({QStringLiteral("C") + QString::number(number), PortType::usbC, watts});
    profile.technologies = {QStringLiteral("USB Power Delivery")};
    if (dual) {
        profile.limitations.append(QStringLiteral("Con dos dispositivos conectados, los ") + wattText
                                   + QStringLiteral(" W se reparten entre ambos puertos."));
    }
    profile.limitations.append(QStringLiteral("El adaptador no comunica con macOS: la potencia del puerto solo se "
                                              "conoce si el dispositivo conectado la mide (p. ej. el Mac)."));
    profile.limitations.append(QStringLiteral("La asociación de dispositivos a puertos es manual."));
    profile.hasDataInterface = false;
    profile.isGeneric = false;
    profile.style = ChargerStyle::appleWall;
    return profile;
}

std::optional<ChargerProfile> ChargerProfile::profile(const QString& id)
{
    // The comparison is exact and case-sensitive. The match is returned as a copy, so changing it
    // leaves the catalogue untouched.
    for (const auto& candidate : catalog()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

ChargerProfile ChargerProfile::generic(const GenericChargerSpec& spec)
{
    // Only `wall` gives a wall charger; every other form, appleWall included, becomes a desk
    // charger in both the name and the style.
    const bool wall = spec.form == ChargerStyle::wall;
    const auto portCount = spec.ports.size();

    ChargerProfile profile;
    // All generic profiles share this id whatever their ports, so it cannot tell two
    // configurations apart.
    profile.id = QStringLiteral("generic");
    profile.manufacturer = QStringLiteral("Estándar");
    // A wall charger of 65 W with two ports becomes "Cargador estándar de pared (65 W, 2
    // puertos)"; exactly one port takes the singular.
    profile.name = QStringLiteral("Cargador estándar ")
                   + (wall ? QStringLiteral("de pared") : QStringLiteral("de escritorio")) + QStringLiteral(" (")
                   + NumberText::wholeNumber(spec.totalMaxWatts) + QStringLiteral(" W, ") + QString::number(portCount)
                   + (portCount == 1 ? QStringLiteral(" puerto)") : QStringLiteral(" puertos)"));
    profile.modelNumber = QStringLiteral("—");
    profile.totalMaxWatts = spec.totalMaxWatts;
    // Taken over as entered: the port maxima are not checked against the total here, and an empty
    // list gives a profile with "0 puertos".
    profile.ports = spec.ports;
    profile.hasDataInterface = false;
    profile.isGeneric = true;
    profile.limitations = {
        QStringLiteral("Puertos y potencias introducidos manualmente: son valores nominales, no medidos."),
        QStringLiteral("El cargador no comunica con macOS: la potencia de un puerto solo se conoce si el dispositivo "
                       "conectado la mide o si se usa un medidor USB-C PD externo."),
        QStringLiteral("La asociación de dispositivos a puertos es manual."),
    };
    profile.style = wall ? ChargerStyle::wall : ChargerStyle::desk;
    return profile;
}

int ChargerProfile::usbCCount() const { return countPorts(ports, PortType::usbC); }

int ChargerProfile::usbACount() const { return countPorts(ports, PortType::usbA); }

QString ChargerProfile::modelDescription() const
{
    // Tested before the model number, because a generic profile carries a dash there and would
    // otherwise be described as "Modelo —".
    if (isGeneric) {
        return (style == ChargerStyle::wall ? QStringLiteral("Cargador estándar de pared")
                                            : QStringLiteral("Cargador estándar de escritorio"))
               + QStringLiteral(" · configuración manual");
    }
    if (!modelNumber.isEmpty())
        return name + QStringLiteral(" · Modelo ") + modelNumber;
    // Used by the Apple adapters, which have no model number.
    return manufacturer + QStringLiteral(" · ") + name;
}

QString ChargerProfile::defaultRecordName() const
{
    const QString wattText = NumberText::wholeNumber(totalMaxWatts);
    // The full Anker name already holds wattage and port count, so a shorter fixed name is used
    // with the wattage added.
    if (id == QLatin1StringView("anker.a2683"))
        return QStringLiteral("Anker Prime (") + wattText + QStringLiteral(" W)");
    // Two ports add "doble", as in "Apple 35 W doble". The test looks at the port count alone, so
    // a generic charger with two ports gets it too.
    return manufacturer + QLatin1Char(' ') + wattText + QStringLiteral(" W")
           + (ports.size() == 2 ? QStringLiteral(" doble") : QString());
}
