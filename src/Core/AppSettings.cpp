#include "Core/AppSettings.h"

#include "Platform/PreferenceStore.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

namespace Key {
const QString showMenuBarIcon = QStringLiteral("showMenuBarIcon");
const QString refreshInterval = QStringLiteral("refreshInterval");
const QString appearance = QStringLiteral("appearance");
const QString energyUnit = QStringLiteral("energyUnit");
const QString temperatureUnit = QStringLiteral("temperatureUnit");
const QString notificationsEnabled = QStringLiteral("notificationsEnabled");
const QString retentionDays = QStringLiteral("retentionDays");
const QString disabledProviders = QStringLiteral("disabledProviders");
const QString selectedChargerID = QStringLiteral("selectedChargerID");
const QString hasCompletedSetup = QStringLiteral("hasCompletedSetup");
const QString enabledAlerts = QStringLiteral("enabledAlerts");
const QString lowBatteryThreshold = QStringLiteral("lowBatteryThreshold");
const QString highPowerThreshold = QStringLiteral("highPowerThreshold");
const QString highTemperatureThreshold = QStringLiteral("highTemperatureThreshold");
const QString staleHours = QStringLiteral("staleHours");
} // namespace Key

constexpr double cooldownSeconds = 300;

QSet<AlertKind> defaultEnabledAlerts()
{
    return {AlertKind::fullyCharged, AlertKind::lowBattery, AlertKind::disconnected, AlertKind::highPower};
}

// A stored Boolean, or a number that is exactly 0 or 1.
std::optional<bool> readBoolean(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool();
    case QMetaType::LongLong: {
        const qint64 number = value->toLongLong();
        return number == 0 || number == 1 ? std::optional<bool>(number == 1) : std::nullopt;
    }
    case QMetaType::Double: {
        const double number = value->toDouble();
        return number == 0 || number == 1 ? std::optional<bool>(number == 1) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Any stored number that a double holds exactly.
std::optional<double> readDouble(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::Double)
        return value->toDouble();
    if (value->typeId() == QMetaType::LongLong) {
        const qint64 number = value->toLongLong();
        const double converted = double(number);
        constexpr double twoToThe63 = 9223372036854775808.0;
        if (converted >= -twoToThe63 && converted < twoToThe63 && qint64(converted) == number)
            return converted;
    }
    return std::nullopt;
}

// A stored number that an int holds exactly: 30 and 30.0, not 30.5.
std::optional<int> readInteger(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    if (value->typeId() == QMetaType::LongLong) {
        const qint64 number = value->toLongLong();
        if (number >= lowest && number <= highest)
            return int(number);
    } else if (value->typeId() == QMetaType::Double) {
        const double number = value->toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && number >= lowest && number <= highest)
            return int(number);
    }
    return std::nullopt;
}

