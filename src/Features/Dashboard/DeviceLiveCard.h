#pragma once

#include "DesignSystem/Components/Card.h"
#include "Domain/Models/DeviceReading.h"

#include <optional>

class BatteryIndicator;
class DeviceRecord;
class LevelBar;
class NumberText;
class SourceBadge;
class TextLabel;

// One registered device with a live reading: icon, name, charger port or
// category, live input power with its provenance, battery level and
// charging state, and the reading's age in the tooltip. The device is fixed;
// its reading and port are shown anew in place at every tick.
class DeviceLiveCard final : public Card {
    Q_OBJECT

public:
    DeviceLiveCard(const DeviceRecord& device, QWidget* parent = nullptr);

    void show(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
              const std::optional<QString>& portLabel);

private:
    TextLabel* m_subtitle = nullptr;
    NumberText* m_power = nullptr;
    SourceBadge* m_source = nullptr;
    BatteryIndicator* m_battery = nullptr;
    TextLabel* m_state = nullptr;
    LevelBar* m_level = nullptr;
};
