#pragma once

#include "Domain/Models/Timestamp.h"

// Where "now" comes from; tests hand in a clock they set by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Timestamp now() const = 0;

    // The wall clock, shared by everything that is not given another one.
    static const Clock& system();
};

class SystemClock final : public Clock {
public:
    Timestamp now() const override
    {
        return std::chrono::time_point_cast<Milliseconds>(std::chrono::system_clock::now());
    }
};

inline const Clock& Clock::system()
{
    static const SystemClock clock;
    return clock;
}
