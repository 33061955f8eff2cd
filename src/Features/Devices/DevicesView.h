#pragma once

#include "Domain/Models/DeviceCategory.h"
#include "Domain/Models/DeviceReading.h"
#include "Features/Common/DeferredCall.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

template <typename R>
class LiveQuery;
class DeviceEditorView;
class DeviceListView;
class DeviceRecord;
class QLineEdit;
class QListWidgetItem;
class QVBoxLayout;
class ReadFailureNote;
class SaveFailureNote;
class TextLabel;
class ViewEnvironment;
struct SaveResult;

// The devices section's screen, created anew each time the section is chosen:
// the registered devices by category, a search over them, the detected
// devices nothing is linked to, and the selected device's detail.
class DevicesView final : public QWidget {
    Q_OBJECT

public:
    explicit DevicesView(ViewEnvironment& env, QWidget* parent = nullptr);

    std::optional<QUuid> selectedID() const { return m_selectedID; }
    // Removes the device at once: every port that held it is freed (its
    // estimate stays) and a selection of it is cleared.
    void deleteDevice(const std::shared_ptr<DeviceRecord>& device);
    // Opens the editor sheet: for `device`, for registering `detection`, or
    // for a new device with neither.
    void openEditor(std::shared_ptr<DeviceRecord> device, std::optional<DeviceReading> detection);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One registered device's row, painted from its item's data; kept
    // between refreshes so a tick or a keystroke changes data and visibility.
    struct Row {
        std::shared_ptr<DeviceRecord> device;
        QListWidgetItem* item = nullptr;
        int index = 0;  // row in the list
    };
    struct SectionItem {
        QListWidgetItem* header = nullptr;
        int index = 0;
        QList<int> rows;
    };

    void scheduleRefresh();
    void refresh();
    // The registered devices could not be read: there is no list to show.
    bool devicesUnread() const;
    void fillList(const QList<std::shared_ptr<DeviceRecord>>& devices);
    void rebuildRows(const QList<std::shared_ptr<DeviceRecord>>& devices);
    void updateRow(Row& row);
    void showRowMenu(const QPoint& position);
    // The registered device an item shows, or null (headers, detections).
    std::shared_ptr<DeviceRecord> deviceOf(const QListWidgetItem* item) const;
    void applySearch();
    void fillDetections(const QList<std::shared_ptr<DeviceRecord>>& devices);
    void syncListSelection();
    void fillDetail(const QList<std::shared_ptr<DeviceRecord>>& devices);
    void select(std::optional<QUuid> id);
    void showSaveResult(const SaveResult& result);

    ViewEnvironment& m_env;
    LiveQuery<DeviceRecord>* m_devices = nullptr;
    std::optional<QUuid> m_selectedID;
    QString m_editorID;
    QPointer<DeviceEditorView> m_editor;
    DeferredCall m_refresh{this, [this] { refresh(); }};
    bool m_filling = false;

    QLineEdit* m_search = nullptr;
    SaveFailureNote* m_saveError = nullptr;
    ReadFailureNote* m_readFailure = nullptr;
    DeviceListView* m_list = nullptr;
    QWidget* m_emptyList = nullptr;
    QList<std::pair<QUuid, DeviceCategory>> m_rowLayout;
    QList<Row> m_rows;
    QList<SectionItem> m_sections;
    QStringList m_detectionLayout;
    QList<QListWidgetItem*> m_detectionItems;
    QWidget* m_detailArea = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    QWidget* m_detail = nullptr;
    std::optional<QUuid> m_detailID;
};
