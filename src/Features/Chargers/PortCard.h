#pragma once

#include "Data/RetriedRead.h"
#include "Data/StoreRead.h"
#include "DesignSystem/Components/Card.h"
#include "Domain/Models/PortLoad.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ChargerRecord;
class DeviceRecord;
class LevelBar;
class PortAssignmentRecord;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class ReadFailureNote;
class SaveFailureNote;
class SourceBadge;
class StoreContext;
class TextLabel;

// One port of the shown charger: its connector and maximum, the device the
// user put on it, its power with provenance, an optional hand-typed estimate
// and a bar of the load against the maximum. Every choice is saved at once;
// a save that fails says so on the card. A port whose record could not be
// read says so instead of offering a choice, until it can be read.
class PortCard final : public Card {
    Q_OBJECT

public:
    struct Inputs {
        std::shared_ptr<ChargerRecord> charger;
        PortLoad portLoad;
        QList<std::shared_ptr<DeviceRecord>> devices;
        bool isSelected = false;
    };

    PortCard(StoreContext& context, Inputs inputs, QWidget* parent = nullptr);

    // The port's load and assignment as they are now, in the card's own
    // controls: text being typed, the caret and an open device list stay.
    void showLoad(const PortLoad& load, bool isSelected);

    // Return in the estimate field: store, clear or put the stored value back.
    void saveEstimate();

    bool isSelected() const { return m_inputs.isSelected; }
    // Asks for this port to be the highlighted one, as a tap on the card does.
    void select();

signals:
    void tapped(const QString& portID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Reads the port's record (null without one), or why it could not be read.
    const StoreRead<std::shared_ptr<PortAssignmentRecord>>& readAssignment();
    void showUnread(const std::optional<QString>& failure);
    void showDevice(const PortAssignmentRecord* assignment);
    void showEstimate(const PortAssignmentRecord* assignment, bool offered);
    void chooseDevice(int index);

    StoreContext& m_context;
    Inputs m_inputs;
    RetriedRead<std::shared_ptr<PortAssignmentRecord>> m_assignment;
    TextLabel* m_pickerTitle = nullptr;
    QComboBox* m_picker = nullptr;
    ReadFailureNote* m_unread = nullptr;
    TextLabel* m_power = nullptr;
    SourceBadge* m_badge = nullptr;
    QHBoxLayout* m_powerRow = nullptr;
    // Made the first time the port takes an estimate, then only hidden, so
    // what was typed survives the device measuring for a while.
    QLineEdit* m_estimate = nullptr;
    // The stored estimate as the field last showed it: only a new stored
    // value replaces the text, never a tick.
    QString m_shownEstimate;
    LevelBar* m_bar = nullptr;
    SaveFailureNote* m_failure = nullptr;
};
