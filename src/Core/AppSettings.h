#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/AlertKind.h"
#include "Domain/Models/AlertRules.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class PreferenceStore;
template <typename T>
class Setting;

// Every user preference, mirrored from the preference store: read once at
// creation by the rules declared in Settings (an absent or mistyped value
// gives the default), written back at once on every assignment. A
// whole-value assignment signals only when the value changed; the in-place
// set edits and setAlert() always signal. Main thread only.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showMenuBarIcon READ showMenuBarIcon WRITE setShowMenuBarIcon NOTIFY showMenuBarIconChanged)
    Q_PROPERTY(double refreshInterval READ refreshInterval WRITE setRefreshInterval NOTIFY refreshIntervalChanged)
    Q_PROPERTY(AppearanceMode appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(EnergyUnit energyUnit READ energyUnit WRITE setEnergyUnit NOTIFY energyUnitChanged)
    Q_PROPERTY(
        TemperatureUnit temperatureUnit READ temperatureUnit WRITE setTemperatureUnit NOTIFY temperatureUnitChanged)
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
                   notificationsEnabledChanged)
    Q_PROPERTY(int retentionDays READ retentionDays WRITE setRetentionDays NOTIFY retentionDaysChanged)
    Q_PROPERTY(QSet<QString> disabledProviders READ disabledProviders WRITE setDisabledProviders NOTIFY
                   disabledProvidersChanged)
    Q_PROPERTY(std::optional<QString> selectedChargerID READ selectedChargerID WRITE setSelectedChargerID NOTIFY
                   selectedChargerIDChanged)
    Q_PROPERTY(bool hasCompletedSetup READ hasCompletedSetup WRITE setHasCompletedSetup NOTIFY hasCompletedSetupChanged)
    Q_PROPERTY(QSet<AlertKind> enabledAlerts READ enabledAlerts WRITE setEnabledAlerts NOTIFY enabledAlertsChanged)
    Q_PROPERTY(double lowBatteryThreshold READ lowBatteryThreshold WRITE setLowBatteryThreshold NOTIFY
                   lowBatteryThresholdChanged)
    Q_PROPERTY(
        double highPowerThreshold READ highPowerThreshold WRITE setHighPowerThreshold NOTIFY highPowerThresholdChanged)
    Q_PROPERTY(double highTemperatureThreshold READ highTemperatureThreshold WRITE setHighTemperatureThreshold NOTIFY
                   highTemperatureThresholdChanged)
    Q_PROPERTY(double staleHours READ staleHours WRITE setStaleHours NOTIFY staleHoursChanged)

