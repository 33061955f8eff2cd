/*
 * Shows the dashboard page and keeps it current with the store, the monitor and the settings. Each
 * signal marks the parts it affects through scheduleRebuild, and rebuild then reads the queries
 * once and refreshes those parts in their own holders. Charger, device and computer cards are
 * compared with what was last shown, so a tick that changes only readings updates cards in place
 * or leaves them alone. Read failures travel beside the values and replace the content of the
 * parts that depend on them.
 */
#include "Features/Dashboard/DashboardView.h"

#include "Core/ActiveCharger.h"
#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "Core/Settings.h"
#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreRead.h"
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/InformationRole.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/Components/WheelGuard.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/RecordID.h"
#include "Features/Common/AlertRow.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Common/DeviceGrid.h"
#include "Features/Common/OverviewQueries.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Common/SettingSaveNote.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Dashboard/ChargerHeroCard.h"
#include "Features/Dashboard/DashboardCards.h"
#include "Features/Dashboard/DashboardSummary.h"
#include "Features/Dashboard/DeviceLiveCard.h"
#include "Features/Dashboard/DevicePortLabel.h"
#include "Features/Dashboard/PowerTimelineCard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {

using Stack::column;
using Stack::row;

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
    // Paints the rounded background itself; the dot and the label are child widgets and are drawn
    // on top of it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, OC::Palette::navy.color());
    }
};

// The alerts as the alerts screen lists them; here they only inform: a row
// shown on the dashboard stays unread.
QWidget* alertList(const QList<std::shared_ptr<AlertEventRecord>>& alerts, int shown, QWidget* parent)
{
    // The caller must keep shown within the size of alerts, since each row takes its alert by
    // index.
    auto* list = new QWidget(parent);
    InformationRole::use(*list, QAccessible::List);
    list->setObjectName(QStringLiteral("dashboardAlertList"));
    list->setAccessibleName(QStringLiteral("Alertas activas"));
    auto* rows = column(list, 12);
    for (int i = 0; i < shown; ++i) {
        auto* row = new AlertRow(*alerts.at(i), list);
        row->setObjectName(QStringLiteral("dashboardAlertRow"));
        rows->addWidget(row);
    }
    return list;
}

// A card saying why what it would hold could not be read.
Card* readFailureCard(const QString& reason, const char* name, QWidget* parent = nullptr)
{
    // Without a parent the card belongs to the caller until it is put in a layout or given a
    // parent; rebuild's replace does that for the charger card.
    auto* card = new Card(16, parent);
    card->setObjectName(QString::fromLatin1(name));
    card->addContent(new ReadFailureNote(reason, card));
    return card;
}

}  // namespace

