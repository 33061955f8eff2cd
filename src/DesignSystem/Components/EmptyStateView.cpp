/*
 * Builds a column of symbol, title and message once, in the constructor, and leaves all placing to
 * the layout.
 */
#include "DesignSystem/Components/EmptyStateView.h"

#include "DesignSystem/Components/SymbolView.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"

#include <QVBoxLayout>

EmptyStateView::EmptyStateView(const QString& symbol, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EmptyStateView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    auto* icon = new SymbolView(symbol, 30, OC::Palette::gray);
    icon->setObjectName(QStringLiteral("symbol"));
    // The parts are made without a parent; adding them to a layout already installed on this view
    // makes them its children, so the view deletes them.
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* titleLabel = new TextLabel(title, OC::Font::headline, OC::Palette::textPrimary);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(titleLabel);
    auto* messageLabel = new TextLabel(message, OC::Font::body, OC::Palette::textSecondary);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setAlignment(Qt::AlignHCenter);
    // Lets a long message take more lines where it would otherwise ask for the width of its whole
    // text.
    messageLabel->setWordWrap(true);
    column->addWidget(messageLabel);
}
