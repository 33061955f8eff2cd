#pragma once

#include <QString>

class AppSettings;
class SaveFailureNote;

// The save note of a control that changes preferences.
namespace SettingSaveNote {

// Ties `note` to the saves of `key` (a preference key, or
// AppSettings::providerSwitchKey() for a provider's switch): it says why
// while a change of it is unsaved, and hides once the preference
// file is saved. It shows what holds already when tied, so a screen made
// after the failed save shows it too. `settings` must outlive `note`.
void follow(SaveFailureNote& note, const AppSettings& settings, const QString& key);

}  // namespace SettingSaveNote
