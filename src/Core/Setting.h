#pragma once

#include "Platform/PreferenceStore.h"

#include <QString>
#include <QVariant>

#include <optional>

// One preference, declared once: its key, its default, the rule that reads
// it and the form it is written in. Every reader and writer of the key goes
// through its declaration (see Settings), so all of them read it alike.
template <typename T>
class Setting {
public:
    // The value under `key` when the rule takes the stored object; absent
    // when there is none or the rule refuses it.
    using ReadingRule = std::optional<T> (*)(const PreferenceStore& store, const QString& key);
    // The stored form of a value; absent removes the key.
    using StoredForm = std::optional<QVariant> (*)(const T& value);

    Setting(QString key, T defaultValue, ReadingRule readingRule, StoredForm storedForm)
        : m_key(std::move(key)), m_default(std::move(defaultValue)), m_read(readingRule), m_stored(storedForm)
    {}

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }

    T read(const PreferenceStore& store) const { return m_read(store, m_key).value_or(m_default); }

    // Saved at once; a failed save keeps the value in the store's memory.
    // False when the store did not take or could not save it.
    bool write(PreferenceStore& store, const T& value) const
    {
        if (const auto stored = m_stored(value))
            return store.setValue(m_key, *stored);
        return store.remove(m_key);
    }

private:
    QString m_key;
    T m_default;
    ReadingRule m_read;
    StoredForm m_stored;
};
