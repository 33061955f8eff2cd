#pragma once

#include "Domain/Models/AlertKind.h"

#include <QString>

#include <optional>

// The alerts screen's rules, free of widgets: what each rule row says, how
// its threshold steps, and how the log is counted.
namespace AlertsScreenText {

// What a rule needs from the devices before it can fire.
QString requirement(AlertKind kind);

// The stepper of a rule's threshold: the setting moves by `step` and stays
// within [minimum, maximum]; its label is prefix, whole value, suffix.
struct Threshold {
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    QString prefix;
    QString suffix;

    // The value truncated toward zero, in plain digits ("< 20 %").
    QString label(double value) const;
    // One step up or down from `value`, kept inside the range.
    double stepped(double value, bool up) const;
    bool canStep(double value, bool up) const;
    // As many whole steps from `value` toward `target` as fit without
    // passing it, inside the range: where a run of presses on one button
    // stops. A target that is no number takes no step.
    double toward(double value, double target) const;

    bool operator==(const Threshold&) const = default;
};

// Only low battery, high power, high temperature (always in °C) and stale
// devices have a threshold.
std::optional<Threshold> threshold(AlertKind kind);

// The log header's detail: the count in plain digits and " eventos", even for one.
QString eventCount(qsizetype count);

// The newest events the log shows; the count and "mark all" cover every one.
inline constexpr qsizetype shownEvents = 200;

}  // namespace AlertsScreenText
