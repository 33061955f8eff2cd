/*
 * Builds the devices page: a list column with search, registered devices and detections, and
 * beside it a pane for the selected device. Changes in the store and new readings both lead
 * through scheduleRefresh() to refresh(), which gives the same records to fillList() and then to
 * fillDetail(). m_selectedID holds the selection; the list and the pane are brought into line with
 * it, and m_filling keeps the list's own signals from changing it meanwhile. Adding, registering
 * and editing share openEditor(), and deletions go through deleteDevice().
 */
#include "Features/Devices/DevicesView.h"

#include "Core/DeviceCommands.h"
#include "Core/MonitoringService.h"
#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "Data/StoreContext.h"
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/RecordID.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Devices/DetectionRow.h"
#include "Features/Devices/DeviceDetailView.h"
#include "Features/Devices/DeviceEditorView.h"
#include "Features/Devices/DeviceList.h"
#include "Features/Devices/DeviceListView.h"
#include "Features/Devices/DeviceRowDelegate.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the record's id as text, on device rows only. The delegate's roles start at Qt::UserRole +
// 1, so this one does not collide with them.
constexpr int selectionRole = Qt::UserRole;

// A registered device's actions, in its menu and for assistive technologies.
const QString editAction = QStringLiteral("Editar");
const QString deleteAction = QStringLiteral("Eliminar");

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent)
    {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), OC::Palette::stroke.color()); }
};

// Builds the name and caption of a detection row. The column ignores its preferred width, so a
// long name cannot widen the row and push the register button out of the list.
QWidget* textColumn(const QString& title, const QString& caption, const char* captionName, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* name = new TextLabel(title, OC::Font::headline.font(), OC::Palette::textPrimary, column);
    name->setObjectName(QStringLiteral("deviceRowName"));
    auto* sub = new TextLabel(caption, OC::Font::caption.font(), OC::Palette::textSecondary, column);
    sub->setObjectName(QString::fromLatin1(captionName));
    layout->addWidget(name);
    layout->addWidget(sub);
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return column;
}

}  // namespace

