#pragma once

#include "Features/Shell/SidebarItem.h"

#include <QAbstractButton>

class QLabel;

// One section row of the sidebar: symbol and title, filled with the accent
// colour while selected; the alerts row carries the unread badge. Assistive
// technologies read it as a page tab, selected while its section is shown.
class SidebarRow final : public QAbstractButton {
    Q_OBJECT

public:
    SidebarRow(SidebarItem item, QWidget* parent = nullptr);

    SidebarItem item() const { return m_item; }
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }
    // Shows the count, or hides the badge for none.
    void setBadge(const std::optional<QString>& text);
    // The badge, or null on rows that never carry one.
    QLabel* badge() const { return m_badge; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    SidebarItem m_item;
    QLabel* m_badge = nullptr;
};
