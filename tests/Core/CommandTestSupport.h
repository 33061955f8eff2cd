#pragma once

#include "Core/SaveChanges.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Support/LogCapture.h"
#include "Support/RefusedWrites.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace CommandTest {

// A store file in a temporary folder, so that its writes can be refused.
struct StoreFile {
    StoreFile() : container(StoreContainer::open(path())) {}

    QString path() const { return folder.filePath(QStringLiteral("Ohmcrest.store")); }
    StoreContext& context() const { return container->mainContext(); }
    void refuse(const std::string& table, const std::string& write) const { refuseWrites(path(), table, write); }

    QTemporaryDir folder;
    std::unique_ptr<StoreContainer> container;
};

inline qsizetype failedSaves(const LogCapture& log)
{
    return std::count_if(log.lines.begin(), log.lines.end(), [](const LogLine& line) {
        return line.category.endsWith(QLatin1String("persistence"))
               && line.message.startsWith(QLatin1String("Error al guardar: "));
    });
}

// A refused save: told for the user with its reason, logged once, and its
// change undone, so nothing of it waits for another save.
inline void expectRefused(const SaveResult& result, const LogCapture& log, StoreContext& context)
{
    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(result.message().startsWith(QStringLiteral("No se pudo guardar: ")));
    EXPECT_TRUE(result.message().contains(QStringLiteral("el almacén de datos rechazó el cambio")))
        << result.message().toStdString();
    EXPECT_EQ(failedSaves(log), 1);
    EXPECT_FALSE(context.hasChanges());
}

}  // namespace CommandTest