// Widgets are created before the query and the first refresh(), because refreshing writes to the
// search field, list, notes and pane without checking that they exist.
DevicesView::DevicesView(ViewEnvironment& env, QWidget* parent) : QWidget(parent), m_env(env)
{
    setObjectName(QStringLiteral("devicesView"));
    // The page paints its own background from the palette, so a change of scheme needs a repaint;
    // qOverload picks the update() without arguments.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* listColumn = new QWidget(this);
    listColumn->setObjectName(QStringLiteral("deviceListColumn"));
    listColumn->setFixedWidth(380);
    auto* column = new QVBoxLayout(listColumn);
    column->setContentsMargins(24, 44, 24, 24);
    column->setSpacing(12);

    auto* add = new QPushButton(listColumn);
    add->setObjectName(QStringLiteral("addDeviceButton"));
    ButtonStyle::apply(*add, ButtonRole::prominent);
    ButtonStyle::setSymbol(*add, QStringLiteral("plus"), 16);
    add->setToolTip(QStringLiteral("Añadir dispositivo"));
    add->setAccessibleName(QStringLiteral("Añadir dispositivo"));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(nullptr, std::nullopt); });
    column->addWidget(new PageHeader(QStringLiteral("Dispositivos"),
                                     QStringLiteral("Gestiona y consulta todos tus dispositivos"), add, listColumn));

    m_search = new QLineEdit(listColumn);
    m_search->setObjectName(QStringLiteral("deviceSearch"));
    m_search->setPlaceholderText(QStringLiteral("Buscar"));
    m_search->setAccessibleName(QStringLiteral("Buscar"));
    // Typing filters the existing rows directly, with no new read of the store and no rebuild.
    connect(m_search, &QLineEdit::textChanged, this, &DevicesView::applySearch);
    column->addWidget(m_search);
    // Why the last change from this list could not be saved.
    m_saveError = new SaveFailureNote(listColumn);
    m_saveError->setObjectName(QStringLiteral("deviceSaveError"));
    column->addWidget(m_saveError);
    // In the list's place when the devices could not be read.
    m_readFailure = new ReadFailureNote(listColumn);
    column->addWidget(m_readFailure);

    auto* listHolder = new QWidget(listColumn);
    auto* stack = new QStackedLayout(listHolder);
    // Both widgets fill the same area and fillList() decides which is visible. The default mode
    // would instead show whichever is the stack's current widget.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_list = new DeviceListView(listHolder);
    m_list->setObjectName(QStringLiteral("deviceList"));
    m_list->setAccessibleName(QStringLiteral("Dispositivos"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new DeviceRowDelegate(m_list));
    // Headers, devices and detections differ in height (26, 48 and the widget's own), so the view
    // must ask for each row's size.
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &DevicesView::showRowMenu);
    connect(m_list, &DeviceListView::rowActionTriggered, this, [this](QListWidgetItem* item, const QString& action) {
        // The item is looked up again when the action arrives; one that belongs to no device row
        // gives null and is ignored.
        const auto device = deviceOf(item);
        if (!device)
            return;
        // Actions are told apart by their text, so the names stored on the item and those compared
        // here must come from the same constants.
        if (action == editAction)
            openEditor(device, std::nullopt);
        else if (action == deleteAction)
            deleteDevice(device);
    });
    // Leaves the page's own background visible behind the rows.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_emptyList = new EmptyStateView(QStringLiteral("plus.circle"), QStringLiteral("Sin dispositivos"),
                                     QStringLiteral("Pulsa + para registrar tu primer dispositivo."), listHolder);
    m_emptyList->setObjectName(QStringLiteral("devicesEmptyState"));
    stack->addWidget(m_emptyList);
    stack->addWidget(m_list);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Changes made by fillList() are not choices of the user, and losing the current item is
        // not a choice either; both leave the selected device alone.
        if (m_filling || !item)
            return;
        const QVariant id = item->data(selectionRole);
        // Headers and detections carry no id, so making one of them current keeps the pane as it
        // is.
        if (id.isValid())
            select(RecordID::parse(id.toString()));
    });
    column->addWidget(listHolder, 1);
    row->addWidget(listColumn);
    row->addWidget(new Divider(this));

    m_detailArea = new QWidget(this);
    m_detailArea->setObjectName(QStringLiteral("deviceDetailArea"));
    m_detailLayout = new QVBoxLayout(m_detailArea);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_detailArea, 1);

    // Sorted by name, which also sets the order of devices inside each section, as the grouping
    // keeps the order it is given.
    m_devices = new LiveQuery<DeviceRecord>(env.mainContext(), {{}, sortedBy<DeviceRecord>(&DeviceRecord::name)}, this);
    connect(m_devices, &LiveQuerySignals::resultsChanged, this, &DevicesView::scheduleRefresh);
    connect(&env.monitor(), &MonitoringService::readingsChanged, this, &DevicesView::scheduleRefresh);

    // Coming into view with nothing selected selects the first device by name.
    if (const auto devices = m_devices->results().valueOrEmpty(); !devices.isEmpty())
        m_selectedID = devices.first()->id();
    // Called directly rather than scheduled, so the page has its content as soon as it is
    // constructed.
    refresh();
}

void DevicesView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), OC::Palette::background.color()); }

void DevicesView::scheduleRefresh() { m_refresh.schedule(); }

void DevicesView::refresh()
{
    // An unread list is told in the list's place (fillList), never shown empty.
    const QList<std::shared_ptr<DeviceRecord>> devices = m_devices->results().valueOrEmpty();
    fillList(devices);
    // The list goes first, but the pane does not depend on it: both work from m_selectedID and the
    // same records.
    fillDetail(devices);
}

bool DevicesView::devicesUnread() const { return m_devices->results().failure.has_value(); }

