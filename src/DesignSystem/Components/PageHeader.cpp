/*
 * Stacks a title over a subtitle and places optional trailing content beside or below them. The
 * two labels sit in a widget of their own, so the flow layout moves them as one item and never
 * splits them across lines. The title() and subtitle() getters read straight from the labels, so
 * no second copy of the texts can drift apart.
 */
#include "DesignSystem/Components/PageHeader.h"

#include "DesignSystem/Components/FlowLayout.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"

#include <QVBoxLayout>

PageHeader::PageHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent),
      m_title(new TextLabel(title, OC::Font::largeTitle, OC::Palette::textPrimary)),
      m_subtitle(new TextLabel(subtitle, OC::Font::body, OC::Palette::textSecondary))
{
    setObjectName(QStringLiteral("PageHeader"));
    m_title->setObjectName(QStringLiteral("title"));
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    auto* texts = new QWidget(this);
    texts->setObjectName(QStringLiteral("titles"));
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The labels were created without a parent; adding them to a layout already installed on the
    // inner widget makes them its children, and so has them deleted with it.
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    // Growing, the titles push the trailing content to the trailing edge;
    // where both do not fit on one line, it goes under them.
    texts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new FlowLayout(this, 8, 12);
    row->addWidget(texts);
    if (trailing)
        row->addWidget(trailing);
}

QString PageHeader::title() const { return m_title->text(); }

QString PageHeader::subtitle() const { return m_subtitle->text(); }
