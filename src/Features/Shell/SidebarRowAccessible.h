#pragma once

#include <QAccessibleWidget>

class SidebarRow;

// A sidebar row as assistive technologies read it: the page tab of its
// section, selectable, selected while its section is shown; pressing it
// shows the section, as a click does.
class SidebarRowAccessible final : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(SidebarRow* row);

    // Makes every sidebar row answer through this interface; calling it again does nothing.
    static void install();

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    SidebarRow* row() const;
};
