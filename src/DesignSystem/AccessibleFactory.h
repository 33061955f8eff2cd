#pragma once

#include <QAccessible>
#include <QObject>

#include <mutex>

// Makes every widget of class `Widget` answer assistive technologies
// through `Interface`, made from the widget, from the first call on; later
// calls do nothing. Qt asks its factories by each class name of an object,
// its own first, so a subclass of `Widget` with a factory of its own keeps
// that one.
template <typename Widget, typename Interface>
void installAccessibleInterface()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            if (className != QLatin1String(Widget::staticMetaObject.className()))
                return nullptr;
            auto* widget = qobject_cast<Widget*>(object);
            return widget ? new Interface(widget) : nullptr;
        });
    });
}
