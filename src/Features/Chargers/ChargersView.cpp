/*
 * Builds the chargers page and keeps it in step with the store, the chosen charger and the
 * monitor's readings. Signals are gathered by scheduleRefresh() and end in refresh(), which reads
 * the lists, calculates the load and compares what shapes the page with the last time. A
 * difference rebuilds header and body through build(); otherwise showLoad() and showMeter() write
 * new figures into the widgets that m_detail points to. Actions write to the store or the setting,
 * and the page follows from there. The editor, rename and delete dialogs share m_sheet, so one is
 * open at a time.
 */
#include "Features/Chargers/ChargersView.h"

#include "Core/ActiveCharger.h"
#include "Core/AppSettings.h"
#include "Core/ChargerCommands.h"
#include "Core/Format.h"
#include "Core/MonitoringService.h"
#include "Core/Settings.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreRead.h"
#include "DesignSystem/Components/ButtonAccessible.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/FlowLayout.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/Components/WheelGuard.h"
#include "DesignSystem/DataSourceColor.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/RecordID.h"
#include "Domain/Services/ChargerLoadCalculator.h"
#include "Features/Chargers/ChargersScreenText.h"
#include "Features/Chargers/GenericChargerEditor.h"
#include "Features/Chargers/PortCard.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Common/DeviceGrid.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Common/SettingSaveNote.h"
#include "Features/Common/ViewEnvironment.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Callers add to it through layout() and cast that to QHBoxLayout when they need a stretch, so the
// layout must stay of that type.
QWidget* row(QWidget* parent, int spacing)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

// The legend's plain 8-point circle in a provenance's colour.
class LegendDot final : public QWidget {
public:
    LegendDot(AdaptiveColor color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(8, 8); }
    AdaptiveColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen the fill takes the whole 8 by 8 square; an outline would lie half outside
        // it and be clipped.
        painter.setPen(Qt::NoPen);
        // The colour is asked for at each paint, so a repaint uses whatever the adaptive colour
        // gives then.
        painter.setBrush(m_color.color());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    AdaptiveColor m_color;
};

// Label and dot are set once here. The figure gets the object name by which showLegendItem() finds
// it again, so the two functions must agree on that name.
QWidget* legendItem(const ChargersScreenText::LegendItem& item, QWidget* parent)
{
    auto* widget = row(parent, 6);
    widget->setObjectName(QStringLiteral("legendItem"));
    auto* dot = new LegendDot(color(item.source), widget);
    dot->setObjectName(QStringLiteral("legendDot"));
    widget->layout()->addWidget(dot);
    auto* label = new TextLabel(item.label + QStringLiteral(": "), OC::Font::caption, OC::Palette::textSecondary,
                                widget);
    widget->layout()->addWidget(label);
    auto* value = new TextLabel(item.value, OC::Font::caption, OC::Palette::textPrimary, widget);
    value->setObjectName(QStringLiteral("legendValue"));
    widget->layout()->addWidget(value);
    widget->setAccessibleName(item.label + QStringLiteral(": ") + item.value);
    return widget;
}

// Writes a legend entry's figure into its row.
void showLegendItem(QWidget* widget, const ChargersScreenText::LegendItem& item)
{
    // The result of the search is used unchecked: the row must come from legendItem().
    widget->findChild<TextLabel*>(QStringLiteral("legendValue"))->setText(item.value);
    widget->setAccessibleName(item.label + QStringLiteral(": ") + item.value);
}

// A container whose content is replaced as a whole: clear() empties it and its layout stays for
// the next content.
QWidget* holder(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

// Deletes the direct children at once instead of with deleteLater(), so old and new widgets never
// stand side by side or answer to the same object name. The layout is no widget and survives, and
// Qt takes a deleted widget out of it. The search returns its own list, so deleting while looping
// over it is sound. Must not run inside a signal of one of these children.
void clear(QWidget* holder)
{
    for (QWidget* child : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
}

QPushButton* plainButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(text);
    button->setFlat(true);
    return button;
}

}  // namespace

