/*
 * Wraps one alert's content in a widget and leaves measuring and drawing to its painter. The
 * content is read once in the constructor, so later changes to the record do not reach the row.
 */
#include "Features/Common/AlertRow.h"

#include "DesignSystem/Components/InformationRole.h"
#include "Features/Common/AlertPresentation.h"

#include <QPainter>

AlertRow::AlertRow(const AlertEventRecord& event, QWidget* parent)
    : QWidget(parent), m_content(AlertRowContent::of(event))
{
    InformationRole::use(*this, QAccessible::ListItem);
    setObjectName(QStringLiteral("alertRow"));
    setAccessibleName(m_content.accessibleText);
    // With Minimum vertically, a layout takes sizeHint()'s one-line height as the floor, not
    // minimumSizeHint()'s; Preferred still lets the row narrow to minimumWidth.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString AlertRow::symbolName() const { return AlertPresentation::symbol(m_content.kind); }

QString AlertRow::title() const { return ::title(m_content.kind); }

int AlertRow::heightForWidth(int width) const { return m_painter.height(m_content, width); }

QSize AlertRow::sizeHint() const
{
    // The height for the width the layout gives comes from heightForWidth();
    // this is the one-line height, which costs no text layout.
    return QSize(640, m_painter.oneLineHeight());
}

QSize AlertRow::minimumSizeHint() const { return QSize(AlertRowPainter::minimumWidth, AlertRowPainter::minimumHeight); }

void AlertRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_painter.paint(painter, rect(), m_content, hasFocus());
}
