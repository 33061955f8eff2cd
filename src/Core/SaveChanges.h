#pragma once

#include <QString>

#include <functional>
#include <optional>

class StoreContext;

// What a save came to. A failed save leaves the changes pending in the
// context; `failure` then holds its reason, worded for the user.
struct SaveResult {
    std::optional<QString> failure;

    bool succeeded() const { return !failure; }
    // "No se pudo guardar: <reason>", for the screen where the user made the change.
    QString message() const;
};

// Saves the context's pending changes, if any. A failed save is logged on
// the persistence channel, "Error al guardar: …", and the changes stay
// pending; every save, of the monitoring core and of the screens' commands,
// goes through here.
SaveResult saveChanges(StoreContext& context);

// Makes `change` in the context, then saves. A change the store refuses
// (it throws) is logged and reported like a failed save; what it did before
// failing stays pending.
SaveResult changeAndSave(StoreContext& context, const std::function<void()>& change);
