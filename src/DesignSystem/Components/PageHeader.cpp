#include "DesignSystem/Components/PageHeader.h"

#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PageHeader::PageHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent),
      m_title(new TextLabel(title, OC::Font::largeTitle, OC::Palette::textPrimary)),
      m_subtitle(new TextLabel(subtitle, OC::Font::body, OC::Palette::textSecondary))
{
    setObjectName(QStringLiteral("PageHeader"));
    m_title->setObjectName(QStringLiteral("title"));
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

QString PageHeader::title() const { return m_title->text(); }

QString PageHeader::subtitle() const { return m_subtitle->text(); }
