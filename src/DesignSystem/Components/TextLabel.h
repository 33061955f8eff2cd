#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "DesignSystem/FontToken.h"

#include <QLabel>

// A label in a token font and an adaptive colour that follows the
// appearance. It shows its text as plain text, and its text is also its
// accessible name. An eliding label keeps to one line and may be narrower
// than its text: the text then ends in "…" and its full form is the tooltip.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    TextLabel(const QString& text, const QFont& font, AdaptiveColor color, QWidget* parent = nullptr);
    TextLabel(const QString& text, FontToken font, AdaptiveColor color, QWidget* parent = nullptr)
        : TextLabel(text, font.font(), color, parent)
    {}
    // A label named so that tests and style rules find it; a null name
    // leaves it unnamed.
    static TextLabel* named(const QString& text, FontToken font, AdaptiveColor color, const char* name,
                            QWidget* parent);

    void setText(const QString& text);
    AdaptiveColor textColor() const { return m_color; }
    void setTextColor(AdaptiveColor color);
    // Qt::ElideNone (the default) shows the whole text and asks for its width.
    void setElideMode(Qt::TextElideMode mode);
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColor();
    QRect textArea() const;
    void updateToolTip();

    AdaptiveColor m_color;
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
};
