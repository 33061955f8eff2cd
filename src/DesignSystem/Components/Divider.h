#pragma once

#include <QWidget>

// A one-point hairline across its container in the stroke colour.
class Divider final : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
