#pragma once

#include "Data/DeviceRecord.h"
#include "Data/StoreError.h"
#include "Features/ViewTestSupport.h"
#include "Support/FaultyStoreFiles.h"

#include <QString>
#include <QTemporaryDir>

// The environment screens are handed, over a store file whose reads fail on
// demand (`faults.failReads(true)`), as a failing disk's would.
class FailingReads {
public:
    // Why the store refuses a read now, as a screen is told.
    QString refusal()
    {
        try {
            env.mainContext().fetch<DeviceRecord>();
        } catch (const StoreError& error) {
            return error.text();
        }
        return QStringLiteral("<the read succeeded>");
    }

    // Reads succeed again, and the next monitoring round runs: whoever
    // shows a failed read tries again then.
    void recover()
    {
        faults.failReads(false);
        env.tick();
    }

    QTemporaryDir folder;
    FaultyStoreFiles faults{folder.path()};  // before the store it is to reach
    ViewTest::TestEnvironment env{StoreContainer::open(folder.filePath(QStringLiteral("Ohmcrest.store")))};
};
