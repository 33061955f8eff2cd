#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Features/Devices/DeviceEditorForm.h"

#include <QDialog>
#include <QUuid>

#include <memory>
#include <optional>

class DeviceRecord;
class NumberText;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QWidget;
class ViewEnvironment;

// The sheet that creates, registers or edits one device. Nothing is written
// before "Guardar"; a save reports the record's id through saved() and
// closes the sheet. A save the store refuses is undone and keeps the sheet
// open with the reason beside its buttons.
class DeviceEditorView final : public QDialog {
    Q_OBJECT

public:
    // At most one of `device` (edit) and `detection` (register); neither
    // makes a new hand-entered device.
    DeviceEditorView(ViewEnvironment& env, std::shared_ptr<DeviceRecord> device, std::optional<DeviceReading> detection,
                     QWidget* parent = nullptr);

    DeviceEditorForm form() const;

signals:
    void saved(const QUuid& id);

private:
    void load();
    void refresh();
    void save();

    ViewEnvironment& m_env;
    std::shared_ptr<DeviceRecord> m_device;
    std::optional<DeviceReading> m_detection;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_manufacturer = nullptr;
    QLineEdit* m_model = nullptr;
    QComboBox* m_category = nullptr;
    QCheckBox* m_hasLevel = nullptr;
    QWidget* m_levelRow = nullptr;
    QSlider* m_level = nullptr;
    NumberText* m_levelText = nullptr;
    QLineEdit* m_capacitymAh = nullptr;
    QLineEdit* m_capacityWh = nullptr;
    QLineEdit* m_maxOutput = nullptr;
    QFormLayout* m_specsForm = nullptr;
    QLineEdit* m_ports = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_save = nullptr;
};
