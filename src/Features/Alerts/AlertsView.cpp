/*
 * Builds the alerts page, a card of rules above the log of events, and keeps it in step with the
 * settings, the notification service and the store. Switches and steppers write to AppSettings,
 * whose change signals lead back to refreshRules() or a stepper's refresh(), so the settings
 * decide what is shown. In the log, rows and buttons run commands on the main context, and the
 * live queries' signals lead to a refill of the model. The log's widgets and both queries must
 * exist before refreshLog() runs, which is why the constructor calls it last.
 */
#include "Features/Alerts/AlertsView.h"

#include "Core/AlertLogCommands.h"
#include "Core/AppSettings.h"
#include "Core/Settings.h"
#include "Data/AlertEventRecord.h"
#include "Data/StoreRead.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/Divider.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/Components/ToggleSwitch.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertLogDelegate.h"
#include "Features/Alerts/AlertLogModel.h"
#include "Features/Alerts/AlertLogView.h"
#include "Features/Alerts/AlertsScreenText.h"
#include "Features/Alerts/ThresholdStepper.h"
#include "Features/Common/AlertPresentation.h"
#include "Features/Common/PermissionText.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Common/SettingSaveNote.h"
#include "Features/Common/ToneColor.h"
#include "Features/Common/ViewEnvironment.h"
#include "Infrastructure/System/NotificationService.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

using Stack::column;
using Stack::row;

// The order of this list is the order of the rule rows and, with it, of m_ruleSwitches.
constexpr auto kinds = allCases<AlertKind>();

// The setting behind a rule's threshold, read and written through AppSettings.
struct ThresholdSetting {
    // Pointers to AppSettings members let ruleRow() wire up each threshold with the same code.
    double (AppSettings::*read)() const;
    void (AppSettings::*write)(double);
    void (AppSettings::*changed)();
    QString key;
};

// Nothing for a kind without a threshold. The kinds listed here must match those of
// AlertsScreenText::threshold(), as ruleRow() adds a stepper only when both give a value.
std::optional<ThresholdSetting> thresholdSetting(AlertKind kind)
{
    switch (kind) {
    case AlertKind::lowBattery:
        return ThresholdSetting{&AppSettings::lowBatteryThreshold, &AppSettings::setLowBatteryThreshold,
                                &AppSettings::lowBatteryThresholdChanged, Settings::lowBatteryThreshold.key()};
    case AlertKind::highPower:
        return ThresholdSetting{&AppSettings::highPowerThreshold, &AppSettings::setHighPowerThreshold,
                                &AppSettings::highPowerThresholdChanged, Settings::highPowerThreshold.key()};
    case AlertKind::highTemperature:
        return ThresholdSetting{&AppSettings::highTemperatureThreshold, &AppSettings::setHighTemperatureThreshold,
                                &AppSettings::highTemperatureThresholdChanged,
                                Settings::highTemperatureThreshold.key()};
    case AlertKind::staleDevice:
        return ThresholdSetting{&AppSettings::staleHours, &AppSettings::setStaleHours, &AppSettings::staleHoursChanged,
                                Settings::staleHours.key()};
    default: return std::nullopt;
    }
}

// A note that tells why a change of the setting `key` made beside it
// could not be saved.
struct SaveNote {
    QString key;
    QString name;
};

// `row` above the save notes of its controls, `indent` in from its leading edge.
QWidget* withSaveNotes(QWidget* row, const AppSettings& settings, const QList<SaveNote>& notes, int indent)
{
    // Has no parent yet; the layout it is added to gives it one, and the row and notes go with it
    // as its children.
    auto* block = new QWidget;
    auto* layout = column(block, 4);
    row->setParent(block);
    layout->addWidget(row);
    for (const SaveNote& wanted : notes) {
        auto* note = new SaveFailureNote(block);
        note->setObjectName(wanted.name);
        note->setContentsMargins(indent, 0, 0, 0);
        layout->addWidget(note);
        SettingSaveNote::follow(*note, settings, wanted.key);
    }
    return block;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setAccessibleName(text);
    return result;
}

}  // namespace

