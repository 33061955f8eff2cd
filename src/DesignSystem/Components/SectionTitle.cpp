/*
 * Lays out a title with an optional caption at the far end of the same row. The caption label is
 * created when a detail first arrives and is then reused, hidden or shown as later details come
 * and go.
 */
#include "DesignSystem/Components/SectionTitle.h"

#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"

#include <QHBoxLayout>

SectionTitle::SectionTitle(const QString& title, const std::optional<QString>& detail, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SectionTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new TextLabel(title, OC::Font::title, OC::Palette::textPrimary);
    titleLabel->setObjectName(QStringLiteral("title"));
    row->addWidget(titleLabel, 0, Qt::AlignBaseline);
    row->addStretch(1);
    // Comes after the stretch is added, since setDetail() appends the caption to the end of the
    // installed row.
    setDetail(detail);
}

void SectionTitle::setDetail(const std::optional<QString>& detail)
{
    if (!m_detail && !detail)
        return;
    if (!m_detail) {
        m_detail = new TextLabel(*detail, OC::Font::caption, OC::Palette::textSecondary, this);
        m_detail->setObjectName(QStringLiteral("detail"));
        // The cast holds because the constructor installed a QHBoxLayout. Baseline alignment lets
        // the two font sizes stand on one line of text.
        static_cast<QHBoxLayout*>(layout())->addWidget(m_detail, 0, Qt::AlignBaseline);
        return;
    }
    m_detail->setText(detail.value_or(QString()));
    m_detail->setVisible(detail.has_value());
}
