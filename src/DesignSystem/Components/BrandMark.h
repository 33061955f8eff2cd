#pragma once

#include <QWidget>

// The application mark: a white bolt on the brand gradient, the same in
// light and dark appearance, casting a blue glow.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(int size = 34, QWidget* parent = nullptr);

    // The mark drawn into `rect` (without its glow); also the window icon.
    static void paint(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};
