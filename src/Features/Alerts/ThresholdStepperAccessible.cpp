/*
 * Presents a ThresholdStepper to assistive technologies as a spin box. Value, range and step size
 * are read from the stepper and its threshold at each call. Changes go through step() and
 * stepToward(), which do the writing and the refresh, and are dropped while the widget is
 * disabled.
 */
#include "Features/Alerts/ThresholdStepperAccessible.h"

#include "DesignSystem/AccessibleFactory.h"
#include "Features/Alerts/ThresholdStepper.h"

#include <cmath>

ThresholdStepperAccessible::ThresholdStepperAccessible(ThresholdStepper* stepper)
    : QAccessibleWidget(stepper, QAccessible::SpinBox)
{}

void ThresholdStepperAccessible::install()
{
    installAccessibleInterface<ThresholdStepper, ThresholdStepperAccessible>();
}

void* ThresholdStepperAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: the class has two bases, and a void pointer must point at the value part
    // itself.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList ThresholdStepperAccessible::actionNames() const
{
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void ThresholdStepperAccessible::doAction(const QString& action)
{
    if (action == increaseAction() || action == decreaseAction()) {
        if (widget()->isEnabled())
            stepper()->step(action == increaseAction());
    } else {
        QAccessibleWidget::doAction(action);
    }
}

QVariant ThresholdStepperAccessible::currentValue() const { return stepper()->value(); }

void ThresholdStepperAccessible::setCurrentValue(const QVariant& value)
{
    bool isNumber = false;
    const double target = value.toDouble(&isNumber);
    // NaN passes the conversion to a number, so it is tested apart; text that is no number fails
    // the conversion.
    if (widget()->isEnabled() && isNumber && !std::isnan(target))
        stepper()->stepToward(target);
}

QVariant ThresholdStepperAccessible::maximumValue() const { return stepper()->threshold().maximum; }

QVariant ThresholdStepperAccessible::minimumValue() const { return stepper()->threshold().minimum; }

QVariant ThresholdStepperAccessible::minimumStepSize() const { return stepper()->threshold().step; }

// The cast holds because the constructor takes nothing but a ThresholdStepper.
ThresholdStepper* ThresholdStepperAccessible::stepper() const { return static_cast<ThresholdStepper*>(widget()); }
