#include "Features/Chargers/ChargersView.h"

#include "Core/ActiveCharger.h"
#include "Core/AppSettings.h"
#include "Core/Format.h"
#include "Core/MonitoringService.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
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
#include "Features/Shell/ViewEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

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
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.color());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    AdaptiveColor m_color;
};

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

QPushButton* plainButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(text);
    button->setFlat(true);
    return button;
}

}  // namespace

ChargersView::ChargersView(ViewEnvironment& env, QWidget* parent) : QWidget(parent), m_env(env)
{
    setObjectName(QStringLiteral("chargersPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new PageScroll(this);
    layout->addWidget(m_scroll);

    StoreContext& context = env.mainContext();
    m_chargers = new LiveQuery<ChargerRecord>(context, {{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)}, this);
    m_devices = new LiveQuery<DeviceRecord>(context, {{}, sortedBy<DeviceRecord>(&DeviceRecord::name)}, this);
    for (auto* query : {static_cast<LiveQuerySignals*>(m_chargers), static_cast<LiveQuerySignals*>(m_devices)})
        connect(query, &LiveQuerySignals::resultsChanged, this, &ChargersView::scheduleRebuild);
    connect(&context, &StoreContext::changed, this, [this](RecordType type) {
        if (type == RecordType::portAssignment)
            scheduleRebuild();
    });
    MonitoringService& monitor = env.monitor();
    connect(&monitor, &MonitoringService::readingsChanged, this, &ChargersView::scheduleRebuild);
    connect(&monitor, &MonitoringService::providerStatusesChanged, this, &ChargersView::scheduleRebuild);
    connect(&env.settings(), &AppSettings::selectedChargerIDChanged, this, &ChargersView::scheduleRebuild);
    rebuild();
}

ChargersView::~ChargersView()
{
    // Pages taken out of the tree and not yet deleted go with the screen.
    for (const QPointer<QWidget>& page : std::as_const(m_retiredPages))
        delete page.data();
}

void ChargersView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleRebuild();
}

void ChargersView::scheduleRebuild()
{
    // Several changes in one pass of the event loop make one redraw, and a
    // control is never destroyed inside its own signal.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, &ChargersView::runScheduledRebuild);
}

void ChargersView::runScheduledRebuild()
{
    // An open list or menu of the page would vanish with its control: the
    // redraw waits until it closes.
    if (popupOpenOnPage()) {
        QTimer::singleShot(200, this, &ChargersView::runScheduledRebuild);
        return;
    }
    m_rebuildPending = false;
    rebuild();
}

bool ChargersView::popupOpenOnPage() const
{
    for (QWidget* widget = QApplication::activePopupWidget(); widget; widget = widget->parentWidget())
        if (widget == m_content)
            return true;
    return false;
}

ChargersView::PageState ChargersView::pageState()
{
    PageState state;
    for (const auto& charger : m_chargers->results())
        state.chargers.append({DeviceKey::uuidText(charger->id()), charger->name()});
    const auto devices = m_devices->results();
    for (const auto& device : devices)
        state.devices.append({device->id(), device->name()});
    if (const auto charger = shownCharger()) {
        state.shown = ChargerSnapshot::of(*charger);
        if (state.shown->profile)
            state.load = ChargerLoadCalculator::load(*state.shown->profile, portAssignments(*state.shown, devices),
                                                     m_env.monitor().readings());
    }
    state.selectedPort = m_selectedPort;
    for (const ProviderStatus& status : m_env.monitor().providerStatuses())
        if (status.kind == ProviderKind::externalMeter) {
            state.meter = std::pair{status.name, status.availability};
            break;
        }
    return state;
}

std::shared_ptr<ChargerRecord> ChargersView::shownCharger()
{
    const auto chargers = m_chargers->results();
    const auto selected = m_env.settings().selectedChargerID();
    for (const auto& charger : chargers)
        if (RecordID::names(selected, charger->id()))
            return charger;
    return chargers.isEmpty() ? nullptr : chargers.first();
}

void ChargersView::rebuild()
{
    // A tick that changes nothing on the page leaves its controls alone.
    PageState state = pageState();
    if (m_content && state == m_shownState)
        return;
    m_shownState = std::move(state);

    // The control that had the keyboard comes back focused in the new page,
    // so a monitoring tick does not pull the caret out of a field being typed in.
    const FocusedControl focused = focusedControl();
    if (m_content) {
        // Out of the tree at once, so the new page is the only one found and
        // drawn; deleted later, as the redraw may run inside one of its controls.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
        m_retiredPages.removeAll(nullptr);
        m_retiredPages.append(m_content);
    }
    m_content = new QWidget(m_scroll);
    m_content->setObjectName(QStringLiteral("chargersContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(header());

    const auto charger = shownCharger();
    if (charger && m_shownState.shown->profile && m_shownState.load) {
        column->addWidget(detail(charger, *m_shownState.shown->profile, *m_shownState.load));
    } else {
        auto* card = new Card(16, m_content);
        card->setObjectName(QStringLiteral("chargersEmptyState"));
        card->addContent(new EmptyStateView(
            QStringLiteral("powerplug.portrait"), QStringLiteral("Sin cargadores registrados"),
            QStringLiteral("Con «Añadir cargador» elige el Anker Prime A2683, un adaptador de Apple o configura un "
                           "cargador estándar de escritorio o de pared."),
            card));
        column->addWidget(card);
    }
    column->addStretch();
    m_scroll->addContent(m_content);
    restoreFocus(focused);
}

ChargersView::FocusedControl ChargersView::focusedControl() const
{
    FocusedControl result;
    QWidget* focus = QApplication::focusWidget();
    if (!m_content || !focus || !m_content->isAncestorOf(focus))
        return result;
    for (QWidget* widget = focus; widget && widget != m_content; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty())
            result.path.prepend(widget->objectName());
    if (auto* field = qobject_cast<QLineEdit*>(focus))
        result.cursor = field->cursorPosition();
    return result;
}

void ChargersView::restoreFocus(const FocusedControl& focused)
{
    if (focused.path.isEmpty())
        return;
    QWidget* widget = m_content;
    for (const QString& name : focused.path) {
        widget = widget->findChild<QWidget*>(name);
        if (!widget)
            return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(widget); field && focused.cursor)
        field->setCursorPosition(*focused.cursor);
}

QWidget* ChargersView::header()
{
    auto* trailing = row(m_content, 8);
    const auto chargers = m_chargers->results();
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
        title->setBuddy(picker);
        for (const auto& charger : chargers)
            picker->addItem(charger->name(), DeviceKey::uuidText(charger->id()));
        const auto shown = shownCharger();
        picker->setCurrentIndex(shown ? picker->findData(DeviceKey::uuidText(shown->id())) : -1);
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            m_env.settings().setSelectedChargerID(picker->itemData(index).toString());
        });
        static_cast<QHBoxLayout*>(titled->layout())->addWidget(picker, 1);
        trailing->layout()->addWidget(titled);
    }

    auto* addButton = new QToolButton(trailing);
    addButton->setObjectName(QStringLiteral("addChargerButton"));
    addButton->setText(QStringLiteral("Añadir cargador"));
    addButton->setAccessibleName(addButton->text());
    addButton->setIcon(Symbols::icon(QStringLiteral("plus"), OC::Palette::electric.color(), 14));
    addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(addButton);
    menu->setObjectName(QStringLiteral("addChargerMenu"));
    auto* anker = menu->addAction(QStringLiteral("Anker Prime A2683 (200 W, 6 puertos)"));
    anker->setObjectName(QStringLiteral("addAnker"));
    connect(anker, &QAction::triggered, this, [this] { add(ChargerProfile::ankerPrimeA2683()); });
    auto* desk = menu->addAction(QStringLiteral("Cargador estándar de escritorio…"));
    desk->setObjectName(QStringLiteral("addGenericDesk"));
    connect(desk, &QAction::triggered, this, [this] { openGenericEditor(nullptr, ChargerStyle::desk); });
    auto* wall = menu->addAction(QStringLiteral("Cargador estándar de pared…"));
    wall->setObjectName(QStringLiteral("addGenericWall"));
    connect(wall, &QAction::triggered, this, [this] { openGenericEditor(nullptr, ChargerStyle::wall); });
    auto* apple = menu->addMenu(QStringLiteral("Cargador de pared de Apple"));
    apple->setObjectName(QStringLiteral("addAppleMenu"));
    for (const ChargerProfile& profile : ChargerProfile::appleAdapters()) {
        auto* action = apple->addAction(ChargersScreenText::appleAdapterEntry(profile));
        action->setObjectName(QStringLiteral("addApple.") + profile.id);
        connect(action, &QAction::triggered, this, [this, profile] { add(profile); });
    }
    addButton->setMenu(menu);
    trailing->layout()->addWidget(addButton);

    auto* header = new PageHeader(QStringLiteral("Cargadores"),
                                  QStringLiteral("Estaciones de carga y asignación de puertos"), trailing, m_content);
    header->setObjectName(QStringLiteral("chargersHeader"));
    return header;
}

