/*
 * Supplies the fakes and the fixture with which monitoring tests run a real MonitoringService
 * without hardware, a desktop or waiting for real time. The test, on its own thread, scripts a
 * FakeProvider, and the runs read that script from other threads, so a mutex guards it. FakeCenter
 * answers through the event loop, which must therefore turn before its answers or added requests
 * can be seen. MonitoringFixture owns all that the service refers to, and the order in which its
 * members are declared matters both for building and for tearing down.
 */
#pragma once

#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/DescribedError.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PowerSupplyEvents.h"
#include "Platform/PreferenceStore.h"
#include "Support/FutureWait.h"
#include "Support/LogCapture.h"
#include "Support/ManualClock.h"
#include "Support/ManualTimerFactory.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWaitCondition>

#include <stdexcept>

namespace MonitoringTest {

// A provider whose answers the test sets; runs may be held at a gate to
// play a provider that does not come back.
class FakeProvider final : public MeasurementProvider {
public:
    FakeProvider(QString id, double interval, ProviderKind kind = ProviderKind::system)
        : m_id(std::move(id)), m_interval(interval), m_kind(kind)
    {}

    QString id() const override { return m_id; }
    QString displayName() const override { return QStringLiteral("Proveedor ") + m_id; }
    ProviderKind kind() const override { return m_kind; }
    double minimumInterval() const override { return m_interval; }
    QString capabilities() const override { return QStringLiteral("Capacidades de ") + m_id; }

    // The run is counted here and not in readings(), so a run that ends as unavailable counts too.
    // Counting comes before the gate, which lets a test wait for runs() to rise and know that the
    // provider is being held.
    ProviderAvailability availability() override
    {
        QMutexLocker lock(&m_mutex);
        ++m_runs;
        // Waiting gives up the mutex, so runs() and release() can still be called meanwhile. The
        // flag is checked again after each wake-up because a wait may also end without a release.
        while (m_gated)
            m_gate.wait(&m_mutex);
        return m_availability;
    }
    QList<DeviceReading> readings() override
    {
        QMutexLocker lock(&m_mutex);
        // The flag chooses the type thrown, and with it how the failure is presented:
        // DescribedError carries words fit for the user, runtime_error does not.
        if (m_failure && m_described)
            throw DescribedError(*m_failure);
        if (m_failure)
            throw std::runtime_error(m_failure->toStdString());
        return m_readings;
    }

    // Brings the fake back to full health: the failure goes and the provider is available again. A
    // closed gate and the run count are left as they are.
    void setReadings(QList<DeviceReading> readings)
    {
        QMutexLocker lock(&m_mutex);
        m_readings = std::move(readings);
        m_failure.reset();
        m_availability = ProviderAvailability::available();
    }
    // Fails as a provider does, with words for the user.
    void failWith(QString text)
    {
        QMutexLocker lock(&m_mutex);
        // Readings and availability stay untouched. After setUnavailable() the fake therefore goes
        // on answering unavailable until setReadings() is called.
        m_failure = std::move(text);
        m_described = true;
    }
    // Fails as a library under a provider may, with words for developers.
    void failUnexpectedly(QString what)
    {
        QMutexLocker lock(&m_mutex);
        m_failure = std::move(what);
        m_described = false;
    }
    // An earlier failure is kept, so readings() would still throw if it were called on the
    // unavailable provider.
    void setUnavailable(QString reason)
    {
        QMutexLocker lock(&m_mutex);
        m_availability = ProviderAvailability::unavailable(std::move(reason));
    }
    // Stops runs that have yet to pass through availability(); one already past it goes on to
    // readings() unhindered.
    void hold()
    {
        QMutexLocker lock(&m_mutex);
        m_gated = true;
    }
    // Lets the held runs go on and leaves the gate open for later ones. Calling it again does no
    // harm, so a scope guard can repeat a release that the test has already made.
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_gated = false;
        m_gate.wakeAll();
    }
    int runs() const
    {
        QMutexLocker lock(&m_mutex);
        return m_runs;
    }

private:
    const QString m_id;
    const double m_interval;
    const ProviderKind m_kind;
    // Guards the fields below, which the test writes while provider runs read them. The three
    // above are const and need no lock. It is mutable so that the const runs() can take it.
    mutable QMutex m_mutex;
    QWaitCondition m_gate;
    bool m_gated = false;
    int m_runs = 0;
    ProviderAvailability m_availability = ProviderAvailability::available();
    QList<DeviceReading> m_readings;
    std::optional<QString> m_failure;
    // Has a meaning only while m_failure is set; setReadings() leaves its old value standing.
    bool m_described = true;
};

// Answers like a desktop notification server: later, from the event loop.
class FakeCenter final : public NotificationCenter {
public:
    NotificationAuthorization status = NotificationAuthorization::authorized;
    QList<NotificationRequest> added;

    void requestAuthorization(PermissionAnswer done) override
    {
        QTimer::singleShot(0, &m_context, [done] { done(true, std::nullopt); });
    }
    void authorizationStatus(StatusAnswer done) override
    {
        // The status is read when the answer is delivered, so a change made after the question
        // still shows in the reply.
        QTimer::singleShot(0, &m_context, [this, done] { done(status); });
    }
    void add(const NotificationRequest& request, AddAnswer done) override
    {
        // The request is captured by value, since the caller's reference may be gone by the time
        // the event loop gets here.
        QTimer::singleShot(0, &m_context, [this, request, done] {
            added.append(request);
            done(std::nullopt);
        });
    }

private:
    // Receiver of the pending answers: once it is destroyed they are dropped. Being declared last,
    // it goes before the list and status that the answers use.
    QObject m_context;
};

