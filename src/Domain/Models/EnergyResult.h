#pragma once

#include <QtGlobal>

// Energy of a series of samples and how much of the period it speaks about
// the samples actually cover, so a caller can judge whether to trust it.
struct EnergyResult {
    double wattHours = 0;       // Wh of all counted stretches
    double coveredSeconds = 0;  // total length of the counted stretches
    double spanSeconds = 0;     // length of the period; never below coveredSeconds
    qsizetype sampleCount = 0;  // points used (samples with real input power)

    // Share of the period the counted stretches cover; 0 for an empty period.
    double coverage() const { return spanSeconds > 0 ? coveredSeconds / spanSeconds : 0; }

    bool operator==(const EnergyResult&) const = default;
};
