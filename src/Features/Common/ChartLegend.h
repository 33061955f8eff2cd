#pragma once

#include "DesignSystem/AdaptiveColor.h"

#include <QList>
#include <QString>
#include <QWidget>

// The legend of a chart: a colour mark and a name for each series, as many
// in a row as fit and the rest on further rows, each row centred. Names are
// plain text, however long the list.
class ChartLegend final : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        QString name;
        AdaptiveColor color;
    };

    explicit ChartLegend(const QList<Entry>& entries, QWidget* parent = nullptr);

    QStringList names() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where each entry goes in a legend `width` wide.
    QList<QRect> arrange(int width) const;

    QList<QWidget*> m_entries;
};
