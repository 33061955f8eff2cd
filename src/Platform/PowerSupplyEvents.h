#pragma once

#include <QObject>

// Tells that the power-supply situation changed (an adapter plugged in or
// out, a battery's state moving). Lives on the thread that created it and
// emits there.
class PowerSupplyEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};
