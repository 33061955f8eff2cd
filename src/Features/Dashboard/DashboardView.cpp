#include "Features/Dashboard/DashboardView.h"

#include "Core/AppSettings.h"
#include "Core/Format.h"
#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Dashboard/DashboardCards.h"
#include "Features/Dashboard/DashboardSummary.h"
#include "Features/Dashboard/DeviceGrid.h"
#include "Features/Dashboard/DevicePortLabel.h"
#include "Features/Shell/ViewEnvironment.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The one charger's name, not interactive, on a navy capsule.
class NamePill final : public QWidget {
public:
    NamePill(const QString& name, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("chargerNamePill"));
        setAccessibleName(name);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(8);
        layout->addWidget(new StatusDot(OC::Palette::green, this), 0, Qt::AlignVCenter);
        auto* label = new TextLabel(name, OC::Font::headline, OC::Palette::textPrimary, this);
        label->setObjectName(QStringLiteral("chargerNamePillText"));
        layout->addWidget(label, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, OC::Palette::navy.color());
    }
};

QVBoxLayout* column(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* alertRow(const AlertEventRecord& alert, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("dashboardAlertRow"));
    row->setAccessibleName(alert.message());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* message = new TextLabel(alert.message(), OC::Font::body, OC::Palette::textPrimary, row);
    message->setObjectName(QStringLiteral("alertMessage"));
    message->setWordWrap(true);
    texts->addWidget(message);
    texts->addWidget(new TextLabel(alert.deviceName(), OC::Font::caption, OC::Palette::textSecondary, row));
    layout->addLayout(texts, 1);
    layout->addWidget(new TextLabel(Format::relative(alert.timestamp()), OC::Font::caption, OC::Palette::textSecondary, row),
                      0, Qt::AlignTop);
    return row;
}

} // namespace

