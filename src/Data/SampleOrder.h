#pragma once

// How a read of several devices lays out their samples.
enum class SampleOrder {
    // Every sample in ascending time; devices in key order within a millisecond.
    byTime,
    // Each device's samples in ascending time, the devices one after another
    // in key order: the store's own order, read without merging, and the one
    // in which figures worked out per device walk memory front to back.
    byDevice,
};
