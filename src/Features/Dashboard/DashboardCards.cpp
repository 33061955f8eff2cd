#include "Features/Dashboard/DashboardCards.h"

#include "Core/Format.h"
#include "Data/DeviceRecord.h"
#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/StatusPill.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/Clock.h"
#include "Features/Dashboard/ChargerHeroSummary.h"
#include "Features/Dashboard/DeviceLiveCardText.h"
#include "Features/Dashboard/MacStatusLines.h"
#include "Features/Dashboard/PowerChart.h"
#include "Features/Dashboard/PowerChartSeries.h"
#include "Features/Dashboard/PowerTimelineSummary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace DashboardCards {

namespace {

QFont systemFont(int pointSize, QFont::Weight weight)
{
    QFont font;
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

TextLabel* label(const QString& text, const QFont& font, AdaptiveColor color, const char* name, QWidget* parent)
{
    auto* result = new TextLabel(text, font, color, parent);
    if (name)
        result->setObjectName(QString::fromLatin1(name));
    return result;
}

TextLabel* label(const QString& text, FontToken font, AdaptiveColor color, const char* name, QWidget* parent)
{
    return label(text, font.font(), color, name, parent);
}

QVBoxLayout* column(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* holder(QLayout* layout, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setLayout(layout);
    return widget;
}

} // namespace

AdaptiveColor color(Tone tone)
{
    switch (tone) {
    case Tone::green: return OC::Palette::green;
    case Tone::orange: return OC::Palette::orange;
    case Tone::red: return OC::Palette::red;
    case Tone::electric: return OC::Palette::electric;
    case Tone::gray: return OC::Palette::gray;
    }
    return OC::Palette::gray;
}

QWidget* chargerHero(const ChargerSnapshot& charger, const ChargerProfile& profile,
                     const QList<std::shared_ptr<DeviceRecord>>& devices,
                     const QHash<QString, DeviceReading>& readings, QWidget* parent)
{
    const ChargerHeroSummary summary = ChargerHeroSummary::make(charger, profile, devices, readings);
    auto* card = new Card(24, parent);
    card->setObjectName(QStringLiteral("chargerHeroCard"));

    auto* content = row(32);
    ChargerIllustration::Inputs drawing;
    drawing.profile = profile;
    drawing.activePorts = summary.occupiedPortIDs;
    drawing.poweredPorts = summary.poweredPortIDs;
    drawing.scale = 1.15;
    drawing.maxWidth = 380;
    auto* illustration = new ChargerIllustration(std::move(drawing), card);
    illustration->setObjectName(QStringLiteral("heroIllustration"));
    illustration->setFixedWidth(380);
    content->addWidget(illustration, 0, Qt::AlignVCenter);

    auto* blocks = column(16);
    auto* titleRow = row(8);
    auto* titles = column(4);
    titles->addWidget(label(charger.name, systemFont(24, QFont::Bold), OC::Palette::textPrimary, "heroName", card));
    titles->addWidget(label(summary.subtitle, OC::Font::body, OC::Palette::textSecondary, "heroSubtitle", card));
    titleRow->addLayout(titles);
    titleRow->addStretch(1);
    auto* pill = new StatusPill(summary.pillText, color(summary.pillTone), card);
    pill->setObjectName(QStringLiteral("heroStatusPill"));
    pill->setAccessibleName(summary.pillText);
    titleRow->addWidget(pill, 0, Qt::AlignTop);
    blocks->addLayout(titleRow);

    auto* chips = row(8);
    for (const ChipText& chipText : summary.chips) {
        auto* chip = new Chip(chipText.text, chipText.highlighted, card);
        chip->setObjectName(QStringLiteral("heroChip"));
        chip->setAccessibleName(chipText.text);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    blocks->addLayout(chips);

    const SourcedValue known = summary.load.knownTotal();
    const SourcedValue remaining = summary.load.remaining();
    auto* power = column(8);
    auto* powerRow = row(8);
    powerRow->addWidget(label(QStringLiteral("En uso"), OC::Font::body, OC::Palette::textSecondary, nullptr, card));
    auto* knownText = new NumberText(summary.knownText, OC::Font::metricSmall.font(), OC::Palette::textPrimary, 1.0, card);
    knownText->setObjectName(QStringLiteral("heroKnownPower"));
    knownText->setAccessibleName(summary.knownText);
    powerRow->addWidget(knownText);
    powerRow->addWidget(label(summary.ofTotalText, OC::Font::body, OC::Palette::textSecondary, "heroTotal", card));
    auto* knownBadge = new SourceBadge(known.source, known.origin, false, card);
    knownBadge->setObjectName(QStringLiteral("heroKnownSource"));
    powerRow->addWidget(knownBadge);
    powerRow->addStretch(1);
    powerRow->addWidget(label(QStringLiteral("Disponible"), OC::Font::body, OC::Palette::textSecondary, nullptr, card));
    powerRow->addWidget(label(summary.availableText, OC::Font::headline, OC::Palette::textPrimary, "heroAvailablePower", card));
    auto* remainingBadge = new SourceBadge(remaining.source, remaining.origin, true, card);
    remainingBadge->setObjectName(QStringLiteral("heroAvailableSource"));
    powerRow->addWidget(remainingBadge);
    power->addLayout(powerRow);
    auto* bar = new LevelBar(summary.levelFraction, OC::Palette::green, 8, card);
    bar->setObjectName(QStringLiteral("heroLevelBar"));
    power->addWidget(bar);
    blocks->addLayout(power);

    content->addLayout(blocks, 1);
    card->addContent(holder(content, card));
    return card;
}

QWidget* deviceLive(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                    const std::optional<QString>& portLabel, QWidget* parent)
{
    const DeviceLiveCardText text = DeviceLiveCardText::make(device, reading, portLabel);
    auto* card = new Card(16, parent);
    card->setObjectName(QStringLiteral("deviceLiveCard"));
    card->setAccessibleName(device.name());
    card->setToolTip(text.tooltip);

    auto* title = row(12);
    const std::optional<QString> model = device.model().isEmpty() ? std::nullopt : std::optional(device.model());
    title->addWidget(new DeviceIcon(device.displaySymbol(), 52, model, card));
    auto* names = column(3);
    auto* name = label(device.name(), systemFont(15, QFont::DemiBold), OC::Palette::textPrimary, "deviceCardName", card);
    name->setWordWrap(false);
    names->addWidget(name);
    names->addWidget(label(text.subtitle, OC::Font::body, OC::Palette::textSecondary, "deviceCardSubtitle", card));
    title->addLayout(names, 1);

    auto* readings = row(8);
    auto* powerColumn = column(4);
    const bool hasPower = text.power.value.has_value();
    QFont powerFont = hasPower ? systemFont(30, QFont::DemiBold) : OC::Font::body.font();
    auto* power = new NumberText(text.powerText, powerFont, hasPower ? OC::Palette::electric : OC::Palette::gray, 1.0, card);
    power->setObjectName(QStringLiteral("deviceCardPower"));
    power->setAccessibleName(text.powerText);
    powerColumn->addWidget(power);
    auto* badge = new SourceBadge(text.power.source, text.power.origin, false, card);
    badge->setObjectName(QStringLiteral("deviceCardSource"));
    powerColumn->addWidget(badge, 0, Qt::AlignLeft);
    readings->addLayout(powerColumn);
    readings->addStretch(1);
    auto* stateColumn = column(4);
    stateColumn->addWidget(new BatteryIndicator(text.batteryLevel, text.state, card), 0, Qt::AlignRight);
    stateColumn->addWidget(label(text.stateText, OC::Font::caption, color(text.stateTone), "deviceCardState", card), 0,
                           Qt::AlignRight);
    readings->addLayout(stateColumn);

    card->contentLayout()->setSpacing(16);
    card->addContent(holder(title, card));
    card->addContent(holder(readings, card));
    auto* bar = new LevelBar(text.levelFraction, OC::Palette::green, 5, card);
    bar->setObjectName(QStringLiteral("deviceCardLevel"));
    card->addContent(bar);
    return card;
}

QWidget* powerTimeline(const QList<PowerSample>& samples, const QHash<QString, DeviceReading>& readings,
                       std::optional<double> maxWatts, QWidget* parent)
{
    auto* card = new Card(16, parent);
    card->setObjectName(QStringLiteral("powerTimelineCard"));
    card->contentLayout()->setSpacing(12);

    auto* header = row(8);
    auto* titles = column(2);
    const QString heading = QStringLiteral("<span style=\"font-weight:600\">Potencia total medida</span>"
                                           "<span style=\"font-weight:400\">&nbsp;&nbsp;(últimos 60 min)</span>");
    auto* title = label(heading, OC::Font::headline, OC::Palette::textPrimary, "timelineTitle", card);
    title->setAccessibleName(QStringLiteral("Potencia total medida  (últimos 60 min)"));
    titles->addWidget(title);
    titles->addWidget(label(QStringLiteral("Solo mediciones reales; los valores estimados no se representan."),
                            OC::Font::caption, OC::Palette::textSecondary, "timelineNote", card));
    header->addLayout(titles);
    header->addStretch(1);
    auto* totals = column(2);
    const QString totalText = PowerTimelineSummary::currentTotalText(readings);
    auto* total = new NumberText(totalText, OC::Font::metric.font(), OC::Palette::textPrimary, 1.0, card);
    total->setObjectName(QStringLiteral("timelineTotal"));
    total->setAccessibleName(totalText);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(total, 0, Qt::AlignRight);
    totals->addWidget(label(QStringLiteral("Consumo actual"), OC::Font::caption, OC::Palette::textSecondary, nullptr, card),
                      0, Qt::AlignRight);
    header->addLayout(totals);
    card->addContent(holder(header, card));

    QList<PowerSample> real = PowerChart::realSamples(samples);
    if (PowerTimelineSummary::showsChart(real)) {
        const Timestamp now = Clock::system().now();
        PowerChartView::Inputs inputs;
        inputs.samples = std::move(real);
        inputs.height = 220;
        inputs.maxPoints = 400;
        inputs.yMax = maxWatts;
        inputs.timeStride = 10;
        inputs.xDomain = TimeRange{now - std::chrono::seconds(3600), now};
        card->addContent(new PowerChartView(std::move(inputs), card));
    } else {
        auto* empty = new EmptyStateView(QStringLiteral("chart.xyaxis.line"), QStringLiteral("Recopilando mediciones"),
                                         QStringLiteral("La gráfica aparecerá cuando haya al menos dos mediciones reales."),
                                         card);
        empty->setObjectName(QStringLiteral("timelineCollecting"));
        empty->setFixedHeight(180);
        card->addContent(empty);
    }
    return card;
}

QWidget* macStatus(const DeviceReading& reading, TemperatureUnit unit, QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("macStatusCard"));
    auto* layout = column(12);
    section->setLayout(layout);
    auto* sectionTitle = new SectionTitle(QStringLiteral("Estado del sistema"), reading.name, section);
    sectionTitle->setObjectName(QStringLiteral("macStatusTitle"));
    layout->addWidget(sectionTitle);

    auto* card = new Card(16, section);
    card->contentLayout()->setSpacing(12);

    auto* status = row(8);
    const std::optional<double> level = reading.batteryLevel.value;
    status->addWidget(new BatteryIndicator(level, reading.chargingState, card));
    const auto [stateText, stateTone] = MacStatusLines::statusPill(reading.chargingState);
    auto* pill = new StatusPill(stateText, color(stateTone), card);
    pill->setObjectName(QStringLiteral("macStatusPill"));
    pill->setAccessibleName(stateText);
    status->addWidget(pill);
    status->addStretch(1);
    if (const auto contract = MacStatusLines::contractText(reading.adapter)) {
        status->addWidget(new SymbolView(QStringLiteral("powerplug"), 12, OC::Palette::textSecondary, card));
        auto* contractLabel = label(*contract, OC::Font::caption, OC::Palette::textSecondary, "macContract", card);
        contractLabel->setToolTip(QStringLiteral("Potencia máxima negociada con el cargador (no es el consumo real)."));
        status->addWidget(contractLabel);
    }
    card->addContent(holder(status, card));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    const QList<MacStatusLines::Tile> tiles = MacStatusLines::tiles(reading, unit);
    for (int i = 0; i < tiles.size(); ++i) {
        const MacStatusLines::Tile& tile = tiles.at(i);
        // The texts are already formatted; the tile shows them as they are.
        const QString shown = tile.text;
        auto* metric = new MetricTile(tile.title, tile.value, [shown](double) { return shown; }, tile.symbol, card);
        metric->setObjectName(QStringLiteral("macTile"));
        metric->setAccessibleName(tile.title);
        grid->addWidget(metric, i / 4, i % 4);
    }
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    card->addContent(holder(grid, card));

    const QList<MacStatusLines::Labeled> details = MacStatusLines::details(reading);
    if (!details.isEmpty()) {
        auto* detailRow = row(24);
        for (const MacStatusLines::Labeled& item : details) {
            auto* itemColumn = column(2);
            itemColumn->addWidget(label(item.title, OC::Font::caption, OC::Palette::textSecondary, "macDetailTitle", card));
            itemColumn->addWidget(label(item.value.value_or(QStringLiteral("No disponible")), OC::Font::headline,
                                        item.value ? OC::Palette::textPrimary : OC::Palette::gray, "macDetailValue", card));
            detailRow->addLayout(itemColumn);
        }
        detailRow->addStretch(1);
        card->addContent(holder(detailRow, card));
    }
    layout->addWidget(card);
    return section;
}

} // namespace DashboardCards
