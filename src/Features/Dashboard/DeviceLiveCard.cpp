/*
 * Lays out one device card and refreshes it in place. The constructor builds the whole widget tree
 * once, filling in the name and icon and leaving the other widgets as empty placeholders behind
 * member pointers. show() then has DeviceLiveCardText work out the texts, level and tone, and
 * copies them into those widgets. The choice of fallbacks is made there; this code picks only
 * fonts, colours and layout. A new card says nothing of power, battery or port until show() has
 * run.
 */
#include "Features/Dashboard/DeviceLiveCard.h"

#include "Data/DeviceRecord.h"
#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/Components/ElidedLabel.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/ToneColor.h"
#include "Features/Dashboard/DashboardCards.h"
#include "Features/Dashboard/DeviceLiveCardText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The card's own sizes, which no shared token names.
constexpr FontToken nameFont{15, FontWeight::semibold};
constexpr FontToken powerFont{30, FontWeight::semibold, true};

}  // namespace

// Name, model and symbol are read here and not touched by show(), so a change to one of them needs
// a new card.
DeviceLiveCard::DeviceLiveCard(const DeviceRecord& device, QWidget* parent) : Card(16, parent)
{
    setObjectName(QStringLiteral("deviceLiveCard"));
    setAccessibleName(device.name());

    auto* title = Stack::row(12);
    // An empty model goes to the icon as absent, not as an empty text.
    const std::optional<QString> model = device.model().isEmpty() ? std::nullopt : std::optional(device.model());
    title->addWidget(new DeviceIcon(device.displaySymbol(), 52, model, this));
    auto* names = Stack::column(3);
    auto* name = new ElidedLabel(device.name(), nameFont, OC::Palette::textPrimary, this);
    name->setObjectName(QStringLiteral("deviceCardName"));
    names->addWidget(name);
    m_subtitle = new TextLabel(QString(), OC::Font::body, OC::Palette::textSecondary, this);
    m_subtitle->setObjectName(QStringLiteral("deviceCardSubtitle"));
    m_subtitle->setElideMode(Qt::ElideRight);
    names->addWidget(m_subtitle);
    // The stretch factor gives the names the width the icon leaves, which is what the two elided
    // lines are cut to.
    title->addLayout(names, 1);

    auto* readings = Stack::row(8);
    auto* powerColumn = Stack::column(4);
    // Starts in the same body font and gray that show() uses when there is no wattage.
    m_power = new NumberText(QString(), OC::Font::body.font(), OC::Palette::gray, 1.0, this);
    m_power->setObjectName(QStringLiteral("deviceCardPower"));
    powerColumn->addWidget(m_power);
    m_source = new SourceBadge(DataSource::unavailable, std::nullopt, false, this);
    m_source->setObjectName(QStringLiteral("deviceCardSource"));
    powerColumn->addWidget(m_source, 0, Qt::AlignLeft);
    readings->addLayout(powerColumn);
    // Takes up the spare width, keeping power at the left edge and the charging state at the
    // right.
    readings->addStretch(1);
    auto* stateColumn = Stack::column(4);
    m_battery = new BatteryIndicator(std::nullopt, ChargingState::unknown, this);
    stateColumn->addWidget(m_battery, 0, Qt::AlignRight);
    m_state = new TextLabel(QString(), OC::Font::caption, OC::Palette::gray, this);
    m_state->setObjectName(QStringLiteral("deviceCardState"));
    stateColumn->addWidget(m_state, 0, Qt::AlignRight);
    readings->addLayout(stateColumn);

    contentLayout()->setSpacing(16);
    addContent(Stack::holder(title, this));
    addContent(Stack::holder(readings, this));
    m_level = new LevelBar(std::nullopt, OC::Palette::green, 5, this);
    m_level->setObjectName(QStringLiteral("deviceCardLevel"));
    addContent(m_level);
}

void DeviceLiveCard::show(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                          const std::optional<QString>& portLabel)
{
    // No clock is passed, so the age in the tooltip is measured on the system clock at this call
    // and stands still until the next one.
    const DeviceLiveCardText text = DeviceLiveCardText::make(device, reading, portLabel);
    setToolTip(PlainText::forToolTip(text.tooltip));
    m_subtitle->setText(text.subtitle);

    const bool hasPower = text.power.value.has_value();
    // Font and colour are set on both branches because the widget is reused: a card that loses its
    // wattage must drop the large coloured style again.
    m_power->setTextFont(hasPower ? powerFont.font() : OC::Font::body.font());
    m_power->setTextColor(hasPower ? OC::Palette::electric : OC::Palette::gray);
    m_power->setText(text.powerText);
    m_power->setAccessibleName(text.powerText);
    m_source->setSource(text.power.source, text.power.origin);

    m_battery->setLevel(text.batteryLevel, text.state);
    m_state->setText(text.stateText);
    m_state->setTextColor(toneColor(text.stateTone));
    m_level->setFraction(text.levelFraction);
}
