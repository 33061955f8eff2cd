#include "Core/SaveChanges.h"

#include "Data/StoreContext.h"
#include "Domain/Models/DescribedError.h"
#include "Platform/Log.h"

#include <exception>

QString SaveResult::message() const { return failure ? QStringLiteral("No se pudo guardar: ") + *failure : QString(); }

SaveResult changeAndSave(StoreContext& context, const std::function<void()>& change)
{
    try {
        context.saveChange(change);
        return {};
    } catch (const std::exception& error) {
        // The failure's own words for the log; for the user, a general sentence
        // when they are not Spanish.
        Log::persistence().error(u"Error al guardar: %{public}s", {QString::fromUtf8(error.what())});
        return {describeFailure(error)};
    }
}
