#pragma once

#include <QWidget>

// The row of a device detected but not registered, shown in the device list
// by a widget of its own so that its "Registrar" is a real button. Assistive
// technologies read it as one list item of that list: its accessible name
// and description, then its children.
class DetectionRow final : public QWidget {
    Q_OBJECT

public:
    explicit DetectionRow(QWidget* parent = nullptr);
};
