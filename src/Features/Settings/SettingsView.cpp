/*
 * Builds the settings screen as a column of cards and keeps its controls in step with the stored
 * state. A click writes through a service or the settings of the ViewEnvironment; their change
 * signals then call the refresh methods, which copy the stored values back into the controls. The
 * builders must run before the connections and the first refreshes, because these use the widgets
 * and layouts that the builders create. The count of stored samples takes its own path: it is read
 * on the first show, after a wipe, and again when a failed read can be retried.
 */
#include "Features/Settings/SettingsView.h"

#include "BuildConfig.h"
#include "Core/AppSettings.h"
#include "Core/HistoryCommands.h"
#include "Core/MonitoringService.h"
#include "Core/SaveChanges.h"
#include "Core/Settings.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreRead.h"
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/Divider.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Common/PermissionText.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Common/SettingSaveNote.h"
#include "Features/Common/ToneColor.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Settings/SettingsText.h"
#include "Infrastructure/System/LaunchAtLoginService.h"
#include "Infrastructure/System/NotificationService.h"
#include "Infrastructure/System/SystemInfo.h"

#include "DesignSystem/Components/ToggleSwitch.h"
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int formMaximumWidth = 760;

// The object names passed in are plain ASCII literals, so reading them as Latin-1 is exact.
QString name(const char* objectName) { return QString::fromLatin1(objectName); }

// A row of the form: its label at the leading edge, `trailing` at the other.
QWidget* formRow(const QString& label, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new TextLabel(label, OC::Font::body, OC::Palette::textPrimary, row));
    layout->addStretch(1);
    // Callers pass a widget made without a parent; from here on the row owns it and deletes it
    // together with itself.
    trailing->setParent(row);
    layout->addWidget(trailing);
    return row;
}

