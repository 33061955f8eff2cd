#pragma once

#include <QStringList>

class AppSettings;
class SaveFailureNote;

// The save note of a control that changes preferences.
namespace SettingSaveNote {

// Ties `note` to the saves of `keys` (preference keys, or
// AppSettings::providerSwitchKey() for a provider's switch): it says why
// while a change of one of them is unsaved, and hides once the preference
// file is saved. It shows what holds already when tied, so a screen made
// after the failed save shows it too. `settings` must outlive `note`.
void follow(SaveFailureNote& note, const AppSettings& settings, const QStringList& keys);

}  // namespace SettingSaveNote