// A missing number becomes an unavailable value with a reason, not 0: with 30.0 and 80.0 both
// values are measured, with neither both are unavailable. The default time is the fixture clock's
// starting time and does not follow the clock, so readings made alike stay equal from tick to
// tick.
inline DeviceReading reading(const QString& providerID, const QString& key, const QString& name,
                             std::optional<double> inputWatts = std::nullopt,
                             std::optional<double> level = std::nullopt,
                             Timestamp time = timestampFromMSecs(1'700'000'000'000))
{
    DeviceReading reading;
    reading.providerID = providerID;
    reading.deviceKey = key;
    reading.name = name;
    reading.timestamp = time;
    reading.inputPower = inputWatts ? SourcedValue::make(*inputWatts, DataSource::measured, QStringLiteral("Medido"))
                                    : SourcedValue::unavailable(QStringLiteral("Sin dato"));
    reading.batteryLevel = level ? SourcedValue::make(*level, DataSource::measured, QStringLiteral("Medido"))
                                 : SourcedValue::unavailable(QStringLiteral("Sin dato"));
    reading.batteryPower = SourcedValue::unavailable(QStringLiteral("Sin dato"));
    return reading;
}

// A service over an in-memory store, settings in a temporary file, a
// notification center that answers at once, a hand-set clock, hand-driven
// timers and three fake providers standing in for the battery (1 s), USB
// (15 s) and Bluetooth (60 s).
class MonitoringFixture : public ::testing::Test {
protected:
    MonitoringFixture()
        : prefs(dir.filePath(QStringLiteral("prefs.plist"))),
          settings(prefs),
          container(StoreContainer::openInMemory()),
          context(container->mainContext()),
          notifications(makeCenter())
    {}

    // The service is made here and not in the constructor, so a derived fixture can still change
    // settings in its own constructor beforehand.
    void SetUp() override { service = makeService(); }

    // Each call builds another service over the same store, settings, providers, clock and timers.
    std::unique_ptr<MonitoringService> makeService()
    {
        return std::make_unique<MonitoringService>(context, settings, notifications,
                                                   MonitoringService::Providers{mac, usb, bt}, manual, clock, timers);
    }

    std::unique_ptr<NotificationCenter> makeCenter()
    {
        auto fake = std::make_unique<FakeCenter>();
        // Keeps a plain pointer for the tests before ownership passes to the notification service;
        // it must not be deleted through this pointer.
        center = fake.get();
        return fake;
    }

    void tick()
    {
        const auto done = service->tick();
        // A failed assertion leaves this helper alone; the calling test runs on with its next
        // line.
        ASSERT_TRUE(finishes(done));
    }
    // The clock moves before the tick, so intervals are judged at the new time. The timers stay
    // where they are.
    void tickAfter(double seconds)
    {
        clock.advance(seconds);
        tick();
    }
    // Moves the clock, then the timers, on by `delay`: a timer falling due
    // on the way fires with the clock already at the end.
    void runTimersFor(std::chrono::milliseconds delay)
    {
        // The clock counts in seconds and the timers in milliseconds: a delay of 1500 ms moves the
        // clock by 1.5.
        clock.advance(static_cast<double>(delay.count()) / 1000.0);
        timers.advance(delay);
    }

    std::shared_ptr<DeviceRecord> addDevice(const QString& name, std::optional<QString> sourceKey,
                                            DeviceCategory category = DeviceCategory::other)
    {
        auto record = std::make_shared<DeviceRecord>(name, QString(), QString(), category, std::move(sourceKey), clock);
        context.insert(record);
        context.save();
        return record;
    }

    QList<PowerSample> storedSamples() { return context.fetchSampleValues({{}, true}); }
    template <typename R>
    QList<std::shared_ptr<R>> stored()
    {
        return context.fetch<R>();
    }

    // Declared first and so removed last, after the preferences whose file lies in it.
    QTemporaryDir dir;
    PreferenceStore prefs;
    AppSettings settings;
    std::unique_ptr<StoreContainer> container;
    StoreContext& context;
    // Must stay above notifications. makeCenter() sets it while notifications is being built, and
    // if it were declared later, its own initial nullptr would then overwrite the pointer.
    FakeCenter* center = nullptr;
    NotificationService notifications;
    ManualClock clock{timestampFromMSecs(1'700'000'000'000)};
    ManualTimerFactory timers;
    std::shared_ptr<FakeProvider> mac = std::make_shared<FakeProvider>(QStringLiteral("mac.battery"), 1);
    std::shared_ptr<FakeProvider> usb = std::make_shared<FakeProvider>(QStringLiteral("usb.devices"), 15,
                                                                       ProviderKind::usb);
    std::shared_ptr<FakeProvider> bt = std::make_shared<FakeProvider>(QStringLiteral("bluetooth.hid"), 60,
                                                                      ProviderKind::bluetooth);
    // The real provider, not a fake: its devices come from records, such as those addDevice()
    // stores.
    std::shared_ptr<ManualDeviceProvider> manual = std::make_shared<ManualDeviceProvider>();
    // Declared last so that it is destroyed first, while the context, settings, clock and timers
    // it was given by reference still exist.
    std::unique_ptr<MonitoringService> service;
};

}  // namespace MonitoringTest