// Made without a parent: formRow() or countPlace() takes the label over. The text can be selected
// with the mouse, so a value such as the version can be copied.
TextLabel* valueLabel(const QString& text, const char* objectName)
{
    auto* label = new TextLabel(text, OC::Font::body, OC::Palette::textSecondary);
    label->setObjectName(name(objectName));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The trailing side of a count's row: the count, or in its place why it
// could not be read.
QWidget* countPlace(TextLabel* count, ReadFailureNote* failure)
{
    auto* place = new QWidget;
    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    count->setParent(place);
    layout->addWidget(count);
    // On one line like the count; a reason too long for the row ends in "…"
    // and shows whole in its tooltip.
    failure->setParent(place);
    failure->setWordWrap(false);
    failure->setElideMode(Qt::ElideRight);
    failure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(failure);
    return place;
}

// A count that could not be read is never shown as 0.
void showCount(TextLabel& count, ReadFailureNote& failure, const StoreRead<qsizetype>& read)
{
    failure.report(read.failure);
    // Without a value the label is emptied, and it is hidden unless the read succeeded, which
    // leaves the place in the row to the failure note.
    count.setText(read.value ? SettingsText::countText(*read.value) : QString());
    count.setVisible(read.succeeded());
}

// A switch without a text of its own: the row's label says what it does.
ToggleSwitch* toggle(const QString& label, const char* objectName)
{
    auto* box = new ToggleSwitch;
    box->setObjectName(name(objectName));
    // The switch shows no text, so assistive tools can only learn its purpose from this name.
    box->setAccessibleName(label);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

QPushButton* button(const QString& text, const char* objectName, QWidget* parent)
{
    auto* push = new QPushButton(text, parent);
    push->setObjectName(name(objectName));
    push->setAccessibleName(text);
    push->setCursor(Qt::PointingHandCursor);
    ButtonStyle::apply(*push);
    return push;
}

PillPicker* picker(const QStringList& labels, const QString& label, const char* objectName)
{
    // No pill is selected at first; refreshPickers() marks the stored value once all sections are
    // built.
    auto* pills = new PillPicker(labels, -1);
    pills->setObjectName(name(objectName));
    pills->setAccessibleName(label);
    return pills;
}

// Puts a divider before every row but the first, judged by whether the card already has content.
// Three rows therefore give two dividers, and rows have to be added in the order in which they are
// shown.
void addRow(Card* card, QWidget* row)
{
    if (card->contentLayout()->count() > 0)
        card->addContent(new Divider(card));
    card->addContent(row);
}

// `row` above the note that tells why the change of the setting `key` made
// there could not be saved.
QWidget* withSaveNote(QWidget* row, const AppSettings& settings, const QString& key)
{
    auto* block = new QWidget(row->parentWidget());
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The block was created in the row's old parent and now takes the row's place there, so the
    // caller must add the block, not the row, to the card.
    row->setParent(block);
    column->addWidget(row);
    auto* note = new SaveFailureNote(block);
    // The name is derived from the key, which tells the notes of the different settings apart: a
    // key "x" gives "xSaveError".
    note->setObjectName(key + QStringLiteral("SaveError"));
    column->addWidget(note);
    SettingSaveNote::follow(*note, settings, key);
    return block;
}

}  // namespace

// The callback handed to m_sampleCount captures this and goes through m_samplesRecount.request()
// instead of calling countSamples() directly.
SettingsView::SettingsView(ViewEnvironment& env, QWidget* parent)
    : QWidget(parent),
      m_env(env),
      m_openLocation([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      m_sampleCount(env.mainContext(), RecordType::sample, [this] { m_samplesRecount.request(); })
{
    setObjectName(QStringLiteral("settingsView"));
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new PageScroll(this);
    outer->addWidget(page);
    page->addContent(new PageHeader(QStringLiteral("Ajustes"), QStringLiteral("Preferencias de Ohmcrest")));

    auto* formWidget = new QWidget;
    formWidget->setObjectName(QStringLiteral("settingsForm"));
    formWidget->setMaximumWidth(formMaximumWidth);
    auto* form = new QVBoxLayout(formWidget);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    // The form takes the page's width up to its maximum, at the leading edge.
    auto* formHolder = new QWidget;
    auto* formRowLayout = new QHBoxLayout(formHolder);
    formRowLayout->setContentsMargins(0, 0, 0, 0);
    // Only the form has a stretch factor, so it grows first and the empty stretch gets what is
    // left. In a page 1000 wide the form takes 760 and the stretch 240; in one 600 wide the form
    // takes it all.
    formRowLayout->addWidget(formWidget, 1);
    formRowLayout->addStretch(0);
    page->addContent(formHolder);

    // Both queries have to exist before the connections below and before refreshRecordCounts()
    // reads them. The view is their parent and deletes them.
    m_devices = new LiveQuery<DeviceRecord>(env.mainContext(), {}, this);
    m_chargers = new LiveQuery<ChargerRecord>(env.mainContext(), {}, this);

    // The order of these calls is the order of the sections on the page. It also decides which
    // header has no gap above it, since addSection() looks at what the form already holds.
    buildGeneral(form);
    buildUnits(form);
    buildNotifications(form);
    buildPrivacy(form);
    buildDeviceManagement(form);
    buildProviders(form);
    buildAbout(form);

    AppSettings& settings = env.settings();
    // The signals can share one list only because their member pointers have the same type; a
    // signal with another signature needs a connect of its own. Whichever of them fires,
    // refreshPickers() sets all the controls it covers.
    for (auto changed :
         {&AppSettings::showMenuBarIconChanged, &AppSettings::refreshIntervalChanged, &AppSettings::appearanceChanged,
          &AppSettings::energyUnitChanged, &AppSettings::temperatureUnitChanged,
          &AppSettings::notificationsEnabledChanged, &AppSettings::retentionDaysChanged})
        connect(&settings, changed, this, &SettingsView::refreshPickers);
    // A change of the disabled set updates the rows directly, so a click on a provider's switch is
    // answered with the new text and colour. New statuses from the monitor go through
    // m_providersRefresh instead.
    connect(&settings, &AppSettings::disabledProvidersChanged, this, &SettingsView::refreshProviders);
    connect(&env.monitor(), &MonitoringService::providerStatusesChanged, this,
            [this] { m_providersRefresh.request(); });
    connect(&env.launchAtLogin(), &LaunchAtLoginService::isEnabledChanged, this, &SettingsView::refreshLoginItem);
    connect(&env.launchAtLogin(), &LaunchAtLoginService::lastErrorChanged, this, &SettingsView::refreshLoginItem);
    connect(&env.notifications(), &NotificationService::authorizationChanged, this, &SettingsView::refreshPermission);
    connect(m_devices, &LiveQuerySignals::resultsChanged, this, [this] { m_countsRefresh.request(); });
    connect(m_chargers, &LiveQuerySignals::resultsChanged, this, [this] { m_countsRefresh.request(); });

    // The signals report only later changes, so each refresh runs once here to show the present
    // state. The sample count is left out on purpose of this list: showEvent() takes care of it.
    refreshLoginItem();
    refreshPickers();
    refreshPermission();
    refreshRecordCounts();
    refreshProviders();
}

SettingsView::~SettingsView() = default;

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The stored samples are counted once the screen appears, and again
    // only after a wipe or, after a failed count, once the store can be read.
    if (!m_counted) {
        // Set before the count runs, so showing the screen again does not count again even if this
        // count fails. A retry after a failure comes through the callback of m_sampleCount
        // instead.
        m_counted = true;
        countSamples();
    }
}

// The colour is looked up at each paint, so the update() connected to the scheme change in the
// constructor is enough to recolour the page.
void SettingsView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), OC::Palette::background.color()); }

