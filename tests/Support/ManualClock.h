#pragma once

#include "Domain/Models/Clock.h"

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Timestamp start = timestampFromMSecs(1'700'000'000'000)) : m_now(start) {}
    Timestamp now() const override { return m_now; }
    void set(Timestamp t) { m_now = t; }
    void advance(double seconds) { m_now = addSeconds(m_now, seconds); }

private:
    Timestamp m_now;
};