public:
    // Reads every key once, each by its declaration in Settings; never writes.
    explicit AppSettings(PreferenceStore& defaults, QObject* parent = nullptr);

    // True for the whole session when the preference file existed but could
    // not be read, so every value above is its default rather than the user's
    // choice: nothing irreversible (such as purging history by retentionDays)
    // may be decided on them.
    bool preferencesUnreadable() const;

    // Why the preference file could not be saved, worded for the user, while
    // the last save failed: every change since then lives only until the
    // application quits. Absent once a save succeeds. Changes with
    // saveFailureChanged().
    const std::optional<QString>& saveFailure() const { return m_saveFailure; }
    // True while the change of `key` made since the last successful save is
    // not saved; saveFailure() says why. A provider switched on or off is
    // unsaved under "disabledProviders" and under providerSwitchKey() too,
    // so the one switch that changed can be told apart; a rule switched by
    // setAlert() likewise under "enabledAlerts" and alertSwitchKey().
    bool isUnsaved(const QString& key) const { return m_unsaved.contains(key); }
    static QString providerSwitchKey(const QString& providerID);
    static QString alertSwitchKey(AlertKind kind);

    // The refresh-interval choices offered for refreshInterval, in seconds.
    static QList<double> refreshOptions();

    bool showMenuBarIcon() const { return m_showMenuBarIcon; }
    double refreshInterval() const { return m_refreshInterval; }  // seconds
    AppearanceMode appearance() const { return m_appearance; }
    EnergyUnit energyUnit() const { return m_energyUnit; }
    TemperatureUnit temperatureUnit() const { return m_temperatureUnit; }
    bool notificationsEnabled() const { return m_notificationsEnabled; }
    int retentionDays() const { return m_retentionDays; }
    QSet<QString> disabledProviders() const { return m_disabledProviders; }           // provider ids
    std::optional<QString> selectedChargerID() const { return m_selectedChargerID; }  // upper-case UUID text
    bool hasCompletedSetup() const { return m_hasCompletedSetup; }
    QSet<AlertKind> enabledAlerts() const { return m_enabledAlerts; }
    double lowBatteryThreshold() const { return m_lowBatteryThreshold; }            // percent
    double highPowerThreshold() const { return m_highPowerThreshold; }              // W
    double highTemperatureThreshold() const { return m_highTemperatureThreshold; }  // °C
    double staleHours() const { return m_staleHours; }                              // hours

    void setShowMenuBarIcon(bool value);
    void setRefreshInterval(double value);
    void setAppearance(AppearanceMode value);
    void setEnergyUnit(EnergyUnit value);
    void setTemperatureUnit(TemperatureUnit value);
    void setNotificationsEnabled(bool value);
    void setRetentionDays(int value);
    void setDisabledProviders(const QSet<QString>& value);
    void setSelectedChargerID(const std::optional<QString>& value);  // absent removes the key
    void setHasCompletedSetup(bool value);
    void setEnabledAlerts(const QSet<AlertKind>& value);
    void setLowBatteryThreshold(double value);
    void setHighPowerThreshold(double value);
    void setHighTemperatureThreshold(double value);
    void setStaleHours(double value);

    // In-place edits of disabledProviders (a provider switched off / on):
    // they signal even when the set already held / lacked the id.
    void insertDisabledProvider(const QString& providerID);
    void removeDisabledProvider(const QString& providerID);

    // Inserts or removes `kind` in enabledAlerts; always signals.
    void setAlert(AlertKind kind, bool enabled);

    // Built afresh from the current values on every call.
    AlertRules alertRules() const;

signals:
    void showMenuBarIconChanged();
    void refreshIntervalChanged();
    void appearanceChanged();
    void energyUnitChanged();
    void temperatureUnitChanged();
    void notificationsEnabledChanged();
    void retentionDaysChanged();
    void disabledProvidersChanged();
    void selectedChargerIDChanged();
    void hasCompletedSetupChanged();
    void enabledAlertsChanged();
    void lowBatteryThresholdChanged();
    void highPowerThresholdChanged();
    void highTemperatureThresholdChanged();
    void staleHoursChanged();
    void saveFailureChanged();
    // After every change of `key` the preference file did not take; `key`
    // is then unsaved (isUnsaved()).
    void saveFailed(const QString& key);

private:
    // Stores `value` in `member`, writes it through `setting` and signals when it changed.
    template <typename T>
    void assign(T& member, const T& value, const Setting<T>& setting, void (AppSettings::*changed)());
    // Takes in how the write of `keys` that `written` tells of came out.
    void noteSave(bool written, const QStringList& keys);

    PreferenceStore& m_defaults;
    bool m_showMenuBarIcon;
    double m_refreshInterval;
    AppearanceMode m_appearance;
    EnergyUnit m_energyUnit;
    TemperatureUnit m_temperatureUnit;
    bool m_notificationsEnabled;
    int m_retentionDays;
    QSet<QString> m_disabledProviders;
    std::optional<QString> m_selectedChargerID;
    bool m_hasCompletedSetup;
    QSet<AlertKind> m_enabledAlerts;
    double m_lowBatteryThreshold;
    double m_highPowerThreshold;
    double m_highTemperatureThreshold;
    double m_staleHours;
    std::optional<QString> m_saveFailure;
    QSet<QString> m_unsaved;
};