// Appends a header, a card and, when `footer` is not empty, a note below the card, and returns the
// card for the caller to fill. The widgets are created without a parent; adding them to the form's
// layout gives them to the form widget.
Card* SettingsView::addSection(QVBoxLayout* form, const QString& title, const QString& footer)
{
    auto* header = new TextLabel(title, OC::Font::headline, OC::Palette::textSecondary);
    header->setObjectName(QStringLiteral("settingsSectionHeader"));
    // The first header starts flush with the top. A later one has 16 of its own above the text,
    // which with the form's spacing of 8 makes a gap of 24.
    header->setContentsMargins(4, form->count() > 0 ? 16 : 0, 0, 2);
    form->addWidget(header);
    auto* card = new Card(16);
    card->contentLayout()->setSpacing(10);
    form->addWidget(card);
    if (!footer.isEmpty()) {
        auto* note = new TextLabel(footer, OC::Font::caption, OC::Palette::textSecondary);
        note->setObjectName(QStringLiteral("settingsSectionFooter"));
        note->setWordWrap(true);
        note->setContentsMargins(4, 0, 0, 0);
        form->addWidget(note);
    }
    return card;
}

// Each picker in this and the following sections works the same way: the labels are made by
// walking a choice list, and the handler looks the picked index up in a fresh copy of that list.
// Both must come from the same function, or a pill would store another value than the one it
// shows.
void SettingsView::buildGeneral(QVBoxLayout* form)
{
    Card* card = addSection(form, QStringLiteral("General"));

    const QString launchLabel = QStringLiteral("Iniciar al iniciar sesión");
    m_launchAtLogin = toggle(launchLabel, "launchAtLoginToggle");
    connect(m_launchAtLogin, &ToggleSwitch::clicked, this, [this](bool on) {
        // The service stores what the system really did; the switch then
        // shows that, so a refusal turns it back.
        m_env.launchAtLogin().set(on);
        // Called by hand as well as through the service's signals, because a refused change may
        // leave the enabled state as it was, with no change to signal, while the switch has
        // already moved.
        refreshLoginItem();
    });
    // The switch, the approval hint and the error form a single row of the card, so no divider
    // falls between them. The layout gives hidden widgets no room, so the hint and the error take
    // up space only while they apply.
    auto* launchBlock = new QWidget(card);
    auto* launchColumn = new QVBoxLayout(launchBlock);
    launchColumn->setContentsMargins(0, 0, 0, 0);
    launchColumn->setSpacing(6);
    launchColumn->addWidget(formRow(launchLabel, m_launchAtLogin, launchBlock));

    m_approvalRow = new QWidget(launchBlock);
    m_approvalRow->setObjectName(QStringLiteral("loginItemApprovalRow"));
    auto* approval = new QHBoxLayout(m_approvalRow);
    approval->setContentsMargins(0, 0, 0, 0);
    approval->addWidget(new TextLabel(QStringLiteral("macOS requiere aprobación en Ítems de inicio."),
                                      OC::Font::caption, OC::Palette::textPrimary, m_approvalRow),
                        0, Qt::AlignVCenter);
    auto* open = button(QStringLiteral("Abrir"), "loginItemOpenButton", m_approvalRow);
    // The location is asked for at the click, not when the row is built, and opened through
    // m_openLocation, which the constructor sets to the desktop's own handler.
    connect(open, &QPushButton::clicked, this,
            [this] { m_openLocation(QUrl::fromLocalFile(m_env.launchAtLogin().settingsLocation())); });
    approval->addWidget(open, 0, Qt::AlignVCenter);
    approval->addStretch(1);
    launchColumn->addWidget(m_approvalRow);

    m_launchError = new TextLabel(QString(), OC::Font::caption, OC::Palette::red, launchBlock);
    m_launchError->setObjectName(QStringLiteral("launchAtLoginError"));
    m_launchError->setWordWrap(true);
    launchColumn->addWidget(m_launchError);
    addRow(card, launchBlock);

    const QString menuBarLabel = QStringLiteral("Mostrar en la barra de menús");
    m_showMenuBarIcon = toggle(menuBarLabel, "showMenuBarIconToggle");
    // Only the setting is written here. The switch is brought in line by refreshPickers() when the
    // setting reports a change, and a failed save is told by the note under the row.
    connect(m_showMenuBarIcon, &ToggleSwitch::clicked, this,
            [this](bool on) { m_env.settings().setShowMenuBarIcon(on); });
    addRow(card, withSaveNote(formRow(menuBarLabel, m_showMenuBarIcon, card), m_env.settings(),
                              Settings::showMenuBarIcon.key()));

    QStringList refreshLabels;
    for (double seconds : SettingsText::refreshChoices())
        refreshLabels << SettingsText::refreshChoiceLabel(seconds);
    const QString refreshLabel = QStringLiteral("Actualizar cada");
    m_refreshInterval = picker(refreshLabels, refreshLabel, "refreshIntervalPicker");
    connect(m_refreshInterval, &PillPicker::activated, this, [this](int index) {
        const QList<double> choices = SettingsText::refreshChoices();
        // The index comes from the widget, so it is checked against the list before it is used;
        // one outside the list changes nothing.
        if (index >= 0 && index < choices.size())
            m_env.settings().setRefreshInterval(choices[index]);
    });
    addRow(card, withSaveNote(formRow(refreshLabel, m_refreshInterval, card), m_env.settings(),
                              Settings::refreshInterval.key()));

    QStringList appearanceLabels;
    for (AppearanceMode mode : SettingsText::appearanceChoices())
        appearanceLabels << SettingsText::appearanceLabel(mode);
    const QString appearanceLabel = QStringLiteral("Apariencia");
    m_appearance = picker(appearanceLabels, appearanceLabel, "appearancePicker");
    connect(m_appearance, &PillPicker::activated, this, [this](int index) {
        const QList<AppearanceMode> choices = SettingsText::appearanceChoices();
        // A pick of "Claro" arrives as index 1, and entry 1 of system, light, dark is
        // AppearanceMode::light.
        if (index >= 0 && index < choices.size())
            m_env.settings().setAppearance(choices[index]);
    });
    addRow(card,
           withSaveNote(formRow(appearanceLabel, m_appearance, card), m_env.settings(), Settings::appearance.key()));
}

