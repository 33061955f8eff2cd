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
    // Absent when the text is not a JSON object (JSON has no infinity or NaN:
    // a number written as one leaves no JSON), a required key is missing or
    // of the wrong kind, or a "type" or "form" is no stored form. Other keys
    // are ignored; a null "form" reads as no form.
    // What is read is taken as withinEditorLimits() gives it; the ports
    // beyond maxPorts() are not even read.
    static std::optional<GenericChargerSpec> fromJson(const QByteArray& json);

    // This charger as stored, but for figures the editor's form could never
    // hold, so one written by another program keeps its assignments yet
    // never stalls or misleads a screen: only the first maxPorts() ports,
    // each of 1 to 240 W (one that is not a number as 1 W). A total from 0
    // to 240 W a port (with no ports, 240 W for each port the form has room
    // for) is kept, even where the editor would ask to mend it; any other
    // (not a number, negative or beyond that) reads as the sum of the ports,
    // the total the editor proposes for them, so 0 W without ports.
    GenericChargerSpec withinEditorLimits() const;

    bool operator==(const GenericChargerSpec&) const = default;
};