DashboardView::DashboardView(ViewEnvironment& env, QWidget* parent) : QWidget(parent), m_env(env)
{
    setObjectName(QStringLiteral("dashboardView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new PageScroll(this);
    layout->addWidget(m_scroll);

    StoreContext& context = env.mainContext();
    m_devices = new LiveQuery<DeviceRecord>(context, {{}, sortedBy<DeviceRecord>(&DeviceRecord::createdAt)}, this);
    m_chargers = new LiveQuery<ChargerRecord>(context, {{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)}, this);
    m_alerts = new LiveQuery<AlertEventRecord>(
        context,
        {[](const AlertEventRecord& alert) { return !alert.isRead(); },
         sortedBy<AlertEventRecord>(&AlertEventRecord::timestamp, SortOrder::reverse)},
        this);
    for (auto* query : {static_cast<LiveQuerySignals*>(m_devices), static_cast<LiveQuerySignals*>(m_chargers),
                        static_cast<LiveQuerySignals*>(m_alerts)})
        connect(query, &LiveQuerySignals::resultsChanged, this, &DashboardView::scheduleRebuild);
    connect(&context, &StoreContext::changed, this, [this](RecordType type) {
        if (type == RecordType::portAssignment)
            scheduleRebuild();
    });
    MonitoringService& monitor = env.monitor();
    connect(&monitor, &MonitoringService::readingsChanged, this, &DashboardView::scheduleRebuild);
    connect(&monitor, &MonitoringService::recentSamplesChanged, this, &DashboardView::scheduleRebuild);
    connect(&env.settings(), &AppSettings::selectedChargerIDChanged, this, &DashboardView::scheduleRebuild);
    connect(&env.settings(), &AppSettings::temperatureUnitChanged, this, &DashboardView::scheduleRebuild);
    // The chart takes its colours when it is built.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &DashboardView::scheduleRebuild);
    rebuild();
}

void DashboardView::scheduleRebuild()
{
    // Several changes in one pass of the event loop make one rebuild, and a
    // control never goes away inside its own signal.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

void DashboardView::select(int item)
{
    const auto section = static_cast<SidebarItem>(item);
    if (m_env.selection() != section)
        m_env.setSelection(section);
}

QWidget* DashboardView::chargerPicker(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                                      const std::optional<QUuid>& activeID)
{
    switch (DashboardSummary::chargerChoice(int(chargers.size()))) {
    case DashboardSummary::ChargerChoice::none: return nullptr;
    case DashboardSummary::ChargerChoice::namePill: return new NamePill(chargers.first()->name(), nullptr);
    case DashboardSummary::ChargerChoice::picker: break;
    }
    auto* picker = new QWidget;
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new TextLabel(QStringLiteral("Cargador"), OC::Font::body, OC::Palette::textPrimary, picker);
    title->setObjectName(QStringLiteral("chargerPickerTitle"));
    layout->addWidget(title);
    auto* combo = new QComboBox(picker);
    combo->setObjectName(QStringLiteral("chargerPicker"));
    combo->setAccessibleName(QStringLiteral("Cargador"));
    for (const auto& charger : chargers) {
        combo->addItem(charger->name(), idText(charger->id()));
        if (activeID && charger->id() == *activeID)
            combo->setCurrentIndex(combo->count() - 1);
    }
    layout->addWidget(combo, 1);
    picker->setFixedWidth(240);
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        m_env.settings().setSelectedChargerID(combo->itemData(index).toString());
    });
    return picker;
}

void DashboardView::rebuild()
{
    const auto devices = m_devices->results();
    const auto chargerRecords = m_chargers->results();
    const auto alerts = m_alerts->results();
    MonitoringService& monitor = m_env.monitor();
    const QHash<QString, DeviceReading> readings = monitor.readings();

    QList<ChargerSnapshot> chargers;
    chargers.reserve(chargerRecords.size());
    for (const auto& record : chargerRecords)
        chargers.append(ChargerSnapshot::of(*record));

    // The charger "selectedChargerID" names, else the oldest one; a charger
    // whose profile does not resolve stays active, shown as no charger.
    std::optional<int> active;
    if (const auto selected = m_env.settings().selectedChargerID()) {
        for (int i = 0; i < chargers.size() && !active; ++i)
            if (idText(chargers.at(i).id) == *selected)
                active = i;
    }
    if (!active && !chargers.isEmpty())
        active = 0;
    const ChargerSnapshot* charger = active ? &chargers.at(*active) : nullptr;
    const std::optional<QUuid> activeID = charger ? std::optional(charger->id) : std::nullopt;

    const int scrollValue = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    delete m_page;
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("dashboardPage"));
    auto* page = column(m_page, 24);

    auto* header = new PageHeader(QStringLiteral("Dashboard"), QStringLiteral("Estado de carga en tiempo real"),
                                  chargerPicker(chargerRecords, activeID), m_page);
    page->addWidget(header);

    // The charger card.
    if (charger && charger->profile) {
        page->addWidget(DashboardCards::chargerHero(*charger, *charger->profile, devices, readings, m_page));
    } else {
        auto* card = new Card(16, m_page);
        card->setObjectName(QStringLiteral("noChargerCard"));
        auto* row = new QWidget(card);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new EmptyStateView(
                                 QStringLiteral("powerplug.portrait"), QStringLiteral("Sin cargadores"),
                                 QStringLiteral("Añade tu cargador en Cargadores (Anker Prime, Apple o estándar) para "
                                                "asociar dispositivos a sus puertos."),
                                 row),
                             1, Qt::AlignVCenter);
        auto* add = new QPushButton(QStringLiteral("Añadir cargador"), row);
        add->setObjectName(QStringLiteral("addChargerButton"));
        add->setAccessibleName(add->text());
        connect(add, &QPushButton::clicked, this, [this] { select(int(SidebarItem::chargers)); });
        rowLayout->addWidget(add, 0, Qt::AlignVCenter);
        card->addContent(row);
        page->addWidget(card);
    }

    // Connected devices.
    auto* devicesSection = new QWidget(m_page);
    devicesSection->setObjectName(QStringLiteral("connectedDevices"));
    auto* devicesLayout = column(devicesSection, 12);
    auto* devicesTitle = new SectionTitle(
        QStringLiteral("Dispositivos conectados"),
        charger ? std::optional(DashboardSummary::portsInUseText(*charger)) : std::nullopt, devicesSection);
    devicesTitle->setObjectName(QStringLiteral("connectedDevicesTitle"));
    devicesLayout->addWidget(devicesTitle);
    const auto connected = DashboardSummary::connectedDevices(devices, readings);
    if (!connected.isEmpty()) {
        auto* grid = new DeviceGrid(260, 360, 16, 12, devicesSection);
        grid->setObjectName(QStringLiteral("deviceGrid"));
        for (const auto& device : connected)
            grid->addCard(DashboardCards::deviceLive(*device, monitor.reading(*device),
                                                     DevicePortLabel::find(device->id(), activeID, chargers), grid));
        devicesLayout->addWidget(grid);
    } else {
        auto* card = new Card(16, devicesSection);
        card->setObjectName(QStringLiteral("noDevicesCard"));
        card->addContent(new EmptyStateView(QStringLiteral("bolt.horizontal"), QStringLiteral("Sin datos de dispositivos"),
                                            QStringLiteral("Registra dispositivos en la sección Dispositivos."), card));
        devicesLayout->addWidget(card);
    }
    page->addWidget(devicesSection);

    // Power of the last hour.
    const std::optional<double> maxWatts =
        charger && charger->profile ? std::optional(charger->profile->totalMaxWatts) : std::nullopt;
    page->addWidget(DashboardCards::powerTimeline(monitor.recentSamples(), readings, maxWatts, m_page));

    // This computer.
    if (const auto mac = monitor.macReading())
        page->addWidget(DashboardCards::macStatus(*mac, m_env.settings().temperatureUnit(), m_page));

    // Unread alerts.
    auto* alertsSection = new QWidget(m_page);
    alertsSection->setObjectName(QStringLiteral("activeAlerts"));
    auto* alertsLayout = column(alertsSection, 12);
    auto* alertsTitle = new SectionTitle(QStringLiteral("Alertas activas"),
                                         DashboardSummary::unreadAlertsDetail(int(alerts.size())), alertsSection);
    alertsTitle->setObjectName(QStringLiteral("activeAlertsTitle"));
    alertsLayout->addWidget(alertsTitle);
    auto* alertsCard = new Card(16, alertsSection);
    alertsCard->setObjectName(QStringLiteral("activeAlertsCard"));
    if (alerts.isEmpty()) {
        auto* note = new InfoNote(QStringLiteral("No hay alertas pendientes."), QStringLiteral("checkmark.seal.fill"),
                                  OC::Palette::green, alertsCard);
        note->setObjectName(QStringLiteral("noAlertsNote"));
        note->setAccessibleName(QStringLiteral("No hay alertas pendientes."));
        alertsCard->addContent(note);
    } else {
        alertsCard->contentLayout()->setSpacing(12);
        const int shown = DashboardSummary::alertsShown(int(alerts.size()));
        for (int i = 0; i < shown; ++i)
            alertsCard->addContent(alertRow(*alerts.at(i), alertsCard));
        auto* all = new QPushButton(QStringLiteral("Ver todas"), alertsCard);
        all->setObjectName(QStringLiteral("viewAllAlertsButton"));
        all->setAccessibleName(all->text());
        all->setFlat(true);
        all->setCursor(Qt::PointingHandCursor);
        connect(all, &QPushButton::clicked, this, [this] { select(int(SidebarItem::alerts)); });
        alertsCard->addContent(all);
    }
    alertsLayout->addWidget(alertsCard);
    page->addWidget(alertsSection);

    m_scroll->addContent(m_page);
    if (m_scroll->verticalScrollBar())
        m_scroll->verticalScrollBar()->setValue(scrollValue);
}