void SettingsView::buildUnits(QVBoxLayout* form)
{
    Card* card = addSection(form, QStringLiteral("Unidades"));

    QStringList energyLabels;
    for (EnergyUnit unit : SettingsText::energyUnitChoices())
        energyLabels << SettingsText::energyUnitLabel(unit);
    const QString energyLabel = QStringLiteral("Energía");
    m_energyUnit = picker(energyLabels, energyLabel, "energyUnitPicker");
    connect(m_energyUnit, &PillPicker::activated, this, [this](int index) {
        const QList<EnergyUnit> choices = SettingsText::energyUnitChoices();
        // A pick of "kWh" arrives as index 2, and entry 2 of automatic, wattHours, kilowattHours
        // is EnergyUnit::kilowattHours.
        if (index >= 0 && index < choices.size())
            m_env.settings().setEnergyUnit(choices[index]);
    });
    addRow(card, withSaveNote(formRow(energyLabel, m_energyUnit, card), m_env.settings(), Settings::energyUnit.key()));

    QStringList temperatureLabels;
    for (TemperatureUnit unit : SettingsText::temperatureUnitChoices())
        temperatureLabels << SettingsText::temperatureUnitLabel(unit);
    const QString temperatureLabel = QStringLiteral("Temperatura");
    m_temperatureUnit = picker(temperatureLabels, temperatureLabel, "temperatureUnitPicker");
    connect(m_temperatureUnit, &PillPicker::activated, this, [this](int index) {
        const QList<TemperatureUnit> choices = SettingsText::temperatureUnitChoices();
        if (index >= 0 && index < choices.size())
            m_env.settings().setTemperatureUnit(choices[index]);
    });
    addRow(card, withSaveNote(formRow(temperatureLabel, m_temperatureUnit, card), m_env.settings(),
                              Settings::temperatureUnit.key()));

    // Power has a single unit, so this row is fixed text with no setting behind it and needs
    // neither a refresh nor a save note.
    addRow(card, formRow(QStringLiteral("Potencia"), valueLabel(QStringLiteral("W (vatios)"), "powerUnitValue"), card));
}