AlertsView::AlertsView(ViewEnvironment& env, QWidget* parent) : QWidget(parent), m_env(env)
{
    setObjectName(QStringLiteral("alertsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScroll(this);
    layout->addWidget(scroll);

    scroll->addContent(new PageHeader(
        QStringLiteral("Alertas"), QStringLiteral("Notificaciones configurables basadas solo en datos disponibles")));
    scroll->addContent(rulesCard());
    auto* log = new QWidget;
    log->setObjectName(QStringLiteral("alertLog"));
    column(log, 24)->addWidget(logSection());
    scroll->addContent(log);

    // A long log is never read whole: the rows shown are fetched, the rest counted.
    m_events = new LiveQuery<AlertEventRecord>(env.mainContext(), {{}, true, AlertsScreenText::shownEvents}, this);
    // Only the count of this one is read, to decide whether there is anything to mark as read.
    m_unread = new LiveQuery<AlertEventRecord>(env.mainContext(), {AlertEventPredicate::unread(), false, {}}, this);
    connect(m_events, &LiveQuerySignals::resultsChanged, this, &AlertsView::scheduleLogRefresh);
    connect(m_unread, &LiveQuerySignals::resultsChanged, this, &AlertsView::scheduleLogRefresh);
    // The first fill takes what the queries hold now and does not wait for a signal.
    refreshLog();
}

AlertsView::~AlertsView() = default;

QWidget* AlertsView::rulesCard()
{
    auto* card = new Card(16);
    card->setObjectName(QStringLiteral("rulesCard"));
    auto* body = new QWidget(card);
    auto* layout = column(body, 12);
    AppSettings& settings = m_env.settings();
    // notificationRow() runs here and creates the switch, label and button that refreshRules() and
    // refreshPermission() fill below.
    layout->addWidget(
        withSaveNotes(notificationRow(), settings,
                      {{Settings::notificationsEnabled.key(), QStringLiteral("notificationsEnabledSaveError")}}, 0));
    layout->addWidget(new Divider(body));
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i)
        layout->addWidget(ruleRow(i));
    card->addContent(body);

    connect(&settings, &AppSettings::enabledAlertsChanged, this, &AlertsView::refreshRules);
    // The switch is brought in line first, then permission is asked for if the setting is now on;
    // turning it off asks for nothing.
    connect(&settings, &AppSettings::notificationsEnabledChanged, this, [this] {
        refreshRules();
        // Turning notifications on asks again, whatever was decided before.
        if (m_env.settings().notificationsEnabled())
            m_env.notifications().requestAuthorization();
    });
    // Connected before refreshStatus(), so that a change it finds reaches the status line; the
    // direct refreshPermission() below fills the line even if no signal comes.
    connect(&m_env.notifications(), &NotificationService::authorizationChanged, this, &AlertsView::refreshPermission);
    // The status line shows the desktop's current decision.
    m_env.notifications().refreshStatus();
    refreshRules();
    refreshPermission();
    return card;
}

QWidget* AlertsView::notificationRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("notificationRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_notificationSwitch = new ToggleSwitch(row);
    m_notificationSwitch->setObjectName(QStringLiteral("notificationsSwitch"));
    const QString title = QStringLiteral("Enviar notificaciones del sistema");
    m_notificationSwitch->setAccessibleName(title);
    auto* label = new TextLabel(title, OC::Font::body, OC::Palette::textPrimary, row);
    label->setObjectName(QStringLiteral("notificationsSwitchTitle"));
    label->setBuddy(m_notificationSwitch);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    layout->addWidget(m_notificationSwitch, 0, Qt::AlignVCenter);
    // Takes the spare width, which pushes the permission text and its button to the trailing edge.
    layout->addStretch(1);
    // Writes on each toggle; refreshRules() blocks this signal while it sets the switch, so a
    // change coming from the settings is not written back.
    connect(m_notificationSwitch, &ToggleSwitch::toggled, this,
            [this](bool on) { m_env.settings().setNotificationsEnabled(on); });

    m_permission = new TextLabel(QString(), OC::Font::caption, OC::Palette::textSecondary, row);
    m_permission->setObjectName(QStringLiteral("permissionStatus"));
    layout->addWidget(m_permission, 0, Qt::AlignVCenter);
    m_permissionButton = button(QString(), QStringLiteral("permissionButton"), row);
    layout->addWidget(m_permissionButton, 0, Qt::AlignVCenter);
    connect(m_permissionButton, &QPushButton::clicked, this, [this] {
        NotificationService& current = m_env.notifications();
        // After a denial the button runs m_openSettings instead of asking again; in the other
        // states it requests authorization.
        if (current.authorization() == NotificationAuthorization::denied)
            m_openSettings();
        else
            current.requestAuthorization();
    });
    return row;
}

QWidget* AlertsView::ruleRow(int index)
{
    const AlertKind kind = kinds[static_cast<std::size_t>(index)];
    // Goes into the object names of the row and its controls, so each can be found by its kind.
    const QString raw = storedForm(kind);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("rule_") + raw);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Also the base of the save notes' indent at the end: 22 + 12 spacing = 34.
    constexpr int symbolWidth = 22;
    auto* symbol = new SymbolView(AlertPresentation::symbol(kind), 18, toneColor(AlertPresentation::tone(kind)), row);
    symbol->setFrameWidth(symbolWidth);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);

    auto* texts = new QWidget(row);
    auto* textLayout = column(texts, 2);
    auto* titleLabel = new TextLabel(title(kind), OC::Font::headline, OC::Palette::textPrimary, texts);
    titleLabel->setObjectName(QStringLiteral("ruleTitle"));
    auto* requirement = new TextLabel(AlertsScreenText::requirement(kind), OC::Font::caption,
                                      OC::Palette::textSecondary, texts);
    requirement->setObjectName(QStringLiteral("ruleRequirement"));
    requirement->setWordWrap(true);
    textLayout->addWidget(titleLabel);
    textLayout->addWidget(requirement);
    // The texts take the spare width, so the stepper and switch sit at the trailing edge.
    layout->addWidget(texts, 1, Qt::AlignVCenter);

    AppSettings& settings = m_env.settings();
    QList<SaveNote> notes;
    const auto threshold = AlertsScreenText::threshold(kind);
    // Both must know the kind: the threshold gives range and step, the setting gives where the
    // value is read and written.
    if (const auto found = thresholdSetting(kind); threshold && found) {
        // Copied into the lambdas below, which outlive this call; a reference to found would be
        // left dangling in them.
        const ThresholdSetting setting = *found;
        // The stepper's lambdas keep this pointer, so the settings must outlive their use.
        AppSettings* written = &settings;
        auto* stepper = new ThresholdStepper(
            *threshold, [written, setting] { return (written->*setting.read)(); },
            [written, setting](double value) { (written->*setting.write)(value); }, row);
        stepper->setObjectName(QStringLiteral("threshold_") + raw);
        connect(written, setting.changed, stepper, &ThresholdStepper::refresh);
        layout->addWidget(stepper, 0, Qt::AlignVCenter);
        m_steppers.append(stepper);
        notes.append(SaveNote{setting.key, QStringLiteral("thresholdSaveError_") + raw});
    }

    auto* toggle = new ToggleSwitch(row);
    toggle->setObjectName(QStringLiteral("ruleSwitch_") + raw);
    toggle->setAccessibleName(title(kind));
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    connect(toggle, &ToggleSwitch::toggled, this, [this, kind](bool on) {
        // Only a real change is written; refreshRules() sets switches quietly.
        if (on != m_env.settings().enabledAlerts().contains(kind))
            m_env.settings().setAlert(kind, on);
    });
    m_ruleSwitches.append(toggle);
    notes.append(SaveNote{AppSettings::alertSwitchKey(kind), QStringLiteral("ruleSaveError_") + raw});
    // Under the rule's texts, clear of its symbol.
    return withSaveNotes(row, settings, notes, symbolWidth + layout->spacing());
}

