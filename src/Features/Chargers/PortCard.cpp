/*
 * Shows one port's load and writes the user's choices for it straight to the store. The
 * constructor builds the controls once, and showLoad() then refills them, both for the first
 * display and for later refreshes. Each refresh or edit reads the port's assignment anew through
 * readAssignment(), and showUnread() swaps the picker for a note when that read fails. Edits go
 * through ChargerCommands and hand their result to the failure note, while selection is only
 * requested by signal and takes effect when showLoad() is given the new state.
 */
#include "Features/Chargers/PortCard.h"

#include "Core/ChargerCommands.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreRead.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/Components/WheelGuard.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/RecordID.h"
#include "Features/Chargers/PortCardAccessible.h"
#include "Features/Chargers/PortCardText.h"
#include "Features/Chargers/PortEstimate.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/SaveFailureNote.h"

#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

// The inputs are moved into m_inputs, so the body must read the member and not the emptied
// parameter.
PortCard::PortCard(StoreContext& context, Inputs inputs, QWidget* parent)
    : Card(16, parent),
      m_context(context),
      m_inputs(std::move(inputs)),
      // A port that could not be read is read again once the store can be.
      m_assignment(context, RecordType::portAssignment, [this] {
          // A hidden card skips the retry. A visible one replays the load it already holds, since
          // only the assignment was missing.
          if (isVisible())
              showLoad(m_inputs.portLoad, m_inputs.isSelected);
      })
{
    PortCardAccessible::install();
    const PortSpec& port = m_inputs.portLoad.port;
    setObjectName(QStringLiteral("portCard") + port.id);
    auto* column = contentLayout();
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* symbol = new SymbolView(PortCardText::symbol(port), 16, OC::Palette::electric, this);
    titleRow->addWidget(symbol);
    auto* title = new TextLabel(PortCardText::title(port), OC::Font::headline, OC::Palette::textPrimary, this);
    title->setObjectName(QStringLiteral("portTitle"));
    setAccessibleName(title->text());
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto* maximum = new TextLabel(PortCardText::maximum(port), OC::Font::caption, OC::Palette::textSecondary, this);
    maximum->setObjectName(QStringLiteral("portMaximum"));
    titleRow->addWidget(maximum);
    column->addLayout(titleRow);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(8);
    m_pickerTitle = new TextLabel(QStringLiteral("Dispositivo"), OC::Font::body, OC::Palette::textPrimary, this);
    m_pickerTitle->setObjectName(QStringLiteral("portDevicePickerTitle"));
    pickerRow->addWidget(m_pickerTitle);
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("portDevicePicker"));
    m_picker->setAccessibleName(QStringLiteral("Dispositivo"));
    m_picker->setToolTip(QStringLiteral("Dispositivo"));
    WheelGuard::apply(m_picker);
    // A long device name is cut in the box (the list shows it whole), so the card keeps its column's width.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(12);
    m_pickerTitle->setBuddy(m_picker);
    // "Libre" takes row 0, so the device at position i in the list sits at row i + 1. showDevice()
    // and chooseDevice() both rely on this shift and on the device list keeping its order.
    m_picker->addItem(QStringLiteral("Libre"));
    for (const auto& device : m_inputs.devices)
        m_picker->addItem(device->name(), device->id());
    // `activated` fires only for a choice by the user, so setCurrentIndex() in showDevice() can
    // move the picker without saving anything.
    connect(m_picker, &QComboBox::activated, this, &PortCard::chooseDevice);
    pickerRow->addWidget(m_picker, 1);
    column->addLayout(pickerRow);
    m_unread = new ReadFailureNote(this);
    column->addWidget(m_unread);

    m_powerRow = new QHBoxLayout;
    auto* powerColumn = new QVBoxLayout;
    powerColumn->setSpacing(4);
    m_power = new TextLabel(QString(), OC::Font::metricSmall, OC::Palette::gray, this);
    m_power->setObjectName(QStringLiteral("portPower"));
    powerColumn->addWidget(m_power);
    m_badge = new SourceBadge(DataSource::unavailable, std::nullopt, false, this);
    m_badge->setObjectName(QStringLiteral("portSourceBadge"));
    powerColumn->addWidget(m_badge, 0, Qt::AlignLeft);
    m_powerRow->addLayout(powerColumn);
    m_powerRow->addStretch();
    column->addLayout(m_powerRow);

    m_bar = new LevelBar(std::nullopt, OC::Palette::green, 6, this);
    m_bar->setObjectName(QStringLiteral("portLevelBar"));
    column->addWidget(m_bar);

    m_failure = new SaveFailureNote(this);
    column->addWidget(m_failure);

    showLoad(m_inputs.portLoad, m_inputs.isSelected);
}