void SettingsView::buildNotifications(QVBoxLayout* form)
{
    Card* card = addSection(form, QStringLiteral("Notificaciones"));

    const QString notificationsLabel = QStringLiteral("Notificaciones del sistema");
    m_notificationsEnabled = toggle(notificationsLabel, "notificationsEnabledToggle");
    // Only the setting: permission is asked for elsewhere, never here.
    connect(m_notificationsEnabled, &ToggleSwitch::clicked, this,
            [this](bool on) { m_env.settings().setNotificationsEnabled(on); });
    addRow(card, withSaveNote(formRow(notificationsLabel, m_notificationsEnabled, card), m_env.settings(),
                              Settings::notificationsEnabled.key()));

    // Empty until refreshPermission() fills it, at the end of the constructor and on each change
    // of the authorization.
    m_permission = valueLabel(QString(), "notificationPermissionValue");
    addRow(card, formRow(QStringLiteral("Permiso"), m_permission, card));

    auto* alerts = button(QStringLiteral("Configurar alertas…"), "configureAlertsButton", card);
    connect(alerts, &QPushButton::clicked, this, [this] { m_env.setSelection(SidebarItem::alerts); });
    // The button sits in a row of its own with a stretch after it, which keeps it at its natural
    // width at the leading edge instead of across the whole card.
    auto* alertsRow = new QWidget(card);
    auto* alertsLayout = new QHBoxLayout(alertsRow);
    alertsLayout->setContentsMargins(0, 0, 0, 0);
    alertsLayout->addWidget(alerts);
    alertsLayout->addStretch(1);
    addRow(card, alertsRow);
}

void SettingsView::buildPrivacy(QVBoxLayout* form)
{
    Card* card = addSection(form, QStringLiteral("Privacidad"),
                            QStringLiteral("Ohmcrest no envía datos a terceros. Solo solicita permiso de "
                                           "notificaciones; la lectura de batería no necesita permisos."));

    addRow(card,
           formRow(QStringLiteral("Almacenamiento"),
                   valueLabel(QStringLiteral("Local (SQLite), sin servidores ni telemetría"), "storageValue"), card));

    QStringList retentionLabels;
    for (int days : SettingsText::retentionChoices())
        retentionLabels << SettingsText::retentionChoiceLabel(days);
    const QString retentionLabel = QStringLiteral("Conservar historial");
    m_retentionDays = picker(retentionLabels, retentionLabel, "retentionDaysPicker");
    connect(m_retentionDays, &PillPicker::activated, this, [this](int index) {
        const QList<int> choices = SettingsText::retentionChoices();
        // This handler only stores the number of days; it deletes no history itself.
        if (index >= 0 && index < choices.size())
            m_env.settings().setRetentionDays(choices[index]);
    });
    addRow(card, withSaveNote(formRow(retentionLabel, m_retentionDays, card), m_env.settings(),
                              Settings::retentionDays.key()));

    // The text reads 0 only until the first show, when countSamples() replaces it with the count
    // or hides it in favour of the failure note.
    m_sampleCountValue = valueLabel(SettingsText::countText(0), "sampleCountValue");
    m_sampleCountFailure = new ReadFailureNote;
    addRow(card,
           formRow(QStringLiteral("Registros guardados"), countPlace(m_sampleCountValue, m_sampleCountFailure), card));

    auto* wipeButton = button(QStringLiteral("Borrar historial y alertas…"), "wipeHistoryButton", card);
    // button() has already applied the default style; this second call gives the button the
    // destructive role.
    ButtonStyle::apply(*wipeButton, ButtonRole::destructive);
    // The click only opens the question. The deletion itself is started by the confirm button of
    // that box.
    connect(wipeButton, &QPushButton::clicked, this, &SettingsView::confirmWipe);
    auto* wipeRow = new QWidget(card);
    auto* wipeLayout = new QHBoxLayout(wipeRow);
    wipeLayout->setContentsMargins(0, 0, 0, 0);
    wipeLayout->addWidget(wipeButton);
    // Why the last wipe could not be saved, beside its button.
    m_wipeError = new SaveFailureNote(wipeRow);
    m_wipeError->setObjectName(QStringLiteral("wipeError"));
    // The note and the stretch after it have the same factor, so they share the spare width while
    // a message is shown; while the note is hidden, the stretch takes it all and the button stays
    // at the leading edge.
    wipeLayout->addWidget(m_wipeError, 1);
    wipeLayout->addStretch(1);
    addRow(card, wipeRow);
}