// Sets up the frame that lasts as long as the page: the scroll area, the two failure notes and the
// two holders, whose content build() replaces. Queries and signals come next, and refresh() last,
// since it needs all of them.
ChargersView::ChargersView(ViewEnvironment& env, QWidget* parent)
    : QWidget(parent),
      m_env(env),
      m_shownPorts(env.mainContext(), RecordType::portAssignment, [this] { scheduleRefresh(); })
{
    setObjectName(QStringLiteral("chargersPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new PageScroll(this);
    layout->addWidget(m_scroll);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("chargersContent"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_headerHolder = holder(page);
    column->addWidget(m_headerHolder);
    m_failure = new SaveFailureNote(page);
    column->addWidget(m_failure);
    // The charger shown is a preference: the picker and adding or removing a
    // charger choose it, and its save can fail apart from the store's.
    auto* choiceFailure = new SaveFailureNote(page);
    choiceFailure->setObjectName(Settings::selectedChargerID.key() + QStringLiteral("SaveError"));
    column->addWidget(choiceFailure);
    SettingSaveNote::follow(*choiceFailure, env.settings(), Settings::selectedChargerID.key());
    m_bodyHolder = holder(page);
    column->addWidget(m_bodyHolder);
    column->addStretch();
    m_scroll->addContent(page);

    StoreContext& context = env.mainContext();
    // Chargers come sorted by creation date and devices by name; refresh() and detail() keep that
    // order for the picker and for the devices handed to the port cards.
    m_chargers = new LiveQuery<ChargerRecord>(context, {{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)}, this);
    m_devices = new LiveQuery<DeviceRecord>(context, {{}, sortedBy<DeviceRecord>(&DeviceRecord::name)}, this);
    // A class template cannot declare Qt signals, so resultsChanged belongs to the plain base
    // class. The casts give both queries that one type, as the list in the loop needs.
    for (auto* query : {static_cast<LiveQuerySignals*>(m_chargers), static_cast<LiveQuerySignals*>(m_devices)})
        connect(query, &LiveQuerySignals::resultsChanged, this, &ChargersView::scheduleRefresh);
    // Port assignments have no live query here, so the store's general signal is filtered for
    // them.
    connect(&context, &StoreContext::changed, this, [this](RecordType type) {
        if (type == RecordType::portAssignment)
            scheduleRefresh();
    });
    MonitoringService& monitor = env.monitor();
    // New readings change the watts shown, and provider statuses change the meter's row; both take
    // the same path, and refresh() finds out how much of the page they touch.
    connect(&monitor, &MonitoringService::readingsChanged, this, &ChargersView::scheduleRefresh);
    connect(&monitor, &MonitoringService::providerStatusesChanged, this, &ChargersView::scheduleRefresh);
    // The picker and the add and delete actions only write this setting; it is this signal that
    // makes the page turn to another charger.
    connect(&env.settings(), &AppSettings::selectedChargerIDChanged, this, &ChargersView::scheduleRefresh);
    // Called directly rather than scheduled, so the page already has its content when the
    // constructor returns.
    refresh();
}

// Showing the page asks for a refresh each time, whether or not a signal has arrived since it was
// last seen.
void ChargersView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleRefresh();
}

// The common way to a refresh for signals and clicks. Because it is deferred, build() can delete
// the picker, port card or button whose signal asked for it.
void ChargersView::scheduleRefresh() { m_refresh.schedule(); }

// Reads the lists, derives the load and decides how much of the page to touch. A reading that goes
// from 20 to 35 W leaves the structure equal, so only figures are written. Renaming a charger or a
// device, choosing another charger or changing the profile makes it differ, and the page is
// rebuilt.
void ChargersView::refresh()
{
    const auto& chargersRead = m_chargers->results();
    const auto& devicesRead = m_devices->results();
    // A list that could not be read counts as empty from here on; its failure is kept in the read
    // itself and is looked at below, before the emptiness can be taken for a fact.
    const auto chargers = chargersRead.valueOrEmpty();
    const auto devices = devicesRead.valueOrEmpty();
    const auto shown = ActiveCharger::chosenRecord(chargers, m_env.settings().selectedChargerID());
    // The earlier read is let go when no charger is shown, because last() is consulted below in
    // either case.
    if (shown)
        m_shownPorts.read([&] { return ChargerSnapshot::of(*shown); });
    else
        m_shownPorts.forget();
    const StoreRead<ChargerSnapshot>& read = m_shownPorts.last();
    // Without the devices a port would read as free: nothing is shown of
    // the ports until every list they come from has been read.
    const std::optional<QString> readFailure = firstFailure({chargersRead.failure, devicesRead.failure, read.failure});
    // One failure is enough to drop the snapshot, even if the ports themselves were read. No load
    // is calculated then, and build() shows the failure instead.
    const std::optional<ChargerSnapshot> snapshot = readFailure ? std::nullopt : read.value;
    // Stays empty without a shown charger, after a failed read, and for a snapshot that has no
    // profile.
    std::optional<ChargerLoad> load;
    if (snapshot && snapshot->profile)
        load = ChargerLoadCalculator::load(*snapshot->profile, portAssignments(*snapshot, devices),
                                           m_env.monitor().readings());

    // Collects what decides which widgets exist and what is written into them only once. Figures
    // that change with the readings must stay out of it: with them in it, each new reading would
    // rebuild the page and throw away the focus and an open picker.
    Structure structure;
    structure.readFailure = readFailure;
    for (const auto& charger : chargers)
        structure.chargers.append({DeviceKey::uuidText(charger->id()), charger->name()});
    // Devices belong here because the port cards are given the device list when they are built; a
    // new or renamed device therefore needs new cards.
    for (const auto& device : devices)
        structure.devices.append({device->id(), device->name()});
    if (snapshot) {
        structure.shownID = snapshot->id;
        structure.profile = snapshot->profile;
    }
    // The new structure is stored before build() runs, since build() takes the failure and the
    // profile from m_structure and not from its arguments.
    if (structure != m_structure) {
        m_structure = std::move(structure);
        build(chargers, shown, load);
    }
    // Runs after a rebuild too: detail() makes the drawing without lit ports and leaves the
    // meter's holder empty, and these calls fill them in.
    if (load)
        showLoad(*snapshot->profile, *load);
    // Called even without a load; it returns by itself when no detail is built.
    showMeter();
}

// Replaces header and body as a whole. The body becomes the failure note, the charger's detail or
// the empty state, in that order of precedence. The failure is tested first because lists that
// could not be read arrive here empty and would otherwise look like having no chargers.
void ChargersView::build(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                         const std::shared_ptr<ChargerRecord>& shown, const std::optional<ChargerLoad>& load)
{
    // Runs from the event loop, never inside a signal of the controls it replaces.
    clear(m_headerHolder);
    clear(m_bodyHolder);
    // The widgets it pointed to were just deleted with the body. The null pointers left now make
    // showLoad() and showMeter() return early until detail() sets new ones, and what was last
    // drawn is forgotten with them.
    m_detail = {};
    m_headerHolder->layout()->addWidget(header(chargers, shown));
    if (m_structure->readFailure) {
        auto* card = new Card(16, m_bodyHolder);
        card->setObjectName(QStringLiteral("chargersReadFailure"));
        card->addContent(new ReadFailureNote(*m_structure->readFailure, card));
        m_bodyHolder->layout()->addWidget(card);
        return;
    }
    if (shown && m_structure->profile && load) {
        m_bodyHolder->layout()->addWidget(detail(shown, *m_structure->profile, *load));
        return;
    }
    auto* card = new Card(16, m_bodyHolder);
    card->setObjectName(QStringLiteral("chargersEmptyState"));
    card->addContent(new EmptyStateView(
        QStringLiteral("powerplug.portrait"), QStringLiteral("Sin cargadores registrados"),
        QStringLiteral("Con «Añadir cargador» elige el Anker Prime A2683, un adaptador de Apple o configura un "
                       "cargador estándar de escritorio o de pared."),
        card));
    m_bodyHolder->layout()->addWidget(card);
}

// Writes a load into the widgets that detail() built. Legend rows and port cards are matched by
// position, which works because a changed profile is part of the structure and leads to new
// widgets before this runs.
void ChargersView::showLoad(const ChargerProfile& profile, const ChargerLoad& load)
{
    // No detail is built while the failure note or the empty state is shown.
    if (!m_detail.illustration)
        return;
    // A port counts as occupied when it has a device name, whether or not power flows; the powered
    // ports are a second set, taken from the load.
    QSet<QString> occupied;
    for (const PortLoad& port : load.ports)
        if (port.deviceName)
            occupied.insert(port.id());
    auto drawn = std::pair{occupied, load.poweredPortIDs()};
    // The drawing gets new inputs only when one of the two sets or the selection differs. If a
    // port goes from 20 to 25 W and both sets stay the same, the tiles change and the drawing is
    // left alone.
    if (drawn != m_detail.drawn || m_selectedPort != m_detail.drawnSelection) {
        // The inputs replace the earlier ones whole, so the fixed numbers and the click handler
        // are repeated from detail() and must be changed in both places.
        m_detail.illustration->setInputs({profile, drawn.first, drawn.second, m_selectedPort, 1.0, 420.0,
                                          [this](const QString& portID) { selectPort(portID); }});
        m_detail.drawn = std::move(drawn);
        m_detail.drawnSelection = m_selectedPort;
    }
    m_detail.known->setValue(load.knownTotal());
    m_detail.available->setValue(load.remaining());
    const auto legend = ChargersScreenText::legend(load);
    // Both lengths bound the loop, so it ends with the shorter list instead of reading past it.
    for (qsizetype i = 0; i < legend.size() && i < m_detail.legend.size(); ++i)
        showLegendItem(m_detail.legend.at(i), legend.at(i));
    m_detail.portsTitle->setDetail(ChargersScreenText::assignedPortsDetail(load, profile));
    // An empty selection equals no port id, so without a selection no card is marked.
    for (qsizetype i = 0; i < load.ports.size() && i < m_detail.ports.size(); ++i)
        m_detail.ports.at(i)->showLoad(load.ports.at(i), m_selectedPort == load.ports.at(i).id());
}

// Gives the name and availability of the first external meter among the providers, so a second one
// would not be shown. Empty when no provider is of that kind.
ChargersView::Meter ChargersView::meter() const
{
    for (const ProviderStatus& status : m_env.monitor().providerStatuses())
        if (status.kind == ProviderKind::externalMeter)
            return std::pair{status.name, status.availability};
    return std::nullopt;
}

// Brings the meter's row up to date. The row is rebuilt only when the name or the availability
// differs from what was last shown; otherwise each reading would replace it. After a rebuild of
// the page m_detail.meter is empty, so the first call always goes through.
void ChargersView::showMeter()
{
    if (!m_detail.meterHolder)
        return;
    Meter shown = meter();
    if (m_detail.meter && *m_detail.meter == shown)
        return;
    m_detail.meter = shown;
    QWidget* holder = m_detail.meterHolder;
    clear(holder);
    // Without a meter the emptied holder is hidden as well, so it takes no room or spacing in the
    // card and the note stands alone.
    holder->setVisible(shown.has_value());
    if (!shown)
        return;
    const auto& [name, availability] = *shown;
    const bool available = availability.isAvailable();
    auto* statusRow = row(holder, 6);
    statusRow->setObjectName(QStringLiteral("meterStatusRow"));
    auto* dot = new StatusDot(available ? OC::Palette::green : OC::Palette::gray, statusRow);
    dot->setObjectName(QStringLiteral("meterStatusDot"));
    statusRow->layout()->addWidget(dot);
    auto* meterName = new TextLabel(name, OC::Font::headline, OC::Palette::textPrimary, statusRow);
    meterName->setObjectName(QStringLiteral("meterName"));
    statusRow->layout()->addWidget(meterName);
    static_cast<QHBoxLayout*>(statusRow->layout())->addStretch();
    // The reason is added after the stretch, which puts it at the right end of the row; an
    // available meter shows just its dot and name.
    if (!available) {
        auto* reason = new TextLabel(availability.reason(), OC::Font::caption, OC::Palette::textSecondary, statusRow);
        reason->setObjectName(QStringLiteral("meterReason"));
        statusRow->layout()->addWidget(reason);
    }
    holder->layout()->addWidget(statusRow);
}

// Builds the page header with its controls: the picker when there is a choice to make, and the
// button that adds a charger. The returned widget is placed by build(). It is made anew whenever
// the structure changes, so the names in the picker need no updating of their own.
QWidget* ChargersView::header(const QList<std::shared_ptr<ChargerRecord>>& chargers,
                              const std::shared_ptr<ChargerRecord>& shown)
{
    auto* trailing = row(m_headerHolder, 8);
    // With one charger there is nothing to choose, so the picker appears from the second on.
    if (chargers.size() >= 2) {
        // The picker's title beside it; both together take the picker's width.
        auto* titled = row(trailing, 8);
        titled->setFixedWidth(220);
        auto* title = new TextLabel(QStringLiteral("Cargador"), OC::Font::body, OC::Palette::textPrimary, titled);
        title->setObjectName(QStringLiteral("chargerPickerTitle"));
        titled->layout()->addWidget(title);
        auto* picker = new QComboBox(titled);
        picker->setObjectName(QStringLiteral("chargerPicker"));
        picker->setAccessibleName(QStringLiteral("Cargador"));
        WheelGuard::apply(picker);
        title->setBuddy(picker);
        // The item carries the charger's id as its data, so two chargers with the same name stay
        // distinct and the choice does not depend on positions.
        for (const auto& charger : chargers)
            picker->addItem(charger->name(), DeviceKey::uuidText(charger->id()));
        // An index of -1 leaves the picker without a current entry when no charger is shown.
        picker->setCurrentIndex(shown ? picker->findData(DeviceKey::uuidText(shown->id())) : -1);
        // The activated signal comes from the user's choice alone, unlike currentIndexChanged, so
        // setting the index from code never writes the setting.
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            m_env.settings().setSelectedChargerID(picker->itemData(index).toString());
        });
        static_cast<QHBoxLayout*>(titled->layout())->addWidget(picker, 1);
        trailing->layout()->addWidget(titled);
    }

    auto* addButton = new QToolButton(trailing);
    ButtonAccessible::use(*addButton, QAccessible::ButtonMenu);
    addButton->setObjectName(QStringLiteral("addChargerButton"));
    addButton->setText(QStringLiteral("Añadir cargador"));
    addButton->setAccessibleName(addButton->text());
    addButton->setIcon(Symbols::icon(QStringLiteral("plus"), OC::Palette::electric.color(), 14));
    addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A press opens the menu at once; the button has no action of its own.
    addButton->setPopupMode(QToolButton::InstantPopup);
    ButtonStyle::apply(*addButton);
    auto* menu = new QMenu(addButton);
    menu->setObjectName(QStringLiteral("addChargerMenu"));
    auto* anker = menu->addAction(QStringLiteral("Anker Prime A2683 (200 W, 6 puertos)"));
    anker->setObjectName(QStringLiteral("addAnker"));
    connect(anker, &QAction::triggered, this, [this] { add(ChargerProfile::ankerPrimeA2683()); });
    auto* desk = menu->addAction(QStringLiteral("Cargador estándar de escritorio…"));
    desk->setObjectName(QStringLiteral("addGenericDesk"));
    // A null charger means that a new one is created, and the style is the one the editor opens
    // in.
    connect(desk, &QAction::triggered, this, [this] { openGenericEditor(nullptr, ChargerStyle::desk); });
    auto* wall = menu->addAction(QStringLiteral("Cargador estándar de pared…"));
    wall->setObjectName(QStringLiteral("addGenericWall"));
    connect(wall, &QAction::triggered, this, [this] { openGenericEditor(nullptr, ChargerStyle::wall); });
    auto* apple = menu->addMenu(QStringLiteral("Cargador de pared de Apple"));
    apple->setObjectName(QStringLiteral("addAppleMenu"));
    for (const ChargerProfile& profile : ChargerProfile::appleAdapters()) {
        auto* action = apple->addAction(ChargersScreenText::appleAdapterEntry(profile));
        action->setObjectName(QStringLiteral("addApple.") + profile.id);
        // The profile is captured by copy, because the loop's reference no longer exists when the
        // entry is chosen.
        connect(action, &QAction::triggered, this, [this, profile] { add(profile); });
    }
    addButton->setMenu(menu);
    trailing->layout()->addWidget(addButton);

    auto* header = new PageHeader(QStringLiteral("Cargadores"),
                                  QStringLiteral("Estaciones de carga y asignación de puertos"), trailing,
                                  m_headerHolder);
    header->setObjectName(QStringLiteral("chargersHeader"));
    return header;
}

