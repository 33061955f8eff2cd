#pragma once

#include <QAccessibleWidget>

class ThresholdStepper;

// A threshold stepper as assistive technologies read and use it: a spin box
// named by its label, whose value is the threshold. Increasing, decreasing
// and setting a value all take the stepper's own steps, so the setting is
// written as the − and + buttons write it.
class ThresholdStepperAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ThresholdStepperAccessible(ThresholdStepper* stepper);

    // Makes every threshold stepper answer through this interface; calling it again does nothing.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    ThresholdStepper* stepper() const;
};
