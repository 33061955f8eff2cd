#pragma once

#include <QPixmap>
#include <QString>

#include <optional>

// Pictures of device models by model code. This platform has no such
// artwork, so every look-up misses; misses are remembered like hits, so a
// code is asked for at most once per process. UI thread only.
namespace DeviceArtwork {

std::optional<QPixmap> image(const QString& modelCode);
// How many codes have been looked up so far (each once).
int lookUps();

}  // namespace DeviceArtwork
