#pragma once

#include "Data/LiveQuery.h"
#include "Data/RetriedRead.h"
#include "Features/Common/DeferredCall.h"
#include "Features/Common/SidebarItem.h"
#include "Features/MenuBar/MenuBarContent.h"

#include <QFrame>

class AlertEventRecord;
class ChargerRecord;
class DeviceRecord;
class QPushButton;
class QVBoxLayout;
class TextLabel;
class ViewEnvironment;

// The panel the tray icon opens: when monitoring last ran, the active
// charger's load, up to eight devices, the unread alerts, and the ways to
// the main window and out of the application. Its content is worked out
// anew whenever what it shows changes, and only while it is shown.
class MenuBarView final : public QFrame {
    Q_OBJECT

public:
    static constexpr int panelWidth = 320;

    explicit MenuBarView(ViewEnvironment& env, QWidget* parent = nullptr);

    // Shows the panel beside `anchor` (the tray icon's area, or a point),
    // kept inside that screen's available area.
    void popUp(const QRect& anchor);
    enum class Rebuild { changed, everything };
    // Works the content out again and rebuilds the blocks that changed, or
    // every block.
    void rebuild(Rebuild scope = Rebuild::changed);
    const MenuBarContent::Panel& content() const { return m_content; }

signals:
    // The section to show in the main window, which is brought up.
    void openRequested(SidebarItem item);
    void quitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRebuild();
    void open(SidebarItem item);
    MenuBarContent::PanelInputs inputs();
    void fillCharger();
    void fillDevices();
    void fillUnread();

    ViewEnvironment& m_env;
    LiveQuery<DeviceRecord>* m_devices = nullptr;
    LiveQuery<ChargerRecord>* m_chargers = nullptr;
    LiveQuery<AlertEventRecord>* m_alerts = nullptr;
    MenuBarContent::Panel m_content;
    // The active charger's ports, read outside the live queries.
    RetriedRead<ChargerSnapshot> m_ports;
    bool m_built = false;
    DeferredCall m_rebuild{this, [this] {
                               if (isVisible())
                                   rebuild();
                           }};

    TextLabel* m_lastUpdate = nullptr;
    QWidget* m_chargerBlock = nullptr;
    QWidget* m_deviceList = nullptr;
    QWidget* m_unreadBlock = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_quitButton = nullptr;
};
