#pragma once

#include "Features/Shell/SidebarContent.h"

#include <QAbstractButton>

class StatusDot;

// The active charger's card at the foot of the sidebar: a status dot, the
// charger's name and its watts and port count, or, without the dot, why the
// card could not be read. Clicking leads to the chargers section.
class ChargerCardButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ChargerCardButton(QWidget* parent = nullptr);

    void setCard(const SidebarContent::ChargerCard& card);
    const SidebarContent::ChargerCard& card() const { return m_card; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SidebarContent::ChargerCard m_card;
    StatusDot* m_dot;
};