// Builds the shown charger's cards from top to bottom and stores in m_detail the widgets that
// showLoad() and showMeter() write to later. What is not stored there, such as the name, the chips
// and the limitations, is written once and changes only with a rebuild. The button handlers hold
// the charger by shared pointer, so its record object lives at least as long as they do.
QWidget* ChargersView::detail(const std::shared_ptr<ChargerRecord>& charger, const ChargerProfile& profile,
                              const ChargerLoad& load)
{
    // Shown only once every list it comes from was read.
    const auto devices = m_devices->results().valueOrEmpty();
    auto* detail = new QWidget(m_bodyHolder);
    detail->setObjectName(QStringLiteral("chargerDetail"));
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    // 1. Name, actions, chips, drawing with its figures and the note.
    auto* top = new Card(24, detail);
    top->contentLayout()->setSpacing(16);
    auto* headerRow = row(top, 6);
    auto* names = new QWidget(headerRow);
    auto* namesColumn = new QVBoxLayout(names);
    namesColumn->setContentsMargins(0, 0, 0, 0);
    namesColumn->setSpacing(4);
    auto* name = new TextLabel(charger->name(), OC::Font::title, OC::Palette::textPrimary, names);
    name->setObjectName(QStringLiteral("chargerName"));
    // A long name is cut at its right end with an ellipsis.
    name->setElideMode(Qt::ElideRight);
    namesColumn->addWidget(name);
    auto* model = new TextLabel(profile.modelDescription(), OC::Font::body, OC::Palette::textSecondary, names);
    model->setObjectName(QStringLiteral("chargerModel"));
    namesColumn->addWidget(model);
    headerRow->layout()->addWidget(names);
    static_cast<QHBoxLayout*>(headerRow->layout())->addStretch();
    // Only a generic charger's ports can be edited; other profiles get no such button.
    if (profile.isGeneric) {
        auto* edit = plainButton(QStringLiteral("Editar puertos"), "editPortsButton", headerRow);
        // Desk is just the fallback here: openGenericEditor() takes the stored form when it can be
        // read, so a wall charger still opens as wall.
        connect(edit, &QPushButton::clicked, this, [this, charger] { openGenericEditor(charger, ChargerStyle::desk); });
        headerRow->layout()->addWidget(edit);
    }
    auto* rename = plainButton(QStringLiteral("Renombrar"), "renameButton", headerRow);
    connect(rename, &QPushButton::clicked, this, [this, charger] { openRename(charger); });
    headerRow->layout()->addWidget(rename);
    auto* remove = plainButton(QStringLiteral("Eliminar"), "deleteButton", headerRow);
    ButtonStyle::apply(*remove, ButtonRole::destructive);
    connect(remove, &QPushButton::clicked, this, [this, charger] { openDeleteConfirmation(charger); });
    headerRow->layout()->addWidget(remove);
    top->addContent(headerRow);

    // Chips, drawing and figures are centred rows that wrap on a narrow page.
    auto* chips = new QWidget(top);
    chips->setObjectName(QStringLiteral("chargerChips"));
    auto* chipFlow = new FlowLayout(chips, 8, 8);
    chipFlow->setAlignment(Qt::AlignHCenter);
    for (const ChipText& chip : ChargersScreenText::chips(profile))
        chipFlow->addWidget(new Chip(chip.text, chip.highlighted, chips));
    top->addContent(chips);

    auto* drawingRow = new QWidget(top);
    drawingRow->setObjectName(QStringLiteral("chargerDrawingRow"));
    auto* drawingFlow = new FlowLayout(drawingRow, 32, 24);
    drawingFlow->setAlignment(Qt::AlignHCenter);
    // Lit ports, the tiles, the legend and the port cards are written by showLoad().
    m_detail.illustration = new ChargerIllustration(
        {profile, {}, {}, m_selectedPort, 1.0, 420.0, [this](const QString& portID) { selectPort(portID); }},
        drawingRow);
    m_detail.illustration->setObjectName(QStringLiteral("chargerIllustration"));
    drawingRow->layout()->addWidget(m_detail.illustration);
    auto* figures = new QWidget(drawingRow);
    auto* figuresColumn = new QVBoxLayout(figures);
    figuresColumn->setContentsMargins(0, 0, 0, 0);
    figuresColumn->setSpacing(12);
    auto* tiles = row(figures, 12);
    m_detail.known = new MetricTile(
        QStringLiteral("Potencia conocida"), load.knownTotal(), [](double w) { return Format::watts(w); },
        QStringLiteral("bolt.fill"), tiles);
    m_detail.known->setObjectName(QStringLiteral("knownPowerTile"));
    tiles->layout()->addWidget(m_detail.known);
    m_detail.available = new MetricTile(
        QStringLiteral("Potencia disponible"), load.remaining(), [](double w) { return Format::watts(w); },
        QStringLiteral("gauge.with.dots.needle.33percent"), tiles);
    m_detail.available->setObjectName(QStringLiteral("availablePowerTile"));
    tiles->layout()->addWidget(m_detail.available);
    figuresColumn->addWidget(tiles);
    auto* legend = row(figures, 16);
    legend->setObjectName(QStringLiteral("chargerLegend"));
    // The rows are appended in the order of legend(), the order in which showLoad() writes the
    // figures back.
    for (const auto& item : ChargersScreenText::legend(load)) {
        m_detail.legend.append(legendItem(item, legend));
        legend->layout()->addWidget(m_detail.legend.last());
    }
    figuresColumn->addWidget(legend);
    drawingRow->layout()->addWidget(figures);
    top->addContent(drawingRow);
    top->addContent(new InfoNote(QStringLiteral("Pulsa un puerto en la ilustración para resaltarlo. La asociación de "
                                                "dispositivos es manual: el cargador no comunica qué hay conectado."),
                                 QStringLiteral("info.circle"), OC::Palette::electric, top));
    column->addWidget(top);

    // 2–3. The port cards.
    m_detail.portsTitle = new SectionTitle(QStringLiteral("Puertos"),
                                           ChargersScreenText::assignedPortsDetail(load, profile), detail);
    m_detail.portsTitle->setObjectName(QStringLiteral("portsTitle"));
    column->addWidget(m_detail.portsTitle);
    auto* grid = new DeviceGrid(260, QWIDGETSIZE_MAX, 12, 12, detail);
    grid->setObjectName(QStringLiteral("portGrid"));
    // One card for each port, in the order of the load. showLoad() later pairs card and port by
    // index, so no port may be skipped or moved here.
    for (const PortLoad& port : load.ports) {
        auto* card = new PortCard(m_env.mainContext(), {charger, port, devices, m_selectedPort == port.id()}, grid);
        // A tap on a card and a click in the drawing both end in selectPort(), so either one
        // highlights the port in both places.
        connect(card, &PortCard::tapped, this, &ChargersView::selectPort);
        m_detail.ports.append(card);
        grid->addCard(card);
    }
    column->addWidget(grid);

    // 4–5. What the model cannot do.
    column->addWidget(new SectionTitle(QStringLiteral("Limitaciones técnicas"), std::nullopt, detail));
    auto* limitations = new Card(16, detail);
    limitations->setObjectName(QStringLiteral("limitationsCard"));
    limitations->contentLayout()->setSpacing(8);
    for (const QString& limitation : profile.limitations)
        limitations->addContent(
            new InfoNote(limitation, QStringLiteral("exclamationmark.triangle"), OC::Palette::orange, limitations));
    column->addWidget(limitations);

    // 6–7. The external USB-C PD meter.
    column->addWidget(new SectionTitle(QStringLiteral("Medidores USB-C PD externos"), std::nullopt, detail));
    auto* meters = new Card(16, detail);
    meters->setObjectName(QStringLiteral("metersCard"));
    meters->contentLayout()->setSpacing(8);
    // Filled by showMeter(), as the provider's status comes and goes.
    m_detail.meterHolder = holder(meters);
    // Hidden until a meter is known; showMeter() runs right after the build and shows it when
    // there is one.
    m_detail.meterHolder->hide();
    meters->addContent(m_detail.meterHolder);
    meters->addContent(new InfoNote(QStringLiteral("Cuando se conecte un medidor compatible, cada canal aparecerá en "
                                                   "Dispositivos › Detectados. Regístralo y asígnalo a un puerto para "
                                                   "obtener potencia medida por puerto."),
                                    QStringLiteral("info.circle"), OC::Palette::electric, meters));
    column->addWidget(meters);
    return detail;
}

