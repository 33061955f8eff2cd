#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Runs `work` on this thread while a watchdog waits for it: when it has not
// returned after `limit`, the watchdog names `what` and aborts the test run,
// so an endless loop fails instead of hanging. The limit is far above what
// the work needs; it is no speed goal.
template <typename Work>
auto withinDeadline(const char* what, Work&& work, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    std::atomic<bool> done{false};
    std::thread watchdog([&done, what, limit] {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done.load()) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "%s did not finish: an endless loop\n", what);
                std::abort();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    struct Finish {
        std::atomic<bool>& done;
        std::thread& watchdog;
        ~Finish()
        {
            done = true;
            watchdog.join();
        }
    } finish{done, watchdog};
    return work();
}
