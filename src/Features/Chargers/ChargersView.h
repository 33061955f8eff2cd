#pragma once

#include "Data/LiveQuery.h"
#include "Domain/Models/ChargerLoad.h"
#include "Domain/Models/ChargerStyle.h"
#include "Domain/Models/GenericChargerSpec.h"
#include "Domain/Models/ProviderAvailability.h"
#include "Features/Common/ChargerSnapshot.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class ChargerRecord;
class DeviceRecord;
class PageScroll;
class QDialog;
class QVBoxLayout;
class ViewEnvironment;

// The chargers section's screen, created anew each time the section is
// chosen: add catalog and generic chargers, pick, rename and delete them, and
// put devices and estimates on their ports.
class ChargersView final : public QWidget {
    Q_OBJECT

public:
    explicit ChargersView(ViewEnvironment& env, QWidget* parent = nullptr);
    ~ChargersView() override;

    // Works the page out again from the store, the settings and the monitor.
    void rebuild();

    // The charger on screen: the one "selectedChargerID" names, else the oldest.
    std::shared_ptr<ChargerRecord> shownCharger();
    std::optional<QString> selectedPort() const { return m_selectedPort; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Everything the page shows; a redraw that would show the same is skipped.
    struct PageState {
        QList<std::pair<QString, QString>> chargers;  // id text and name, oldest first
        QList<std::pair<QUuid, QString>> devices;
        std::optional<ChargerSnapshot> shown;
        std::optional<ChargerLoad> load;
        std::optional<QString> selectedPort;
        std::optional<std::pair<QString, ProviderAvailability>> meter;

        bool operator==(const PageState&) const = default;
    };

    void scheduleRebuild();
    void runScheduledRebuild();
    bool popupOpenOnPage() const;
    PageState pageState();
    void add(const ChargerProfile& profile);
    void saveGeneric(const std::shared_ptr<ChargerRecord>& charger, const QString& name,
                     const GenericChargerSpec& spec);
    void openGenericEditor(const std::shared_ptr<ChargerRecord>& charger, ChargerStyle style);
    void openRename(const std::shared_ptr<ChargerRecord>& charger);
    void openDeleteConfirmation(const std::shared_ptr<ChargerRecord>& charger);
    void selectPort(const QString& portID);
    QWidget* header();
    QWidget* detail(const std::shared_ptr<ChargerRecord>& charger, const ChargerProfile& profile,
                    const ChargerLoad& load);
    void save();

    // The keyboard focus by the object names from the page down to the
    // focused control, with the caret of a text field.
    struct FocusedControl {
        QStringList path;
        std::optional<int> cursor;
    };
    FocusedControl focusedControl() const;
    void restoreFocus(const FocusedControl& focused);

    ViewEnvironment& m_env;
    LiveQuery<ChargerRecord>* m_chargers = nullptr;
    LiveQuery<DeviceRecord>* m_devices = nullptr;
    PageScroll* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    // Earlier pages, out of the tree and waiting for their deferred deletion.
    QList<QPointer<QWidget>> m_retiredPages;
    bool m_rebuildPending = false;
    PageState m_shownState;

    std::optional<QString> m_selectedPort;
    // Estimate texts typed but not committed, by charger and port id, so a
    // redraw keeps them while the card stays on screen.
    QHash<QString, QString> m_pendingEstimates;
    QPointer<QDialog> m_sheet;  // the open sheet or dialog, at most one
};
