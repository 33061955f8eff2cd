#include "Features/MenuBar/MenuBarView.h"

#include "Features/Common/AlertPresentation.h"
#include "Features/Common/ToneColor.h"

#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreRead.h"
#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/BrandMark.h"
#include "DesignSystem/Components/Divider.h"
#include "DesignSystem/Components/ElidedLabel.h"
#include "DesignSystem/Components/LevelBar.h"
#include "DesignSystem/Components/SourceBadge.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"
#include "DesignSystem/TabularText.h"
#include "Features/Common/OverviewQueries.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/MenuBar/PanelButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Stack::column;
using Stack::row;

constexpr int defaultSpacing = 8;

// A number that changes in place: every digit takes the same width.
class DigitsLabel final : public TextLabel {
public:
    DigitsLabel(const QString& text, const QFont& font, AdaptiveColor color, QWidget* parent)
        : TextLabel(text, font, color, parent)
    {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    QSize sizeHint() const override
    {
        return {int(std::ceil(TabularText::width(text(), font()))), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(textColor().color());
        const qreal textWidth = TabularText::width(text(), font());
        const QFontMetricsF metrics(font());
        const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
        TabularText::draw(painter, QPointF(width() - textWidth, baseline), text(), font());
    }
};

// The active charger's header: its dot, its name and a chevron; it leads to
// the chargers section.
class ChargerHeader final : public QAbstractButton {
public:
    ChargerHeader(const QString& name, bool occupied, QWidget* parent)
        : QAbstractButton(parent),
          m_name(name),
          m_occupied(occupied),
          m_dot(new StatusDot(occupied ? OC::Palette::green : OC::Palette::gray, this))
    {
        setObjectName(QStringLiteral("panelChargerHeader"));
        // Clicks on the dot belong to the header.
        m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The name is drawn as it is; the button's own text only keeps an
        // '&' in it from becoming a keyboard shortcut.
        setText(PlainText::forMnemonic(name));
        setAccessibleName(name);
        setFont(OC::Font::headline.font());
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool occupied() const { return m_occupied; }
    QSize sizeHint() const override { return {200, fontMetrics().height() + 16}; }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        QPainterPath surface;
        surface.addRoundedRect(box, 8, 8);
        painter.fillPath(surface, OC::Palette::navyRaised.color());
        const qreal inner = headerInset;
        const qreal chevron = 12;
        const QRectF chevronRect(box.right() - inner - chevron, box.center().y() - chevron / 2, chevron, chevron);
        Symbols::paint(painter, chevronRect, u"chevron.right", OC::Palette::textSecondary.color());
        const qreal textLeft = inner + headerDotSize + defaultSpacing;
        const int available = std::max(0, int(chevronRect.left() - defaultSpacing - textLeft));
        painter.setFont(font());
        painter.setPen(OC::Palette::textPrimary.color());
        painter.drawText(QRectF(textLeft, 0, available, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(m_name, Qt::ElideRight, available));
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractButton::resizeEvent(event);
        m_dot->move(headerInset + (headerDotSize - m_dot->width()) / 2, (height() - m_dot->height()) / 2);
    }

private:
    static constexpr int headerInset = 8;
    static constexpr int headerDotSize = 8;

    QString m_name;
    bool m_occupied;
    StatusDot* m_dot;
};

void clear(QWidget* container)
{
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
    QLayout* layout = container->layout();
    while (QLayoutItem* item = layout->takeAt(0))
        delete item;
}

}  // namespace

MenuBarView::MenuBarView(ViewEnvironment& env, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint),
      m_env(env),
      m_ports(env.mainContext(), RecordType::portAssignment, [this] { scheduleRebuild(); })
{
    setObjectName(QStringLiteral("menuBarPanel"));
    setAccessibleName(QStringLiteral("Ohmcrest"));
    setFixedWidth(panelWidth);
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new BrandMark(24, this));
    auto* name = new TextLabel(QStringLiteral("Ohmcrest"), OC::Font::headline, OC::Palette::textPrimary, this);
    name->setObjectName(QStringLiteral("panelProductName"));
    header->addWidget(name);
    header->addStretch(1);
    m_lastUpdate = new TextLabel(QString(), OC::Font::caption, OC::Palette::textSecondary, this);
    m_lastUpdate->setObjectName(QStringLiteral("panelLastUpdate"));
    header->addWidget(m_lastUpdate);
    layout->addLayout(header);

    m_chargerBlock = new QWidget(this);
    m_chargerBlock->setObjectName(QStringLiteral("panelChargerBlock"));
    column(m_chargerBlock, 12);
    layout->addWidget(m_chargerBlock);

    layout->addWidget(new Divider(this));

    m_deviceList = new QWidget(this);
    m_deviceList->setObjectName(QStringLiteral("panelDevices"));
    column(m_deviceList, 12);
    layout->addWidget(m_deviceList);

    m_unreadBlock = new QWidget(this);
    m_unreadBlock->setObjectName(QStringLiteral("panelUnreadBlock"));
    column(m_unreadBlock, 12);
    layout->addWidget(m_unreadBlock);

    layout->addWidget(new Divider(this));

    m_openButton = new PanelButton(QStringLiteral("macwindow"), QStringLiteral("Abrir Ohmcrest…"), OC::Font::body,
                                   OC::Palette::textPrimary, this);
    m_openButton->setObjectName(QStringLiteral("openButton"));
    connect(m_openButton, &QPushButton::clicked, this, [this] { open(SidebarItem::dashboard); });
    layout->addWidget(m_openButton);

    m_quitButton = new PanelButton(QStringLiteral("power"), QStringLiteral("Salir"), OC::Font::body,
                                   OC::Palette::textPrimary, this);
    m_quitButton->setObjectName(QStringLiteral("quitButton"));
    m_quitButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_quitButton, &QPushButton::clicked, this, &MenuBarView::quitRequested);
    layout->addWidget(m_quitButton);

