/*
 * Fills in a new device's values and derives what is shown or looked up from them: the reading
 * key, the category and the symbol. The category is held as its stored text and converted on each
 * read.
 */
#include "Data/DeviceRecord.h"

#include "Domain/Models/DeviceKey.h"

DeviceRecord::DeviceRecord(QString name, QString manufacturer, QString model, DeviceCategory category,
                           std::optional<QString> sourceKey, const Clock& clock)
{
    m_values.id = QUuid::createUuid();
    m_values.name = std::move(name);
    m_values.manufacturer = std::move(manufacturer);
    m_values.model = std::move(model);
    m_values.categoryRaw = storedForm(category);
    m_values.sourceKey = std::move(sourceKey);
    m_values.createdAt = clock.now();
}

QString DeviceRecord::readingKey() const
{
    if (m_values.sourceKey)
        return *m_values.sourceKey;
    return DeviceKey::manual(m_values.id);
}

DeviceCategory DeviceRecord::category() const
{
    // The fallback affects the answer alone; unrecognised text stays in categoryRaw until a setter
    // replaces it.
    return fromStoredForm<DeviceCategory>(m_values.categoryRaw).value_or(DeviceCategory::other);
}

void DeviceRecord::setCategory(DeviceCategory category) { setCategoryRaw(storedForm(category)); }

QString DeviceRecord::displaySymbol() const
{
    if (m_values.symbolName)
        return *m_values.symbolName;
    return symbol(category());
}
