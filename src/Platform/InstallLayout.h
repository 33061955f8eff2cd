#pragma once

#include <QString>

#include <optional>

// The folders an install lays Ohmcrest out in, as the build's install rules
// do: the program in <prefix>/<bin dir>, its desktop entry in
// <prefix>/<data dir>/applications. The install stands in for the
// application bundle: it is what the desktop and the login item start.
namespace InstallLayout {

// The installed program, when `runningProgram` runs from an install: its
// folder is a prefix's bin folder that also holds the installed program,
// and the prefix has Ohmcrest's desktop entry. None when it runs from
// elsewhere, such as the build tree.
std::optional<QString> installedProgram(const QString& runningProgram);

}  // namespace InstallLayout
