#pragma once

#include "Core/TimerFactory.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

// Timers that fire only when the test moves their time on, in deadline
// order, each on its own: a cadence of hours is checked without waiting.
class ManualTimerFactory final : public TimerFactory {
public:
    class ManualTimer final : public Timer {
    public:
        ManualTimer(ManualTimerFactory& factory, QString name, Precision precision, std::function<void()> action)
            : m_factory(factory), m_name(std::move(name)), m_precision(precision), m_action(std::move(action))
        {
            m_factory.m_timers.append(this);
        }
        ~ManualTimer() override { m_factory.m_timers.removeOne(this); }

        void start(std::chrono::milliseconds delay) override
        {
            m_interval = delay;
            m_deadline = m_factory.m_now + std::max(delay, std::chrono::milliseconds(0));
            m_order = ++m_factory.m_starts;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }
        std::chrono::milliseconds interval() const override { return m_interval; }

        const QString& name() const { return m_name; }
        Precision precision() const { return m_precision; }
        // Time left until it fires; only meaningful while active.
        std::chrono::milliseconds remaining() const { return m_deadline - m_factory.m_now; }

    private:
        friend class ManualTimerFactory;
        ManualTimerFactory& m_factory;
        QString m_name;
        Precision m_precision;
        std::function<void()> m_action;
        std::chrono::milliseconds m_interval{0};
        std::chrono::milliseconds m_deadline{0};
        quint64 m_order = 0;
        bool m_active = false;
    };

    std::unique_ptr<Timer> makeTimer(const QString& name, Precision precision, std::function<void()> action) override
    {
        return std::make_unique<ManualTimer>(*this, name, precision, std::move(action));
    }

    // Moves time on by `delay`, firing every timer that falls due on the way,
    // also those armed by the actions it runs. Returns how many fired.
    int advance(std::chrono::milliseconds delay)
    {
        const auto end = m_now + delay;
        int fired = 0;
        while (ManualTimer* next = nextDue(end)) {
            m_now = next->m_deadline;
            next->m_active = false;
            ++fired;
            next->m_action();  // may start, stop or destroy timers, this one too
        }
        m_now = end;
        return fired;
    }

    // Fires the active timer called `name` if it is due now, and no other:
    // one run of an action that rearms itself at once, which advance()
    // would run again and again. False when none is due.
    bool fireDue(const QString& name)
    {
        for (auto* timer : m_timers) {
            if (timer->m_active && timer->m_name == name && timer->m_deadline <= m_now) {
                timer->m_active = false;
                timer->m_action();  // may start, stop or destroy timers, this one too
                return true;
            }
        }
        return false;
    }

    // The active timers called `name`.
    QList<ManualTimer*> active(const QString& name) const
    {
        QList<ManualTimer*> result;
        for (auto* timer : m_timers) {
            if (timer->m_active && timer->m_name == name)
                result.append(timer);
        }
        return result;
    }
    // Every live timer called `name`, active or not.
    QList<ManualTimer*> all(const QString& name) const
    {
        QList<ManualTimer*> result;
        for (auto* timer : m_timers) {
            if (timer->m_name == name)
                result.append(timer);
        }
        return result;
    }

private:
    ManualTimer* nextDue(std::chrono::milliseconds end) const
    {
        ManualTimer* best = nullptr;
        for (auto* timer : m_timers) {
            if (!timer->m_active || timer->m_deadline > end)
                continue;
            if (!best || timer->m_deadline < best->m_deadline
                || (timer->m_deadline == best->m_deadline && timer->m_order < best->m_order))
                best = timer;
        }
        return best;
    }

    std::chrono::milliseconds m_now{0};
    quint64 m_starts = 0;
    QList<ManualTimer*> m_timers;
};
