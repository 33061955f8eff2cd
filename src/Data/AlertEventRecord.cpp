/*
 * Copies a fired trigger into a record's stored values; the kind is kept as text and translated
 * only on reading, so unknown text survives unchanged.
 */
#include "Data/AlertEventRecord.h"

AlertEventRecord::AlertEventRecord(const AlertTrigger& trigger)
{
    m_values.timestamp = trigger.date;
    m_values.kindRaw = storedForm(trigger.kind);
    m_values.deviceKey = trigger.deviceKey;
    m_values.deviceName = trigger.deviceName;
    m_values.message = trigger.message;
}

void AlertEventRecord::setIsRead(bool value) { assign(m_values.isRead, value); }

AlertKind AlertEventRecord::kind() const
{
    return fromStoredForm<AlertKind>(m_values.kindRaw).value_or(AlertKind::staleDevice);
}