void AlertsView::refreshRules()
{
    const AppSettings& settings = m_env.settings();
    // Stays in force to the end of the function. Without it setChecked() could emit toggled and
    // write back the setting that has just been read.
    const QSignalBlocker blockNotifications(m_notificationSwitch);
    m_notificationSwitch->setChecked(settings.notificationsEnabled());
    const QSet<AlertKind> enabled = settings.enabledAlerts();
    for (qsizetype i = 0; i < m_ruleSwitches.size(); ++i) {
        const QSignalBlocker block(m_ruleSwitches[i]);
        // Switches whose rules are off are set as well, so a rule turned off elsewhere is cleared
        // here.
        m_ruleSwitches[i]->setChecked(enabled.contains(kinds[static_cast<std::size_t>(i)]));
    }
}

void AlertsView::refreshPermission()
{
    if (!m_permission)
        return;
    const NotificationAuthorization status = m_env.notifications().authorization();
    m_permission->setText(QStringLiteral("Permiso: ") + PermissionText::status(status));
    // No action means no button: it is hidden, and its text and accessible name are emptied.
    const auto action = PermissionText::action(status);
    m_permissionButton->setVisible(action.has_value());
    m_permissionButton->setText(action.value_or(QString()));
    m_permissionButton->setAccessibleName(action.value_or(QString()));
}

