#pragma once

#include "Data/LiveQuery.h"
#include "Features/Common/DeferredCall.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class AlertEventRecord;
class AlertLogModel;
class AlertLogView;
class QModelIndex;
class QPushButton;
class ReadFailureNote;
class SaveFailureNote;
class SectionTitle;
class TextLabel;
class ThresholdStepper;
class ToggleSwitch;
class ViewEnvironment;
struct SaveResult;

// The alerts section's screen: whether alerts become desktop notifications
// and the permission for them, one switch per rule with the thresholds of
// the rules that have one, and the log of fired alerts, which can be marked
// read and emptied. Rules write their settings at once, and a change that
// cannot be saved says why beside its control; the log follows the store.
// Created anew each time the section is chosen.
class AlertsView final : public QWidget {
    Q_OBJECT

public:
    // Opens the desktop's notification settings; tests replace it.
    using SettingsOpener = std::function<void()>;

    explicit AlertsView(ViewEnvironment& env, QWidget* parent = nullptr);
    ~AlertsView() override;

    void setSettingsOpener(SettingsOpener opener) { m_openSettings = std::move(opener); }
    // The desktop's notification settings (GNOME or KDE), when either is installed.
    static void openDesktopNotificationSettings();

    // The confirmation of emptying the log, while it is open.
    QMessageBox* clearConfirmation() const { return m_confirmation; }

private:
    QWidget* rulesCard();
    QWidget* notificationRow();
    QWidget* ruleRow(int index);
    void refreshPermission();
    void refreshRules();
    QWidget* logSection();
    void scheduleLogRefresh();
    void refreshLog();
    void showSaveResult(const SaveResult& result);
    void markRead(const QModelIndex& index);
    void markAllRead();
    void confirmClear();
    void clearLog();

    ViewEnvironment& m_env;
    LiveQuery<AlertEventRecord>* m_events = nullptr;  // the newest shown, and the count of all
    LiveQuery<AlertEventRecord>* m_unread = nullptr;  // only counted
    SettingsOpener m_openSettings = &AlertsView::openDesktopNotificationSettings;
    ToggleSwitch* m_notificationSwitch = nullptr;
    TextLabel* m_permission = nullptr;
    QPushButton* m_permissionButton = nullptr;
    QList<ToggleSwitch*> m_ruleSwitches;
    QList<ThresholdStepper*> m_steppers;
    SectionTitle* m_logTitle = nullptr;
    QPushButton* m_markAll = nullptr;
    QPushButton* m_clear = nullptr;
    SaveFailureNote* m_logError = nullptr;
    QWidget* m_emptyLog = nullptr;
    ReadFailureNote* m_readFailure = nullptr;  // in place of the log when it could not be read
    AlertLogModel* m_logModel = nullptr;
    AlertLogView* m_logList = nullptr;
    QPointer<QMessageBox> m_confirmation;
    DeferredCall m_logRefresh{this, [this] { refreshLog(); }};
};