    StoreContext& context = env.mainContext();
    m_devices = new LiveQuery<DeviceRecord>(context, OverviewQueries::devices(), this);
    m_chargers = new LiveQuery<ChargerRecord>(context, OverviewQueries::chargers(), this);
    // The panel names the newest unread alert and counts the rest.
    m_alerts = new LiveQuery<AlertEventRecord>(context, OverviewQueries::unreadAlerts(1), this);
    for (auto* query : {static_cast<LiveQuerySignals*>(m_devices), static_cast<LiveQuerySignals*>(m_chargers),
                        static_cast<LiveQuerySignals*>(m_alerts)})
        connect(query, &LiveQuerySignals::resultsChanged, this, &MenuBarView::scheduleRebuild);
    connect(&context, &StoreContext::changed, this, [this](RecordType type) {
        if (type == RecordType::portAssignment)
            scheduleRebuild();
    });
    MonitoringService& monitor = env.monitor();
    connect(&monitor, &MonitoringService::readingsChanged, this, &MenuBarView::scheduleRebuild);
    connect(&monitor, &MonitoringService::lastUpdateChanged, this, &MenuBarView::scheduleRebuild);
    connect(&env.settings(), &AppSettings::selectedChargerIDChanged, this, &MenuBarView::scheduleRebuild);
}

void MenuBarView::popUp(const QRect& anchor)
{
    rebuild();
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QPoint position(anchor.left(), anchor.bottom() + 1);
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Trays at the bottom of the screen open the panel upwards.
        if (position.y() + height() > area.bottom())
            position.setY(anchor.top() - height() - 1);
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - panelWidth + 1)));
        position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    }
    move(position);
    show();
    raise();
    activateWindow();
}

void MenuBarView::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    rebuild();
}

void MenuBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), OC::Palette::navy.color());
    painter.setPen(OC::Palette::stroke.color());
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void MenuBarView::scheduleRebuild()
{
    // A hidden panel is worked out when it is next shown.
    if (isVisible())
        m_rebuild.schedule();
}

MenuBarContent::PanelInputs MenuBarView::inputs()
{
    MenuBarContent::PanelInputs inputs;
    inputs.readings = m_env.monitor().readings();
    inputs.lastUpdate = m_env.monitor().lastUpdate();
    const auto& devices = m_devices->results();
    const auto& chargers = m_chargers->results();
    const auto& unreadCount = m_alerts->count();
    const auto& unread = m_alerts->results();
    inputs.devices = devices.valueOrEmpty();
    inputs.devicesFailure = devices.failure;
    inputs.chargers = chargers.valueOrEmpty();
    inputs.chargersFailure = chargers.failure;
    inputs.selectedChargerID = m_env.settings().selectedChargerID();
    inputs.alertsFailure = firstFailure({unreadCount.failure, unread.failure});
    inputs.unreadAlertCount = unreadCount.valueOrEmpty();
    if (const auto newest = unread.valueOrEmpty().value(0))
        inputs.newestUnreadKind = newest->kind();
    inputs.readPorts = [this](const ChargerRecord& charger) {
        return m_ports.read([&] { return ChargerSnapshot::of(charger); });
    };
    return inputs;
}

void MenuBarView::rebuild(Rebuild scope)
{
    // A panel that does not come to the ports leaves nothing of theirs to retry.
    m_ports.forget();
    MenuBarContent::Panel next = MenuBarContent::panel(inputs());
    const bool first = !m_built || scope == Rebuild::everything;
    m_built = true;
    m_lastUpdate->setText(next.lastUpdateText);
    const bool chargerChanged = first || next.charger != m_content.charger
                                || next.chargerFailure != m_content.chargerFailure;
    const bool devicesChanged = first || next.devices != m_content.devices
                                || next.devicesFailure != m_content.devicesFailure;
    const bool unreadChanged = first || next.unread != m_content.unread
                               || next.alertsFailure != m_content.alertsFailure;
    m_content = std::move(next);
    if (chargerChanged)
        fillCharger();
    if (devicesChanged)
        fillDevices();
    if (unreadChanged)
        fillUnread();
    // The height follows the content.
    if (chargerChanged || devicesChanged || unreadChanged)
        adjustSize();
}

void MenuBarView::fillCharger()
{
    clear(m_chargerBlock);
    m_chargerBlock->setVisible(m_content.charger || m_content.chargerFailure);
    auto* layout = static_cast<QVBoxLayout*>(m_chargerBlock->layout());
    if (m_content.chargerFailure)
        layout->addWidget(new ReadFailureNote(*m_content.chargerFailure, m_chargerBlock));
    if (!m_content.charger)
        return;
    const auto& block = *m_content.charger;

    auto* header = new ChargerHeader(block.name, block.occupied, m_chargerBlock);
    connect(header, &QAbstractButton::clicked, this, [this] { open(SidebarItem::chargers); });
    layout->addWidget(header);

    auto* details = new QVBoxLayout;
    details->setSpacing(6);
    auto* known = new QHBoxLayout;
    known->setSpacing(defaultSpacing);
    auto* knownTitle = new TextLabel(QStringLiteral("Potencia conocida"), OC::Font::body, OC::Palette::textPrimary,
                                     m_chargerBlock);
    known->addWidget(knownTitle);
    known->addStretch(1);
    auto* knownValue = new DigitsLabel(block.knownText, OC::Font::body, OC::Palette::textPrimary, m_chargerBlock);
    knownValue->setObjectName(QStringLiteral("panelKnownPower"));
    known->addWidget(knownValue);
    auto* total = new TextLabel(block.totalText, OC::Font::body, OC::Palette::textSecondary, m_chargerBlock);
    total->setObjectName(QStringLiteral("panelTotalPower"));
    known->addWidget(total);
    details->addLayout(known);

    auto* bar = new LevelBar(block.fraction, OC::Palette::green, 6, m_chargerBlock);
    bar->setObjectName(QStringLiteral("panelLevelBar"));
    details->addWidget(bar);

    auto* available = new QHBoxLayout;
    available->setSpacing(defaultSpacing);
    available->addWidget(new TextLabel(QStringLiteral("Potencia disponible"), OC::Font::caption,
                                       OC::Palette::textSecondary, m_chargerBlock));
    available->addStretch(1);
    auto* remaining = new DigitsLabel(block.remainingText, OC::Font::caption, OC::Palette::textPrimary, m_chargerBlock);
    remaining->setObjectName(QStringLiteral("panelRemainingPower"));
    available->addWidget(remaining);
    auto* badge = new SourceBadge(block.remaining.source, block.remaining.origin, true, m_chargerBlock);
    badge->setObjectName(QStringLiteral("panelRemainingSource"));
    available->addWidget(badge);
    details->addLayout(available);
    layout->addLayout(details);
}

