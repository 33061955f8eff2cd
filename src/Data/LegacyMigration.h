#pragma once

#include <QString>

#include <functional>

class PreferenceStore;

// One-time import of what the application left under its earlier identity:
// the store (only when there is no current store nor companion yet, and only
// one that opening would accept; read through a private copy beside the
// store, its log folded in, and put in place in one step as one regular file
// with this process's umask) and the preferences (only keys the current store
// has not set). The earlier files are only read. Runs at start-up, before the
// settings and the store are opened; its only memory is the preference
// "legacyMigrationDone", set once the store has been put in place or given
// up, so an import killed before that runs again at the next launch.
class LegacyMigration {
public:
    struct Result {
        bool storeMigrated = false;
        qint64 preferencesMigrated = 0;

        bool operator==(const Result&) const = default;
    };

    // The points an import passes, in order; `fileCopied` once for each
    // earlier file copied. Tests stop an import there as a kill would.
    enum class Step { privateFolderMade, fileCopied, copyChecked, storePublished, preferencesImported };
    using StepObserver = std::function<void(Step)>;

    LegacyMigration() = delete;

    // `legacyData` is the earlier identity's data folder (see
    // legacyDataLocation()), `storeURL` the current store file, `defaults`
    // the current preferences. Never fails: whatever goes wrong is logged or
    // silent and start-up goes on.
    static Result run(const QString& legacyData, const QString& storeURL, PreferenceStore& defaults,
                      const StepObserver& reached = {});

    // <home>/Library/Containers/<legacy bundle identifier>/Data.
    static QString legacyDataLocation();

private:
    static bool migrateStore(const QString& legacyData, const QString& storeURL, const StepObserver& reached);
    static qint64 migratePreferences(const QString& legacyData, PreferenceStore& defaults);
};