void DevicesView::fillList(const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    // Raised until the selection has been restored, because clearing the list and setting the
    // current item can both emit currentItemChanged.
    m_filling = true;
    // The monitor touches the records at every tick; the rows are made anew
    // only when the devices or their categories change, otherwise their
    // texts are brought up to date in place.
    QList<std::pair<QUuid, DeviceCategory>> layout;
    layout.reserve(devices.size());
    for (const auto& device : devices)
        layout.append({device->id(), device->category()});
    // The comparison includes the order. If a rename makes B sort before A, the layout goes from
    // A, B to B, A and the rows are rebuilt, so they follow the new name order.
    if (layout != m_rowLayout || m_rows.size() != devices.size()) {
        rebuildRows(devices);
        m_rowLayout = std::move(layout);
    } else {
        // The rows stand in section order, the results in name order.
        QHash<QUuid, std::shared_ptr<DeviceRecord>> byID;
        // Matching by position would give rows the wrong record: with a tablet named "A" and a
        // computer named "B", the results start with the tablet and the rows with the computer.
        byID.reserve(devices.size());
        for (const auto& device : devices)
            byID.insert(device->id(), device);
        for (Row& row : m_rows) {
            // The row takes the record from the latest results, which may be another object with
            // the same id; the fallback keeps the present one rather than leaving a null pointer.
            row.device = byID.value(row.device->id(), row.device);
            updateRow(row);
        }
    }
    // Needed after both branches: fresh rows start out visible, and a device whose name has just
    // changed may now match or stop matching.
    applySearch();
    fillDetections(devices);
    syncListSelection();
    m_filling = false;
    const std::optional<QString>& failure = m_devices->results().failure;
    m_readFailure->report(failure);
    // Must follow fillDetections(), which sets the count used here. That count includes the
    // detections' header, so one detection counts as 2; it makes no difference, as the rule asks
    // only whether it is zero.
    m_emptyList->setVisible(!failure && DeviceList::showsEmptyState(devices.size(), m_detectionItems.size()));
    m_list->setVisible(!failure && !m_emptyList->isVisible());
}

void DevicesView::rebuildRows(const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    // clear() deletes the items, so each container that points to them has to be emptied with it,
    // or later code would follow dangling pointers.
    m_list->clear();
    m_rows.clear();
    m_sections.clear();
    m_detectionItems.clear();
    // Forgetting the old layout makes fillDetections() create its rows again, since clearing the
    // list removed them too.
    m_detectionLayout.clear();
    // Items are filled before they join the list, so filling them signals
    // nothing; each keeps its list row for the search.
    int index = 0;
    for (const DeviceList::Section& section : DeviceList::sections(devices)) {
        auto* header = new QListWidgetItem(section.header);
        // Leaving out the selectable flag keeps headers from being selected, and the accessible
        // rows use its absence to tell that a row takes no focus.
        header->setFlags(Qt::ItemIsEnabled);
        header->setData(DeviceRowDelegate::KindRole, DeviceRowDelegate::header);
        header->setData(Qt::AccessibleTextRole, section.header);
        m_list->addItem(header);
        m_sections.append(SectionItem{header, index++, {}});
        for (const auto& device : section.devices) {
            Row row;
            row.device = device;
            row.item = new QListWidgetItem;
            row.item->setData(selectionRole, DeviceKey::uuidText(device->id()));
            row.item->setData(DeviceRowDelegate::KindRole, DeviceRowDelegate::device);
            updateRow(row);
            m_list->addItem(row.item);
            row.index = index++;
            // Two numberings meet here: row.index is the list row, while a section stores
            // positions in m_rows. Two computers and one tablet give headers at list rows 0 and 3
            // and devices at 1, 2 and 4, but the sections hold positions 0, 1 and 2.
            m_sections.last().rows.append(int(m_rows.size()));
            m_rows.append(std::move(row));
        }
    }
}

