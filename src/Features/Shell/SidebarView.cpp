/*
 * Builds the sidebar's column and keeps its selection, badge and card up to date. A click on a row
 * or on the card only writes the environment's selection; the rows change when selectionChanged
 * comes back to followSelection. Signals from the store and the settings do not redraw anything
 * directly: they ask m_badgeRefresh or m_cardRefresh, which run refreshBadge and refreshCard. The
 * sidebar also paints the shadows of its rows, since a row cannot paint outside its own bounds.
 */
#include "Features/Shell/SidebarView.h"

#include "Core/ActiveCharger.h"
#include "Core/AppSettings.h"
#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "DesignSystem/Components/BrandMark.h"
#include "DesignSystem/Components/Divider.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Shell/ChargerCardButton.h"
#include "Features/Shell/SidebarContent.h"
#include "Features/Shell/SidebarRow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScopedValueRollback>
#include <QVBoxLayout>

// The callback given to m_ports uses m_cardRefresh, which therefore has to stay declared before
// m_ports in the class: it is then built earlier and destroyed later.
SidebarView::SidebarView(ViewEnvironment& env, QWidget* parent)
    : QWidget(parent),
      m_env(env),
      m_ports(env.mainContext(), RecordType::portAssignment, [this] { m_cardRefresh.request(); })
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(fixedWidth);
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 52, 16, 24);
    header->setSpacing(12);
    header->addWidget(new BrandMark(34, this), 0, Qt::AlignVCenter);
    auto* name = new TextLabel(QStringLiteral("Ohmcrest"), uiFont(17, FontWeight::bold), OC::Palette::textPrimary,
                               this);
    name->setObjectName(QStringLiteral("sidebarProductName"));
    header->addWidget(name, 1, Qt::AlignVCenter);
    column->addLayout(header);

    auto* sections = new QVBoxLayout;
    sections->setContentsMargins(12, 0, 12, 0);
    sections->setSpacing(4);
    // The rows follow the order of allCases, and the divider goes in just before the settings row.
    for (SidebarItem item : allCases<SidebarItem>()) {
        if (item == SidebarItem::settings) {
            auto* divider = new Divider(this);
            divider->setObjectName(QStringLiteral("sidebarDivider"));
            auto* holder = new QVBoxLayout;
            holder->setContentsMargins(8, 12, 8, 12);
            holder->addWidget(divider);
            sections->addLayout(holder);
        }
        auto* row = new SidebarRow(item, this);
        connect(row, &SidebarRow::clicked, this, [this, item] {
            // Only a row's own click moves the highlight with the motion;
            // the card and the other ways in switch at once.
            const QScopedValueRollback animated(m_animateSelection, true);
            // The flag is up only during this call, so the motion depends on selectionChanged
            // reaching followSelection before setSelection returns. A queued connection would find
            // the flag already restored.
            m_env.setSelection(item);
        });
        // The shadow lies outside the row's own area, so the row's repaint does not cover it; just
        // that rectangle of the sidebar is painted again.
        connect(row, &SidebarRow::highlightChanged, this, [this, row] { update(shadowRect(*row)); });
        sections->addWidget(row);
        m_rows.append(row);
    }
    column->addLayout(sections);
    column->addStretch(1);

    m_card = new ChargerCardButton(this);
    connect(m_card, &ChargerCardButton::clicked, this, [this] { m_env.setSelection(SidebarItem::chargers); });
    auto* foot = new QVBoxLayout;
    foot->setContentsMargins(12, 12, 12, 12);
    foot->addWidget(m_card);
    column->addLayout(foot);

    StoreContext& context = env.mainContext();
    m_chargers = new LiveQuery<ChargerRecord>(context, {{}, sortedBy<ChargerRecord>(&ChargerRecord::createdAt)}, this);
    m_devices = new LiveQuery<DeviceRecord>(context, {}, this);
    // Only counted: the badge never reads the log itself.
    m_unread = new LiveQuery<AlertEventRecord>(context, {AlertEventPredicate::unread(), false, {}}, this);
    // Shared by the sources that can change the card: the chargers, the devices and the chosen
    // charger's ID.
    const auto cardChanged = [this] { m_cardRefresh.request(); };
    connect(m_chargers, &LiveQuerySignals::resultsChanged, this, cardChanged);
    connect(m_devices, &LiveQuerySignals::resultsChanged, this, cardChanged);
    connect(m_unread, &LiveQuerySignals::resultsChanged, this, [this] { m_badgeRefresh.request(); });
    // The dot follows the assignments, which are records of their own.
    connect(&context, &StoreContext::changed, this, [this](RecordType type) {
        if (type == RecordType::portAssignment)
            m_cardRefresh.request();
    });
    connect(&env.settings(), &AppSettings::selectedChargerIDChanged, this, cardChanged);
    connect(&env, &ViewEnvironment::selectionChanged, this, &SidebarView::followSelection);

    // The first fill is done directly, as the connections above report only later changes.
    followSelection();
    refreshBadge();
    refreshCard();
}