// Selects a port for the drawing and the cards. Choosing the selected port again does nothing, so
// a second click does not clear the highlight. The refresh is deferred because the call comes from
// a widget that a rebuild would delete.
void ChargersView::selectPort(const QString& portID)
{
    if (m_selectedPort == portID)
        return;
    // The selection is no part of the structure, so a change of it alone reaches the existing
    // widgets through showLoad() without a rebuild.
    m_selectedPort = portID;
    scheduleRefresh();
}

// Stores the new charger, reports how the save went and makes the charger the chosen one. It
// relies on the command returning a charger whatever the result of the save, since its id is read
// without a test.
void ChargersView::add(const ChargerProfile& profile)
{
    const auto added = ChargerCommands::add(m_env.mainContext(), profile);
    m_failure->report(added.saved);
    m_env.settings().setSelectedChargerID(DeviceKey::uuidText(added.charger->id()));
}

// Takes the editor's result. A given charger is edited in place and a null one is added; from then
// on both cases run alike, and the charger becomes the chosen one.
void ChargersView::saveGeneric(const std::shared_ptr<ChargerRecord>& existing, const QString& name,
                               const GenericChargerSpec& spec)
{
    StoreContext& context = m_env.mainContext();
    auto charger = existing;
    SaveResult saved;
    if (charger) {
        saved = ChargerCommands::editGeneric(context, *charger, name, spec);
    } else {
        auto added = ChargerCommands::addGeneric(context, name, spec);
        charger = std::move(added.charger);
        saved = std::move(added.saved);
    }
    m_failure->report(saved);
    m_env.settings().setSelectedChargerID(DeviceKey::uuidText(charger->id()));
    // The ports may have changed. Cutting a charger from six ports to four drops the highlight if
    // it was on one of the two that went, and keeps it otherwise.
    m_selectedPort = ChargersScreenText::keptSelectedPort(m_selectedPort, spec.ports);
    // Asked for explicitly because the highlight is the page's own state: losing it sends no
    // signal from the store or the setting.
    scheduleRefresh();
}