void SettingsView::buildDeviceManagement(QVBoxLayout* form)
{
    Card* card = addSection(form, QStringLiteral("Gestión de dispositivos"));
    // Both count labels of this section start empty and are filled by refreshRecordCounts(), first
    // from the constructor and then whenever one of the live queries reports new results.
    m_deviceCount = valueLabel(QString(), "deviceCountValue");
    m_deviceCountFailure = new ReadFailureNote;
    addRow(card,
           formRow(QStringLiteral("Dispositivos registrados"), countPlace(m_deviceCount, m_deviceCountFailure), card));
    m_chargerCount = valueLabel(QString(), "chargerCountValue");
    m_chargerCountFailure = new ReadFailureNote;
    addRow(card, formRow(QStringLiteral("Cargadores"), countPlace(m_chargerCount, m_chargerCountFailure), card));

    auto* buttons = new QWidget(card);
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* devices = button(QStringLiteral("Abrir Dispositivos"), "openDevicesButton", buttons);
    connect(devices, &QPushButton::clicked, this, [this] { m_env.setSelection(SidebarItem::devices); });
    auto* chargers = button(QStringLiteral("Abrir Cargadores"), "openChargersButton", buttons);
    connect(chargers, &QPushButton::clicked, this, [this] { m_env.setSelection(SidebarItem::chargers); });
    layout->addWidget(devices);
    layout->addWidget(chargers);
    layout->addStretch(1);
    addRow(card, buttons);
}

// Creates just the empty holder, since the rows depend on the providers the monitor reports.
// refreshProviders() fills it, so this must have run before the first refresh, which uses
// m_providerLayout.
void SettingsView::buildProviders(QVBoxLayout* form)
{
    Card* card = addSection(form, QStringLiteral("Fuentes de datos"));
    auto* holder = new QWidget(card);
    holder->setObjectName(QStringLiteral("providerRows"));
    m_providerLayout = new QVBoxLayout(holder);
    m_providerLayout->setContentsMargins(0, 0, 0, 0);
    m_providerLayout->setSpacing(10);
    card->addContent(holder);
}

// Both values are read once while the page is built and have no refresh method; a missing or empty
// one shows as a dash.
void SettingsView::buildAbout(QVBoxLayout* form)
{
    Card* card = addSection(form, QStringLiteral("Acerca de"));
    addRow(card,
           formRow(QStringLiteral("Versión"),
                   valueLabel(SettingsText::factText(QString::fromUtf8(BuildConfig::version)), "versionValue"), card));
    addRow(card, formRow(QStringLiteral("Modelo de Mac"),
                         valueLabel(SettingsText::factText(SystemInfo::modelIdentifier()), "modelValue"), card));
}

// Shows the state of the login item as the service reports it: the switch, the hint that approval
// is needed, and the last error. It runs after each click on the switch and on the service's two
// change signals.
void SettingsView::refreshLoginItem()
{
    LaunchAtLoginService& login = m_env.launchAtLogin();
    {
        // The blocker covers just this scope. It keeps a value copied from the service from being
        // announced as a change of the switch.
        const QSignalBlocker block(m_launchAtLogin);
        m_launchAtLogin->setChecked(login.isEnabled());
    }
    // Read from the system on every redraw of the section, not observed.
    m_approvalRow->setVisible(login.status() == LoginItemStatus::requiresApproval);
    // Without an error the label is emptied and hidden, so the message of an earlier attempt does
    // not stay after one that worked.
    m_launchError->setText(login.lastError().value_or(QString()));
    m_launchError->setVisible(login.lastError().has_value());
}

// Copies the stored settings into two switches and five pickers, whichever of them changed. A new
// setting of this kind needs a line here and its signal in the constructor's list, or its control
// goes stale when the setting is changed elsewhere.
void SettingsView::refreshPickers()
{
    const AppSettings& settings = m_env.settings();
    {
        const QSignalBlocker block(m_showMenuBarIcon);
        m_showMenuBarIcon->setChecked(settings.showMenuBarIcon());
    }
    {
        const QSignalBlocker block(m_notificationsEnabled);
        m_notificationsEnabled->setChecked(settings.notificationsEnabled());
    }
    // The seconds are doubles compared with ==, so a pill is marked only when the stored interval
    // is exactly one of the offered values; otherwise the index is -1.
    m_refreshInterval->setCurrentIndex(
        SettingsText::choiceIndex(SettingsText::refreshChoices(), settings.refreshInterval()));
    m_appearance->setCurrentIndex(SettingsText::choiceIndex(SettingsText::appearanceChoices(), settings.appearance()));
    m_energyUnit->setCurrentIndex(SettingsText::choiceIndex(SettingsText::energyUnitChoices(), settings.energyUnit()));
    m_temperatureUnit->setCurrentIndex(
        SettingsText::choiceIndex(SettingsText::temperatureUnitChoices(), settings.temperatureUnit()));
    // With the choices 7, 30, 90, 180 and 365, a stored 90 gives index 2 and a stored 45 gives -1,
    // which matches no pill.
    m_retentionDays->setCurrentIndex(
        SettingsText::choiceIndex(SettingsText::retentionChoices(), settings.retentionDays()));
}

