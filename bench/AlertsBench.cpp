// The alerts screen with a full log: the cost of opening the section (the
// events fetched, 200 rows built, laid out and painted) as the user sees it,
// and the two actions on the whole log, marking every event read and
// emptying it, on a store file with the sidebar and the tray panel open; and
// the main window opening at start-up over such a log.

#include "BenchEnvironment.h"
#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/StoreContext.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/MenuBar/MenuBarView.h"
#include "Features/Shell/RootView.h"
#include "Features/Shell/SidebarRow.h"
#include "Features/Shell/SidebarView.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <chrono>
#include <map>

namespace {

// Saves `events` alerts a minute apart, every kind in turn, one in every
// `readEvery` of them read.
void addAlerts(StoreContext& context, int events, int readEvery)
{
    const auto kinds = allCases<AlertKind>();
    for (int i = 0; i < events; ++i) {
        auto event = std::make_shared<AlertEventRecord>(AlertTrigger{
            kinds[static_cast<std::size_t>(i) % kinds.size()], QStringLiteral("usb.%1").arg(i % 8),
            QStringLiteral("Dispositivo %1").arg(i % 8),
            QStringLiteral("Dispositivo %1: potencia de %2 W por encima del umbral").arg(i % 8).arg(90 + i % 40),
            timestampFromMSecs(1'797'440'700'000 + i * 60'000LL)});
        event->setIsRead(i % readEvery == 0);
        context.insert(event);
    }
    context.save();
}

// An empty store but for `events` alerts, a third of them read.
struct AlertsEnvironment : bench::BenchEnvironment {
    explicit AlertsEnvironment(int events) : bench::BenchEnvironment(MonitoringService::Providers{})
    {
        addAlerts(mainContext(), events, 3);
    }
};

void BM_AlertsScreen(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    AlertsEnvironment env(static_cast<int>(state.range(0)));
    QImage frame(QSize(1100, 800), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        AlertsView view(env);
        view.resize(frame.size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&frame);
        view.render(&painter);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_AlertsScreen)->Arg(250)->Unit(benchmark::kMillisecond);

// A store file of `events` alerts, half of them unread, built once per size
// and copied for every run, since each run changes it.
QString alertLogTemplate(int events)
{
    static QTemporaryDir folder;
    static std::map<int, QString> built;
    if (const auto found = built.find(events); found != built.end())
        return found->second;
    const QString path = folder.filePath(QStringLiteral("log-%1.store").arg(events));
    addAlerts(StoreContainer::open(path)->mainContext(), events, 2);
    built.emplace(events, path);
    return path;
}

// The main window on the alerts section beside the sidebar, and the tray
// panel open, over a fresh copy of the log.
class OpenAlertLog {
public:
    explicit OpenAlertLog(int events)
    {
        const QString path = m_folder.filePath(QStringLiteral("Ohmcrest.store"));
        QFile::copy(alertLogTemplate(events), path);
        m_env = std::make_unique<bench::BenchEnvironment>(MonitoringService::Providers{}, StoreContainer::open(path));
        m_env->setSelection(SidebarItem::alerts);
        m_root = std::make_unique<RootView>(*m_env);
        m_root->resize(1240, 800);
        m_root->show();
        m_panel = std::make_unique<MenuBarView>(*m_env);
        m_panel->popUp(QRect(0, 0, 24, 24));
        settle();
    }

    ~OpenAlertLog()
    {
        m_panel.reset();
        m_root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPushButton* logButton(const char* name) const
    {
        const auto* log = m_root->findChild<QWidget*>(QStringLiteral("alertLogContent"));
        return log ? log->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
    AlertsView* alerts() const { return m_root->findChild<AlertsView*>(); }
    // The panel closes when another window opens, as a popup does.
    void reopenPanel()
    {
        m_panel->popUp(QRect(0, 0, 24, 24));
        settle();
    }

    // The screens show a log without unread events: no badge, the button
    // disabled, no unread line in the panel.
    bool showsAllRead() const
    {
        const QPushButton* markAll = logButton("markAllReadButton");
        return m_root->sidebar().row(SidebarItem::alerts)->badge()->isHidden() && markAll && !markAll->isEnabled()
               && !m_panel->content().unread;
    }
    bool showsEmptyLog() const
    {
        const auto* log = m_root->findChild<QWidget*>(QStringLiteral("alertLogContent"));
        const auto* empty = log ? log->findChild<QWidget*>(QStringLiteral("EmptyStateView")) : nullptr;
        return showsAllRead() && empty && !empty->isHidden();
    }

    // Clicks `button` and runs the event loop until `shown` holds, then lays
    // out and paints what changed; returns the seconds all that took.
    template <typename Condition>
    double secondsFromClickUntil(QPushButton& button, Condition shown)
    {
        const auto start = std::chrono::steady_clock::now();
        button.click();
        while (!shown())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_root->repaint();
        m_panel->repaint();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<bench::BenchEnvironment> m_env;
    std::unique_ptr<RootView> m_root;
    std::unique_ptr<MenuBarView> m_panel;
};

// "Marcar todas como leídas" clicked until every screen shows the log read.
void BM_AlertsMarkAllRead(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    const int events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        OpenAlertLog screens(events);
        QPushButton* markAll = screens.logButton("markAllReadButton");
        if (!markAll || !markAll->isEnabled()) {
            state.SkipWithError("no unread events to mark");
            break;
        }
        state.SetIterationTime(screens.secondsFromClickUntil(*markAll, [&] { return screens.showsAllRead(); }));
    }
}
BENCHMARK(BM_AlertsMarkAllRead)->Arg(5'000)->Arg(50'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Vaciar" confirmed until every screen shows the empty log.
void BM_AlertsClear(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    const int events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        OpenAlertLog screens(events);
        QPushButton* clear = screens.logButton("clearLogButton");
        if (!clear || !clear->isEnabled()) {
            state.SkipWithError("no events to clear");
            break;
        }
        clear->click();
        QMessageBox* dialog = screens.alerts()->clearConfirmation();
        auto* confirm = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("confirmClearButton")) : nullptr;
        if (!confirm) {
            state.SkipWithError("no confirmation");
            break;
        }
        screens.reopenPanel();
        state.SetIterationTime(screens.secondsFromClickUntil(*confirm, [&] { return screens.showsEmptyLog(); }));
    }
}
BENCHMARK(BM_AlertsClear)->Arg(5'000)->Arg(50'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Start-up over a long log: the store opened, the main window built on the
// dashboard with its sidebar, the tray panel built (hidden, as at launch),
// and the window shown and painted.
void BM_WindowOpensOnLongLog(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    const QString log = alertLogTemplate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Ohmcrest.store"));
        QFile::copy(log, path);
        state.ResumeTiming();
        {
            bench::BenchEnvironment env(MonitoringService::Providers{}, StoreContainer::open(path));
            RootView root(env);
            MenuBarView panel(env);
            root.resize(1240, 800);
            root.show();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            root.repaint();
            state.PauseTiming();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowOpensOnLongLog)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