// Opens the editor for a new charger when the pointer is null, or for the given one. Returns at
// once; the result arrives later through the saved signal and goes to saveGeneric().
void ChargersView::openGenericEditor(const std::shared_ptr<ChargerRecord>& charger, ChargerStyle style)
{
    // While a dialog is open, a further request is ignored rather than queued. The dialogs delete
    // themselves on closing, so m_sheet has to read as null after that for the next one to open.
    if (m_sheet)
        return;
    const ChargerStyle shownStyle = ChargersScreenText::genericEditorStyle(
        charger != nullptr, charger ? charger->genericSpec() : std::nullopt, style);
    // When creating, neither a name nor a spec is passed on; when editing, the spec may still be
    // absent if the stored one cannot be read.
    auto* editor = new GenericChargerEditor(charger ? std::optional<QString>(charger->name()) : std::nullopt,
                                            charger ? charger->genericSpec() : std::nullopt, shownStyle, this);
    editor->setObjectName(QStringLiteral("genericChargerEditor"));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The charger is captured as it was when the editor opened, so the result goes to that one
    // even if another has been chosen since.
    connect(editor, &GenericChargerEditor::saved, this,
            [this, charger](const QString& name, const GenericChargerSpec& spec) { saveGeneric(charger, name, spec); });
    m_sheet = editor;
    // open() makes the dialog modal to its window and returns immediately, so the event loop and
    // the page's refreshes go on behind it.
    editor->open();
}

