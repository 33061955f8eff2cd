#pragma once

#include <QAccessible>

class QWidget;

// A widget that only informs, as assistive technologies read it: text, a
// list, a list item or an image under its accessible name, offering nothing
// to press. A drawn widget is otherwise read as a bare panel, or, when it is
// a button only so that it can be painted and pressed elsewhere, as a
// control whose press does nothing.
namespace InformationRole {

// From now on `widget` answers as `role`. Call it before anything else is
// done to the widget: the interface Qt makes the first time one is asked for
// (setting a name asks) stays the widget's.
void use(QWidget& widget, QAccessible::Role role);

}  // namespace InformationRole
