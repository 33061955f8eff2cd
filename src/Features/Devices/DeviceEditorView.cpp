/*
 * Modal dialog that edits a stored device, registers a detected one or adds a new one, depending
 * on which inputs it was given. The constructor builds the widgets and load() fills them once;
 * from then on they hold the edited data, and form() reads them into a DeviceEditorForm whenever
 * refresh() or save() needs it. Change signals run refresh(), which validates and adjusts what is
 * visible. save() writes through DeviceCommands and closes the dialog only when the store accepted
 * the change. The level widgets are built only for manual devices, so code using them tests for
 * null first.
 */
#include "Features/Devices/DeviceEditorView.h"

#include "Core/DeviceCommands.h"
#include "Core/MonitoringService.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreContext.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/GrowingTextEdit.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/Components/WheelGuard.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Devices/DeviceDetailText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QLineEdit* textField(const char* objectName, const QString& label, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setAccessibleName(label);
    field->setPlaceholderText(label);
    return field;
}

QGroupBox* section(const char* objectName, const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(title);
    return box;
}

}  // namespace

// Both inputs may be absent, which means a new manual device. The parameters are moved into the
// members, so the body has to use m_device and m_detection: `device` is already empty by then.
DeviceEditorView::DeviceEditorView(ViewEnvironment& env, std::shared_ptr<DeviceRecord> device,
                                   std::optional<DeviceReading> detection, QWidget* parent)
    : QDialog(parent), m_env(env), m_device(std::move(device)), m_detection(std::move(detection))
{
    setObjectName(QStringLiteral("deviceEditor"));
    const QString title = DeviceEditor::title(m_device != nullptr);
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(true);
    resize(520, 620);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* heading = new TextLabel(title, OC::Font::title.font(), OC::Palette::textPrimary, this);
    heading->setObjectName(QStringLiteral("deviceEditorTitle"));
    heading->setContentsMargins(24, 24, 24, 0);
    layout->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("deviceEditorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(24, 16, 24, 8);
    form->setSpacing(12);
    // QScrollArea needs the body's layout to be set before this call, or the body would not show.
    // The sections can still be added to that layout afterwards.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // Identificación
    auto* identity = section("deviceEditorIdentity", QStringLiteral("Identificación"), body);
    auto* identityForm = new QFormLayout(identity);
    m_name = textField("deviceEditorName", QStringLiteral("Nombre"), identity);
    m_manufacturer = textField("deviceEditorManufacturer", QStringLiteral("Fabricante"), identity);
    m_model = textField("deviceEditorModel", QStringLiteral("Modelo"), identity);
    m_category = new QComboBox(identity);
    m_category->setObjectName(QStringLiteral("deviceEditorCategory"));
    m_category->setAccessibleName(QStringLiteral("Categoría"));
    WheelGuard::apply(m_category);
    // Each row carries its enum value as item data. load() finds the row by that value and form()
    // casts it back, so neither depends on the order of the table.
    for (const auto& [category, raw] : EnumTable<DeviceCategory>::entries)
        m_category->addItem(Symbols::icon(symbol(category), OC::Palette::electric.color(), 16), label(category),
                            int(category));
    identityForm->addRow(QStringLiteral("Nombre"), m_name);
    identityForm->addRow(QStringLiteral("Fabricante"), m_manufacturer);
    identityForm->addRow(QStringLiteral("Modelo"), m_model);
    identityForm->addRow(QStringLiteral("Categoría"), m_category);
    form->addWidget(identity);

    // Manual data or the automatic source, decided once by the inputs.
    if (DeviceEditor::isManual(m_device.get(), m_detection)) {
        auto* manual = section("deviceEditorManual", QStringLiteral("Datos manuales"), body);
        auto* manualLayout = new QVBoxLayout(manual);
        m_hasLevel = new QCheckBox(QStringLiteral("Indicar nivel de batería"), manual);
        m_hasLevel->setObjectName(QStringLiteral("deviceEditorHasLevel"));
        m_hasLevel->setAccessibleName(m_hasLevel->text());
        manualLayout->addWidget(m_hasLevel);
        m_levelRow = new QWidget(manual);
        auto* levelLayout = new QHBoxLayout(m_levelRow);
        levelLayout->setContentsMargins(0, 0, 0, 0);
        m_level = new QSlider(Qt::Horizontal, m_levelRow);
        m_level->setObjectName(QStringLiteral("deviceEditorLevel"));
        m_level->setAccessibleName(QStringLiteral("Nivel de batería"));
        WheelGuard::apply(m_level);
        // Whole percentages only, so the level that form() reads is always an integer from 0 to
        // 100.
        m_level->setRange(0, 100);
        m_level->setSingleStep(1);
        m_levelText = new NumberText(QString(), OC::Font::body.font(), OC::Palette::textPrimary, 1.0, m_levelRow);
        m_levelText->setObjectName(QStringLiteral("deviceEditorLevelText"));
        // A fixed width keeps the slider from changing length as the text goes from "9 %" to "100
        // %".
        m_levelText->setFixedWidth(44);
        m_levelText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        levelLayout->addWidget(m_level, 1);
        levelLayout->addWidget(m_levelText);
        manualLayout->addWidget(m_levelRow);
        auto* footer = new TextLabel(
            QStringLiteral("Este dispositivo no tiene fuente automática. Sus datos se marcarán como «Manual»."),
            OC::Font::caption.font(), OC::Palette::textSecondary, manual);
        footer->setObjectName(QStringLiteral("deviceEditorManualFooter"));
        footer->setWordWrap(true);
        manualLayout->addWidget(footer);
        form->addWidget(manual);
    } else {
        auto* source = section("deviceEditorSource", QStringLiteral("Fuente automática"), body);
        auto* sourceForm = new QFormLayout(source);
        auto* key = new QLabel(DeviceEditor::shownSourceKey(m_device.get(), m_detection).value_or(QString()), source);
        key->setObjectName(QStringLiteral("deviceEditorSourceKey"));
        key->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The key is read from the hardware.
        PlainText::makePlain(*key);
        sourceForm->addRow(QStringLiteral("Clave"), key);
        form->addWidget(source);
    }

    // Características (opcional)
    auto* specs = section("deviceEditorSpecs", QStringLiteral("Características (opcional)"), body);
    auto* specsForm = new QFormLayout(specs);
    m_capacitymAh = textField("deviceEditorCapacitymAh", QStringLiteral("Capacidad (mAh)"), specs);
    m_capacityWh = textField("deviceEditorCapacityWh", QStringLiteral("Energía nominal (Wh)"), specs);
    m_maxOutput = textField("deviceEditorMaxOutput", QStringLiteral("Potencia máxima de salida (W)"), specs);
    specsForm->addRow(QStringLiteral("Capacidad (mAh)"), m_capacitymAh);
    specsForm->addRow(QStringLiteral("Energía nominal (Wh)"), m_capacityWh);
    specsForm->addRow(QStringLiteral("Potencia máxima de salida (W)"), m_maxOutput);
    m_ports = textField("deviceEditorPorts", QStringLiteral("Puertos disponibles"), specs);
    specsForm->addRow(QStringLiteral("Puertos disponibles"), m_ports);
    // Kept because the ports row is later shown and hidden through the form layout, not through
    // the field itself.
    m_specsForm = specsForm;
    m_notes = new GrowingTextEdit(2, 4, specs);
    m_notes->setObjectName(QStringLiteral("deviceEditorNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notas"));
    m_notes->setPlaceholderText(QStringLiteral("Notas"));
    // Otherwise Tab would insert a tab character and keyboard users could not move on from the
    // notes.
    m_notes->setTabChangesFocus(true);
    specsForm->addRow(QStringLiteral("Notas"), m_notes);
    form->addWidget(specs);
    form->addStretch(1);

    // Placed outside the scroll area, so a validation or save message stays visible however far
    // the sections are scrolled. refresh() and save() both write to it.
    m_error = new TextLabel(QString(), OC::Font::caption.font(), OC::Palette::red, this);
    m_error->setObjectName(QStringLiteral("deviceEditorError"));
    m_error->setContentsMargins(24, 0, 24, 0);
    m_error->setWordWrap(true);
    layout->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 24, 24, 24);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("deviceEditorCancel"));
    cancel->setAccessibleName(cancel->text());
    // Push buttons in a dialog are auto-default, and a focused one takes over the default role.
    // Turning that off here leaves «Guardar» as the button Return presses, even while «Cancelar»
    // has the focus.
    cancel->setAutoDefault(false);
    ButtonStyle::apply(*cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(QStringLiteral("Guardar"), this);
    m_save->setObjectName(QStringLiteral("deviceEditorSave"));
    m_save->setAccessibleName(m_save->text());
    m_save->setDefault(true);
    ButtonStyle::apply(*m_save, ButtonRole::prominent);
    connect(m_save, &QPushButton::clicked, this, &DeviceEditorView::save);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // Filled before the signals are connected: the other way round, each setter would run
    // refresh() on a half-filled form. The price is the explicit refresh() at the end of the
    // constructor.
    load();

    for (QLineEdit* field : {m_name, m_manufacturer, m_model, m_capacitymAh, m_capacityWh, m_maxOutput, m_ports})
        connect(field, &QLineEdit::textChanged, this, &DeviceEditorView::refresh);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &DeviceEditorView::refresh);
    connect(m_category, &QComboBox::currentIndexChanged, this, &DeviceEditorView::refresh);
    // m_level is created together with m_hasLevel, so this one test covers both.
    if (m_hasLevel) {
        connect(m_hasLevel, &QCheckBox::toggled, this, &DeviceEditorView::refresh);
        connect(m_level, &QSlider::valueChanged, this, &DeviceEditorView::refresh);
    }
    // Sets the starting state. A new device has an empty name, so the dialog opens with the name
    // message showing and «Guardar» disabled.
    refresh();
}

