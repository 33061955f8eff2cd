#include "Data/ChargerRecord.h"

#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"

#include <QSet>

ChargerRecord::ChargerRecord(QString name, QString profileID, const Clock& clock)
{
    m_values.id = QUuid::createUuid();
    m_values.name = std::move(name);
    m_values.profileID = std::move(profileID);
    m_values.createdAt = clock.now();
}

void ChargerRecord::setName(QString value)
{
    m_values.name = std::move(value);
    didChange();
}

void ChargerRecord::setProfileID(QString value)
{
    m_values.profileID = std::move(value);
    didChange();
}

void ChargerRecord::setGenericSpecData(std::optional<QByteArray> value)
{
    m_values.genericSpecData = std::move(value);
    didChange();
}

std::optional<ChargerProfile> ChargerRecord::profile() const
{
    if (m_values.profileID == QStringLiteral("generic")) {
        if (const auto spec = genericSpec())
            return ChargerProfile::generic(*spec);
        return std::nullopt;
    }
    return ChargerProfile::profile(m_values.profileID);
}

std::optional<GenericChargerSpec> ChargerRecord::genericSpec() const
{
    if (!m_values.genericSpecData)
        return std::nullopt;
    return GenericChargerSpec::fromJson(*m_values.genericSpecData);
}

void ChargerRecord::setGenericSpec(const std::optional<GenericChargerSpec>& spec)
{
    if (!spec) {
        setGenericSpecData(std::nullopt);
        return;
    }
    const QByteArray json = spec->toJson();
    setGenericSpecData(json.isEmpty() ? std::nullopt : std::optional<QByteArray>(json));
}

QList<std::shared_ptr<PortAssignmentRecord>> ChargerRecord::ports() const
{
    if (!context())
        return {};
    try {
        return context()->portsOf(*this);
    } catch (const StoreError&) {
        return {};
    }
}

std::shared_ptr<PortAssignmentRecord> ChargerRecord::assignment(const QString& portID) const
{
    for (const auto& port : ports()) {
        if (port->portID() == portID)
            return port;
    }
    return nullptr;
}

void ChargerRecord::syncPorts(const ChargerProfile& profile, StoreContext& context)
{
    QSet<QString> portIDs;
    for (const auto& port : profile.ports)
        portIDs.insert(port.id);
    for (const auto& assignment : ports()) {
        if (!portIDs.contains(assignment->portID()))
            context.deleteRecord(assignment);
    }
    const auto self = std::static_pointer_cast<ChargerRecord>(shared_from_this());
    for (const auto& port : profile.ports) {
        if (assignment(port.id))
            continue;
        auto created = std::make_shared<PortAssignmentRecord>(port.id);
        context.insert(created);
        created->setCharger(self);
    }
}
