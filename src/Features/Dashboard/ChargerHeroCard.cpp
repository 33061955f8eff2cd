/*
 * Builds the card for one charger: its drawing beside a block with name, status, chips and power
 * figures. The constructor lays out the widgets with empty texts and neutral badges, and show()
 * fills them from a ChargerHeroSummary computed anew at each call. Widgets stay in place between
 * calls, except the chips, which showChips() rebuilds when their list differs.
 */
#include "Features/Dashboard/ChargerHeroCard.h"

#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/FlowLayout.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/StatusPill.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Common/ToneColor.h"
#include "Features/Dashboard/ChargerHeroSummary.h"
#include "Features/Dashboard/DashboardCards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Sized for the card alone: no shared token names it.
constexpr FontToken nameFont{24, FontWeight::bold};

}  // namespace

// Only the name is taken from `charger` here; the readings wait for show(). The profile is kept
// for the life of the card and also fixes the subtitle, so a charger with another profile needs a
// new card.
ChargerHeroCard::ChargerHeroCard(const ChargerSnapshot& charger, const ChargerProfile& profile, QWidget* parent)
    : Card(24, parent), m_profile(profile)
{
    setObjectName(QStringLiteral("chargerHeroCard"));

    // Drawing and figures side by side; on a narrow page the figures go under the drawing.
    auto* content = new FlowLayout(nullptr, 32, 24);
    ChargerIllustration::Inputs drawing;
    drawing.profile = profile;
    drawing.scale = 1.15;
    drawing.maxWidth = 380;
    m_illustration = new ChargerIllustration(std::move(drawing), this);
    m_illustration->setObjectName(QStringLiteral("heroIllustration"));
    // Same width as `maxWidth` above; the two go together.
    m_illustration->setFixedWidth(380);
    content->addWidget(m_illustration);

    auto* blocks = Stack::column(16);
    auto* titleRow = Stack::row(8);
    auto* titles = Stack::column(4);
    m_name = new TextLabel(charger.name, nameFont, OC::Palette::textPrimary, this);
    m_name->setObjectName(QStringLiteral("heroName"));
    // A long name is cut at its end rather than widening the card.
    m_name->setElideMode(Qt::ElideRight);
    titles->addWidget(m_name);
    titles->addWidget(TextLabel::named(ChargerHeroSummary::subtitleOf(profile), OC::Font::body,
                                       OC::Palette::textSecondary, "heroSubtitle", this));
    titleRow->addLayout(titles);
    // Takes the spare width, which keeps the pill at the right edge.
    titleRow->addStretch(1);
    m_pill = new StatusPill(QString(), OC::Palette::gray, this);
    m_pill->setObjectName(QStringLiteral("heroStatusPill"));
    titleRow->addWidget(m_pill, 0, Qt::AlignTop);
    blocks->addLayout(titleRow);

    m_chipRow = Stack::row(8);
    // This stretch stays the last item of the row: it holds the chips to the left, and showChips()
    // counts on it.
    m_chipRow->addStretch(1);
    blocks->addLayout(m_chipRow);

    auto* power = Stack::column(8);
    // The load in use and the power still available share a line, pushed
    // apart; on a narrow card the available power moves under it.
    auto* inUse = new QWidget(this);
    inUse->setObjectName(QStringLiteral("heroInUse"));
    auto* inUseRow = Stack::row(8);
    // The captions never change, so no member keeps them; the labels that show() fills are kept.
    inUseRow->addWidget(
        TextLabel::named(QStringLiteral("En uso"), OC::Font::body, OC::Palette::textSecondary, nullptr, this));
    m_known = new NumberText(QString(), OC::Font::metricSmall.font(), OC::Palette::textPrimary, 1.0, this);
    m_known->setObjectName(QStringLiteral("heroKnownPower"));
    inUseRow->addWidget(m_known);
    m_ofTotal = TextLabel::named(QString(), OC::Font::body, OC::Palette::textSecondary, "heroTotal", this);
    inUseRow->addWidget(m_ofTotal);
    m_knownSource = new SourceBadge(DataSource::unavailable, std::nullopt, false, this);
    m_knownSource->setObjectName(QStringLiteral("heroKnownSource"));
    inUseRow->addWidget(m_knownSource);
    inUseRow->addStretch(1);
    inUse->setLayout(inUseRow);
    // Asks for the spare width of the line, which pushes the available power to the far side.
    inUse->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* remaining = new QWidget(this);
    remaining->setObjectName(QStringLiteral("heroRemaining"));
    auto* remainingRow = Stack::row(8);
    remainingRow->addWidget(
        TextLabel::named(QStringLiteral("Disponible"), OC::Font::body, OC::Palette::textSecondary, nullptr, this));
    m_available = TextLabel::named(QString(), OC::Font::headline, OC::Palette::textPrimary, "heroAvailablePower", this);
    remainingRow->addWidget(m_available);
    m_availableSource = new SourceBadge(DataSource::unavailable, std::nullopt, true, this);
    m_availableSource->setObjectName(QStringLiteral("heroAvailableSource"));
    remainingRow->addWidget(m_availableSource);
    remaining->setLayout(remainingRow);

    auto* powerRow = new FlowLayout(nullptr, 8, 8);
    powerRow->addWidget(inUse);
    powerRow->addWidget(remaining);
    power->addLayout(powerRow);
    m_level = new LevelBar(std::nullopt, OC::Palette::green, 8, this);
    m_level->setObjectName(QStringLiteral("heroLevelBar"));
    power->addWidget(m_level);
    blocks->addLayout(power);

    auto* figures = new QWidget(this);
    figures->setObjectName(QStringLiteral("heroFigures"));
    // Setting the layout also makes `figures` the parent of the widgets placed in it, though they
    // were created with the card as parent.
    figures->setLayout(blocks);
    figures->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    content->addWidget(figures);
    auto* body = new QWidget(this);
    body->setLayout(content);
    addContent(body);
}

