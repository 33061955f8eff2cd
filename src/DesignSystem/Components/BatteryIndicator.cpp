/*
 * Turns a battery level and charging state into a symbol, its colour and a text. The constructor
 * and later updates both go through setLevel(), which filters the level once and hands the result
 * to the three static functions. Those filter again because they are public and can be called with
 * a raw level; an absent level then leads to gray and the "No disponible" text.
 */
#include "DesignSystem/Components/BatteryIndicator.h"

#include "Core/Format.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/Plausible.h"

#include <QHBoxLayout>

namespace {
constexpr int kFontSize = 12;
}

BatteryIndicator::BatteryIndicator(std::optional<double> level, ChargingState state, QWidget* parent)
    : QWidget(parent),
      m_symbol(new SymbolView(QString(), kFontSize + 4, OC::Palette::gray)),
      m_text(new NumberText(QString(), uiFont(kFontSize, FontWeight::medium), OC::Palette::textPrimary))
{
    setObjectName(QStringLiteral("BatteryIndicator"));
    m_symbol->setObjectName(QStringLiteral("symbol"));
    m_text->setObjectName(QStringLiteral("text"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_symbol);
    row->addWidget(m_text);
    setLevel(level, state);
}

QString BatteryIndicator::symbolName(std::optional<double> level, ChargingState state)
{
    // Charging is decided before the level, so the bolt shows even when the level is unknown.
    if (state == ChargingState::charging)
        return QStringLiteral("battery.100percent.bolt");
    level = Plausible::level(level);
    // For whole percents the limits pick the nearest quarter: 37 gives the 25 symbol, 38 the 50
    // one.
    if (!level || *level < 13)
        return QStringLiteral("battery.0percent");
    if (*level < 38)
        return QStringLiteral("battery.25percent");
    if (*level < 63)
        return QStringLiteral("battery.50percent");
    if (*level < 88)
        return QStringLiteral("battery.75percent");
    return QStringLiteral("battery.100percent");
}

AdaptiveColor BatteryIndicator::symbolColor(std::optional<double> level, ChargingState state)
{
    level = Plausible::level(level);
    // Unlike in symbolName(), a missing level wins over the state here: charging without a level
    // is a gray bolt.
    if (!level)
        return OC::Palette::gray;
    // Tested before the low-level limits, so 10 % is green while charging and red otherwise.
    if (state == ChargingState::charging || state == ChargingState::full)
        return OC::Palette::green;
    if (*level < 20)
        return OC::Palette::red;
    if (*level < 40)
        return OC::Palette::orange;
    return OC::Palette::green;
}

QString BatteryIndicator::text(std::optional<double> level)
{
    level = Plausible::level(level);
    return level ? Format::number(*level, 0) + QStringLiteral(" %") : QStringLiteral("No disponible");
}

void BatteryIndicator::setLevel(std::optional<double> level, ChargingState state)
{
    // Filtered up front because the text colour below also depends on whether a usable level
    // remains.
    level = Plausible::level(level);
    m_symbol->setSymbolName(symbolName(level, state));
    m_symbol->setColor(symbolColor(level, state));
    m_text->setText(text(level));
    m_text->setTextColor(level ? OC::Palette::textPrimary : OC::Palette::gray);
    // Symbol and text are read out as one element.
    setAccessibleName(text(level));
}
