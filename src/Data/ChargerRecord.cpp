#include "Data/ChargerRecord.h"

#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"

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

QList<std::shared_ptr<PortAssignmentRecord>> ChargerRecord::ports() const
{
    if (!context())
        return {};
    return context()->portsOf(*this);
}

std::shared_ptr<PortAssignmentRecord> ChargerRecord::assignment(const QString& portID) const
{
    for (const auto& port : ports()) {
        if (port->portID() == portID)
            return port;
    }
    return nullptr;
}