const StoreRead<std::shared_ptr<PortAssignmentRecord>>& PortCard::readAssignment()
{
    // Without a charger the read succeeds with a null record, which is not the same as a failure:
    // the picker stays on offer and shows "Libre".
    return m_assignment.read(
        [this] { return m_inputs.charger ? m_inputs.charger->assignment(m_inputs.portLoad.id()) : nullptr; });
}

void PortCard::showLoad(const PortLoad& load, bool isSelected)
{
    // The constructor and the retry pass m_inputs.portLoad itself, so `load` can be the very
    // object assigned here.
    m_inputs.portLoad = load;
    m_power->setText(PortCardText::powerText(load));
    m_power->setTextColor(load.power.value ? OC::Palette::textPrimary : OC::Palette::gray);
    m_badge->setSource(load.power.source, load.power.origin);
    // A copy, not a reference, so the record stays alive through this call whatever the cached
    // read becomes.
    const auto stored = readAssignment();
    showUnread(stored.failure);
    // This tests whether the read worked, not whether there is a record; the pointer inside may be
    // null and the two helpers accept that. After a failed read the picker and the field keep
    // their last contents.
    if (stored.value) {
        showDevice(stored.value->get());
        showEstimate(stored.value->get(), PortCardText::showsEstimateField(load));
    }
    m_bar->setFraction(PortCardText::barFraction(load));
    m_bar->setColor(PortCardText::barTone(load) == Tone::orange ? OC::Palette::orange : OC::Palette::green);
    // Repaints and tells assistive technologies only on a real change. The constructor passes the
    // state already held, so building a card announces nothing.
    if (m_inputs.isSelected != isSelected) {
        m_inputs.isSelected = isSelected;
        update();
        QAccessible::State changed;
        // In a state change event the flags name what changed, not the new value; the new value is
        // read from PortCardAccessible::state().
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void PortCard::showUnread(const std::optional<QString>& failure)
{
    // No choice is offered over a state nobody could read: "Libre" or an
    // estimate there would be written over what the port really holds.
    m_unread->report(failure);
    m_pickerTitle->setVisible(!failure);
    m_picker->setVisible(!failure);
    // Only hides the field. It comes back through showEstimate() once a refresh can read the
    // record and the load still takes an estimate.
    if (failure && m_estimate)
        m_estimate->hide();
}

void PortCard::showDevice(const PortAssignmentRecord* assignment)
{
    // A device that is gone leaves the port free, so the picker shows "Libre".
    const std::optional<QUuid> deviceID = assignment ? assignment->deviceID() : std::nullopt;
    const auto& devices = m_inputs.devices;
    const auto device = std::find_if(devices.cbegin(), devices.cend(),
                                     [&](const auto& candidate) { return RecordID::same(deviceID, candidate->id()); });
    // Position 2 in the list gives row 3, and no match gives row 0, "Libre".
    const int index = device == devices.cend() ? 0 : int(device - devices.cbegin()) + 1;
    // Left alone when already right, so a refresh does not disturb the picker for nothing.
    if (m_picker->currentIndex() != index)
        m_picker->setCurrentIndex(index);
}

void PortCard::showEstimate(const PortAssignmentRecord* assignment, bool offered)
{
    // Compared as text with m_shownEstimate, never with what the field holds now, so a half-typed
    // figure outlives refreshes until the stored estimate itself changes.
    const QString stored = PortEstimate::fieldText(assignment ? assignment->estimatedWatts() : std::nullopt);
    if (!m_estimate && !offered)
        return;
    if (!m_estimate) {
        m_estimate = new QLineEdit(this);
        m_estimate->setObjectName(QStringLiteral("portEstimate"));
        m_estimate->setPlaceholderText(QStringLiteral("Estimación W"));
        m_estimate->setAccessibleName(QStringLiteral("Estimación W"));
        m_estimate->setToolTip(QStringLiteral("Estimación opcional. Solo se usa si el dispositivo no mide su consumo "
                                              "y se marca como «Estimado»."));
        m_estimate->setFixedWidth(100);
        m_estimate->setText(stored);
        m_shownEstimate = stored;
        connect(m_estimate, &QLineEdit::returnPressed, this, &PortCard::saveEstimate);
        m_powerRow->addWidget(m_estimate, 0, Qt::AlignBottom);
    } else if (stored != m_shownEstimate) {
        m_estimate->setText(stored);
        m_shownEstimate = stored;
    }
    m_estimate->setVisible(offered);
}

void PortCard::chooseDevice(int index)
{
    // Read again at the moment of the choice, so the change goes to the record as it is now. The
    // copy also keeps that record alive while the command runs.
    const auto stored = readAssignment();
    showUnread(stored.failure);
    if (!stored.value || !*stored.value)
        return;
    const auto& port = *stored.value;
    const auto& devices = m_inputs.devices;
    // Undoes the shift of the rows: row 3 is devices.at(2). Row 0 and a row outside the list both
    // free the port.
    const std::optional<QUuid> deviceID = index <= 0 || index > devices.size()
                                              ? std::nullopt
                                              : std::optional(devices.at(index - 1)->id());
    // Success is reported too, because that is what clears the message of an earlier failure.
    m_failure->report(ChargerCommands::assignDevice(m_context, *port, deviceID));
}

void PortCard::saveEstimate()
{
    if (!m_estimate)
        return;
    const auto stored = readAssignment();
    showUnread(stored.failure);
    if (!stored.value)
        return;
    const auto& port = *stored.value;
    // The limit is the maximum of the load last shown: on a 20 W port "20" is stored and "20,5"
    // reverts.
    const auto outcome = PortEstimate::parse(m_estimate->text(), m_inputs.portLoad.port.maxWatts);
    if (outcome.kind == PortEstimate::Outcome::Kind::revert) {
        // The stored figure replaces the refused text, or an empty field when there is no record
        // or no estimate.
        m_estimate->setText(PortEstimate::fieldText(port ? port->estimatedWatts() : std::nullopt));
        return;
    }
    if (!port)
        return;
    // What is left is `store` or `clear`; clearing is written as an absent value, not as 0 W,
    // which is a valid estimate.
    const std::optional<double> watts = outcome.kind == PortEstimate::Outcome::Kind::store
                                            ? std::optional(outcome.watts)
                                            : std::nullopt;
    const SaveResult saved = ChargerCommands::setEstimate(m_context, *port, watts);
    m_failure->report(saved);
    // The refused figure is gone from the record; a refresh keeps what is
    // typed, so the field is given the stored one here.
    if (!saved.succeeded())
        m_estimate->setText(PortEstimate::fieldText(port->estimatedWatts()));
}

void PortCard::paintEvent(QPaintEvent* event)
{
    // The base paints first so that the selection ring lies on top of the card.
    Card::paintEvent(event);
    if (!m_inputs.isSelected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OC::Palette::electric.color(), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2 px pen is centred on its path, so an inset of 1 keeps the whole stroke inside: on a
    // 200 px wide card the path runs from 1 to 199 and the ink from 0 to 200.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
}

// Changes nothing on the card itself; the ring appears when the receiver calls showLoad() with the
// new selection.
void PortCard::select() { emit tapped(m_inputs.portLoad.id()); }

void PortCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        select();
    Card::mousePressEvent(event);
}