SidebarRow* SidebarView::row(SidebarItem item) const
{
    for (SidebarRow* row : m_rows) {
        if (row->item() == item)
            return row;
    }
    // Null when no row stands for the section; refreshBadge relies on the loop above having made
    // the alerts row.
    return nullptr;
}

void SidebarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), OC::Palette::sidebar.color());
    // The only separation between the sidebar and the detail area.
    painter.fillRect(QRect(fixedWidth - 1, 0, 1, height()), OC::Palette::stroke.color());
    // The selected row's shadow, under the rows so it shows around the fill.
    for (const SidebarRow* row : std::as_const(m_rows)) {
        // While the selection moves with the motion, the old and the new row both have a highlight
        // above 0, so two shadows are drawn, each at its own strength.
        if (row->highlight() <= 0)
            continue;
        painter.setOpacity(row->highlight());
        // The image must be exactly as large as shadowRect, as only the top left corner is passed
        // and nothing is scaled.
        painter.drawImage(shadowRect(*row).topLeft(), shadowImage(row->size()));
    }
}

QRect SidebarView::shadowRect(const SidebarRow& row)
{
    // The blur is given room of twice its radius on each side. A row of 208 by 38 at (12, 100)
    // gets a rectangle of 232 by 62 at (0, 90): 12 out on each side, then 2 down.
    const int reach = 2 * shadowBlur;
    return row.geometry().translated(0, shadowOffset).adjusted(-reach, -reach, reach, reach);
}

const QImage& SidebarView::shadowImage(const QSize& rowSize)
{
    const QColor color = Painting::faded(OC::Palette::electric.color(), 0.35);
    // Blurring is costly, so one image is kept and used for the rows in turn. It is made again
    // when the row size or the accent colour differs, as after a change of scheme.
    if (m_shadow.isNull() || rowSize != m_shadowRowSize || color != m_shadowColor) {
        const int reach = 2 * shadowBlur;
        // The shape is moved in by `reach` so that the blur has space to spread above it and to
        // its left. The offset downwards is left to shadowRect.
        const QPainterPath shape = Painting::roundedRect(SidebarRow::highlightRect(rowSize).translated(reach, reach),
                                                         10);
        m_shadow = Painting::blurredShape(rowSize + QSize(2 * reach, 2 * reach), shape, color, shadowBlur);
        m_shadowRowSize = rowSize;
        m_shadowColor = color;
    }
    return m_shadow;
}

void SidebarView::followSelection()
{
    // True only while a row's own click is being handled, so a selection made elsewhere lands
    // without motion.
    const bool animated = m_animateSelection;
    for (SidebarRow* row : std::as_const(m_rows))
        row->setSelected(row->item() == m_env.selection(), animated);
}

void SidebarView::refreshBadge()
{
    // An unread count is no count: no badge, and the row tells why.
    const auto& unread = m_unread->count();
    SidebarRow* alerts = row(SidebarItem::alerts);
    // The badge and the note are both set on each refresh, so a count that can be read again
    // clears the earlier failure note.
    alerts->setBadge(unread.value ? SidebarContent::unreadBadgeText(*unread.value) : std::nullopt);
    alerts->setNote(unread.failure ? std::optional(readFailureText(*unread.failure)) : std::nullopt);
}

void SidebarView::refreshCard()
{
    const auto& chargers = m_chargers->results();
    const auto& devices = m_devices->results();
    // A card that does not come to the ports leaves nothing of theirs to retry.
    m_ports.forget();
    // A refused list is passed on as empty, with its failure beside it; without the failure,
    // chargerCard would take it for a store with no chargers or devices. The reader at the end
    // runs only when both lists were read and a charger is active.
    const auto card = SidebarContent::chargerCard(
        ActiveCharger::choose(chargers.valueOrEmpty(), m_env.settings().selectedChargerID()), devices.valueOrEmpty(),
        {chargers.failure, devices.failure},
        [this](const ChargerRecord& charger) { return m_ports.read([&] { return ChargerSnapshot::of(charger); }); });
    // With no card the button is hidden and keeps its last content, which is replaced before it
    // matters again, as a new card is set in the same call that shows the button.
    m_card->setVisible(card.has_value());
    if (card)
        m_card->setCard(*card);
}
