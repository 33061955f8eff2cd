#pragma once

#include <QString>

#include <functional>
#include <optional>

class StoreContext;

// What a save came to; `failure` holds the reason of a failed one, worded
// for the user.
struct SaveResult {
    std::optional<QString> failure;

    bool succeeded() const { return !failure; }
    // "No se pudo guardar: <reason>", for the screen where the user made the change.
    QString message() const;
};

// Makes `change` in the context and saves it; every change, of the
// monitoring core and of the screens' commands, is saved through here. A
// change the store refuses (the change itself throws, or the save fails) is
// logged on the persistence channel, "Error al guardar: …", and undone: the
// context holds nothing of it afterwards, so no later save writes it and
// every record shows what is stored.
SaveResult changeAndSave(StoreContext& context, const std::function<void()>& change);
