#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "Domain/Models/ChargingState.h"

#include <QWidget>

#include <optional>

class NumberText;
class SymbolView;

// A battery symbol for the level and state, coloured by the same rule,
// beside the level in percent or "No disponible"; one accessible element. A
// level outside 0–100 % (or no number) is shown as no level at all.
class BatteryIndicator : public QWidget {
    Q_OBJECT
public:
    BatteryIndicator(std::optional<double> level, ChargingState state, QWidget* parent = nullptr);

    static QString symbolName(std::optional<double> level, ChargingState state);
    static AdaptiveColor symbolColor(std::optional<double> level, ChargingState state);
    static QString text(std::optional<double> level);

    void setLevel(std::optional<double> level, ChargingState state);

private:
    SymbolView* m_symbol;
    NumberText* m_text;
};
