/*
 * Holds a device's editable data as plain values between a record or detection and the widgets
 * that show it. The two from() overloads fill a form, validationError() judges it, and apply() and
 * levelChange() turn it back into changes for a record. Number fields stay text throughout and are
 * parsed afresh by each getter, so a caller validates first: apply() writes what the getters
 * return without checking its range.
 */
#include "Features/Devices/DeviceEditorForm.h"

#include "Core/TypedInput.h"
#include "Data/DeviceRecord.h"
#include "Domain/Models/NumberText.h"
#include "Domain/Models/Plausible.h"

namespace {

// An exclusive bound: 999999 passes and 1000000 is refused.
constexpr double upperLimit = 1'000'000;

QString editableOrEmpty(const std::optional<double>& value) { return value ? TypedInput::editable(*value) : QString(); }

// Empty text is left alone; any other text must be a number in range.
std::optional<QString> numberError(const QString& text, const QString& label)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto value = TypedInput::number(text);
    // Text that does not parse leaves `value` empty and fails on the first test, before it is
    // dereferenced. Zero fails too, so clearing a number means emptying its field.
    if (value && *value > 0 && *value < upperLimit)
        return std::nullopt;
    return label + QStringLiteral(": introduce un número positivo.");
}

}  // namespace

DeviceEditorForm DeviceEditorForm::from(const DeviceRecord& device)
{
    DeviceEditorForm form;
    form.name = device.name();
    form.manufacturer = device.manufacturer();
    form.model = device.model();
    form.notes = device.notes();
    form.ports = device.portsDescription();
    form.category = device.category();
    // A level outside 0–100 % is no level: saving the form clears it.
    const auto level = Plausible::level(device.manualBatteryLevel());
    // With a stored level of 130, `level` is empty: the form starts with hasLevel false and the
    // slider value at 50.
    form.hasLevel = level.has_value();
    form.level = level.value_or(50);
    if (const auto capacity = device.capacitymAh())
        form.capacitymAh = NumberText::wholeNumber(*capacity);
    form.capacityWh = editableOrEmpty(device.capacityWh());
    form.maxOutput = editableOrEmpty(device.maxOutputWatts());
    return form;
}

DeviceEditorForm DeviceEditorForm::from(const DeviceReading& detection)
{
    DeviceEditorForm form;
    form.name = detection.name;
    form.manufacturer = detection.manufacturer.value_or(QString());
    form.model = detection.model.value_or(QString());
    form.category = detection.category;
    return form;
}

std::optional<QString> DeviceEditorForm::validationError() const
{
    if (TypedInput::isBlank(name))
        return QStringLiteral("El nombre es obligatorio.");
    if (auto error = numberError(capacitymAh, QStringLiteral("Capacidad")))
        return error;
    if (auto error = numberError(capacityWh, QStringLiteral("Energía nominal")))
        return error;
    return numberError(maxOutput, QStringLiteral("Potencia máxima"));
}

std::optional<double> DeviceEditorForm::capacitymAhValue() const { return TypedInput::number(capacitymAh); }
std::optional<double> DeviceEditorForm::capacityWhValue() const { return TypedInput::number(capacityWh); }
std::optional<double> DeviceEditorForm::maxOutputValue() const { return TypedInput::number(maxOutput); }

bool DeviceEditorForm::showsPortsField() const { return supportsPorts(category) || !ports.isEmpty(); }

QString DeviceEditorForm::levelText() const { return NumberText::wholeNumber(level) + QStringLiteral(" %"); }

void DeviceEditorForm::apply(DeviceRecord& target) const
{
    target.setName(TypedInput::trimmed(name));
    target.setManufacturer(manufacturer);
    target.setModel(model);
    target.setCategory(category);
    target.setCapacitymAh(capacitymAhValue());
    target.setCapacityWh(capacityWhValue());
    target.setMaxOutputWatts(maxOutputValue());
    target.setPortsDescription(ports);
    target.setNotes(notes);
}

std::optional<std::optional<double>> DeviceEditorForm::levelChange(const DeviceRecord& target) const
{
    // A device with a source never gets a hand-entered level, whatever hasLevel and level hold.
    if (target.sourceKey())
        return std::nullopt;
    const std::optional<double> wanted = hasLevel ? std::optional(level) : std::nullopt;
    const auto current = target.manualBatteryLevel();
    // Two absent levels count as equal, and the numbers are compared only when both exist. Stored
    // 80 against a form at 80 is no change; stored 80 against hasLevel false is one.
    const bool same = wanted.has_value() == current.has_value() && (!wanted || *wanted == *current);
    if (same)
        return std::nullopt;
    // An empty `wanted` is wrapped, not flattened: the caller gets a present outer value holding
    // none, which differs from the nullopt returned above.
    return wanted;
}

namespace DeviceEditor {

QString title(bool editing)
{
    return editing ? QStringLiteral("Editar dispositivo") : QStringLiteral("Nuevo dispositivo");
}

bool isManual(const DeviceRecord* device, const std::optional<DeviceReading>& detection)
{
    // The record decides alone when there is one; the detection counts only without it.
    if (device)
        return !device->sourceKey().has_value();
    return !detection.has_value();
}

std::optional<QString> shownSourceKey(const DeviceRecord* device, const std::optional<DeviceReading>& detection)
{
    if (device && device->sourceKey())
        return device->sourceKey();
    if (detection)
        return detection->deviceKey;
    return std::nullopt;
}

}  // namespace DeviceEditor
