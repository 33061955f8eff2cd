#pragma once

#include <QString>

// The user's real home folder: $HOME when set, else the user database entry
// of the running user, else the root folder.
namespace HomeDirectory {
QString path();
}  // namespace HomeDirectory
