/*
 * Builds a dialog for creating or editing a generic charger and keeps its controls in step with
 * m_form, which holds the name, the port entries and the total. The handlers for typing, picking,
 * adding and removing first change the form and then redraw from it. A change in the number of
 * ports goes through rebuildRows, which makes the rows anew and ends in refresh; other changes
 * call refresh alone. Saving emits the form's name and spec through a signal, so storing them is
 * left to whoever listens.
 */
#include "Features/Chargers/GenericChargerEditor.h"

#include "Core/TypedInput.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/ChargerIllustration.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Whether this is an edit depends on chargerName alone: without a name the dialog is titled as for
// a new charger, even if a stored spec is passed. The controls are made once here, except for the
// port rows, the ports title and the drawing, which get only a holder or layout that is filled
// later.
GenericChargerEditor::GenericChargerEditor(const std::optional<QString>& chargerName,
                                           const std::optional<GenericChargerSpec>& stored, ChargerStyle style,
                                           QWidget* parent)
    : QDialog(parent), m_form(style)
{
    // The form is loaded before any control exists, because the name field, the checkbox and the
    // total field take their starting values from it.
    m_form.load(chargerName, stored);
    const bool editing = chargerName.has_value();
    const QString titleText = GenericChargerForm::title(editing, style);
    setWindowTitle(titleText);
    setFixedWidth(560);

    auto* column = new QVBoxLayout(this);
    // With the fixed width of 560, the margins of 24 on both sides leave 512 for the content.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* title = new TextLabel(titleText, OC::Font::title, OC::Palette::textPrimary, this);
    title->setObjectName(QStringLiteral("editorTitle"));
    column->addWidget(title);

    m_preview = new QWidget(this);
    m_preview->setMinimumHeight(130);
    m_previewLayout = new QVBoxLayout(m_preview);
    m_previewLayout->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_preview);

    auto* name = new QLineEdit(m_form.name(), this);
    name->setObjectName(QStringLiteral("editorName"));
    name->setPlaceholderText(QStringLiteral("Nombre"));
    name->setAccessibleName(QStringLiteral("Nombre"));
    // textEdited fires for the user's typing only, not for setText, so text written by code never
    // comes back through this handler.
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.setName(text);
        refresh();
    });
    column->addWidget(name);

    // The holder keeps the title's place between the name and the rows, since refresh deletes the
    // title and makes a new one each time.
    auto* titleHolder = new QWidget(this);
    m_portsTitleLayout = new QVBoxLayout(titleHolder);
    m_portsTitleLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleHolder);

    m_rows = new QWidget(this);
    m_rows->setObjectName(QStringLiteral("editorRows"));
    auto* rowsLayout = new QVBoxLayout(m_rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(12);
    column->addWidget(m_rows);

    m_addPort = new QPushButton(QStringLiteral("Añadir puerto"), this);
    m_addPort->setObjectName(QStringLiteral("editorAddPort"));
    m_addPort->setAccessibleName(m_addPort->text());
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take the Enter key from the save button.
    m_addPort->setAutoDefault(false);
    ButtonStyle::apply(*m_addPort);
    m_addPort->setIcon(Symbols::icon(QStringLiteral("plus"), OC::Palette::electric.color(), 14));
    connect(m_addPort, &QPushButton::clicked, this, [this] {
        m_form.addPort();
        rebuildRows();
    });
    column->addWidget(m_addPort, 0, Qt::AlignLeft);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);

    m_totalIsSum = new QCheckBox(QStringLiteral("Potencia total igual a la suma de puertos"), this);
    m_totalIsSum->setObjectName(QStringLiteral("editorTotalIsSum"));
    m_totalIsSum->setAccessibleName(m_totalIsSum->text());
    // The state is set before the signal is connected. Otherwise a checked start would run the
    // handler, and with it refresh, while the sum label, the total field and the save button do
    // not exist yet.
    m_totalIsSum->setChecked(m_form.totalIsSum());
    connect(m_totalIsSum, &QCheckBox::toggled, this, [this](bool on) {
        m_form.setTotalIsSum(on);
        // The field comes back into view when the box is cleared, so it is filled from the form's
        // current total first. It may still hold text from before the box was checked.
        if (!on)
            m_total->setText(TypedInput::editable(m_form.total()));
        refresh();
    });
    column->addWidget(m_totalIsSum);

    auto* totalRow = new QHBoxLayout;
    auto* totalLabel = new TextLabel(QStringLiteral("Potencia total"), OC::Font::body, OC::Palette::textSecondary,
                                     this);
    totalRow->addWidget(totalLabel);
    m_sumText = new TextLabel(QString(), OC::Font::headline, OC::Palette::textPrimary, this);
    m_sumText->setObjectName(QStringLiteral("editorSumText"));
    totalRow->addWidget(m_sumText);
    m_total = new QLineEdit(TypedInput::editable(m_form.total()), this);
    m_total->setObjectName(QStringLiteral("editorTotal"));
    m_total->setPlaceholderText(QStringLiteral("W"));
    m_total->setAccessibleName(QStringLiteral("Potencia total"));
    m_total->setFixedWidth(72);
    m_total->setAlignment(Qt::AlignRight);
    connect(m_total, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A cleared or unreadable field keeps the last total, as a number field does.
        if (const auto total = TypedInput::number(text))
            m_form.setTotal(*total);
        refresh();
    });
    totalRow->addWidget(m_total);
    m_totalUnit = new QLabel(QStringLiteral("W"), this);
    totalRow->addWidget(m_totalUnit);
    totalRow->addStretch();
    column->addLayout(totalRow);

    column->addWidget(
        new InfoNote(QStringLiteral("Usa los valores nominales de la etiqueta del cargador. Si la potencia "
                                    "total es menor que la suma de puertos, el cargador reparte la "
                                    "potencia entre ellos."),
                     QStringLiteral("info.circle"), OC::Palette::electric, this));
    if (editing) {
        auto* warning = new InfoNote(QStringLiteral("Si quitas un puerto se elimina su asignación de dispositivo."),
                                     QStringLiteral("exclamationmark.triangle"), OC::Palette::orange, this);
        warning->setObjectName(QStringLiteral("editorRemovalNote"));
        column->addWidget(warning);
    }

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_errorSymbol = new SymbolView(QStringLiteral("exclamationmark.circle"), 13, OC::Palette::orange, this);
    m_errorSymbol->setObjectName(QStringLiteral("editorErrorSymbol"));
    footer->addWidget(m_errorSymbol);
    m_error = new TextLabel(QString(), OC::Font::caption, OC::Palette::orange, this);
    m_error->setObjectName(QStringLiteral("editorError"));
    footer->addWidget(m_error);
    footer->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("editorCancel"));
    cancel->setAccessibleName(cancel->text());
    cancel->setAutoDefault(false);
    ButtonStyle::apply(*cancel);
    // Edits live only in m_form, so rejecting drops them without emitting saved.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    m_save = new QPushButton(QStringLiteral("Guardar"), this);
    m_save->setObjectName(QStringLiteral("editorSave"));
    m_save->setAccessibleName(m_save->text());
    m_save->setDefault(true);
    ButtonStyle::apply(*m_save, ButtonRole::prominent);
    // The error is asked for again here, so the handler does not rely on refresh having disabled
    // the button. The signal goes out before accept, so a directly connected receiver runs before
    // the dialog is closed.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_form.error())
            return;
        emit saved(m_form.reportedName(), m_form.spec());
        accept();
    });
    footer->addWidget(m_save);
    column->addLayout(footer);

    // This has to stay last: it ends in refresh, which writes to the sum label, the total field,
    // the error label and the save button made above.
    rebuildRows();
}

