// The shell's two costs a user can feel: rebuilding the tray panel from the
// monitor's state, and switching the main window's section (old screen
// destroyed, new one created, laid out and painted). Both run offscreen.

#include "BenchEnvironment.h"
#include "DesignSystem/OC.h"
#include "Features/MenuBar/MenuBarView.h"
#include "Features/Shell/RootView.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

using bench::BenchEnvironment;

void BM_PanelRebuild(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    BenchEnvironment env;
    MenuBarView panel(env);
    panel.popUp(QRect(0, 0, 24, 24));
    for (auto _ : state) {
        panel.rebuild(MenuBarView::Rebuild::everything);
        panel.adjustSize();
        // The widgets of the old content go when control returns to the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["devices"] = static_cast<double>(panel.content().devices.size());
    state.counters["ports"] = panel.content().charger ? 6 : 0;
}
BENCHMARK(BM_PanelRebuild)->Unit(benchmark::kMicrosecond);

void BM_SectionSwitch(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    BenchEnvironment env;
    RootView root(env);
    root.resize(1240, 800);
    root.show();
    QImage frame(root.size(), QImage::Format_ARGB32_Premultiplied);
    const auto sections = allCases<SidebarItem>();
    std::size_t next = 1;
    for (auto _ : state) {
        env.setSelection(sections[next]);
        next = (next + 1) % sections.size();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&frame);
        root.render(&painter);
    }
}
BENCHMARK(BM_SectionSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