// Asks for a new name in a small dialog. Nothing is written until it is accepted; cancelling
// leaves the store untouched.
void ChargersView::openRename(const std::shared_ptr<ChargerRecord>& charger)
{
    if (m_sheet)
        return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("renameDialog"));
    dialog->setWindowTitle(QStringLiteral("Renombrar cargador"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Renombrar cargador"), dialog);
    title->setObjectName(QStringLiteral("renameTitle"));
    layout->addWidget(title);
    auto* field = new QLineEdit(charger->name(), dialog);
    field->setObjectName(QStringLiteral("renameField"));
    field->setPlaceholderText(QStringLiteral("Nombre"));
    field->setAccessibleName(QStringLiteral("Nombre"));
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* saveButton = buttons->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("renameSave"));
    saveButton->setAccessibleName(saveButton->text());
    // As the default button it is pressed by Return in the name field, so a name can be typed and
    // saved from the keyboard.
    saveButton->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("renameCancel"));
    cancel->setAccessibleName(cancel->text());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The name is read from the field on acceptance. Qt deletes a closed dialog later, from the
    // event loop, so the field still exists when this runs.
    connect(dialog, &QDialog::accepted, this, [this, charger, field] {
        // A blank name is refused silently; any other is kept as typed.
        if (const auto name = ChargersScreenText::renamed(field->text()))
            m_failure->report(ChargerCommands::rename(m_env.mainContext(), *charger, *name));
    });
    m_sheet = dialog;
    dialog->open();
}

