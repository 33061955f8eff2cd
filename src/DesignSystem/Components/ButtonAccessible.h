#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A button as assistive technologies read and use it: named by its
// accessible name, in the role it plays, checked while it is, and every
// action they take on it (press, toggle, show menu) does what the pointer's
// press does. Qt's own interface toggles a checkable button without clicking
// it, so whoever listens for the click (a pill picker, a setting's switch)
// never hears of it and the button's checked state parts from what it
// stands for. On a tool button that pops its menu up at once Qt's own
// show-menu action does nothing.
class ButtonAccessible final : public QAccessibleWidget {
public:
    ButtonAccessible(QAbstractButton* button, QAccessible::Role role);

    // From now on `button` answers as `role` through this interface. Call it
    // before anything else is done to the button: the interface Qt makes the
    // first time one is asked for (setting a text asks) stays the button's.
    static void use(QAbstractButton& button, QAccessible::Role role);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QAbstractButton* button() const;
    bool opensMenu() const;
};
