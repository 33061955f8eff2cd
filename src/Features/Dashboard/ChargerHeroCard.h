#pragma once

#include "DesignSystem/Components/Card.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/DeviceReading.h"
#include "Features/Common/ChargerChips.h"
#include "Features/Common/ChargerSnapshot.h"

#include <QHash>
#include <QList>

#include <memory>

class ChargerIllustration;
class DeviceRecord;
class LevelBar;
class NumberText;
class QHBoxLayout;
class SourceBadge;
class StatusPill;
class TextLabel;

// The active charger at a glance: its drawing with occupied and powered
// ports, name and model, a status pill, chips with its nominal power and
// port counts, and the power in use and still available with their
// provenance and a level bar. Made for one charger and profile; the load is
// shown anew in place at every tick.
class ChargerHeroCard final : public Card {
    Q_OBJECT

public:
    ChargerHeroCard(const ChargerSnapshot& charger, const ChargerProfile& profile, QWidget* parent = nullptr);

    void show(const ChargerSnapshot& charger, const QList<std::shared_ptr<DeviceRecord>>& devices,
              const QHash<QString, DeviceReading>& readings);

private:
    void showChips(const QList<ChipText>& chips);

    ChargerProfile m_profile;
    ChargerIllustration* m_illustration = nullptr;
    TextLabel* m_name = nullptr;
    StatusPill* m_pill = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QList<ChipText> m_chips;
    NumberText* m_known = nullptr;
    TextLabel* m_ofTotal = nullptr;
    SourceBadge* m_knownSource = nullptr;
    TextLabel* m_available = nullptr;
    SourceBadge* m_availableSource = nullptr;
    LevelBar* m_level = nullptr;
};
