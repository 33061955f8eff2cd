#pragma once

#include "Domain/Models/ChargerStyle.h"
#include "Domain/Models/GenericChargerSpec.h"
#include "Domain/Models/PortSpec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One charger model: its ports with their nominal powers and the texts shown
// about it. Profiles are never stored; a stored charger keeps the profile id
// (or its generic charger's ports) and rebuilds the profile when needed.
struct ChargerProfile {
    QString id;  // "anker.a2683", "apple.usbc.<W>[.dual]" or "generic"
    QString manufacturer;
    QString name;
    QString modelNumber;       // empty when the maker has none
    double totalMaxWatts = 0;  // may be below the sum of the ports: they share it
    QList<PortSpec> ports;     // drawing and list order
    QStringList technologies;
    bool hasDataInterface = false;
    QStringList limitations;
    bool isGeneric = false;
    ChargerStyle style = ChargerStyle::desk;

    // Built-in models: the Anker desk charger, then the Apple adapters. Both
    // lists are built once, on first use, and only read afterwards.
    static const QList<ChargerProfile>& catalog();
    static const QList<ChargerProfile>& appleAdapters();
    static const ChargerProfile& ankerPrimeA2683();
    // An Apple USB-C adapter of `watts` with one or two ports, each able to
    // deliver the whole power when used alone.
    static ChargerProfile appleUSBC(double watts, int ports);

    // The catalog profile with exactly this id; "generic" is not in it.
    static std::optional<ChargerProfile> profile(const QString& id);
    static ChargerProfile generic(const GenericChargerSpec& spec);

    int usbCCount() const;
    int usbACount() const;
    // Subtitle shown under a charger's name.
    QString modelDescription() const;
    // Name given to a new stored charger made from this profile.
    QString defaultRecordName() const;

    bool operator==(const ChargerProfile&) const = default;
};
