/*
 * Creates the row widget and gives it its object name.
 */
#include "Features/Devices/DetectionRow.h"

DetectionRow::DetectionRow(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("detectionRow")); }