// Makes one row for each form entry. The handlers capture the row's index, so rows can't outlive a
// change in the count: if entry 1 of three is removed, entry 2 becomes entry 1, while its old row
// would still write to index 2.
void GenericChargerEditor::rebuildRows()
{
    // Only the rows themselves are wanted; the controls inside them are deleted along with their
    // row.
    const auto oldRows = m_rows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* old : oldRows) {
        // The removal may come from a click on a button inside one of these rows, so deletion
        // waits until that handler has returned. Hiding takes the old row out of view and out of
        // the layout's space in the meantime.
        old->hide();
        old->deleteLater();
    }
    // These pointers belong to the old rows' labels, which refresh must no longer write to.
    m_portIDs.clear();
    const auto& entries = m_form.entries();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        auto* row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("editorRow%1").arg(index));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        // The label starts empty; the refresh at the end fills in the id, which comes from the
        // spec.
        auto* id = new TextLabel(QString(), OC::Font::headline, OC::Palette::textPrimary, row);
        id->setObjectName(QStringLiteral("editorPortID"));
        id->setFixedWidth(28);
        m_portIDs.append(id);
        layout->addWidget(id);
        // The port's type is chosen as every other option is, so the chosen
        // one stands out the same way.
        auto* types = new PillPicker({QStringLiteral("USB-C"), QStringLiteral("USB-A")},
                                     entries.at(index).type == PortType::usbA ? 1 : 0, row);
        types->setObjectName(QStringLiteral("editorTypePicker"));
        connect(types, &PillPicker::activated, this, [this, index](int pill) {
            // The mapping must match the order of the pills above: 0 is USB-C and 1 is USB-A.
            m_form.setType(index, pill == 1 ? PortType::usbA : PortType::usbC);
            refresh();
        });
        layout->addWidget(types);
        auto* watts = new QLineEdit(TypedInput::editable(entries.at(index).watts), row);
        watts->setObjectName(QStringLiteral("editorWatts"));
        watts->setPlaceholderText(QStringLiteral("W"));
        watts->setAccessibleName(QStringLiteral("W"));
        watts->setFixedWidth(64);
        watts->setAlignment(Qt::AlignRight);
        // Typing calls refresh and not rebuildRows, which would replace this very field and take
        // the focus and cursor away in mid-entry.
        connect(watts, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            // A cleared or unreadable field keeps the row's last power.
            if (const auto typed = TypedInput::number(text))
                m_form.setWatts(index, *typed);
            refresh();
        });
        layout->addWidget(watts);
        layout->addWidget(new TextLabel(QStringLiteral("W máx."), OC::Font::caption, OC::Palette::textSecondary, row));
        layout->addStretch();
        auto* remove = new QPushButton(row);
        remove->setIcon(Symbols::icon(QStringLiteral("minus.circle"), OC::Palette::textSecondary.color(), 16));
        remove->setObjectName(QStringLiteral("editorRemovePort"));
        remove->setAccessibleName(QStringLiteral("Quitar puerto"));
        remove->setToolTip(QStringLiteral("Quitar puerto"));
        remove->setFlat(true);
        remove->setAutoDefault(false);
        // Setting this once per row is enough, because adding and removing a port both rebuild the
        // rows.
        remove->setEnabled(m_form.canRemovePort());
        connect(remove, &QPushButton::clicked, this, [this, index] {
            m_form.removePort(index);
            rebuildRows();
        });
        layout->addWidget(remove);
        m_rows->layout()->addWidget(row);
    }
    refresh();
}

