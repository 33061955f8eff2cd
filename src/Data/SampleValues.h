#pragma once

// Which stored values of a sample a read fills in.
enum class SampleValues {
    all,
    // Time, device, input power, battery level (with their provenances) and
    // charging state: what energy, power figures and charging sessions use.
    // The battery's power, voltage, current and temperature read as absent.
    figures,
};
