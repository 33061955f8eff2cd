#pragma once

#include "Platform/RegistryBackend.h"

// The hardware registry read from sysfs. Each service class is built by one
// reader from the nodes under the sysfs root; a class without a reader has
// no services (an empty list).
class SysfsRegistryBackend : public RegistryBackend {
public:
    // Reads under defaultRoot().
    SysfsRegistryBackend();
    explicit SysfsRegistryBackend(QString sysfsRoot);

    // $OHMCREST_SYSFS_ROOT when set and not empty, else "/sys".
    static QString defaultRoot();

    const QString& root() const { return m_root; }

    std::optional<QList<std::optional<PropertyTable>>> services(const QString& className) const override;

private:
    QString m_root;
};
