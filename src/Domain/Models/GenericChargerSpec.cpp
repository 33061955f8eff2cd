/*
 * Numbers, checks and stores the ports and total power of a generic charger. validationError()
 * judges the figures strictly and reports the first problem, whereas fromJson() refuses only a
 * wrong structure and lets withinEditorLimits() bend the figures it read into range. toJson()
 * writes the same keys that fromJson() reads. The port limit follows the form, so the form must be
 * known before ports are counted or cut.
 */
#include "Domain/Models/GenericChargerSpec.h"

#include "Domain/Models/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

constexpr double minimumPortWatts = 1;
constexpr double maximumPortWatts = 240;

QString portPrefix(PortType type)
{
    switch (type) {
    case PortType::usbC: return QStringLiteral("C");
    case PortType::usbA: return QStringLiteral("A");
    }
    return {};
}

// NaN needs its own branch because std::clamp compares, and NaN would come back unchanged.
// Infinities clamp normally, to 1 or 240.
double portWattsWithinRange(double watts)
{
    if (std::isnan(watts))
        return minimumPortWatts;
    return std::clamp(watts, minimumPortWatts, maximumPortWatts);
}

}  // namespace

// An absent form compares unequal to wall, so it gets 8 ports, as desk and appleWall do.
int GenericChargerSpec::maxPorts() const { return form == ChargerStyle::wall ? 4 : 8; }

QList<PortSpec> GenericChargerSpec::portsFrom(const QList<std::pair<PortType, double>>& pairs)
{
    int usbC = 0;
    int usbA = 0;
    QList<PortSpec> result;
    result.reserve(pairs.size());
    for (const auto& [type, watts] : pairs) {
        // Each type has its own counter, raised before use so that numbering starts at 1.
        const int number = type == PortType::usbC ? ++usbC : ++usbA;
        result.append(PortSpec{portPrefix(type) + QString::number(number), type, watts});
    }
    return result;
}

// The order of the checks matters: front() further down needs a non-empty list, and the sum is
// only taken over ports already known to be in range.
std::optional<QString> GenericChargerSpec::validationError() const
{
    if (ports.isEmpty())
        return QStringLiteral("Añade al menos un puerto.");
    if (ports.size() > maxPorts())
        return QStringLiteral("Máximo %1 puertos.").arg(maxPorts());

    // Written as negated ranges so that NaN fails every check it meets.
    const bool portOutOfRange = std::any_of(ports.cbegin(), ports.cend(), [](const PortSpec& port) {
        return !(port.maxWatts >= minimumPortWatts && port.maxWatts <= maximumPortWatts);
    });
    if (portOutOfRange)
        return QStringLiteral("La potencia de cada puerto debe estar entre 1 y 240 W.");

    double largest = ports.front().maxWatts;
    double sum = 0;
    for (const auto& port : ports) {
        largest = std::max(largest, port.maxWatts);
        sum += port.maxWatts;
    }
    // Together with the next check this bounds the total: ports of 65 and 20 W allow 65 to 85 W,
    // both ends included.
    if (!(totalMaxWatts >= largest)) {
        return QStringLiteral("La potencia total no puede ser menor que la del puerto más potente (")
               + NumberText::wholeNumber(largest) + QStringLiteral(" W).");
    }
    if (!(totalMaxWatts <= sum)) {
        return QStringLiteral("La potencia total no puede superar la suma de los puertos (")
               + NumberText::wholeNumber(sum) + QStringLiteral(" W).");
    }
    return std::nullopt;
}

QByteArray GenericChargerSpec::toJson() const
{
    if (!std::isfinite(totalMaxWatts))
        return {};
    QJsonArray portArray;
    for (const auto& port : ports) {
        const auto object = port.toJson();
        // One port that cannot be written empties the whole result, so a charger is never stored
        // with some of its ports missing.
        if (!object)
            return {};
        portArray.append(*object);
    }
    QJsonObject object;
    object.insert(QStringLiteral("totalMaxWatts"), totalMaxWatts);
    object.insert(QStringLiteral("ports"), portArray);
    if (form)
        object.insert(QStringLiteral("form"), storedForm(*form));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<GenericChargerSpec> GenericChargerSpec::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const auto object = document.object();

    // A missing key yields an undefined value, which fails the kind check below just as a wrong
    // kind does.
    const auto totalValue = object.value(QStringLiteral("totalMaxWatts"));
    const auto portsValue = object.value(QStringLiteral("ports"));
    if (!totalValue.isDouble() || !portsValue.isArray())
        return std::nullopt;

    GenericChargerSpec spec;
    // Read before the ports because maxPorts() depends on it: six stored ports are cut to four for
    // a wall form.
    const auto formValue = object.value(QStringLiteral("form"));
    if (formValue.isString()) {
        spec.form = fromStoredForm<ChargerStyle>(formValue.toString());
        if (!spec.form)
            return std::nullopt;
    } else if (!formValue.isUndefined() && !formValue.isNull()) {
        // A missing or null form passes as none; a number, for example, is refused rather than
        // ignored.
        return std::nullopt;
    }

    // The ports beyond what the editor allows are dropped unread: every port
    // becomes a drawing cell, a card and an assignment, so a tampered row
    // with thousands of them would stall every screen that shows the charger.
    const auto portArray = portsValue.toArray();
    const qsizetype kept = std::min<qsizetype>(portArray.size(), spec.maxPorts());
    spec.ports.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i) {
        const auto element = portArray.at(i);
        if (!element.isObject())
            return std::nullopt;
        // A bad element among the kept ports rejects the whole text, while one past the limit goes
        // unnoticed.
        auto port = PortSpec::fromJson(element.toObject());
        if (!port)
            return std::nullopt;
        spec.ports.append(*port);
    }
    spec.totalMaxWatts = totalValue.toDouble();
    return spec.withinEditorLimits();
}

GenericChargerSpec GenericChargerSpec::withinEditorLimits() const
{
    // mid() returns the whole list when it is shorter than the limit. The total starts at 0 and is
    // set last, once the sum of the corrected ports is known.
    GenericChargerSpec bounded{0, ports.mid(0, maxPorts()), form};
    double sum = 0;
    for (auto& port : bounded.ports) {
        port.maxWatts = portWattsWithinRange(port.maxWatts);
        sum += port.maxWatts;
    }
    const qsizetype portRoom = bounded.ports.isEmpty() ? maxPorts() : bounded.ports.size();
    // Ports of 300 and 0.5 W become 240 and 1 W, with a ceiling of 480 W: a total of 300 W stays,
    // while 500 W is replaced by the sum, 241 W.
    const double ceiling = maximumPortWatts * double(portRoom);
    // NaN fails the range check; adding 0 turns a stored -0 into 0.
    bounded.totalMaxWatts = totalMaxWatts >= 0 && totalMaxWatts <= ceiling ? totalMaxWatts + 0.0 : sum;
    return bounded;
}
