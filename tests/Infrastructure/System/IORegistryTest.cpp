/*
 * Checks how the answer to a registry query turns into property tables or a thrown error. The
 * tests of propertiesOfAll go through a scripted backend that replays a preset answer and notes
 * the class asked for, while propertiesOfFirst is handed its answer directly. Both work on the
 * same two-level answer, but only propertiesOfFirst turns a missing or unreadable service into a
 * failure; propertiesOfAll leaves it out of the result.
 */
#include "Infrastructure/System/IORegistry.h"

#include "Domain/Models/ProviderError.h"

#include <gtest/gtest.h>

namespace {

// A registry whose answer for every class is given by the test.
class ScriptedRegistry : public RegistryBackend {
public:
    // The outer optional is empty when the whole query fails; an empty inner one stands for a
    // service that matched but could not be read. An empty list is a third case: the query worked
    // and matched nothing.
    std::optional<QList<std::optional<PropertyTable>>> answer;
    // Mutable because the const override of services() has to record each call.
    mutable QStringList asked;

    std::optional<QList<std::optional<PropertyTable>>> services(const QString& className) const override
    {
        asked.append(className);
        return answer;
    }
};

PropertyTable tableNamed(const char* name)
{
    return PropertyTable{{QStringLiteral("Name"), QString::fromLatin1(name)}};
}

ProviderError failureOf(const std::optional<QList<std::optional<PropertyTable>>>& services, const QString& className)
{
    try {
        IORegistry::propertiesOfFirst(services, className);
    } catch (const ProviderError& error) {
        return error;
    }
    // ADD_FAILURE marks the test as failed without leaving the function, so a value must still be
    // returned.
    ADD_FAILURE() << "no failure";
    return ProviderError::serviceNotFound(QString());
}

}  // namespace

TEST(IORegistry, AllSkipsUnreadableServicesKeepingOrder)
{
    ScriptedRegistry registry;
    registry.answer = QList<std::optional<PropertyTable>>{tableNamed("first"), std::nullopt, tableNamed("third")};
    const auto tables = IORegistry::propertiesOfAll(registry, QStringLiteral("IOUSBHostDevice"));
    EXPECT_EQ(tables, (QList<PropertyTable>{tableNamed("first"), tableNamed("third")}));
    // A single entry shows that the backend was queried once, with the class name unchanged.
    EXPECT_EQ(registry.asked, QStringList{QStringLiteral("IOUSBHostDevice")});
}

TEST(IORegistry, AllIsEmptyWhenNothingMatchesOrTheQueryFails)
{
    ScriptedRegistry registry;
    registry.answer = QList<std::optional<PropertyTable>>{};
    EXPECT_TRUE(IORegistry::propertiesOfAll(registry, QStringLiteral("IOHIDDevice")).isEmpty());
    registry.answer = std::nullopt;
    EXPECT_TRUE(IORegistry::propertiesOfAll(registry, QStringLiteral("IOHIDDevice")).isEmpty());
}

TEST(IORegistry, FirstGivesTheFirstServiceOnly)
{
    const QList<std::optional<PropertyTable>> services{tableNamed("first"), tableNamed("second")};
    EXPECT_EQ(IORegistry::propertiesOfFirst(services, QStringLiteral("AppleSmartBattery")), tableNamed("first"));
}

TEST(IORegistry, FirstFailsWithTheClassName)
{
    const QString name = QStringLiteral("AppleSmartBattery");
    EXPECT_EQ(failureOf(QList<std::optional<PropertyTable>>{}, name), ProviderError::serviceNotFound(name));
    EXPECT_EQ(failureOf(std::nullopt, name), ProviderError::serviceNotFound(name));

    // Only the first service counts, even when a later one could be read.
    const auto unreadable = failureOf(QList<std::optional<PropertyTable>>{std::nullopt, tableNamed("second")}, name);
    EXPECT_EQ(unreadable, ProviderError::propertiesUnreadable(name));
    EXPECT_EQ(unreadable.description(), QStringLiteral("No se pudieron leer las propiedades de AppleSmartBattery"));
}