void DeviceEditorView::load()
{
    // With neither a record nor a detection the form's defaults are loaded: smartphone, no level,
    // slider at 50 and empty texts.
    DeviceEditorForm initial;
    if (m_device)
        initial = DeviceEditorForm::from(*m_device);
    else if (m_detection)
        initial = DeviceEditorForm::from(*m_detection);
    m_name->setText(initial.name);
    m_manufacturer->setText(initial.manufacturer);
    m_model->setText(initial.model);
    m_category->setCurrentIndex(m_category->findData(int(initial.category)));
    if (m_hasLevel) {
        m_hasLevel->setChecked(initial.hasLevel);
        // Set even when the box is unticked, so that ticking it reveals a slider already at a
        // sensible position: 50 when the record has no usable level.
        m_level->setValue(DeviceDetailText::sliderLevel(initial.level));
    }
    m_capacitymAh->setText(initial.capacitymAh);
    m_capacityWh->setText(initial.capacityWh);
    m_maxOutput->setText(initial.maxOutput);
    m_ports->setText(initial.ports);
    m_notes->setPlainText(initial.notes);
}

DeviceEditorForm DeviceEditorView::form() const
{
    DeviceEditorForm form;
    form.name = m_name->text();
    form.manufacturer = m_manufacturer->text();
    form.model = m_model->text();
    form.category = DeviceCategory(m_category->currentData().toInt());
    // For a device with a source, hasLevel and level keep the form's defaults. They have no effect
    // on saving, because levelChange() ignores a record that has a source key.
    if (m_hasLevel) {
        form.hasLevel = m_hasLevel->isChecked();
        form.level = m_level->value();
    }
    form.capacitymAh = m_capacitymAh->text();
    form.capacityWh = m_capacityWh->text();
    form.maxOutput = m_maxOutput->text();
    form.ports = m_ports->text();
    form.notes = m_notes->toPlainText();
    return form;
}

