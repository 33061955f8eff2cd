#pragma once

#include "Data/RetriedRead.h"
#include "Features/Common/VisibleRefresh.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class Card;
class ChargerRecord;
class DeviceRecord;
class PillPicker;
class QVBoxLayout;
class ReadFailureNote;
class SaveFailureNote;
class StatusDot;
class TextLabel;
class ToggleSwitch;
class ViewEnvironment;
template <typename R>
class LiveQuery;

// The settings section's screen: the preferences in a grouped form, each
// control writing its setting at once; the login item; the data providers'
// live statuses with their switches; the stored-record counts and the wipe
// of the history and the alert log behind a confirmation. Created anew each
// time the section is chosen; owns no service or timer.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(ViewEnvironment& env, QWidget* parent = nullptr);
    ~SettingsView() override;

    // How a folder is shown to the user; the desktop's file manager unless
    // a test replaces it.
    void setLocationOpener(std::function<void(const QUrl&)> opener) { m_openLocation = std::move(opener); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct ProviderRow {
        QString id;
        StatusDot* dot = nullptr;
        TextLabel* name = nullptr;
        TextLabel* capabilities = nullptr;
        TextLabel* status = nullptr;
        ToggleSwitch* enabled = nullptr;
    };

    Card* addSection(QVBoxLayout* form, const QString& title, const QString& footer = {});
    void buildGeneral(QVBoxLayout* form);
    void buildUnits(QVBoxLayout* form);
    void buildNotifications(QVBoxLayout* form);
    void buildPrivacy(QVBoxLayout* form);
    void buildDeviceManagement(QVBoxLayout* form);
    void buildProviders(QVBoxLayout* form);
    void buildAbout(QVBoxLayout* form);

    void refreshLoginItem();
    void refreshPickers();
    void refreshPermission();
    void refreshRecordCounts();
    void refreshProviders();
    void rebuildProviderRows();

    void countSamples();
    void confirmWipe();
    void wipe();

    ViewEnvironment& m_env;
    std::function<void(const QUrl&)> m_openLocation;
    LiveQuery<DeviceRecord>* m_devices = nullptr;
    LiveQuery<ChargerRecord>* m_chargers = nullptr;
    bool m_counted = false;

    ToggleSwitch* m_launchAtLogin = nullptr;
    QWidget* m_approvalRow = nullptr;
    TextLabel* m_launchError = nullptr;
    ToggleSwitch* m_showMenuBarIcon = nullptr;
    PillPicker* m_refreshInterval = nullptr;
    PillPicker* m_appearance = nullptr;
    PillPicker* m_energyUnit = nullptr;
    PillPicker* m_temperatureUnit = nullptr;
    ToggleSwitch* m_notificationsEnabled = nullptr;
    TextLabel* m_permission = nullptr;
    PillPicker* m_retentionDays = nullptr;
    TextLabel* m_sampleCountValue = nullptr;
    ReadFailureNote* m_sampleCountFailure = nullptr;
    SaveFailureNote* m_wipeError = nullptr;
    TextLabel* m_deviceCount = nullptr;
    ReadFailureNote* m_deviceCountFailure = nullptr;
    TextLabel* m_chargerCount = nullptr;
    ReadFailureNote* m_chargerCountFailure = nullptr;
    QVBoxLayout* m_providerLayout = nullptr;
    QList<ProviderRow> m_providerRows;
    // What monitoring and the store change on their own is shown only
    // while the screen is.
    VisibleRefresh m_providersRefresh{this, [this] { refreshProviders(); }};
    VisibleRefresh m_countsRefresh{this, [this] { refreshRecordCounts(); }};
    VisibleRefresh m_samplesRecount{this, [this] { countSamples(); }};
    // The samples are counted outside the live queries.
    RetriedRead<qsizetype> m_sampleCount;
};