DashboardView::DashboardView(ViewEnvironment& env, QWidget* parent)
    : QWidget(parent),
      m_env(env),
      m_snapshots(env.mainContext(), RecordType::portAssignment, [this] { scheduleRebuild(chargerParts); })
{
    setObjectName(QStringLiteral("dashboardView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new PageScroll(this);
    layout->addWidget(m_scroll);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dashboardPage"));
    auto* pageLayout = column(page, 24);
    // One holder for each part, in page order: header 0, charger 1, devices 2, timeline 3,
    // computer 4, alerts 5. rebuild addresses them by these numbers, so a new part in the middle
    // shifts the indexes used there and in showDeviceReadings.
    for (int part = 0; part < 6; ++part) {
        auto* holder = new QWidget(page);
        column(holder, 0);
        pageLayout->addWidget(holder);
        m_holders.append(holder);
    }
    m_scroll->addContent(page);

    StoreContext& context = env.mainContext();
    m_devices = new LiveQuery<DeviceRecord>(context, OverviewQueries::devices(), this);
    m_chargers = new LiveQuery<ChargerRecord>(context, OverviewQueries::chargers(), this);
    // Only the alerts listed are read; the title counts the rest.
    m_alerts = new LiveQuery<AlertEventRecord>(
        context, OverviewQueries::unreadAlerts(DashboardSummary::maximumAlertsShown), this);
    // Which parts show what: a change redraws only the parts that show it.
    connect(m_devices, &LiveQuerySignals::resultsChanged, this, [this] { scheduleRebuild(chargerPart | devicesPart); });
    connect(m_chargers, &LiveQuerySignals::resultsChanged, this, [this] { scheduleRebuild(chargerParts); });
    connect(m_alerts, &LiveQuerySignals::resultsChanged, this, [this] { scheduleRebuild(alertsPart); });
    // Port assignments have no live query here, so the store's own signal is what tells the
    // charger and device cards that a device was moved to another port.
    connect(&context, &StoreContext::changed, this, [this](RecordType type) {
        if (type == RecordType::portAssignment)
            scheduleRebuild(chargerPart | devicesPart);
    });
    MonitoringService& monitor = env.monitor();
    // Readings reach four parts at once; the header and the alerts show none and are left out, so
    // a tick does not remake the charger picker while it is in use.
    connect(&monitor, &MonitoringService::readingsChanged, this,
            [this] { scheduleRebuild(chargerPart | devicesPart | timelinePart | computerPart); });
    connect(&monitor, &MonitoringService::recentSamplesChanged, this, [this] { scheduleRebuild(timelinePart); });
    connect(&env.settings(), &AppSettings::selectedChargerIDChanged, this, [this] { scheduleRebuild(chargerParts); });
    connect(&env.settings(), &AppSettings::temperatureUnitChanged, this, [this] { scheduleRebuild(computerPart); });
    // The chart takes its colours when it is built.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, [this] {
        // The pointer must be cleared along with the deletion: rebuild makes a new chart only when
        // it finds the pointer null.
        delete m_timeline;
        m_timeline = nullptr;
        scheduleRebuild(everything);
    });
    // Called directly and not through the scheduler, so the page has its content before the
    // constructor returns.
    rebuild();
}

// Updates the existing device cards without making new ones. Cards and devices are paired by
// position, which holds because rebuild calls this only when the devices and their order equal
// those the cards were made from. Stopping at the shorter list keeps both indexes in range.
void DashboardView::showDeviceReadings(const QList<std::shared_ptr<DeviceRecord>>& connected,
                                       const std::optional<QUuid>& activeID, const QList<ChargerSnapshot>& chargers)
{
    const auto cards = m_holders.at(2)->findChildren<DeviceLiveCard*>();
    MonitoringService& monitor = m_env.monitor();
    for (qsizetype i = 0; i < connected.size() && i < cards.size(); ++i) {
        const DeviceRecord& device = *connected.at(i);
        cards.at(i)->show(device, monitor.reading(device), DevicePortLabel::find(device.id(), activeID, chargers));
    }
}

void DashboardView::scheduleRebuild(unsigned parts)
{
    // Parts accumulate: a request for the timeline followed by one for the alerts leaves both
    // marked, so neither signal is lost when they share a rebuild.
    m_pendingParts |= parts;
    m_rebuild.schedule();
}

// Takes the sidebar item as an int and turns it back into the enum. Selecting the section that is
// already open does nothing.
void DashboardView::select(int item)
{
    const auto section = static_cast<SidebarItem>(item);
    if (m_env.selection() != section)
        m_env.setSelection(section);
}

