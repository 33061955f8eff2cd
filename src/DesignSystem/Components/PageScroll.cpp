/*
 * Sets up a scroll area around one content column and paints the page background behind both.
 * Widgets passed to addContent() go in order above a stretch that has to remain the column's last
 * item. Viewport and column each fill themselves with the same colour, read at paint time.
 */
#include "DesignSystem/Components/PageScroll.h"

#include "DesignSystem/OC.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The column behind the content, painted in the page background.
class PageContent : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), OC::Palette::background.color()); }
};

}  // namespace

PageScroll::PageScroll(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("PageScroll"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which suits a page without a horizontal bar, and
    // its closing stretch takes up any spare height.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new PageContent;
    content->setObjectName(QStringLiteral("pageContent"));
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(32, 44, 32, 32);
    m_layout->setSpacing(24);
    m_layout->addStretch(1);
    setWidget(content);
}

void PageScroll::addContent(QWidget* content)
{
    // Kept above the closing stretch, so the column stays at the top.
    m_layout->insertWidget(m_layout->count() - 1, content);
}

void PageScroll::paintEvent(QPaintEvent* event)
{
    // A scroll area's paint events are meant for its viewport, so the painter opens there and not
    // on the widget itself. The temporary painter ends with this statement, before the base class
    // paints.
    QPainter(viewport()).fillRect(viewport()->rect(), OC::Palette::background.color());
    QScrollArea::paintEvent(event);
}
