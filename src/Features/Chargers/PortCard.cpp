#include "Features/Chargers/PortCard.h"

#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/RecordID.h"
#include "Features/Chargers/PortCardText.h"
#include "Features/Chargers/PortEstimate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

void saveQuietly(StoreContext& context)
{
    // A failed save keeps the change in the context; the screen goes on.
    try {
        context.save();
    } catch (const StoreError&) {}
}

}  // namespace

PortCard::PortCard(StoreContext& context, Inputs inputs, QWidget* parent)
    : Card(16, parent), m_context(context), m_inputs(std::move(inputs))
{
    const PortLoad& load = m_inputs.portLoad;
    const QString portID = load.id();
    setObjectName(QStringLiteral("portCard") + portID);
    auto* column = contentLayout();
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    auto* symbol = new SymbolView(PortCardText::symbol(load.port), 16, OC::Palette::electric, this);
    titleRow->addWidget(symbol);
    auto* title = new TextLabel(PortCardText::title(load.port), OC::Font::headline, OC::Palette::textPrimary, this);
    title->setObjectName(QStringLiteral("portTitle"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto* maximum = new TextLabel(PortCardText::maximum(load.port), OC::Font::caption, OC::Palette::textSecondary,
                                  this);
    maximum->setObjectName(QStringLiteral("portMaximum"));
    titleRow->addWidget(maximum);
    column->addLayout(titleRow);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(8);
    auto* pickerTitle = new TextLabel(QStringLiteral("Dispositivo"), OC::Font::body, OC::Palette::textPrimary, this);
    pickerTitle->setObjectName(QStringLiteral("portDevicePickerTitle"));
    pickerRow->addWidget(pickerTitle);
    auto* picker = new QComboBox(this);
    picker->setObjectName(QStringLiteral("portDevicePicker"));
    picker->setAccessibleName(QStringLiteral("Dispositivo"));
    picker->setToolTip(QStringLiteral("Dispositivo"));
    // A long device name is cut in the box (the list shows it whole), so the card keeps its column's width.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    pickerTitle->setBuddy(picker);
    picker->addItem(QStringLiteral("Libre"));
    for (const auto& device : m_inputs.devices)
        picker->addItem(device->name(), device->id());
    const auto assignment = m_inputs.charger ? m_inputs.charger->assignment(portID) : nullptr;
    // A device that is gone leaves the port free, so the picker shows "Libre".
    const std::optional<QUuid> deviceID = assignment ? assignment->deviceID() : std::nullopt;
    const auto device = std::find_if(m_inputs.devices.cbegin(), m_inputs.devices.cend(),
                                     [&](const auto& candidate) { return RecordID::same(deviceID, candidate->id()); });
    picker->setCurrentIndex(device == m_inputs.devices.cend() ? 0 : int(device - m_inputs.devices.cbegin()) + 1);
    connect(picker, &QComboBox::activated, this, &PortCard::chooseDevice);
    pickerRow->addWidget(picker, 1);
    column->addLayout(pickerRow);

    auto* powerRow = new QHBoxLayout;
    auto* powerColumn = new QVBoxLayout;
    powerColumn->setSpacing(4);
    const bool hasValue = load.power.value.has_value();
    auto* power = new TextLabel(PortCardText::powerText(load), OC::Font::metricSmall,
                                hasValue ? OC::Palette::textPrimary : OC::Palette::gray, this);
    power->setObjectName(QStringLiteral("portPower"));
    powerColumn->addWidget(power);
    auto* badge = new SourceBadge(load.power.source, load.power.origin, false, this);
    badge->setObjectName(QStringLiteral("portSourceBadge"));
    powerColumn->addWidget(badge, 0, Qt::AlignLeft);
    powerRow->addLayout(powerColumn);
    powerRow->addStretch();
    if (PortCardText::showsEstimateField(load)) {
        m_estimate = new QLineEdit(this);
        m_estimate->setObjectName(QStringLiteral("portEstimate"));
        m_estimate->setPlaceholderText(QStringLiteral("Estimación W"));
        m_estimate->setAccessibleName(QStringLiteral("Estimación W"));
        m_estimate->setToolTip(QStringLiteral("Estimación opcional. Solo se usa si el dispositivo no mide su consumo "
                                              "y se marca como «Estimado»."));
        m_estimate->setFixedWidth(100);
        m_estimate->setText(m_inputs.pendingEstimate.value_or(
            PortEstimate::fieldText(assignment ? assignment->estimatedWatts() : std::nullopt)));
        connect(m_estimate, &QLineEdit::returnPressed, this, &PortCard::saveEstimate);
        connect(m_estimate, &QLineEdit::textEdited, this,
                [this, portID](const QString& text) { emit estimateEdited(portID, text); });
        powerRow->addWidget(m_estimate, 0, Qt::AlignBottom);
    }
    column->addLayout(powerRow);

    auto* bar = new LevelBar(PortCardText::barFraction(load),
                             PortCardText::barTone(load) == Tone::orange ? OC::Palette::orange : OC::Palette::green, 6,
                             this);
    bar->setObjectName(QStringLiteral("portLevelBar"));
    column->addWidget(bar);
}

void PortCard::chooseDevice(int index)
{
    const auto assignment = m_inputs.charger ? m_inputs.charger->assignment(m_inputs.portLoad.id()) : nullptr;
    if (assignment) {
        // The estimate stays on the port whichever device sits on it.
        if (index <= 0 || index > m_inputs.devices.size())
            assignment->setDeviceID(std::nullopt);
        else
            assignment->setDeviceID(m_inputs.devices.at(index - 1)->id());
    }
    saveQuietly(m_context);
}

void PortCard::saveEstimate()
{
    if (!m_estimate)
        return;
    const auto assignment = m_inputs.charger ? m_inputs.charger->assignment(m_inputs.portLoad.id()) : nullptr;
    const auto outcome = PortEstimate::parse(m_estimate->text(), m_inputs.portLoad.port.maxWatts);
    switch (outcome.kind) {
    case PortEstimate::Outcome::Kind::clear:
        if (assignment)
            assignment->setEstimatedWatts(std::nullopt);
        break;
    case PortEstimate::Outcome::Kind::store:
        if (assignment)
            assignment->setEstimatedWatts(outcome.watts);
        break;
    case PortEstimate::Outcome::Kind::revert: {
        const QString stored = PortEstimate::fieldText(assignment ? assignment->estimatedWatts() : std::nullopt);
        m_estimate->setText(stored);
        emit estimateEdited(m_inputs.portLoad.id(), stored);
        return;
    }
    }
    emit estimateEdited(m_inputs.portLoad.id(), m_estimate->text());
    saveQuietly(m_context);
}

void PortCard::paintEvent(QPaintEvent* event)
{
    Card::paintEvent(event);
    if (!m_inputs.isSelected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OC::Palette::electric.color(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
}

void PortCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit tapped(m_inputs.portLoad.id());
    Card::mousePressEvent(event);
}
