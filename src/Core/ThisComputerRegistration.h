#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceReading.h"

#include <optional>

class AppSettings;
class StoreContext;

// Registers this computer as a device ("mac.internal") the first time its
// reading shows up in a store that has never known it, with the reading's
// maker (empty when it names none) and model.
//
// "hasCompletedSetup" records that this computer was registered once, so a
// record the user deletes is not brought back. The flag alone cannot tell a
// new store (a deleted data folder, a session on a temporary store) from one
// where the user deleted the record, so it only counts for a store that
// already holds this computer's history: a store with neither a record nor a
// sample of this computer gets it registered whatever the flag says. The
// flag is set only when the store outlives the session.
//
// A store that cannot be read, or refuses the record, registers nothing:
// an unanswered look-up is not "none", and registering on it could add the
// computer a second time. The next reading tries again.
class ThisComputerRegistration {
public:
    // All three must outlive the registration.
    ThisComputerRegistration(StoreContext& context, AppSettings& settings, const Clock& clock)
        : m_context(context), m_settings(settings), m_clock(clock)
    {}

    // Whether the store is kept beyond this session (on disk); true unless told.
    void setStorePersists(bool persists) { m_storePersists = persists; }

    // Called after every merge with this computer's live reading, if any.
    void ensureRegistered(const std::optional<DeviceReading>& reading);

private:
    // Whether the store already knows this computer; throws StoreError.
    bool storeKnowsComputer();

    StoreContext& m_context;
    AppSettings& m_settings;
    const Clock& m_clock;
    bool m_storePersists = true;
    // Once the store is seen to hold this computer's record or history it
    // keeps knowing it for the session, whatever is deleted later.
    bool m_storeKnowsComputer = false;
};
