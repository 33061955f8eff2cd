#pragma once

#include <QAccessibleWidget>

class PortCard;

// A port's card as assistive technologies read and use it: a group named
// by the port's title, holding the port's controls, selected while its
// port is the highlighted one; pressing it highlights the port, as a tap
// on the card does.
class PortCardAccessible final : public QAccessibleWidget {
public:
    explicit PortCardAccessible(PortCard* card);

    // Makes every port card answer through this interface; calling it again does nothing.
    static void install();

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    PortCard* card() const;
};
