#pragma once

#include "Features/Common/SidebarItem.h"

#include <QAbstractButton>

class QLabel;
class QVariantAnimation;

// One section row of the sidebar: symbol and title, filled with the accent
// colour while selected; the alerts row carries the unread badge. Assistive
// technologies read it as a page tab, selected while its section is shown.
class SidebarRow final : public QAbstractButton {
    Q_OBJECT

public:
    SidebarRow(SidebarItem item, QWidget* parent = nullptr);

    SidebarItem item() const { return m_item; }
    // `animated` moves the highlight with the standard motion; otherwise it
    // lands at once.
    void setSelected(bool selected, bool animated = false);
    bool isSelected() const { return isChecked(); }
    // How far the highlight is shown: 0 on an unselected row, 1 on the
    // selected one, in between while it moves.
    qreal highlight() const { return m_highlight; }
    // The rounded fill of the selection, in the row's coordinates.
    static QRectF highlightRect(const QSize& size);
    // Shows the count, or hides the badge for none.
    void setBadge(const std::optional<QString>& text);
    // A line about the row's figures, such as why its count could not be
    // read: its tooltip and what assistive technologies add to its name.
    void setNote(const std::optional<QString>& note);
    // The badge, or null on rows that never carry one.
    QLabel* badge() const { return m_badge; }

    QSize sizeHint() const override;

signals:
    // The highlight changed: the sidebar repaints the row's shadow.
    void highlightChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    void setHighlight(qreal highlight);

    SidebarItem m_item;
    QLabel* m_badge = nullptr;
    QVariantAnimation* m_animation = nullptr;
    qreal m_highlight = 0;
};
