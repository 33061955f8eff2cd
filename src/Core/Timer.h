#pragma once

#include <chrono>

// A single-shot timer on the main thread. Its action runs once per start(),
// from the event loop, never from inside start(); destroying the timer
// cancels a pending run.
class Timer {
public:
    virtual ~Timer() = default;

    // (Re)arms the timer: the action runs `delay` from now.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The delay of the last start().
    virtual std::chrono::milliseconds interval() const = 0;
};
