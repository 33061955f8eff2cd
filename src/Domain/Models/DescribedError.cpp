/*
 * Chooses the sentence for the screen by the failure's dynamic type.
 */
#include "Domain/Models/DescribedError.h"

QString describeFailure(const std::exception& error)
{
    // The pointer form of the cast gives null on a mismatch instead of throwing.
    if (const auto* described = dynamic_cast<const DescribedError*>(&error))
        return described->description();
    return QStringLiteral("se produjo un error inesperado");
}
