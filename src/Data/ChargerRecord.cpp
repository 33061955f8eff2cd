/*
 * Keeps a charger's own values and works out the rest on demand: its profile from the profile id
 * or the stored JSON, its port assignments by asking the context it belongs to. syncPorts()
 * compares those assignments with a profile and makes the difference up in the context passed to
 * it.
 */
#include "Data/ChargerRecord.h"

#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"

#include <QSet>

namespace {

std::shared_ptr<PortAssignmentRecord> firstOf(const QList<std::shared_ptr<PortAssignmentRecord>>& assignments,
                                              const QString& portID)
{
    for (const auto& assignment : assignments) {
        if (assignment->portID() == portID)
            return assignment;
    }
    return nullptr;
}

}  // namespace

ChargerRecord::ChargerRecord(QString name, QString profileID, const Clock& clock)
{
    m_values.id = QUuid::createUuid();
    m_values.name = std::move(name);
    m_values.profileID = std::move(profileID);
    m_values.createdAt = clock.now();
}

void ChargerRecord::setName(QString value) { assign(m_values.name, std::move(value)); }

void ChargerRecord::setProfileID(QString value) { assign(m_values.profileID, std::move(value)); }

void ChargerRecord::setGenericSpecData(std::optional<QByteArray> value)
{
    assign(m_values.genericSpecData, std::move(value));
}

std::optional<ChargerProfile> ChargerRecord::profile() const
{
    // The id "generic" takes its ports from the stored JSON instead of the catalog; without a
    // readable spec there is no profile.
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
    // Empty JSON means the spec could not be encoded; it is stored as absent, so genericSpec()
    // does not try to parse it.
    const QByteArray json = spec->toJson();
    setGenericSpecData(json.isEmpty() ? std::nullopt : std::optional<QByteArray>(json));
}

QList<std::shared_ptr<PortAssignmentRecord>> ChargerRecord::ports() const
{
    if (!context())
        return {};
    return context()->portsOf(*this);
}

std::shared_ptr<PortAssignmentRecord> ChargerRecord::assignment(const QString& portID) const
{
    return firstOf(ports(), portID);
}

void ChargerRecord::syncPorts(const ChargerProfile& profile, StoreContext& context)
{
    QSet<QString> portIDs;
    for (const auto& port : profile.ports)
        portIDs.insert(port.id);
    // Read once, up front: a read the store refuses throws before anything
    // has changed, rather than letting ports look unassigned.
    auto kept = ports();
    // With assignments for A and B and a profile of B and C, this loop deletes A, B stays as it
    // is, and the last loop creates C. The list is a local copy, so deleting from the context does
    // not disturb the iteration.
    for (const auto& assignment : std::as_const(kept)) {
        if (!portIDs.contains(assignment->portID()))
            context.deleteRecord(assignment);
    }
    // Deleted assignments leave the local list too, so that the search below sees just those that
    // remain.
    kept.removeIf([](const auto& assignment) { return assignment->isDeleted(); });
    // Needs the charger to be owned by a shared_ptr already; otherwise shared_from_this() throws.
    const auto self = std::static_pointer_cast<ChargerRecord>(shared_from_this());
    for (const auto& port : profile.ports) {
        if (firstOf(kept, port.id))
            continue;
        auto created = std::make_shared<PortAssignmentRecord>(port.id);
        context.insert(created);
        created->setCharger(self);
        // Adding the new assignment to the list makes a port id repeated in the profile find it,
        // instead of getting a second one.
        kept.append(std::move(created));
    }
}
