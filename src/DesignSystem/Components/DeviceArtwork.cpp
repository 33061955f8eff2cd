/*
 * Answers artwork look-ups from a table kept for the whole process that stores empty results too,
 * so its size doubles as the number of distinct codes asked for.
 */
#include "DesignSystem/Components/DeviceArtwork.h"

#include <QHash>

namespace {

QHash<QString, std::optional<QPixmap>>& cache()
{
    static QHash<QString, std::optional<QPixmap>> entries;
    return entries;
}

// The platform's artwork for a model: none here.
std::optional<QPixmap> platformArtwork(const QString&) { return std::nullopt; }

}  // namespace

std::optional<QPixmap> DeviceArtwork::image(const QString& modelCode)
{
    auto& entries = cache();
    // A found entry may itself be empty: a known miss returns here without asking the platform
    // again.
    if (const auto it = entries.constFind(modelCode); it != entries.constEnd())
        return *it;
    auto result = platformArtwork(modelCode);
    entries.insert(modelCode, result);
    return result;
}

int DeviceArtwork::lookUps() { return static_cast<int>(cache().size()); }
