#pragma once

#include "Domain/Models/GenericChargerSpec.h"
#include "Features/Chargers/GenericChargerForm.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
class SectionTitle;

// The sheet that describes a generic desk or wall charger: its name, its
// ports in order and its total. It reports the result through `saved` and
// writes nothing itself.
class GenericChargerEditor final : public QDialog {
    Q_OBJECT

public:
    // `chargerName` is set when an existing charger is edited; `stored` is
    // what it holds when that can be read.
    GenericChargerEditor(const std::optional<QString>& chargerName, const std::optional<GenericChargerSpec>& stored,
                         ChargerStyle style, QWidget* parent = nullptr);

    const GenericChargerForm& form() const { return m_form; }

signals:
    // The trimmed name and the charger as described; the sheet then closes.
    void saved(const QString& name, const GenericChargerSpec& spec);

private:
    void rebuildRows();
    void refresh();

    GenericChargerForm m_form;
    QWidget* m_preview = nullptr;
    QVBoxLayout* m_previewLayout = nullptr;
    SectionTitle* m_portsTitle = nullptr;
    QVBoxLayout* m_portsTitleLayout = nullptr;
    QWidget* m_rows = nullptr;
    QList<QLabel*> m_portIDs;  // the id label of each row, in order
    QPushButton* m_addPort = nullptr;
    QCheckBox* m_totalIsSum = nullptr;
    QLabel* m_sumText = nullptr;
    QLineEdit* m_total = nullptr;
    QLabel* m_totalUnit = nullptr;
    QWidget* m_errorSymbol = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_save = nullptr;
};