void SettingsView::refreshPermission()
{
    m_permission->setText(PermissionText::status(m_env.notifications().authorization()));
}

// Reads both counts again whichever query reported a change. Each has its own failure note, so a
// failed read of one leaves the other's number in place.
void SettingsView::refreshRecordCounts()
{
    showCount(*m_deviceCount, *m_deviceCountFailure, m_devices->count());
    showCount(*m_chargerCount, *m_chargerCountFailure, m_chargers->count());
}

// Throws the rows away and builds one for each provider in the monitor's order. The status text is
// left empty and the dot gray, since refreshProviders() fills them right afterwards. On return
// m_providerRows[i] belongs to statuses[i], which that method relies on.
void SettingsView::rebuildProviderRows()
{
    while (QLayoutItem* item = m_providerLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() waits for the event loop, because a rebuild may be running inside a
            // signal sent by a widget of this very row. Hiding the widget at once keeps the old
            // row from showing beside the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item over to the caller. Deleting it frees only the layout's entry,
        // not the widget, which is why the widget is dealt with separately above.
        delete item;
    }
    // The old entries point to widgets that are about to be deleted, so they must be gone before
    // anything reads them again.
    m_providerRows.clear();

    QWidget* holder = m_providerLayout->parentWidget();
    const QList<ProviderStatus>& statuses = m_env.monitor().providerStatuses();
    for (int i = 0; i < statuses.size(); ++i) {
        const ProviderStatus& status = statuses[i];
        // Dividers go between rows only: three providers give three rows and two dividers.
        if (i > 0)
            m_providerLayout->addWidget(new Divider(holder));
        auto* rowWidget = new QWidget(holder);
        rowWidget->setObjectName(QStringLiteral("providerRow"));
        // All rows have the same object name, so the provider's id is what tells one from another.
        rowWidget->setProperty("providerID", status.id);
        rowWidget->setAccessibleName(status.name);
        auto* layout = new QHBoxLayout(rowWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);

        ProviderRow row;
        row.id = status.id;
        auto* dotHolder = new QWidget(rowWidget);
        auto* dotLayout = new QVBoxLayout(dotHolder);
        // The top margin moves the dot 5 down from the edge of the row, beside the provider's
        // name; the stretch below keeps it there when the texts wrap and the row grows.
        dotLayout->setContentsMargins(0, 5, 0, 0);
        row.dot = new StatusDot(OC::Palette::gray, dotHolder);
        row.dot->setObjectName(QStringLiteral("providerDot"));
        dotLayout->addWidget(row.dot);
        dotLayout->addStretch(1);
        layout->addWidget(dotHolder, 0, Qt::AlignTop);

        auto* column = new QWidget(rowWidget);
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(2);
        row.name = new TextLabel(status.name, OC::Font::headline, OC::Palette::textPrimary, column);
        row.name->setObjectName(QStringLiteral("providerName"));
        row.capabilities = new TextLabel(status.capabilities, OC::Font::caption, OC::Palette::textSecondary, column);
        row.capabilities->setObjectName(QStringLiteral("providerCapabilities"));
        row.capabilities->setWordWrap(true);
        row.capabilities->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row.status = new TextLabel(QString(), OC::Font::caption, OC::Palette::gray, column);
        row.status->setObjectName(QStringLiteral("providerStatus"));
        row.status->setWordWrap(true);
        row.status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* saveError = new SaveFailureNote(column);
        saveError->setObjectName(QStringLiteral("providerSaveError"));
        // The note follows the key made from this provider's id, so a failed save is told in the
        // row whose switch caused it.
        SettingSaveNote::follow(*saveError, m_env.settings(), AppSettings::providerSwitchKey(status.id));
        columnLayout->addWidget(row.name);
        columnLayout->addWidget(row.capabilities);
        columnLayout->addWidget(row.status);
        columnLayout->addWidget(saveError);
        // No alignment here: the column must get the height its wrapped lines need.
        layout->addWidget(column, 1);

        // Hand entry gets no switch. row.enabled is set only in this branch, so refreshProviders()
        // has to test it before use.
        if (SettingsText::providerHasSwitch(status)) {
            row.enabled = toggle(status.name, "providerSwitch");
            row.enabled->setParent(rowWidget);
            // Copied for the handler: `status` refers to an entry of the monitor's list, which may
            // have been replaced by the time of the click.
            const QString id = status.id;
            connect(row.enabled, &ToggleSwitch::clicked, this, [this, id](bool on) {
                // The setting holds the providers that are off, so switching one on takes its id
                // out of the set and switching it off puts it in.
                if (on)
                    m_env.settings().removeDisabledProvider(id);
                else
                    m_env.settings().insertDisabledProvider(id);
            });
            layout->addWidget(row.enabled, 0, Qt::AlignTop);
        }
        m_providerLayout->addWidget(rowWidget);
        m_providerRows.append(row);
    }
}

