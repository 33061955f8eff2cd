#pragma once

#include <QWidget>

// A tag: semibold text on a raised rounded rectangle with a hairline
// border, or white on the accent colour when highlighted.
class Chip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool highlighted READ isHighlighted)
public:
    explicit Chip(const QString& text, bool highlighted = false, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_highlighted;
};
