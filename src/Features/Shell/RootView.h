#pragma once

#include "Features/Common/SidebarItem.h"

#include <QPointer>
#include <QWidget>

class SidebarView;
class StoreErrorBanner;
class ViewEnvironment;

// The main window's content: the fixed sidebar beside the screen of the
// selected section, and the store-error banner over the bottom while the
// store could not be opened, was found damaged or cannot take the history.
// Exactly one screen exists at a time; a change of section discards it and
// creates the new section's screen.
class RootView final : public QWidget {
    Q_OBJECT

public:
    explicit RootView(ViewEnvironment& env, QWidget* parent = nullptr);

    SidebarView& sidebar() const { return *m_sidebar; }
    QWidget* screen() const { return m_screen; }
    SidebarItem shownSection() const { return m_shown; }
    // Null while the store is open, sound and takes the history.
    StoreErrorBanner* banner() const { return m_banner; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSelection();
    void updateBanner();

    ViewEnvironment& m_env;
    SidebarView* m_sidebar = nullptr;
    QWidget* m_detail = nullptr;
    QPointer<QWidget> m_screen;
    SidebarItem m_shown = SidebarItem::dashboard;
    StoreErrorBanner* m_banner = nullptr;
};
