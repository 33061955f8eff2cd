#pragma once

#include "Features/Common/SidebarItem.h"

class QWidget;
class ViewEnvironment;

// A new screen of the section, reading what it needs from `env`.
QWidget* makeSectionScreen(SidebarItem item, ViewEnvironment& env, QWidget* parent);