// Can be called again for each new reading. Everything shown comes from one summary, so pill,
// chips, figures and level describe the same moment.
void ChargerHeroCard::show(const ChargerSnapshot& charger, const QList<std::shared_ptr<DeviceRecord>>& devices,
                           const QHash<QString, DeviceReading>& readings)
{
    const ChargerHeroSummary summary = ChargerHeroSummary::make(charger, m_profile, devices, readings);
    m_name->setText(charger.name);
    const ChargerIllustration::Inputs& drawn = m_illustration->inputs();
    // The drawing gets new inputs only when a set of ports differs, not at every reading.
    if (drawn.activePorts != summary.occupiedPortIDs || drawn.poweredPorts != summary.poweredPortIDs) {
        // Starts from a copy of the current inputs, so profile, scale and width set in the
        // constructor are kept.
        ChargerIllustration::Inputs drawing = drawn;
        drawing.activePorts = summary.occupiedPortIDs;
        drawing.poweredPorts = summary.poweredPortIDs;
        m_illustration->setInputs(std::move(drawing));
    }
    m_pill->setText(summary.pillText);
    m_pill->setColor(toneColor(summary.pillTone));
    m_pill->setAccessibleName(summary.pillText);
    showChips(summary.chips);

    // The badges need the source and origin of each value, which the summary's ready-made texts do
    // not carry.
    const SourcedValue known = summary.load.knownTotal();
    const SourcedValue remaining = summary.load.remaining();
    m_known->setText(summary.knownText);
    m_known->setAccessibleName(summary.knownText);
    m_ofTotal->setText(summary.ofTotalText);
    m_knownSource->setSource(known.source, known.origin);
    m_available->setText(summary.availableText);
    m_availableSource->setSource(remaining.source, remaining.origin);
    m_level->setFraction(summary.levelFraction);
}

void ChargerHeroCard::showChips(const QList<ChipText>& chips)
{
    // Readings often leave the chips as they were; returning here avoids destroying and recreating
    // the widgets.
    if (chips == m_chips)
        return;
    m_chips = chips;
    // Stops at one item, the trailing stretch. With three chips the count is 4, and three turns
    // take index 0 each time.
    while (m_chipRow->count() > 1) {
        QLayoutItem* item = m_chipRow->takeAt(0);
        // takeAt() hands over the layout item but leaves the widget a child of its parent, so both
        // are deleted, the widget first because it is reached through the item.
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < chips.size(); ++i) {
        auto* chip = new Chip(chips.at(i).text, chips.at(i).highlighted, this);
        chip->setObjectName(QStringLiteral("heroChip"));
        chip->setAccessibleName(chips.at(i).text);
        // Inserting at `i` keeps the given order and leaves the stretch last: chips 0, 1 and 2 put
        // it at index 3.
        m_chipRow->insertWidget(int(i), chip);
    }
}
