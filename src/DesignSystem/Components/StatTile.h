#pragma once

#include "Domain/Models/DataSource.h"

#include <QWidget>

#include <optional>

// A statistic in a centred raised tile: symbol, title, value, then the
// footnote and the provenance badge when given.
class StatTile : public QWidget {
    Q_OBJECT
public:
    StatTile(const QString& symbol, const QString& title, const QString& value,
             const std::optional<QString>& footnote = std::nullopt,
             const std::optional<DataSource>& source = std::nullopt, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