std::optional<QString> readText(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

// An array whose every element is a text.
std::optional<QStringList> readTexts(const PreferenceStore& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& element : value->toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

template <typename E>
E readEnumeration(const PreferenceStore& store, const QString& key, E fallback)
{
    return fromStoredForm<E>(readText(store, key).value_or(QString())).value_or(fallback);
}

// The stored forms. Sets are kept sorted so the file does not churn.
QVariant storedValue(bool value) { return value; }
QVariant storedValue(double value) { return value; }
QVariant storedValue(int value) { return qint64(value); }
QVariant storedValue(AppearanceMode value) { return storedForm(value); }
QVariant storedValue(EnergyUnit value) { return storedForm(value); }
QVariant storedValue(TemperatureUnit value) { return storedForm(value); }

QVariant storedValue(const QSet<QString>& value)
{
    QStringList texts(value.cbegin(), value.cend());
    texts.sort();
    return texts;
}

QVariant storedValue(const QSet<AlertKind>& value)
{
    QStringList texts;
    for (AlertKind kind : allCases<AlertKind>()) {
        if (value.contains(kind))
            texts.append(storedForm(kind));
    }
    return texts;
}

} // namespace

AppSettings::AppSettings(PreferenceStore& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    m_showMenuBarIcon = readBoolean(defaults, Key::showMenuBarIcon).value_or(true);
    m_refreshInterval = readDouble(defaults, Key::refreshInterval).value_or(5);
    m_appearance = readEnumeration(defaults, Key::appearance, AppearanceMode::system);
    m_energyUnit = readEnumeration(defaults, Key::energyUnit, EnergyUnit::automatic);
    m_temperatureUnit = readEnumeration(defaults, Key::temperatureUnit, TemperatureUnit::celsius);
    m_notificationsEnabled = readBoolean(defaults, Key::notificationsEnabled).value_or(true);
    m_retentionDays = readInteger(defaults, Key::retentionDays).value_or(90);
    const QStringList providers = readTexts(defaults, Key::disabledProviders).value_or(QStringList());
    m_disabledProviders = QSet<QString>(providers.cbegin(), providers.cend());
    m_selectedChargerID = readText(defaults, Key::selectedChargerID);
    m_hasCompletedSetup = defaults.boolValue(Key::hasCompletedSetup);
    if (const auto kinds = readTexts(defaults, Key::enabledAlerts)) {
        for (const QString& text : *kinds) {
            if (const auto kind = fromStoredForm<AlertKind>(text))
                m_enabledAlerts.insert(*kind);
        }
    } else {
        m_enabledAlerts = defaultEnabledAlerts();
    }
    m_lowBatteryThreshold = readDouble(defaults, Key::lowBatteryThreshold).value_or(20);
    m_highPowerThreshold = readDouble(defaults, Key::highPowerThreshold).value_or(90);
    m_highTemperatureThreshold = readDouble(defaults, Key::highTemperatureThreshold).value_or(40);
    m_staleHours = readDouble(defaults, Key::staleHours).value_or(24);
}

QList<double> AppSettings::refreshOptions()
{
    return {2, 5, 10, 30, 60};
}

template <typename T>
void AppSettings::assign(T& member, const T& value, const QString& key, void (AppSettings::*changed)())
{
    const bool differs = !(member == value);
    member = value;
    m_defaults.setValue(key, storedValue(value));
    if (differs)
        emit(this->*changed)();
}

void AppSettings::setShowMenuBarIcon(bool value)
{
    assign(m_showMenuBarIcon, value, Key::showMenuBarIcon, &AppSettings::showMenuBarIconChanged);
}

void AppSettings::setRefreshInterval(double value)
{
    assign(m_refreshInterval, value, Key::refreshInterval, &AppSettings::refreshIntervalChanged);
}

void AppSettings::setAppearance(AppearanceMode value)
{
    assign(m_appearance, value, Key::appearance, &AppSettings::appearanceChanged);
}

void AppSettings::setEnergyUnit(EnergyUnit value)
{
    assign(m_energyUnit, value, Key::energyUnit, &AppSettings::energyUnitChanged);
}

void AppSettings::setTemperatureUnit(TemperatureUnit value)
{
    assign(m_temperatureUnit, value, Key::temperatureUnit, &AppSettings::temperatureUnitChanged);
}

void AppSettings::setNotificationsEnabled(bool value)
{
    assign(m_notificationsEnabled, value, Key::notificationsEnabled, &AppSettings::notificationsEnabledChanged);
}

void AppSettings::setRetentionDays(int value)
{
    assign(m_retentionDays, value, Key::retentionDays, &AppSettings::retentionDaysChanged);
}

void AppSettings::setDisabledProviders(const QSet<QString>& value)
{
    assign(m_disabledProviders, value, Key::disabledProviders, &AppSettings::disabledProvidersChanged);
}

void AppSettings::setSelectedChargerID(const std::optional<QString>& value)
{
    const bool differs = m_selectedChargerID != value;
    m_selectedChargerID = value;
    if (value)
        m_defaults.setValue(Key::selectedChargerID, *value);
    else
        m_defaults.remove(Key::selectedChargerID);
    if (differs)
        emit selectedChargerIDChanged();
}

void AppSettings::setHasCompletedSetup(bool value)
{
    assign(m_hasCompletedSetup, value, Key::hasCompletedSetup, &AppSettings::hasCompletedSetupChanged);
}

void AppSettings::setEnabledAlerts(const QSet<AlertKind>& value)
{
    assign(m_enabledAlerts, value, Key::enabledAlerts, &AppSettings::enabledAlertsChanged);
}

void AppSettings::setLowBatteryThreshold(double value)
{
    assign(m_lowBatteryThreshold, value, Key::lowBatteryThreshold, &AppSettings::lowBatteryThresholdChanged);
}

void AppSettings::setHighPowerThreshold(double value)
{
    assign(m_highPowerThreshold, value, Key::highPowerThreshold, &AppSettings::highPowerThresholdChanged);
}

void AppSettings::setHighTemperatureThreshold(double value)
{
    assign(m_highTemperatureThreshold, value, Key::highTemperatureThreshold, &AppSettings::highTemperatureThresholdChanged);
}

void AppSettings::setStaleHours(double value)
{
    assign(m_staleHours, value, Key::staleHours, &AppSettings::staleHoursChanged);
}

void AppSettings::insertDisabledProvider(const QString& providerID)
{
    m_disabledProviders.insert(providerID);
    writeDisabledProviders();
}

void AppSettings::removeDisabledProvider(const QString& providerID)
{
    m_disabledProviders.remove(providerID);
    writeDisabledProviders();
}

void AppSettings::setAlert(AlertKind kind, bool enabled)
{
    if (enabled)
        m_enabledAlerts.insert(kind);
    else
        m_enabledAlerts.remove(kind);
    writeEnabledAlerts();
}

AlertRules AppSettings::alertRules() const
{
    AlertRules rules;
    rules.enabled = m_enabledAlerts;
    rules.lowBatteryThreshold = m_lowBatteryThreshold;
    rules.highPowerThreshold = m_highPowerThreshold;
    rules.highTemperatureThreshold = m_highTemperatureThreshold;
    rules.staleAfter = m_staleHours * 3600;
    rules.cooldown = cooldownSeconds;
    return rules;
}

void AppSettings::writeDisabledProviders()
{
    m_defaults.setValue(Key::disabledProviders, storedValue(m_disabledProviders));
    emit disabledProvidersChanged();
}

void AppSettings::writeEnabledAlerts()
{
    m_defaults.setValue(Key::enabledAlerts, storedValue(m_enabledAlerts));
    emit enabledAlertsChanged();
}
