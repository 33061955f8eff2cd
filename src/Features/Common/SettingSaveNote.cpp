#include "Features/Common/SettingSaveNote.h"

#include "Core/AppSettings.h"
#include "Core/SaveChanges.h"
#include "Features/Common/SaveFailureNote.h"

#include <algorithm>

namespace SettingSaveNote {

void follow(SaveFailureNote& note, const AppSettings& settings, const QStringList& keys)
{
    const auto show = [&note, &settings, keys] {
        const bool unsaved = std::any_of(keys.cbegin(), keys.cend(),
                                         [&](const QString& key) { return settings.isUnsaved(key); });
        note.report(unsaved ? SaveResult{settings.saveFailure()} : SaveResult{});
    };
    QObject::connect(&settings, &AppSettings::saveFailed, &note, show);
    QObject::connect(&settings, &AppSettings::saveFailureChanged, &note, show);
    show();
}

}  // namespace SettingSaveNote