// Brings the provider rows up to the monitor's statuses and the disabled set. It first decides
// whether the rows still fit the providers, rebuilds them if not, and then updates every row in
// place.
void SettingsView::refreshProviders()
{
    const QList<ProviderStatus>& statuses = m_env.monitor().providerStatuses();
    // Sizes are compared first, so the loop never reads past the end of m_providerRows. Ids are
    // compared by position: rows for A, B and statuses for B, A also lead to a rebuild.
    bool sameProviders = statuses.size() == m_providerRows.size();
    for (int i = 0; sameProviders && i < statuses.size(); ++i)
        sameProviders = statuses[i].id == m_providerRows[i].id;
    // Rows are kept while the providers stay the same, so a switch is never
    // destroyed under the click that changed it.
    if (!sameProviders)
        rebuildProviderRows();

    // Read once for all rows, so the colour, the text and the switch of a row are worked out from
    // the same set.
    const QSet<QString> disabled = m_env.settings().disabledProviders();
    for (int i = 0; i < statuses.size(); ++i) {
        const ProviderStatus& status = statuses[i];
        // The index fits both lists: either the ids matched one by one above, or the rows have
        // just been built from these statuses.
        ProviderRow& row = m_providerRows[i];
        const AdaptiveColor color = toneColor(SettingsText::providerTone(status, disabled));
        row.dot->setColor(color);
        // Name and capabilities are set again because only the ids were compared; a row that was
        // kept may belong to a provider that now describes itself differently.
        row.name->setText(status.name);
        row.capabilities->setText(status.capabilities);
        row.status->setText(SettingsText::providerStatusText(status, disabled));
        row.status->setTextColor(color);
        if (row.enabled) {
            // The switch is being set from the stored set, so its signals are held back for the
            // rest of this block and do not announce a change.
            const QSignalBlocker block(row.enabled);
            row.enabled->setChecked(!disabled.contains(status.id));
        }
    }
}

// The fetch is handed to m_sampleCount instead of being made directly on the context, since that
// object's callback is what asks for a new count after a failed one.
void SettingsView::countSamples()
{
    showCount(*m_sampleCountValue, *m_sampleCountFailure,
              m_sampleCount.read([this] { return m_env.mainContext().fetchCount<SampleRecord>(); }));
}

// Asks before anything is deleted. open() shows the box modal to its window and returns at once,
// so this method is over before the user answers; the answer arrives through the confirm button's
// signal.
void SettingsView::confirmWipe()
{
    const QString title = QStringLiteral("¿Borrar todo el historial y las alertas?");
    // The question is passed both as the window title and as the text, because macOS does not show
    // the title of a message box.
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("wipeConfirmation"));
    box->setInformativeText(
        QStringLiteral("Esta acción no se puede deshacer. Dispositivos y cargadores se conservan."));
    // The box lives on after this method returns, so it deletes itself when it is closed. Without
    // this, each question would stay as a child of the view until the view is destroyed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* confirm = box->addButton(QStringLiteral("Borrar"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("wipeConfirmButton"));
    confirm->setAccessibleName(confirm->text());
    ButtonStyle::apply(*confirm, ButtonRole::destructive);
    auto* cancel = box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("wipeCancelButton"));
    cancel->setAccessibleName(cancel->text());
    // Return and Escape both choose to cancel, so the history is not deleted by a key pressed out
    // of habit.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Tied to this one button and not to the box being closed, so no other way of leaving the box
    // starts the wipe.
    connect(confirm, &QPushButton::clicked, this, &SettingsView::wipe);
    box->open();
}

void SettingsView::wipe()
{
    const SaveResult result = HistoryCommands::wipe(m_env.mainContext(), m_env.monitor());
    // The result is passed on whether the wipe was saved or not, so the note hears of a success
    // that follows an earlier failure too.
    m_wipeError->report(result);
    // No live query watches the samples in this view, so the number has to be read again by hand.
    // It is read after a failed wipe as well and then shows what the store still holds.
    countSamples();
}
