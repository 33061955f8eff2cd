#include "Core/SaveChanges.h"

#include "Data/StoreContext.h"
#include "Domain/Models/ProviderError.h"
#include "Platform/Log.h"

#include <exception>

bool saveChanges(StoreContext& context)
{
    if (!context.hasChanges())
        return true;
    try {
        context.save();
        return true;
    } catch (const std::exception& error) {
        Log::persistence().error(u"Error al guardar: %{public}s", {describeFailure(error)});
        return false;
    }
}
