/*
 * Keeps a copy of each preference in memory and passes changes on to the preference store.
 * Whole-value setters go through assign(), while the single-switch edits change their set in
 * place; both write at once, emit their change signal and then report the outcome to noteSave().
 * That method alone maintains the failure text and the set of unsaved keys. alertRules() gathers
 * the alert preferences into the form the alert engine takes.
 */
#include "Core/AppSettings.h"

#include "Core/Settings.h"
#include "Platform/FailureReason.h"
#include "Platform/Log.h"
#include "Platform/PreferenceStore.h"

namespace {

// Five minutes, the same for every user: it is not read from the preferences.
constexpr double cooldownSeconds = 300;

}  // namespace

// Members are filled directly rather than through the setters, so loading emits no signal and
// writes nothing. `defaults` is kept by reference and must outlive this object.
AppSettings::AppSettings(PreferenceStore& defaults, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_showMenuBarIcon(Settings::showMenuBarIcon.read(defaults)),
      m_refreshInterval(Settings::refreshInterval.read(defaults)),
      m_appearance(Settings::appearance.read(defaults)),
      m_energyUnit(Settings::energyUnit.read(defaults)),
      m_temperatureUnit(Settings::temperatureUnit.read(defaults)),
      m_notificationsEnabled(Settings::notificationsEnabled.read(defaults)),
      m_retentionDays(Settings::retentionDays.read(defaults)),
      m_disabledProviders(Settings::disabledProviders.read(defaults)),
      m_selectedChargerID(Settings::selectedChargerID.read(defaults)),
      m_hasCompletedSetup(Settings::hasCompletedSetup.read(defaults)),
      m_enabledAlerts(Settings::enabledAlerts.read(defaults)),
      m_lowBatteryThreshold(Settings::lowBatteryThreshold.read(defaults)),
      m_highPowerThreshold(Settings::highPowerThreshold.read(defaults)),
      m_highTemperatureThreshold(Settings::highTemperatureThreshold.read(defaults)),
      m_staleHours(Settings::staleHours.read(defaults))
{}

bool AppSettings::preferencesUnreadable() const { return m_defaults.fileWasUnreadable(); }

QList<double> AppSettings::refreshOptions()
{
    return {Settings::refreshIntervalChoices.cbegin(), Settings::refreshIntervalChoices.cend()};
}

// Names one switch for isUnsaved() and saveFailed() only; nothing is written to the store under
// this key. A provider with the id "x" gives the set's own key followed by ":x".
QString AppSettings::providerSwitchKey(const QString& providerID)
{
    return Settings::disabledProviders.key() + u':' + providerID;
}

QString AppSettings::alertSwitchKey(AlertKind kind) { return Settings::enabledAlerts.key() + u':' + storedForm(kind); }

// Defined here because the header only forward-declares Setting. The member is updated before the
// write and keeps the new value even when the write fails, so the session goes on with what the
// user chose.
template <typename T>
void AppSettings::assign(T& member, const T& value, const Setting<T>& setting, void (AppSettings::*changed)())
{
    // Compared before the assignment, after which the two would be equal. Only the signal depends
    // on the result; the write is made either way.
    const bool differs = !(member == value);
    member = value;
    const bool written = setting.write(m_defaults, value);
    // Emitted before noteSave(), so a slot sees the new value, but saveFailure() and isUnsaved()
    // still tell how the previous write came out.
    if (differs)
        emit(this->*changed)();
    noteSave(written, {setting.key()});
}

// Derives the current failure from the store's error and `written`, and updates m_unsaved before
// emitting anything, so slots can rely on isUnsaved(). If writes of two keys fail in turn, both
// stay listed until one later success clears them together.
void AppSettings::noteSave(bool written, const QStringList& keys)
{
    // The store's own failure outlives a write that needed no save, since
    // what that save missed is still only in memory.
    std::optional<QString> failure;
    // The store's error takes precedence over `written`. A write that failed without leaving an
    // error there still counts as a failure, worded from errno 0.
    if (const auto& error = m_defaults.saveFailure())
        failure = FailureReason::ofErrno(*error);
    else if (!written)
        failure = FailureReason::ofErrno(0);
    // A save writes the whole file, so one that succeeds saves every change before it too.
    if (failure)
        m_unsaved.unite(QSet<QString>(keys.cbegin(), keys.cend()));
    else
        m_unsaved.clear();
    // Logs and signals only when the text changes, so a run of writes failing for the same reason
    // gives one log entry. Recovery signals too, but is not logged.
    if (failure != m_saveFailure) {
        m_saveFailure = failure;
        if (m_saveFailure) {
            Log::persistence().error(u"No se pudieron guardar las preferencias (%{public}s): %{public}s",
                                     {keys.join(u", "), *m_saveFailure});
        }
        emit saveFailureChanged();
    }
    // Unlike saveFailureChanged(), this repeats on every failed write, once per key, so a single
    // provider switch emits it twice.
    if (failure) {
        for (const QString& key : keys)
            emit saveFailed(key);
    }
}

// This setter and those below only match a member with its setting and its signal. All the change
// signals have the same type, so the compiler would accept the wrong one: check all three names
// when adding a preference.
void AppSettings::setShowMenuBarIcon(bool value)
{
    assign(m_showMenuBarIcon, value, Settings::showMenuBarIcon, &AppSettings::showMenuBarIconChanged);
}

void AppSettings::setRefreshInterval(double value)
{
    assign(m_refreshInterval, value, Settings::refreshInterval, &AppSettings::refreshIntervalChanged);
}

void AppSettings::setAppearance(AppearanceMode value)
{
    assign(m_appearance, value, Settings::appearance, &AppSettings::appearanceChanged);
}

void AppSettings::setEnergyUnit(EnergyUnit value)
{
    assign(m_energyUnit, value, Settings::energyUnit, &AppSettings::energyUnitChanged);
}

void AppSettings::setTemperatureUnit(TemperatureUnit value)
{
    assign(m_temperatureUnit, value, Settings::temperatureUnit, &AppSettings::temperatureUnitChanged);
}

void AppSettings::setNotificationsEnabled(bool value)
{
    assign(m_notificationsEnabled, value, Settings::notificationsEnabled, &AppSettings::notificationsEnabledChanged);
}

void AppSettings::setRetentionDays(int value)
{
    assign(m_retentionDays, value, Settings::retentionDays, &AppSettings::retentionDaysChanged);
}

void AppSettings::setDisabledProviders(const QSet<QString>& value)
{
    assign(m_disabledProviders, value, Settings::disabledProviders, &AppSettings::disabledProvidersChanged);
}

// The ID is not checked against the chargers; ActiveCharger falls back to the first one when none
// matches.
void AppSettings::setSelectedChargerID(const std::optional<QString>& value)
{
    assign(m_selectedChargerID, value, Settings::selectedChargerID, &AppSettings::selectedChargerIDChanged);
}

void AppSettings::setHasCompletedSetup(bool value)
{
    assign(m_hasCompletedSetup, value, Settings::hasCompletedSetup, &AppSettings::hasCompletedSetupChanged);
}

void AppSettings::setEnabledAlerts(const QSet<AlertKind>& value)
{
    assign(m_enabledAlerts, value, Settings::enabledAlerts, &AppSettings::enabledAlertsChanged);
}

void AppSettings::setLowBatteryThreshold(double value)
{
    assign(m_lowBatteryThreshold, value, Settings::lowBatteryThreshold, &AppSettings::lowBatteryThresholdChanged);
}

void AppSettings::setHighPowerThreshold(double value)
{
    assign(m_highPowerThreshold, value, Settings::highPowerThreshold, &AppSettings::highPowerThresholdChanged);
}

void AppSettings::setHighTemperatureThreshold(double value)
{
    assign(m_highTemperatureThreshold, value, Settings::highTemperatureThreshold,
           &AppSettings::highTemperatureThresholdChanged);
}

void AppSettings::setStaleHours(double value)
{
    assign(m_staleHours, value, Settings::staleHours, &AppSettings::staleHoursChanged);
}

// Edits the set directly, since assign() would stay silent for an id already in it. The second key
// marks this one switch as unsaved; setDisabledProviders() reports the set's key alone.
void AppSettings::insertDisabledProvider(const QString& providerID)
{
    m_disabledProviders.insert(providerID);
    const bool written = Settings::disabledProviders.write(m_defaults, m_disabledProviders);
    emit disabledProvidersChanged();
    noteSave(written, {Settings::disabledProviders.key(), providerSwitchKey(providerID)});
}

void AppSettings::removeDisabledProvider(const QString& providerID)
{
    m_disabledProviders.remove(providerID);
    const bool written = Settings::disabledProviders.write(m_defaults, m_disabledProviders);
    emit disabledProvidersChanged();
    noteSave(written, {Settings::disabledProviders.key(), providerSwitchKey(providerID)});
}

// Follows the same steps as the provider edits: change the set, write all of it, signal, then note
// the outcome under both the set's key and the key of this rule.
void AppSettings::setAlert(AlertKind kind, bool enabled)
{
    if (enabled)
        m_enabledAlerts.insert(kind);
    else
        m_enabledAlerts.remove(kind);
    const bool written = Settings::enabledAlerts.write(m_defaults, m_enabledAlerts);
    emit enabledAlertsChanged();
    noteSave(written, {Settings::enabledAlerts.key(), alertSwitchKey(kind)});
}

// Returns a snapshot that later preference changes do not touch. AlertDispatcher asks for one in
// each round, so a new threshold counts from the next round on. notificationsEnabled is not part
// of it, because it decides about posting and not about raising alerts.
AlertRules AppSettings::alertRules() const
{
    AlertRules rules;
    rules.enabled = m_enabledAlerts;
    rules.lowBatteryThreshold = m_lowBatteryThreshold;
    rules.highPowerThreshold = m_highPowerThreshold;
    rules.highTemperatureThreshold = m_highTemperatureThreshold;
    // Hours become seconds: 1.5 hours give 5400.
    rules.staleAfter = m_staleHours * 3600;
    rules.cooldown = cooldownSeconds;
    return rules;
}
