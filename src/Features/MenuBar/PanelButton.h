#pragma once

#include "DesignSystem/OC.h"

#include <QPushButton>

// A plain button of the tray panel: a symbol and a text, left-aligned,
// without chrome; a faint fill shows where the pointer is. The text is shown
// as it is: an '&' in it is no keyboard shortcut.
class PanelButton final : public QPushButton {
    Q_OBJECT

public:
    PanelButton(const QString& symbol, const QString& text, const QFont& font, AdaptiveColor color,
                QWidget* parent = nullptr);

    QString symbolName() const { return m_symbol; }
    AdaptiveColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_text;
    QString m_symbol;
    AdaptiveColor m_color;
    bool m_hovered = false;
};
