/*
 * Lays out the sidebar and a detail area side by side, and swaps the screen in the detail area
 * when the environment's selection changes. The banner is a child outside the layout, so it floats
 * over both and has to be placed by hand when it is created and on each resize. Its text is worked
 * out afresh from the store error, the damage and the recording failure whenever the monitor or
 * the store context signals a change.
 */
#include "Features/Shell/RootView.h"

#include "Core/MonitoringService.h"
#include "Data/StoreContext.h"
#include "DesignSystem/OC.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Shell/SectionScreens.h"
#include "Features/Shell/SidebarView.h"
#include "Features/Shell/StoreErrorBanner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The area right of the sidebar, on the page background.
class DetailArea final : public QWidget {
public:
    explicit DetailArea(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("detailArea"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), OC::Palette::background.color()); }
};

}  // namespace

RootView::RootView(ViewEnvironment& env, QWidget* parent) : QWidget(parent), m_env(env)
{
    setObjectName(QStringLiteral("rootView"));
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_sidebar = new SidebarView(env, this);
    stack->addWidget(m_sidebar);
    m_detail = new DetailArea(this);
    stack->addWidget(m_detail, 1);

    // Recorded with the screen it belongs to, since showSelection compares later selections with
    // it.
    m_shown = env.selection();
    m_screen = makeSectionScreen(m_shown, env, m_detail);
    m_detail->layout()->addWidget(m_screen);
    connect(&env, &ViewEnvironment::selectionChanged, this, &RootView::showSelection);

    // Called once by hand because a failure that came before the connections below sends no signal
    // here.
    updateBanner();
    connect(&env.monitor(), &MonitoringService::recordingFailureChanged, this, &RootView::updateBanner);
    connect(&env.mainContext(), &StoreContext::damageFound, this, &RootView::updateBanner);
}

void RootView::updateBanner()
{
    const auto message = StoreErrorBanner::message(m_env.storeError(), m_env.mainContext().damage(),
                                                   m_env.monitor().recordingFailure());
    // An empty message never equals a text, so a failure that has passed falls through to the
    // delete; the same text keeps the banner already up.
    if (m_banner && message == m_banner->text())
        return;
    delete m_banner;
    m_banner = nullptr;
    if (!message)
        return;
    m_banner = new StoreErrorBanner(*message, this);
    m_banner->place(rect());
    m_banner->show();
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_banner)
        m_banner->place(rect());
}

void RootView::showSelection()
{
    const SidebarItem selection = m_env.selection();
    // m_screen is a QPointer and turns null if the screen is destroyed elsewhere; the section is
    // then built again even though the selection is the same.
    if (selection == m_shown && m_screen)
        return;
    // The old screen may be the one that changed the selection, so it is
    // deleted once control has left it; until then it is hidden and out of
    // the layout.
    if (m_screen) {
        m_detail->layout()->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_shown = selection;
    m_screen = makeSectionScreen(selection, m_env, m_detail);
    m_detail->layout()->addWidget(m_screen);
    m_screen->show();
    if (m_banner)
        m_banner->raise();
}