QWidget* ChargersView::detail(const std::shared_ptr<ChargerRecord>& charger, const ChargerProfile& profile,
                              const ChargerLoad& load)
{
    const auto devices = m_devices->results();
    QSet<QString> occupied;
    for (const PortLoad& port : load.ports)
        if (port.deviceName)
            occupied.insert(port.id());

    auto* detail = new QWidget(m_content);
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
    name->setElideMode(Qt::ElideRight);
    namesColumn->addWidget(name);
    auto* model = new TextLabel(profile.modelDescription(), OC::Font::body, OC::Palette::textSecondary, names);
    model->setObjectName(QStringLiteral("chargerModel"));
    namesColumn->addWidget(model);
    headerRow->layout()->addWidget(names);
    static_cast<QHBoxLayout*>(headerRow->layout())->addStretch();
    if (profile.isGeneric) {
        auto* edit = plainButton(QStringLiteral("Editar puertos"), "editPortsButton", headerRow);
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
    auto* illustration = new ChargerIllustration({profile, occupied, load.poweredPortIDs(), m_selectedPort, 1.0, 420.0,
                                                  [this](const QString& portID) { selectPort(portID); }},
                                                 drawingRow);
    illustration->setObjectName(QStringLiteral("chargerIllustration"));
    drawingRow->layout()->addWidget(illustration);
    auto* figures = new QWidget(drawingRow);
    auto* figuresColumn = new QVBoxLayout(figures);
    figuresColumn->setContentsMargins(0, 0, 0, 0);
    figuresColumn->setSpacing(12);
    auto* tiles = row(figures, 12);
    auto* known = new MetricTile(
        QStringLiteral("Potencia conocida"), load.knownTotal(), [](double w) { return Format::watts(w); },
        QStringLiteral("bolt.fill"), tiles);
    known->setObjectName(QStringLiteral("knownPowerTile"));
    tiles->layout()->addWidget(known);
    auto* available = new MetricTile(
        QStringLiteral("Potencia disponible"), load.remaining(), [](double w) { return Format::watts(w); },
        QStringLiteral("gauge.with.dots.needle.33percent"), tiles);
    available->setObjectName(QStringLiteral("availablePowerTile"));
    tiles->layout()->addWidget(available);
    figuresColumn->addWidget(tiles);
    auto* legend = row(figures, 16);
    legend->setObjectName(QStringLiteral("chargerLegend"));
    for (const auto& item : ChargersScreenText::legend(load))
        legend->layout()->addWidget(legendItem(item, legend));
    figuresColumn->addWidget(legend);
    drawingRow->layout()->addWidget(figures);
    top->addContent(drawingRow);
    top->addContent(new InfoNote(QStringLiteral("Pulsa un puerto en la ilustración para resaltarlo. La asociación de "
                                                "dispositivos es manual: el cargador no comunica qué hay conectado."),
                                 QStringLiteral("info.circle"), OC::Palette::electric, top));
    column->addWidget(top);

    // 2–3. The port cards.
    auto* portsTitle = new SectionTitle(QStringLiteral("Puertos"),
                                        ChargersScreenText::assignedPortsDetail(load, profile), detail);
    portsTitle->setObjectName(QStringLiteral("portsTitle"));
    column->addWidget(portsTitle);
    auto* grid = new DeviceGrid(260, QWIDGETSIZE_MAX, 12, 12, detail);
    grid->setObjectName(QStringLiteral("portGrid"));
    const QString chargerKey = DeviceKey::uuidText(charger->id()) + QLatin1Char('/');
    for (const PortLoad& port : load.ports) {
        PortCard::Inputs inputs{charger, port, devices, m_selectedPort == port.id(), std::nullopt};
        if (const auto pending = m_pendingEstimates.constFind(chargerKey + port.id());
            pending != m_pendingEstimates.cend())
            inputs.pendingEstimate = *pending;
        auto* card = new PortCard(m_env.mainContext(), std::move(inputs), grid);
        connect(card, &PortCard::tapped, this, &ChargersView::selectPort);
        connect(card, &PortCard::estimateEdited, this, [this, chargerKey](const QString& portID, const QString& text) {
            m_pendingEstimates.insert(chargerKey + portID, text);
        });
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
    for (const ProviderStatus& status : m_env.monitor().providerStatuses()) {
        if (status.kind != ProviderKind::externalMeter)
            continue;
        const bool available = status.availability.isAvailable();
        auto* statusRow = row(meters, 6);
        statusRow->setObjectName(QStringLiteral("meterStatusRow"));
        auto* dot = new StatusDot(available ? OC::Palette::green : OC::Palette::gray, statusRow);
        dot->setObjectName(QStringLiteral("meterStatusDot"));
        statusRow->layout()->addWidget(dot);
        auto* meterName = new TextLabel(status.name, OC::Font::headline, OC::Palette::textPrimary, statusRow);
        meterName->setObjectName(QStringLiteral("meterName"));
        statusRow->layout()->addWidget(meterName);
        static_cast<QHBoxLayout*>(statusRow->layout())->addStretch();
        if (!available) {
            auto* reason = new TextLabel(status.availability.reason(), OC::Font::caption, OC::Palette::textSecondary,
                                         statusRow);
            reason->setObjectName(QStringLiteral("meterReason"));
            statusRow->layout()->addWidget(reason);
        }
        meters->addContent(statusRow);
        break;
    }
    meters->addContent(new InfoNote(QStringLiteral("Cuando se conecte un medidor compatible, cada canal aparecerá en "
                                                   "Dispositivos › Detectados. Regístralo y asígnalo a un puerto para "
                                                   "obtener potencia medida por puerto."),
                                    QStringLiteral("info.circle"), OC::Palette::electric, meters));
    column->addWidget(meters);
    return detail;
}

void ChargersView::selectPort(const QString& portID)
{
    if (m_selectedPort == portID)
        return;
    m_selectedPort = portID;
    scheduleRebuild();
}

void ChargersView::save()
{
    // A failed save keeps the change in the context; the screen goes on.
    try {
        m_env.mainContext().save();
    } catch (const StoreError&) {}
}

void ChargersView::add(const ChargerProfile& profile)
{
    StoreContext& context = m_env.mainContext();
    auto charger = std::make_shared<ChargerRecord>(profile.defaultRecordName(), profile.id);
    context.insert(charger);
    for (const PortSpec& port : profile.ports) {
        auto assignment = std::make_shared<PortAssignmentRecord>(port.id);
        context.insert(assignment);
        assignment->setCharger(charger);
    }
    save();
    m_env.settings().setSelectedChargerID(DeviceKey::uuidText(charger->id()));
}

void ChargersView::saveGeneric(const std::shared_ptr<ChargerRecord>& existing, const QString& name,
                               const GenericChargerSpec& spec)
{
    StoreContext& context = m_env.mainContext();
    auto charger = existing;
    if (!charger) {
        charger = std::make_shared<ChargerRecord>(name, QStringLiteral("generic"));
        context.insert(charger);
    }
    charger->setName(name);
    charger->setGenericSpec(spec);
    charger->syncPorts(ChargerProfile::generic(spec), context);
    save();
    m_env.settings().setSelectedChargerID(DeviceKey::uuidText(charger->id()));
    m_selectedPort = ChargersScreenText::keptSelectedPort(m_selectedPort, spec.ports);
    scheduleRebuild();
}

void ChargersView::openGenericEditor(const std::shared_ptr<ChargerRecord>& charger, ChargerStyle style)
{
    if (m_sheet)
        return;
    const ChargerStyle shownStyle = ChargersScreenText::genericEditorStyle(
        charger != nullptr, charger ? charger->genericSpec() : std::nullopt, style);
    auto* editor = new GenericChargerEditor(charger ? std::optional<QString>(charger->name()) : std::nullopt,
                                            charger ? charger->genericSpec() : std::nullopt, shownStyle, this);
    editor->setObjectName(QStringLiteral("genericChargerEditor"));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &GenericChargerEditor::saved, this,
            [this, charger](const QString& name, const GenericChargerSpec& spec) { saveGeneric(charger, name, spec); });
    m_sheet = editor;
    editor->open();
}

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
    saveButton->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("renameCancel"));
    cancel->setAccessibleName(cancel->text());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, charger, field] {
        // A blank name is refused silently; any other is kept as typed.
        if (const auto name = ChargersScreenText::renamed(field->text())) {
            charger->setName(*name);
            save();
        }
    });
    m_sheet = dialog;
    dialog->open();
}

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
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(dialog, &QDialog::accepted, this, [this, charger] {
        // Its ports go with it; devices and history stay. The setting is
        // dropped whichever charger it named, so the oldest one left is shown.
        m_env.mainContext().deleteRecord(charger);
        save();
        m_env.settings().setSelectedChargerID(std::nullopt);
    });
    m_sheet = dialog;
    dialog->open();
}
