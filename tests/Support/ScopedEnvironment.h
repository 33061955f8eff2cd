#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Sets an environment variable (or unsets it, given no value) for one scope,
// then puts back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnvironment() { set(m_previous); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name.constData(), *value);
        else
            qunsetenv(m_name.constData());
    }

private:
    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};
