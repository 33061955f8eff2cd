#pragma once

#include "DesignSystem/Components/Card.h"
#include "Domain/Models/PortLoad.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

class ChargerRecord;
class DeviceRecord;
class QLineEdit;
class StoreContext;

// One port of the shown charger: its connector and maximum, the device the
// user put on it, its power with provenance, an optional hand-typed estimate
// and a bar of the load against the maximum. Every choice is saved at once.
class PortCard final : public Card {
    Q_OBJECT

public:
    struct Inputs {
        std::shared_ptr<ChargerRecord> charger;
        PortLoad portLoad;
        QList<std::shared_ptr<DeviceRecord>> devices;
        bool isSelected = false;
        // Text typed in the estimate field and not yet committed, kept by the
        // screen across redraws; absent loads the stored estimate.
        std::optional<QString> pendingEstimate;
    };

    PortCard(StoreContext& context, Inputs inputs, QWidget* parent = nullptr);

    // Return in the estimate field: store, clear or put the stored value back.
    void saveEstimate();

signals:
    void tapped(const QString& portID);
    void estimateEdited(const QString& portID, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void chooseDevice(int index);

    StoreContext& m_context;
    Inputs m_inputs;
    QLineEdit* m_estimate = nullptr;
};