// Used for new rows and for those kept, so both show the same texts for the same record. The
// record and the item must be set before the call.
void DevicesView::updateRow(Row& row)
{
    // Only changed values reach the item, so an unchanged tick repaints nothing.
    const auto set = [&row](int role, const QVariant& value) {
        if (row.item->data(role) != value)
            row.item->setData(role, value);
    };
    const DeviceRecord& device = *row.device;
    // With no reading the subtitle falls back to the connection text, the level to the one entered
    // by hand, and the charging state to unknown.
    const std::optional<DeviceReading> reading = m_env.monitor().reading(device);
    const QString subtitle = DeviceList::rowSubtitle(device, reading);
    const std::optional<double> level = DeviceList::rowBatteryLevel(device, reading);
    set(Qt::DisplayRole, device.name());
    set(Qt::AccessibleTextRole, device.name());
    // Read out as shown: the subtitle, then the level at the trailing edge.
    set(Qt::AccessibleDescriptionRole, subtitle + QStringLiteral(" · ") + BatteryIndicator::text(level));
    set(DeviceRowDelegate::ActionsRole, QStringList{editAction, deleteAction});
    set(DeviceRowDelegate::SubtitleRole, subtitle);
    set(DeviceRowDelegate::SymbolRole, device.displaySymbol());
    set(DeviceRowDelegate::LevelRole, level ? QVariant(*level) : QVariant());
    set(DeviceRowDelegate::StateRole, int(reading ? reading->chargingState : ChargingState::unknown));
}

void DevicesView::showRowMenu(const QPoint& position)
{
    // Empty space, headers and detections yield no device, and then no menu opens.
    const std::shared_ptr<DeviceRecord> device = deviceOf(m_list->itemAt(position));
    if (!device)
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("deviceRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* edit = menu->addAction(editAction);
    edit->setObjectName(QStringLiteral("deviceRowEdit"));
    // The action holds the record itself, not the item, because a refresh while the menu is open
    // may delete the item.
    connect(edit, &QAction::triggered, this, [this, device] { openEditor(device, std::nullopt); });
    auto* remove = menu->addAction(deleteAction);
    remove->setObjectName(QStringLiteral("deviceRowDelete"));
    connect(remove, &QAction::triggered, this, [this, device] { deleteDevice(device); });
    // popup() returns at once, so the menu has to live on the heap and delete itself when closed.
    // The position is relative to the viewport and is converted from there.
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

std::shared_ptr<DeviceRecord> DevicesView::deviceOf(const QListWidgetItem* item) const
{
    // Compares addresses without dereferencing the item, so a null or an unrelated pointer merely
    // finds no row.
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Row& row) { return row.item == item; });
    return item && found != m_rows.cend() ? found->device : nullptr;
}

void DevicesView::applySearch()
{
    // The search hides rows; the detections below are never filtered.
    const QString search = m_search->text();
    const auto hide = [this](int index, bool hidden) {
        // Rows already in the right state are left alone, which saves the list a new layout on
        // each refresh.
        if (m_list->isRowHidden(index) != hidden)
            m_list->setRowHidden(index, hidden);
    };
    for (const SectionItem& section : std::as_const(m_sections)) {
        bool any = false;
        for (const int position : section.rows) {
            const Row& row = m_rows[position];
            const bool shown = DeviceList::matches(*row.device, search);
            any = any || shown;
            hide(row.index, !shown);
        }
        // A header disappears with the last matching device of its section. If one of three
        // tablets matches, that row and "Tablets" stay; if none does, all four rows are hidden.
        hide(section.index, !any);
    }
}

