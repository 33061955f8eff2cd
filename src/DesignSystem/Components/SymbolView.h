#pragma once

#include "DesignSystem/AdaptiveColor.h"

#include <QWidget>

// A symbol image drawn in an adaptive colour, `pixelSize` square.
class SymbolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName WRITE setSymbolName)
public:
    SymbolView(const QString& name, int pixelSize, AdaptiveColor color, QWidget* parent = nullptr);

    QString symbolName() const { return m_name; }
    void setSymbolName(const QString& name);
    AdaptiveColor color() const { return m_color; }
    void setColor(AdaptiveColor color);
    // The box the symbol sits in, when wider than the symbol (a fixed-width column).
    void setFrameWidth(int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    int m_pixelSize;
    AdaptiveColor m_color;
    int m_frameWidth = 0;
};
