#pragma once

#include "Core/TimerFactory.h"

// Timers backed by QTimer on the calling thread's event loop.
class QtTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<Timer> makeTimer(const QString& name, Precision precision, std::function<void()> action) override;
};
