#pragma once

#include "Domain/Models/SourcedValue.h"

#include <QWidget>

#include <functional>
#include <optional>

class NumberText;
class SourceBadge;
class TextLabel;

// One sourced value in a raised tile: title (with an optional symbol), the
// formatted number or "No disponible", and the badge of its provenance.
class MetricTile : public QWidget {
    Q_OBJECT
public:
    using Formatter = std::function<QString(double)>;

    MetricTile(const QString& title, const SourcedValue& value, Formatter format,
               const std::optional<QString>& symbol = std::nullopt, QWidget* parent = nullptr);

    // The text shown for a value: the formatted number, or "No disponible".
    static QString valueText(const SourcedValue& value, const Formatter& format);

    void setValue(const SourcedValue& value);
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Formatter m_format;
    NumberText* m_value;
    SourceBadge* m_badge;
};
