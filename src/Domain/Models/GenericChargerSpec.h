#pragma once

#include "Domain/Models/ChargerStyle.h"
#include "Domain/Models/PortSpec.h"
#include "Domain/Models/PortType.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the user enters for a charger that is not in the catalog. A stored
// generic charger keeps only this, as JSON, and rebuilds its profile from it.
struct GenericChargerSpec {
    double totalMaxWatts = 0;  // nominal total output, W
    QList<PortSpec> ports;     // numbered by portsFrom()
    std::optional<ChargerStyle> form;

    // Wall plugs have room for fewer ports than desk blocks.
    int maxPorts() const;

    // Numbers ports per type in input order: (C 65), (C 20), (A 12), (C 20)
    // give C1, C2, A1, C3.
    static QList<PortSpec> portsFrom(const QList<std::pair<PortType, double>>& pairs);

    // The first problem of this generic charger, or absent when it can be saved.
    // A total that is not finite is a problem too, so no saved generic charger
    // holds a number its JSON cannot carry.
    std::optional<QString> validationError() const;

    // Compact JSON object with "totalMaxWatts", "ports" and, only when a form
    // is set, "form". Empty when a number is not finite (see PortSpec::toJson).
    QByteArray toJson() const;
    // Absent when the text is not a JSON object, a required key is missing or
    // of the wrong kind, a "type" or "form" is no stored form, or a number is
    // not finite. Other keys are ignored; a null "form" reads as no form.
    // What is read is kept within what the editor allows, so a charger
    // written by another program keeps its assignments yet never shows
    // figures the editor could not have saved: the first maxPorts() ports
    // (the rest are not read), each of 1 to 240 W, and a total from the
    // largest port to the sum of the ports (0 without ports).
    static std::optional<GenericChargerSpec> fromJson(const QByteArray& json);

    bool operator==(const GenericChargerSpec&) const = default;
};
