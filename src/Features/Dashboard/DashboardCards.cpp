/*
 * Builds this computer's status section as one widget tree from a single reading: a title, then a
 * card with a battery row, a grid of metric tiles and a row of details. MacStatusLines supplies
 * the texts, tones and tiles, and the code here lays them out. No widget is kept for later
 * updates, so a new reading or temperature unit is shown by calling the function again and
 * replacing the earlier section.
 */
#include "Features/Dashboard/DashboardCards.h"

#include "Core/Format.h"
#include "Data/DeviceRecord.h"
#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/StatusPill.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Common/ToneColor.h"
#include "Features/Dashboard/ChargerHeroSummary.h"
#include "Features/Dashboard/DeviceLiveCardText.h"
#include "Features/Dashboard/MacStatusLines.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace DashboardCards {

namespace {

using Stack::column;
using Stack::holder;
using Stack::row;

}  // namespace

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
    // The level stays optional up to the indicator, so an unknown charge is passed on as unknown
    // and not as 0.
    status->addWidget(new BatteryIndicator(level, reading.chargingState, card));
    const auto [stateText, stateTone] = MacStatusLines::statusPill(reading.chargingState);
    auto* pill = new StatusPill(stateText, toneColor(stateTone), card);
    pill->setObjectName(QStringLiteral("macStatusPill"));
    pill->setAccessibleName(stateText);
    status->addWidget(pill);
    status->addStretch(1);
    // Without a contract text both the plug symbol and its label are left out; the stretch added
    // before them keeps the pair at the right edge when they are there.
    if (const auto contract = MacStatusLines::contractText(reading.adapter)) {
        status->addWidget(new SymbolView(QStringLiteral("powerplug"), 12, OC::Palette::textSecondary, card));
        auto* contractLabel = TextLabel::named(*contract, OC::Font::caption, OC::Palette::textSecondary, "macContract",
                                               card);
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
        // The formatter ignores the number it is given and returns its own copy of the text. The
        // copy matters: the formatter can be called after this loop and the tile list are gone.
        auto* metric = new MetricTile(
            tile.title, tile.value, [shown](double) { return shown; }, tile.symbol, card);
        metric->setObjectName(QStringLiteral("macTile"));
        metric->setAccessibleName(tile.title);
        // Fills the grid row by row, four tiles to a row: tile 5 goes to row 1, column 1.
        grid->addWidget(metric, i / 4, i % 4);
    }
    // Equal stretch on all four columns keeps their widths even, also when the last row or the
    // whole grid has fewer than four tiles.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    card->addContent(holder(grid, card));

    // With no details the whole row is left out, so the card gets no empty strip below the tiles.
    const QList<MacStatusLines::Labeled> details = MacStatusLines::details(reading);
    if (!details.isEmpty()) {
        auto* detailRow = row(24);
        for (const MacStatusLines::Labeled& item : details) {
            auto* itemColumn = column(2);
            itemColumn->addWidget(
                TextLabel::named(item.title, OC::Font::caption, OC::Palette::textSecondary, "macDetailTitle", card));
            // A detail without a value keeps its title and shows a gray placeholder, which sets it
            // apart from a measured value.
            itemColumn->addWidget(
                TextLabel::named(item.value.value_or(QStringLiteral("No disponible")), OC::Font::headline,
                                 item.value ? OC::Palette::textPrimary : OC::Palette::gray, "macDetailValue", card));
            detailRow->addLayout(itemColumn);
        }
        detailRow->addStretch(1);
        card->addContent(holder(detailRow, card));
    }
    layout->addWidget(card);
    return section;
}

}  // namespace DashboardCards
