#pragma once

#include <QHBoxLayout>
#include <QVBoxLayout>

// Layouts without margins, `spacing` apart: the screens' columns and rows,
// whose insets come from the cards and pages around them.
namespace Stack {

inline QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

inline QVBoxLayout* column(int spacing) { return column(nullptr, spacing); }

inline QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

inline QHBoxLayout* row(int spacing) { return row(nullptr, spacing); }

// A plain widget laid out by `layout`, for a layout where only a widget fits
// (a grid cell, a flow layout).
inline QWidget* holder(QLayout* layout, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setLayout(layout);
    return widget;
}

}  // namespace Stack
