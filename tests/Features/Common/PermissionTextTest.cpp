/*
 * Checks the status text and the button text for each notification permission, including a value
 * outside the enum.
 */
#include "Features/Common/PermissionText.h"

#include <gtest/gtest.h>

namespace {

TEST(PermissionTextTest, EveryStatus)
{
    using A = NotificationAuthorization;
    EXPECT_EQ(PermissionText::status(A::notDetermined), QStringLiteral("Sin solicitar"));
    EXPECT_EQ(PermissionText::action(A::notDetermined), QStringLiteral("Solicitar permiso"));
    EXPECT_EQ(PermissionText::status(A::denied), QStringLiteral("Denegadas en Ajustes del Sistema"));
    EXPECT_EQ(PermissionText::action(A::denied), QStringLiteral("Abrir Ajustes del Sistema"));
    // All three forms of permission read the same and offer no action, as nothing is left to ask
    // for.
    for (A granted : {A::authorized, A::provisional, A::ephemeral}) {
        EXPECT_EQ(PermissionText::status(granted), QStringLiteral("Permitidas"));
        EXPECT_EQ(PermissionText::action(granted), std::nullopt);
    }
    // A value with no enumerator still gets a text, and nullopt means there is no button text to
    // show.
    EXPECT_EQ(PermissionText::status(static_cast<A>(42)), QStringLiteral("Desconocido"));
    EXPECT_EQ(PermissionText::action(static_cast<A>(42)), std::nullopt);
}

}  // namespace