// Asks before a charger is removed. The removal hangs on the dialog being accepted, which only the
// delete button does; Escape and closing the window reject it.
void ChargersView::openDeleteConfirmation(const std::shared_ptr<ChargerRecord>& charger)
{
    if (m_sheet)
        return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("deleteDialog"));
    dialog->setWindowTitle(QStringLiteral("¿Eliminar cargador?"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("¿Eliminar cargador?"), dialog);
    title->setObjectName(QStringLiteral("deleteTitle"));
    layout->addWidget(title);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* confirm = buttons->addButton(QStringLiteral("Eliminar"), QDialogButtonBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("deleteConfirm"));
    confirm->setAccessibleName(confirm->text());
    ButtonStyle::apply(*confirm, ButtonRole::destructive);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    cancel->setAccessibleName(cancel->text());
    // Return must not destroy anything.
    cancel->setDefault(true);
    layout->addWidget(buttons);
    // The button box sends no accepted signal for a button in the destructive role, so the dialog
    // is accepted from the button's own click.
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Holding the charger by shared pointer keeps its object alive while the question is open,
    // even if the page behind is rebuilt and lets go of its own pointers.
    connect(dialog, &QDialog::accepted, this, [this, charger] {
        // Its ports go with it; devices and history stay. The setting is
        // dropped whichever charger it named, so the oldest one left is shown.
        m_failure->report(ChargerCommands::remove(m_env.mainContext(), charger));
        m_env.settings().setSelectedChargerID(std::nullopt);
    });
    m_sheet = dialog;
    dialog->open();
}
