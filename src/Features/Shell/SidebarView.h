#pragma once

#include "Data/LiveQuery.h"
#include "Data/RetriedRead.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Common/SidebarItem.h"
#include "Features/Common/VisibleRefresh.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

class AlertEventRecord;
class ChargerCardButton;
class ChargerRecord;
class DeviceRecord;
class SidebarRow;
class ViewEnvironment;

// The main window's sidebar: the brand, one row per section (the alerts row
// with its unread count) and the active charger's card at the foot. It
// writes only the environment's selection. The badge and the card follow
// the store while the sidebar is shown.
class SidebarView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 232;

    explicit SidebarView(ViewEnvironment& env, QWidget* parent = nullptr);

    SidebarRow* row(SidebarItem item) const;
    ChargerCardButton* chargerCard() const { return m_card; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The selection's shadow: the accent at 35 %, blurred by 6, 2 down.
    static constexpr int shadowBlur = 6;
    static constexpr int shadowOffset = 2;
    static QRect shadowRect(const SidebarRow& row);
    const QImage& shadowImage(const QSize& rowSize);

    void followSelection();
    void refreshBadge();
    void refreshCard();

    ViewEnvironment& m_env;
    LiveQuery<ChargerRecord>* m_chargers = nullptr;
    LiveQuery<DeviceRecord>* m_devices = nullptr;  // whether the ports' devices still exist
    LiveQuery<AlertEventRecord>* m_unread = nullptr;
    QList<SidebarRow*> m_rows;
    ChargerCardButton* m_card = nullptr;
    bool m_animateSelection = false;
    QImage m_shadow;
    QSize m_shadowRowSize;
    QColor m_shadowColor;
    VisibleRefresh m_badgeRefresh{this, [this] { refreshBadge(); }};
    VisibleRefresh m_cardRefresh{this, [this] { refreshCard(); }};
    // The active charger's ports, read outside the live queries.
    RetriedRead<ChargerSnapshot> m_ports;
};
