#pragma once

class StoreContext;

// Saves the context's pending changes, if any. A failed save is logged on
// the persistence channel, "Error al guardar: …", and the changes stay
// pending; every save of the monitoring core goes through here. Returns
// whether nothing is left unsaved.
bool saveChanges(StoreContext& context);
