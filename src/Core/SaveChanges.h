#pragma once

#include <QString>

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
