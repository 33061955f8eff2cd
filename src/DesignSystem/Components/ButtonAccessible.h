#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A button as assistive technologies read and use it: the role it plays,
// checked while it is, and every action they take on it (press, toggle,
// show menu) does what the pointer's press does. Qt's own interface toggles
// a checkable button without clicking it, so whoever listens for the click
// (a pill picker, a setting's switch) never hears of it and the button's
// checked state parts from what it stands for. On a tool button that pops
// its menu up at once Qt's own show-menu action does nothing.
class ButtonAccessible final : public QAccessibleWidget {
public:
    ButtonAccessible(QAbstractButton* button, QAccessible::Role role);

    // From now on `button` answers as `role` through this interface. Call it
    // first in the button's constructor: the interface Qt makes the first time
    // anything asks for one (setting a text does) stays the button's.
    static void use(QAbstractButton& button, QAccessible::Role role);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QAbstractButton* button() const;
    bool opensMenu() const;
};