// Rebuilds the detections as one block at the end of the list, and only when something they show
// has changed. Their rows hold widgets, which are costlier to replace than painted rows.
void DevicesView::fillDetections(const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    // Detections are listed whatever the search says, against every record;
    // with the records unread none is offered, as any of them may be
    // registered already and registering it again would make a second record.
    const QList<DeviceReading> detections = devicesUnread() ? QList<DeviceReading>()
                                                            : m_env.monitor().unregisteredDetections(devices);
    // One string per detection, made of its key and the values its row is built from. A Bluetooth
    // battery level that changes the caption rebuilds the block; a changed input power does not,
    // as the row does not show it.
    QStringList layout;
    for (const DeviceReading& detection : detections)
        layout << detection.deviceKey + QLatin1Char('\n') + detection.name + QLatin1Char('\n')
                      + DeviceList::detectionCaption(detection) + QLatin1Char('\n')
                      + DeviceList::detectionSymbol(detection) + QLatin1Char('\n')
                      + detection.model.value_or(QString());
    if (layout == m_detectionLayout)
        return;
    m_detectionLayout = layout;
    // Deleting an item also takes it out of its list widget. The registered rows come before this
    // block, so their stored indexes stay valid.
    for (QListWidgetItem* item : std::as_const(m_detectionItems))
        delete item;
    m_detectionItems.clear();
    if (detections.isEmpty())
        return;

    // Passing the list as parent appends the item at the end, below the registered devices, and so
    // it must run after the rows have been built.
    auto* header = new QListWidgetItem(QStringLiteral("Detectados sin registrar"), m_list);
    header->setFlags(Qt::ItemIsEnabled);
    header->setData(DeviceRowDelegate::KindRole, DeviceRowDelegate::header);
    header->setData(Qt::AccessibleTextRole, header->text());
    m_detectionItems.append(header);
    for (const DeviceReading& detection : detections) {
        auto* item = new QListWidgetItem(m_list);
        // Detections cannot be selected, since they have no record for the pane to show.
        item->setFlags(Qt::ItemIsEnabled);
        item->setData(Qt::AccessibleTextRole, detection.name);
        item->setData(Qt::AccessibleDescriptionRole, DeviceList::detectionCaption(detection));
        auto* rowWidget = new DetectionRow(m_list);
        rowWidget->setProperty("deviceKey", detection.deviceKey);
        rowWidget->setAccessibleName(detection.name);
        rowWidget->setAccessibleDescription(DeviceList::detectionCaption(detection));
        auto* layout = new QHBoxLayout(rowWidget);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(12);
        layout->addWidget(new DeviceIcon(DeviceList::detectionSymbol(detection), 28, detection.model, rowWidget));
        layout->addWidget(
            textColumn(detection.name, DeviceList::detectionCaption(detection), "detectionRowCaption", rowWidget), 1);
        auto* registerButton = new QPushButton(QStringLiteral("Registrar"), rowWidget);
        registerButton->setObjectName(QStringLiteral("registerDetectionButton"));
        registerButton->setAccessibleName(registerButton->text());
        registerButton->setAutoDefault(false);
        ButtonStyle::apply(*registerButton, ButtonRole::standard, ControlSize::small);
        // The reading is captured by copy, because the button is pressed long after the loop and
        // its list are gone.
        connect(registerButton, &QPushButton::clicked, this, [this, detection] { openEditor(nullptr, detection); });
        layout->addWidget(registerButton);
        // The view does not size a row by the widget placed on it, so the item carries the height
        // and the delegate's base class reads it.
        item->setSizeHint(rowWidget->sizeHint());
        m_list->setItemWidget(item, rowWidget);
        m_detectionItems.append(item);
    }
}

// Moves the list's current row to m_selectedID, never the other way round. fillList() calls it
// while m_filling is set, so the change does not come back as a new selection.
void DevicesView::syncListSelection()
{
    QListWidgetItem* current = nullptr;
    for (const Row& row : std::as_const(m_rows))
        if (RecordID::same(m_selectedID, row.device->id()))
            current = row.item;
    if (m_list->currentItem() != current)
        m_list->setCurrentItem(current);
    // With no device selected, or one that has no row, nothing may stay highlighted.
    if (!current)
        m_list->clearSelection();
}

