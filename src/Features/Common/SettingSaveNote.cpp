/*
 * Re-reads the settings on both signals, so the note reflects their current state.
 */
#include "Features/Common/SettingSaveNote.h"

#include "Core/AppSettings.h"
#include "Core/SaveChanges.h"
#include "Features/Common/SaveFailureNote.h"

namespace SettingSaveNote {

void follow(SaveFailureNote& note, const AppSettings& settings, const QString& key)
{
    // `key` is copied because the lambda outlives this call; the two references must stay valid.
    const auto show = [&note, &settings, key] {
        note.report(settings.isUnsaved(key) ? SaveResult{settings.saveFailure()} : SaveResult{});
    };
    QObject::connect(&settings, &AppSettings::saveFailed, &note, show);
    QObject::connect(&settings, &AppSettings::saveFailureChanged, &note, show);
    show();
}

}  // namespace SettingSaveNote