// Makes the header's charger control: nothing, a plain name or a combo box, depending on the
// number of chargers. The widget is returned without a parent, and rebuild hands it to the page
// header.
QWidget* DashboardView::chargerPicker(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                                      const std::optional<QUuid>& activeID)
{
    switch (DashboardSummary::chargerChoice(int(chargers.size()))) {
    case DashboardSummary::ChargerChoice::none: return nullptr;
    case DashboardSummary::ChargerChoice::namePill: return new NamePill(chargers.first()->name(), nullptr);
    case DashboardSummary::ChargerChoice::picker: break;
    }
    auto* picker = new QWidget;
    auto* pickerColumn = column(picker, 4);
    auto* choice = new QWidget(picker);
    auto* layout = new QHBoxLayout(choice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* title = new TextLabel(QStringLiteral("Cargador"), OC::Font::body, OC::Palette::textPrimary, choice);
    title->setObjectName(QStringLiteral("chargerPickerTitle"));
    layout->addWidget(title);
    auto* combo = new QComboBox(choice);
    combo->setObjectName(QStringLiteral("chargerPicker"));
    combo->setAccessibleName(QStringLiteral("Cargador"));
    WheelGuard::apply(combo);
    title->setBuddy(combo);
    for (const auto& charger : chargers) {
        // The ID travels as item data, so two chargers with the same name remain distinct choices.
        combo->addItem(charger->name(), DeviceKey::uuidText(charger->id()));
        // The entry just added is the last one, hence count minus one. When no ID matches, the
        // combo stays on its first entry, which Qt selects by itself as soon as the list is no
        // longer empty.
        if (RecordID::same(activeID, charger->id()))
            combo->setCurrentIndex(combo->count() - 1);
    }
    layout->addWidget(combo, 1);
    pickerColumn->addWidget(choice);
    // The choice is a preference: its save can fail apart from the store's.
    auto* failure = new SaveFailureNote(picker);
    failure->setObjectName(Settings::selectedChargerID.key() + QStringLiteral("SaveError"));
    pickerColumn->addWidget(failure);
    // The note is named after the same settings key it follows, which ties it to this one
    // preference and not to other settings.
    SettingSaveNote::follow(*failure, m_env.settings(), Settings::selectedChargerID.key());
    picker->setFixedWidth(240);
    // activated is emitted for a choice made by the user and not for setCurrentIndex, so filling
    // the list writes nothing to the settings. The stored ID then comes back through
    // selectedChargerIDChanged, which schedules the parts that depend on the charger.
    connect(combo, &QComboBox::activated, this,
            [this, combo](int index) { m_env.settings().setSelectedChargerID(combo->itemData(index).toString()); });
    return picker;
}

// Refreshes the parts whose bits are set. The data is read first, then each part is handled in
// page order; a part that can be updated in place clears its own bit, and the replace call that
// follows it then does nothing.
void DashboardView::rebuild(unsigned parts)
{
    const auto& devicesRead = m_devices->results();
    const auto& chargersRead = m_chargers->results();
    const auto devices = devicesRead.valueOrEmpty();
    const auto chargerRecords = chargersRead.valueOrEmpty();
    MonitoringService& monitor = m_env.monitor();
    const QHash<QString, DeviceReading>& readings = monitor.readings();

    // Must be taken before the read below, which can change the state; the two are compared to
    // notice that the ports became readable or stopped being so.
    const bool portsWereUnread = m_snapshots.failed();
    // One snapshot is made for each charger record, in the same order. The active charger's index
    // further down relies on that: it is found in the records and used in the snapshots.
    const StoreRead<QList<ChargerSnapshot>>& snapshots = m_snapshots.read([&] {
        QList<ChargerSnapshot> read;
        read.reserve(chargerRecords.size());
        for (const auto& record : chargerRecords)
            read.append(ChargerSnapshot::of(*record));
        return read;
    });
    // Every rebuild reads the ports: whichever part asked, the parts that
    // show them follow when they come or cease to be readable.
    if (snapshots.failure.has_value() != portsWereUnread)
        parts |= chargerParts;
    const QList<ChargerSnapshot> chargers = snapshots.value.value_or(QList<ChargerSnapshot>());
    const std::optional<QString> chargersFailure = firstFailure({chargersRead.failure, snapshots.failure});
    const std::optional<QString> devicesFailure = devicesRead.failure;
    // The charger's load names the devices on its ports: without them every port would read as free.
    const std::optional<QString> chargerCardFailure = firstFailure({chargersFailure, devicesFailure});

    // A charger whose profile does not resolve stays active, shown as no charger.
    const auto chosen = ActiveCharger::chosenRecord(chargerRecords, m_env.settings().selectedChargerID());
    // On a failure the snapshots may be an empty list while the records are not, so the index is
    // forced to -1 and no snapshot is looked up.
    const qsizetype active = chargersFailure ? -1 : chargerRecords.indexOf(chosen);
    const ChargerSnapshot* charger = active >= 0 ? &chargers.at(active) : nullptr;
    // Taken from the chosen record and not from its snapshot, so the picker can still mark the
    // charger when its ports could not be read.
    const std::optional<QUuid> activeID = chosen ? std::optional(chosen->id()) : std::nullopt;

    // Remakes one holder's content if its part is still marked. It holds parts by reference, so a
    // bit cleared between two calls counts. The old content is deleted before make runs, which
    // means make must not use widgets from the earlier content.
    const auto replace = [this, &parts](Part part, int index, const std::function<QWidget*()>& make) {
        if (!(parts & part))
            return;
        QWidget* holder = m_holders.at(index);
        // Direct children only: deleting a widget also deletes its descendants, so a recursive
        // list would go on to pointers that are already gone.
        for (QWidget* old : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete old;
        if (QWidget* content = make()) {
            content->setParent(holder);
            holder->layout()->addWidget(content);
        }
        // A holder with nothing in it is hidden, so the page layout does not leave a double gap
        // around an empty part.
        holder->setVisible(!holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    };

    replace(headerPart, 0, [&]() -> QWidget* {
        return new PageHeader(QStringLiteral("Dashboard"), QStringLiteral("Estado de carga en tiempo real"),
                              chargerPicker(chargerRecords, activeID), nullptr);
    });
    // A tick brings new readings: the charger card and the device cards
    // show them in place; they are made again only when the charger or the
    // devices themselves changed.
    if (parts & chargerPart) {
        // A value only when there is a resolved profile and every read the card needs succeeded.
        // It is a copy, so it can be kept and compared at the next rebuild after the current
        // snapshots have gone.
        const std::optional<ChargerSnapshot> heroFor = charger && charger->profile && !chargerCardFailure
                                                           ? std::optional(*charger)
                                                           : std::nullopt;
        auto* hero = m_holders.at(1)->findChild<ChargerHeroCard*>();
        // The card was made for one charger and profile, so both must match before it can be
        // reused. Another charger, or the same one with an edited profile, leaves the bit set and
        // gets a new card.
        if (hero && heroFor && m_heroFor && heroFor->id == m_heroFor->id && heroFor->profile == m_heroFor->profile) {
            hero->show(*charger, devices, readings);
            parts &= ~chargerPart;
        }
        // Neither the card offering to add a charger nor a failed read's
        // shows anything a tick changes.
        if (!heroFor && !chargerCardFailure && m_holders.at(1)->findChild<QWidget*>(QStringLiteral("noChargerCard")))
            parts &= ~chargerPart;
        const auto* unread = m_holders.at(1)->findChild<ReadFailureNote*>();
        // The same failure keeps its card; a different reason leaves the bit set, so the new text
        // is shown.
        if (chargerCardFailure && unread && unread->reason() == chargerCardFailure)
            parts &= ~chargerPart;
        // Stored on each pass, also when it is empty, so a hero card is never matched against a
        // charger from before a failure.
        m_heroFor = heroFor;
    }
    replace(chargerPart, 1, [&]() -> QWidget* {
        if (chargerCardFailure)
            return readFailureCard(*chargerCardFailure, "chargerReadFailureCard");
        return chargerCard(charger, devices, readings);
    });
    // Ports in use are counted only over devices and ports that were read.
    const ChargerSnapshot* counted = devicesFailure ? nullptr : charger;
    if (parts & devicesPart) {
        const auto connected = DashboardSummary::connectedDevices(devices, readings);
        // Records what decides the section's structure: the port count text, the failure and each
        // device's identity and labels. Readings are left out on purpose, as they change at each
        // tick. When a third device starts to report, the list grows from two to three and the
        // section is made again.
        ShownDevices shown{counted ? std::optional(DashboardSummary::portsInUseText(*counted, devices)) : std::nullopt,
                           devicesFailure,
                           {}};
        for (const auto& device : connected)
            shown.devices.append({device->id().toString(), device->name(), device->model(), device->displaySymbol()});
        if (shown == m_shownDevices) {
            // Same devices and same title, so just the values on the cards are refreshed.
            showDeviceReadings(connected, activeID, chargers);
            parts &= ~devicesPart;
        }
        m_shownDevices = std::move(shown);
    }
    replace(devicesPart, 2, [&] { return devicesSection(counted, devicesFailure, chargers, devices, readings); });
    if (parts & timelinePart) {
        // The chart is made once and then updated, outside replace, so it survives the ticks that
        // bring new samples.
        if (!m_timeline) {
            m_timeline = new PowerTimelineCard(m_holders.at(3));
            m_holders.at(3)->layout()->addWidget(m_timeline);
        }
        // Without a resolved profile the chart is given no nominal maximum, and not a maximum of
        // 0.
        const std::optional<double> maxWatts = charger && charger->profile
                                                   ? std::optional(charger->profile->totalMaxWatts)
                                                   : std::nullopt;
        m_timeline->update(monitor.recentSamples(), monitor.recentSamplesFailure(), readings, maxWatts);
    }
    const auto mac = monitor.macReading();
    if (parts & computerPart) {
        // The reading's time is not shown: a tick with the same values
        // leaves the card as it is.
        std::optional<DeviceReading> timeless = mac;
        if (timeless)
            timeless->timestamp = {};
        // The temperature unit is compared too, since changing it alters the tile texts while the
        // reading stays equal.
        auto shown = std::make_pair(std::move(timeless), m_env.settings().temperatureUnit());
        if (shown == m_shownComputer)
            parts &= ~computerPart;
        m_shownComputer = std::move(shown);
    }
    // Without a reading of this computer make returns null, and the holder is hidden.
    replace(computerPart, 4, [&]() -> QWidget* {
        return mac ? DashboardCards::macStatus(*mac, m_env.settings().temperatureUnit(), nullptr) : nullptr;
    });
    replace(alertsPart, 5, [&] { return alertsSection(); });
}

// Gives the hero card for a charger with a resolved profile, and otherwise a card that offers to
// add one. The read failure is dealt with by the caller before this is reached.
QWidget* DashboardView::chargerCard(const ChargerSnapshot* charger, const QList<std::shared_ptr<DeviceRecord>>& devices,
                                    const QHash<QString, DeviceReading>& readings)
{
    if (charger && charger->profile) {
        auto* hero = new ChargerHeroCard(*charger, *charger->profile);
        // The constructor gets neither devices nor readings, so the first load has to be shown
        // here.
        hero->show(*charger, devices, readings);
        return hero;
    }
    auto* card = new Card(16);
    // rebuild looks this name up to decide that the card can stay; changing it in one place alone
    // would remake the card at each tick.
    card->setObjectName(QStringLiteral("noChargerCard"));
    auto* row = new QWidget(card);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new EmptyStateView(QStringLiteral("powerplug.portrait"), QStringLiteral("Sin cargadores"),
                                            QStringLiteral("Añade tu cargador en Cargadores (Anker Prime, Apple o "
                                                           "estándar) para asociar dispositivos a sus puertos."),
                                            row),
                         1, Qt::AlignVCenter);
    auto* add = new QPushButton(QStringLiteral("Añadir cargador"), row);
    add->setObjectName(QStringLiteral("addChargerButton"));
    add->setAccessibleName(add->text());
    ButtonStyle::apply(*add, ButtonRole::prominent);
    connect(add, &QPushButton::clicked, this, [this] { select(int(SidebarItem::chargers)); });
    rowLayout->addWidget(add, 0, Qt::AlignVCenter);
    card->addContent(row);
    return card;
}

// Builds the whole section: a title, then a failure card, an empty state or the grid. A null
// charger only takes the port count out of the title; the devices are still listed.
QWidget* DashboardView::devicesSection(const ChargerSnapshot* charger, const std::optional<QString>& devicesFailure,
                                       const QList<ChargerSnapshot>& chargers,
                                       const QList<std::shared_ptr<DeviceRecord>>& devices,
                                       const QHash<QString, DeviceReading>& readings)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("connectedDevices"));
    auto* layout = column(section, 12);
    auto* title = new SectionTitle(
        QStringLiteral("Dispositivos conectados"),
        charger ? std::optional(DashboardSummary::portsInUseText(*charger, devices)) : std::nullopt, section);
    title->setObjectName(QStringLiteral("connectedDevicesTitle"));
    layout->addWidget(title);
    // Checked before the list is looked at, because a failed read yields an empty list and would
    // otherwise appear as having no devices.
    if (devicesFailure) {
        layout->addWidget(readFailureCard(*devicesFailure, "devicesReadFailureCard", section));
        return section;
    }
    const auto connected = DashboardSummary::connectedDevices(devices, readings);
    if (connected.isEmpty()) {
        auto* card = new Card(16, section);
        card->setObjectName(QStringLiteral("noDevicesCard"));
        card->addContent(new EmptyStateView(QStringLiteral("bolt.horizontal"),
                                            QStringLiteral("Sin datos de dispositivos"),
                                            QStringLiteral("Registra dispositivos en la sección Dispositivos."), card));
        layout->addWidget(card);
        return section;
    }
    const std::optional<QUuid> activeID = charger ? std::optional(charger->id) : std::nullopt;
    auto* grid = new DeviceGrid(260, 360, 16, 12, section);
    grid->setObjectName(QStringLiteral("deviceGrid"));
    MonitoringService& monitor = m_env.monitor();
    for (const auto& device : connected) {
        // Cards are added in the order of the connected devices, the order showDeviceReadings
        // later counts on. show comes right after construction, since the constructor is given no
        // reading or port label.
        auto* card = new DeviceLiveCard(*device, grid);
        card->show(*device, monitor.reading(*device), DevicePortLabel::find(device->id(), activeID, chargers));
        grid->addCard(card);
    }
    layout->addWidget(grid);
    return section;
}