QWidget* AlertsView::logSection()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("alertLogContent"));
    auto* layout = column(content, 24);

    auto* header = new QWidget(content);
    header->setObjectName(QStringLiteral("alertLogHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    // Starts at "0 eventos"; refreshLog() puts in the real count or takes the detail away.
    m_logTitle = new SectionTitle(QStringLiteral("Registro de alertas"), AlertsScreenText::eventCount(0), header);
    m_logTitle->setObjectName(QStringLiteral("alertLogTitle"));
    headerLayout->addWidget(m_logTitle, 1, Qt::AlignVCenter);
    m_markAll = button(QStringLiteral("Marcar todas como leídas"), QStringLiteral("markAllReadButton"), header);
    connect(m_markAll, &QPushButton::clicked, this, &AlertsView::markAllRead);
    ButtonStyle::apply(*m_markAll);
    headerLayout->addWidget(m_markAll, 0, Qt::AlignVCenter);
    m_clear = button(QStringLiteral("Vaciar"), QStringLiteral("clearLogButton"), header);
    ButtonStyle::apply(*m_clear, ButtonRole::destructive);
    connect(m_clear, &QPushButton::clicked, this, &AlertsView::confirmClear);
    headerLayout->addWidget(m_clear, 0, Qt::AlignVCenter);
    layout->addWidget(header);

    // Why the last change to the log could not be saved, under its buttons.
    m_logError = new SaveFailureNote(content);
    m_logError->setObjectName(QStringLiteral("alertLogError"));
    layout->addWidget(m_logError);

    auto* card = new Card(16, content);
    card->setObjectName(QStringLiteral("alertLogCard"));
    // The empty view, the failure note and the list share one card. refreshLog() shows this view
    // or the list, or neither of them after a failed read.
    m_emptyLog = new EmptyStateView(QStringLiteral("bell.slash"), QStringLiteral("Sin alertas"),
                                    QStringLiteral("Aquí aparecerán los eventos detectados."), card);
    card->addContent(m_emptyLog);
    m_readFailure = new ReadFailureNote(card);
    card->addContent(m_readFailure);
    m_logModel = new AlertLogModel(this);
    m_logList = new AlertLogView(card);
    m_logList->setObjectName(QStringLiteral("alertRows"));
    m_logList->setAccessibleName(QStringLiteral("Registro de alertas"));
    // The view does not take ownership of a delegate, so the list is made its parent. It is set
    // before the model, so that rows are measured with it from the first reset on.
    m_logList->setItemDelegate(new AlertLogDelegate(m_logList));
    m_logList->setModel(m_logModel);
    // A click, or Return or Space on the current row, marks that event read.
    connect(m_logList, &QAbstractItemView::clicked, this, &AlertsView::markRead);
    // The list emits activated for Space and from its own activate() too. Where a click raises
    // both signals, markRead() skips the second once the event is read.
    connect(m_logList, &QAbstractItemView::activated, this, &AlertsView::markRead);
    card->addContent(m_logList);
    layout->addWidget(card);
    return content;
}

// Both queries come here, and the refill is left to m_logRefresh. Refilling at once could change
// the model while the list is still handling the click that marked an event read.
void AlertsView::scheduleLogRefresh()
{
    // Never inside the clicked row's own signal.
    m_logRefresh.schedule();
}

void AlertsView::refreshLog()
{
    // The rows and the two counts are read apart and can fail apart, so each is checked on its own
    // below.
    const auto& eventsRead = m_events->results();
    const auto& eventCount = m_events->count();
    const auto& unreadCount = m_unread->count();
    // A count that could not be read is left out of the title and enables no action.
    m_logTitle->setDetail(eventCount.value ? std::optional(AlertsScreenText::eventCount(*eventCount.value))
                                           : std::nullopt);
    m_markAll->setEnabled(unreadCount.value.value_or(0) > 0);
    m_clear->setEnabled(eventCount.value.value_or(0) > 0);
    // Empty after a failed read as well, so the failure must be checked before calling the log
    // empty.
    const auto events = eventsRead.valueOrEmpty();
    // With 350 events stored, the title says 350 and the list holds 200.
    m_logModel->setEvents(events.mid(0, AlertsScreenText::shownEvents));
    // Either failure hides both the list and the empty view, so a log that could not be read is
    // not shown as empty.
    const std::optional<QString> failure = firstFailure({eventsRead.failure, eventCount.failure});
    m_readFailure->report(failure);
    m_emptyLog->setVisible(!failure && events.isEmpty());
    m_logList->setVisible(!failure && !events.isEmpty());
}

// Takes the result of each log command, success included, so the note is told of the latest
// attempt.
void AlertsView::showSaveResult(const SaveResult& result) { m_logError->report(result); }

// The row itself is not touched here: its look changes when refreshLog() next refills the model.
void AlertsView::markRead(const QModelIndex& index)
{
    const auto event = m_logModel->event(index);
    // An invalid index gives no event, and one already read is not saved again, so repeated clicks
    // cost no write.
    if (event && !event->isRead())
        showSaveResult(AlertLogCommands::markRead(m_env.mainContext(), *event));
}

void AlertsView::markAllRead() { showSaveResult(AlertLogCommands::markAllRead(m_env.mainContext())); }

void AlertsView::confirmClear()
{
    // A second press while the dialog is open adds no second one.
    if (m_confirmation)
        return;
    auto* dialog = new QMessageBox(this);
    dialog->setObjectName(QStringLiteral("clearLogConfirmation"));
    // The dialog frees itself on closing, whichever button ends it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setIcon(QMessageBox::Warning);
    dialog->setWindowTitle(QStringLiteral("¿Vaciar el registro de alertas?"));
    dialog->setText(QStringLiteral("¿Vaciar el registro de alertas?"));
    auto* confirm = dialog->addButton(QStringLiteral("Vaciar"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmClearButton"));
    confirm->setAccessibleName(confirm->text());
    ButtonStyle::apply(*confirm, ButtonRole::destructive);
    auto* cancel = dialog->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelClearButton"));
    cancel->setAccessibleName(cancel->text());
    // Return must not empty the log by accident.
    dialog->setDefaultButton(cancel);
    dialog->setEscapeButton(cancel);
    // open() does not wait for an answer, so it arrives here. Only the destructive button empties
    // the log; Escape and closing the window count as Cancelar.
    connect(dialog, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton* clicked) {
        if (clicked == confirm)
            clearLog();
    });
    m_confirmation = dialog;
    dialog->open();
}

void AlertsView::clearLog() { showSaveResult(AlertLogCommands::clear(m_env.mainContext())); }

void AlertsView::openDesktopNotificationSettings()
{
    struct Panel {
        const char* program;
        const char* argument;
    };
    // Tried in this order until one starts. A program that is not found or fails to start passes
    // the turn to the next, and if none starts nothing happens.
    for (const Panel& panel :
         {Panel{"gnome-control-center", "notifications"}, Panel{"systemsettings", "kcm_notifications"},
          Panel{"systemsettings5", "kcm_notifications"}}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(panel.program));
        if (!program.isEmpty() && QProcess::startDetached(program, {QString::fromLatin1(panel.argument)}))
            return;
    }
}
