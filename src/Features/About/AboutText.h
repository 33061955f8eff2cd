#pragma once

#include <QString>

#include <optional>

// The about screen's texts that depend on what the build and the machine say.
namespace AboutText {

// "Versión <short> (<build>)", with "—" for a part the build does not give.
QString version(const std::optional<QString>& shortVersion, const std::optional<QString>& build);

// The build's copyright line, else the built-in one.
QString copyright(const std::optional<QString>& fromBuild);

// The author's credit and the built-in copyright line.
QString credit();
QString builtInCopyright();

}  // namespace AboutText
