#pragma once

#include <QWidget>

#include <memory>

class DeviceRecord;
class QLabel;
class ViewEnvironment;

// The selected device's pane: its header with the edit and delete actions
// (deleting asks first) and the area its power history is drawn in.
class DeviceDetailView final : public QWidget {
    Q_OBJECT

public:
    DeviceDetailView(ViewEnvironment& env, std::shared_ptr<DeviceRecord> device, QWidget* parent = nullptr);

    // Rereads the record and its live reading.
    void refresh();

signals:
    void editRequested();
    // Sent only after the user confirmed.
    void deleteRequested();

private:
    void confirmDelete();

    ViewEnvironment& m_env;
    std::shared_ptr<DeviceRecord> m_device;
    QLabel* m_name = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_status = nullptr;
};