// Brings everything that depends on the form up to date, but leaves the name and the rows' input
// fields alone so that it can run on each keystroke.
void GenericChargerEditor::refresh()
{
    const GenericChargerSpec spec = m_form.spec();
    // Port ids follow the rows' order.
    for (qsizetype index = 0; index < m_portIDs.size() && index < spec.ports.size(); ++index)
        m_portIDs.at(index)->setText(spec.ports.at(index).id);

    // The pointer is deleted even on the first call, so it must start out null. Deleting the
    // widget also takes it out of its layout.
    delete m_portsTitle;
    m_portsTitle = new SectionTitle(QStringLiteral("Puertos"), m_form.portCountDetail(), this);
    m_portsTitle->setObjectName(QStringLiteral("editorPortsTitle"));
    m_portsTitleLayout->addWidget(m_portsTitle);
    m_addPort->setEnabled(m_form.canAddPort());

    // Either the computed sum or the editable field with its unit is shown, never both.
    const bool sum = m_form.totalIsSum();
    m_sumText->setVisible(sum);
    m_sumText->setText(m_form.sumText());
    m_total->setVisible(!sum);
    m_totalUnit->setVisible(!sum);

    // The message, its symbol and the save button follow the same optional: no error hides the
    // first two and enables saving.
    const auto error = m_form.error();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    m_errorSymbol->setVisible(error.has_value());
    m_save->setEnabled(!error.has_value());

    // The drawing follows every change; a total without a whole-number form
    // still draws, as the profile only names it.
    while (auto* item = m_previewLayout->takeAt(0)) {
        // takeAt hands over the layout item but not its widget, which is still a child of
        // m_preview, so the two are released separately.
        if (auto* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    auto* drawing = new ChargerIllustration({ChargerProfile::generic(spec), {}, {}, std::nullopt, 1.0, 520.0, {}},
                                            m_preview);
    drawing->setObjectName(QStringLiteral("editorPreview"));
    m_previewLayout->addWidget(drawing, 0, Qt::AlignCenter);
}