QWidget* DashboardView::alertsSection()
{
    const auto& alertsRead = m_alerts->results();
    const auto& countRead = m_alerts->count();
    // The list and the count are separate reads, and a failure of either replaces the content: a
    // list without its total, or a total without its list, would mislead.
    const std::optional<QString> failure = firstFailure({alertsRead.failure, countRead.failure});
    const auto alerts = alertsRead.valueOrEmpty();
    // The count is capped at the largest int before the cast, so a larger number cannot wrap to a
    // negative one and hide the title's detail.
    const int unreadCount = int(std::min<qsizetype>(countRead.valueOrEmpty(), std::numeric_limits<int>::max()));
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("activeAlerts"));
    auto* layout = column(section, 12);
    auto* title = new SectionTitle(QStringLiteral("Alertas activas"),
                                   failure ? std::nullopt : DashboardSummary::unreadAlertsDetail(unreadCount), section);
    title->setObjectName(QStringLiteral("activeAlertsTitle"));
    layout->addWidget(title);
    auto* card = new Card(16, section);
    card->setObjectName(QStringLiteral("activeAlertsCard"));
    if (failure) {
        card->addContent(new ReadFailureNote(*failure, card));
    } else if (alerts.isEmpty()) {
        auto* note = new InfoNote(QStringLiteral("No hay alertas pendientes."), QStringLiteral("checkmark.seal.fill"),
                                  OC::Palette::green, card);
        note->setObjectName(QStringLiteral("noAlertsNote"));
        note->setAccessibleName(QStringLiteral("No hay alertas pendientes."));
        card->addContent(note);
    } else {
        card->contentLayout()->setSpacing(12);
        // Bounded by the rows actually read as well as by the count: 12 unread with 5 read shows
        // 5, and a count of 3 with 2 read shows 2. This keeps alertList's index valid.
        const int shown = std::min(DashboardSummary::alertsShown(unreadCount), int(alerts.size()));
        card->addContent(alertList(alerts, shown, card));
        auto* all = new QPushButton(QStringLiteral("Ver todas"), card);
        all->setObjectName(QStringLiteral("viewAllAlertsButton"));
        all->setAccessibleName(all->text());
        ButtonStyle::apply(*all, ButtonRole::link);
        connect(all, &QPushButton::clicked, this, [this] { select(int(SidebarItem::alerts)); });
        // Added straight to the layout because the alignment keeps the link at its own width on
        // the left.
        card->contentLayout()->addWidget(all, 0, Qt::AlignLeft);
    }
    layout->addWidget(card);
    return section;
}
