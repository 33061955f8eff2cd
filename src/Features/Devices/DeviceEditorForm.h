#pragma once

#include "Domain/Models/DeviceCategory.h"
#include "Domain/Models/DeviceReading.h"

#include <QString>

#include <optional>

class DeviceRecord;

// The device editor's form: what it holds, how it is filled from a record or
// a detection, how it is validated and what saving writes. The numbers stay
// the text the user typed until they are validated or saved.
struct DeviceEditorForm {
    QString name;
    QString manufacturer;
    QString model;
    DeviceCategory category = DeviceCategory::smartphone;
    bool hasLevel = false;
    double level = 50;
    QString capacitymAh;
    QString capacityWh;
    QString maxOutput;
    QString ports;
    QString notes;

    // Filled from the record being edited. Capacity is shown as whole
    // milliamp-hours; energy and maximum output with every digit they hold
    // and no grouping, so saving them untouched stores the same numbers.
    static DeviceEditorForm from(const DeviceRecord& device);
    // Filled from a detected device: its name, maker, model and category.
    static DeviceEditorForm from(const DeviceReading& detection);

    // The first failing rule's message, or none when the form can be saved:
    // a name that is not blank, then each non-empty number field (capacity,
    // energy, maximum output) above 0 and below 1 000 000.
    std::optional<QString> validationError() const;

    // The numbers to store; an empty field gives none (it clears the value).
    std::optional<double> capacitymAhValue() const;
    std::optional<double> capacityWhValue() const;
    std::optional<double> maxOutputValue() const;

    // The ports field shows for devices with ports, or while it holds text.
    bool showsPortsField() const;
    // "50 %": the slider's level as a whole number.
    QString levelText() const;

    // Writes the form into `target`: the trimmed name, the other texts as
    // typed, the category and the numbers. The source key is never touched.
    void apply(DeviceRecord& target) const;

    // The hand-entered level to record after saving, when it changed: only
    // for a device without a source; none inside means "clear the level".
    // Absent when nothing is to be recorded.
    std::optional<std::optional<double>> levelChange(const DeviceRecord& target) const;

    bool operator==(const DeviceEditorForm&) const = default;
};

// The editor's situation, from what it was opened with.
namespace DeviceEditor {

// "Editar dispositivo" for a record, else "Nuevo dispositivo".
QString title(bool editing);
// Manual data instead of an automatic source: a record without a source key,
// or, without a record, no detection.
bool isManual(const DeviceRecord* device, const std::optional<DeviceReading>& detection);
// The key shown under "Fuente automática".
std::optional<QString> shownSourceKey(const DeviceRecord* device, const std::optional<DeviceReading>& detection);

}  // namespace DeviceEditor