void DeviceEditorView::refresh()
{
    const DeviceEditorForm current = form();
    const std::optional<QString> error = current.validationError();
    // Also replaces the message of a refused save: the next edit that leaves the form valid clears
    // and hides it.
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_save->setEnabled(!error.has_value());
    // setRowVisible() takes the row's label along with the field; hiding only the field would
    // leave the label behind. Hidden text is never lost, since the row stays as long as the field
    // holds any.
    m_specsForm->setRowVisible(m_ports, current.showsPortsField());
    // Hiding the row leaves the slider's value alone, so unticking and ticking the box again
    // brings back the same level.
    if (m_levelRow) {
        m_levelRow->setVisible(current.hasLevel);
        m_levelText->setText(current.levelText());
        m_level->setAccessibleDescription(current.levelText());
    }
}

void DeviceEditorView::save()
{
    const DeviceEditorForm current = form();
    // Return reaches here even when the button is greyed out by a late edit.
    if (current.validationError())
        return;
    StoreContext& context = m_env.mainContext();
    MonitoringService& monitor = m_env.monitor();
    // Shared by all three routes below, so editing, registering and adding write the same fields.
    // It holds `current` and `monitor` by reference, and `current` is a local of save(), so it
    // must not be run after save() returns.
    const DeviceCommands::Fill fill = [&current, &monitor](DeviceRecord& target) {
        current.apply(target);
        // This tests only the outer optional. With 80 stored and the box unticked, `change` is
        // present but holds none, and that none is passed on to clear the level. apply() does not
        // write the level, so the comparison still sees the stored one.
        if (const auto change = current.levelChange(target))
            monitor.recordManualLevel(target, *change);
    };
    SaveResult result;
    // An existing record is edited in place. Otherwise a detection decides between registering it
    // and adding a manual device.
    if (m_device) {
        result = DeviceCommands::edit(context, *m_device, fill);
    } else {
        const auto added = m_detection ? DeviceCommands::registerDetection(context, *m_detection, current.name,
                                                                           current.category, fill)
                                       : DeviceCommands::add(context, current.name, current.category, fill);
        // A refused add leaves nothing behind: a second try adds again.
        if (added.saved.succeeded())
            m_device = added.device;
        // Both branches end in the same SaveResult, so failure is handled once below.
        result = added.saved;
    }
    if (!result.succeeded()) {
        // The sheet stays open with the reason beside its buttons.
        m_error->setText(result.message());
        // The label is hidden at this point, because the form had passed validation, so setting
        // the text alone would show nothing.
        m_error->setVisible(true);
        // «Guardar» stays enabled, so the user can try again without changing anything.
        return;
    }
    // m_device is set on every path that gets here: it was given at the start or taken from the
    // successful add. The signal goes out before accept(), so directly connected listeners get the
    // id while the dialog is still open.
    emit saved(m_device->id());
    accept();
}
