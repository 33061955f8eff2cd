#pragma once

#include "Core/Timer.h"

#include <QString>

#include <functional>
#include <memory>

// Where timers come from, so that, like the clock, cadences can be driven by
// hand in tests instead of waited for.
class TimerFactory {
public:
    // Coarse: the system may move the wake-up by a few percent to batch it
    // with others. Precise: to the millisecond.
    enum class Precision { coarse, precise };

    virtual ~TimerFactory() = default;

    // A new, stopped timer that runs `action` when it fires. `name` tells
    // timers apart in tests and diagnostics.
    virtual std::unique_ptr<Timer> makeTimer(const QString& name, Precision precision,
                                             std::function<void()> action) = 0;

    // Event-loop timers, shared by everything that is not given another factory.
    static TimerFactory& system();
};