void MenuBarView::fillDevices()
{
    clear(m_deviceList);
    auto* layout = static_cast<QVBoxLayout*>(m_deviceList->layout());
    if (m_content.devicesFailure) {
        layout->addWidget(new ReadFailureNote(*m_content.devicesFailure, m_deviceList));
        return;
    }
    if (m_content.devices.isEmpty()) {
        auto* empty = new TextLabel(QStringLiteral("Sin dispositivos registrados"), OC::Font::caption,
                                    OC::Palette::textSecondary, m_deviceList);
        empty->setObjectName(QStringLiteral("panelNoDevices"));
        layout->addWidget(empty);
        return;
    }
    for (const auto& device : m_content.devices) {
        auto* row = new QWidget(m_deviceList);
        row->setObjectName(QStringLiteral("panelDeviceRow"));
        row->setAccessibleName(device.name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* symbol = new SymbolView(device.symbol, 15, OC::Palette::electric, row);
        symbol->setFrameWidth(22);
        line->addWidget(symbol);
        auto* name = new ElidedLabel(device.name, OC::Font::body, OC::Palette::textPrimary, row);
        name->setObjectName(QStringLiteral("panelDeviceName"));
        line->addWidget(name, 1);
        line->addWidget(new BatteryIndicator(device.level, device.state, row));
        auto* power = new DigitsLabel(device.powerText, OC::Font::body,
                                      device.hasPower ? OC::Palette::textPrimary : OC::Palette::gray, row);
        power->setObjectName(QStringLiteral("panelDevicePower"));
        power->setFixedWidth(52);
        line->addWidget(power);
        layout->addWidget(row);
    }
}

void MenuBarView::fillUnread()
{
    clear(m_unreadBlock);
    m_unreadBlock->setVisible(m_content.unread || m_content.alertsFailure);
    if (!m_content.unread && !m_content.alertsFailure)
        return;
    auto* layout = static_cast<QVBoxLayout*>(m_unreadBlock->layout());
    layout->addWidget(new Divider(m_unreadBlock));
    if (m_content.alertsFailure) {
        layout->addWidget(new ReadFailureNote(*m_content.alertsFailure, m_unreadBlock));
        return;
    }
    auto* line = new PanelButton(QStringLiteral("bell.badge"), m_content.unread->text, OC::Font::caption,
                                 toneColor(AlertPresentation::tone(m_content.unread->kind)), m_unreadBlock);
    line->setObjectName(QStringLiteral("panelUnreadButton"));
    connect(line, &QPushButton::clicked, this, [this] { open(SidebarItem::alerts); });
    layout->addWidget(line);
}

void MenuBarView::open(SidebarItem item)
{
    hide();
    emit openRequested(item);
}