// Shows the selected record, or the prompt to choose one when nothing is selected or the id is no
// longer among the records.
void DevicesView::fillDetail(const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    // An unread list names no device: the pane keeps what it shows.
    if (devicesUnread())
        return;
    std::shared_ptr<DeviceRecord> shown;
    if (m_selectedID) {
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const auto& device) { return RecordID::same(m_selectedID, device->id()); });
        if (found != devices.end())
            shown = *found;
    }
    const std::optional<QUuid> shownID = shown ? std::optional(shown->id()) : std::nullopt;
    // For the same device the pane is kept and refreshed, so its own state survives each reading.
    // Two empty ids also match, which keeps the prompt in place; the cast yields null for it and
    // nothing is refreshed.
    if (m_detail && shownID == m_detailID) {
        if (auto* pane = qobject_cast<DeviceDetailView*>(m_detail))
            pane->refresh();
        return;
    }
    // Another device gets a fresh pane whose own state starts over.
    if (m_detail) {
        m_detailLayout->removeWidget(m_detail);
        m_detail->hide();
        // Deletion waits for the event loop because the old pane may be the sender of the signal
        // being handled. Until then it is hidden and out of the layout, so it takes no space
        // beside the new one.
        m_detail->deleteLater();
    }
    m_detailID = shownID;
    if (shown) {
        auto* pane = new DeviceDetailView(m_env, shown, m_detailArea);
        // The handlers hold the record they were made for, so the pane's buttons act on the device
        // it shows even if the selection has moved on.
        connect(pane, &DeviceDetailView::editRequested, this, [this, shown] { openEditor(shown, std::nullopt); });
        connect(pane, &DeviceDetailView::deleteRequested, this, [this, shown] { deleteDevice(shown); });
        connect(pane, &DeviceDetailView::levelRecorded, this, &DevicesView::showSaveResult);
        m_detail = pane;
    } else {
        m_detail = new EmptyStateView(QStringLiteral("sidebar.left"), QStringLiteral("Selecciona un dispositivo"),
                                      QStringLiteral("Consulta su estado, fuentes de datos e historial."),
                                      m_detailArea);
        m_detail->setObjectName(QStringLiteral("deviceDetailEmptyState"));
    }
    m_detailLayout->addWidget(m_detail);
    m_detail->show();
}

// Updates the pane but not the list, as the call comes from a change of the list's current item.
void DevicesView::select(std::optional<QUuid> id)
{
    if (m_selectedID == id)
        return;
    m_selectedID = id;
    fillDetail(m_devices->results().valueOrEmpty());
}

// Used by the row menu, the accessible action and the detail pane. Deleting a device that is not
// selected leaves the selection and the pane untouched.
void DevicesView::deleteDevice(const std::shared_ptr<DeviceRecord>& device)
{
    const SaveResult result = DeviceCommands::remove(m_env.mainContext(), device);
    // A refused delete leaves the device, so its pane stays too.
    if (result.succeeded() && RecordID::same(m_selectedID, device->id()))
        m_selectedID.reset();
    showSaveResult(result);
    // The list and the pane follow through the live query: the row or pane
    // that asked may still be on the call stack.
    scheduleRefresh();
}

void DevicesView::showSaveResult(const SaveResult& result) { m_saveError->report(result); }

void DevicesView::openEditor(std::shared_ptr<DeviceRecord> device, std::optional<DeviceReading> detection)
{
    // The key names what the sheet is about: the record's id, the detection's device key, or
    // "new". Pressing + twice gives "new" both times, so the second press keeps the open sheet and
    // what was typed in it. It must be taken before device and detection are moved into the sheet
    // below.
    const QString id = device      ? DeviceKey::uuidText(device->id())
                       : detection ? detection->deviceKey
                                   : QStringLiteral("new");
    // A sheet already showing this target stays; one for another target is
    // replaced. A closed sheet may still await its deletion.
    if (m_editor && m_editor->isVisible() && m_editorID == id)
        return;
    if (m_editor) {
        m_editor->close();
        m_editor->deleteLater();
    }
    m_editorID = id;
    m_editor = new DeviceEditorView(m_env, std::move(device), std::move(detection), this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // A saved device becomes the selected one, so a newly created or registered device opens in
    // the pane. The id is set before refresh(), which uses it for both the highlighted row and the
    // pane.
    connect(m_editor, &DeviceEditorView::saved, this, [this](const QUuid& saved) {
        m_selectedID = saved;
        refresh();
    });
    // open() shows the sheet modal to its window and returns at once, so the result arrives
    // through saved() and not as a return value.
    m_editor->open();
}
