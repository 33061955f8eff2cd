#pragma once

#include "Domain/Models/DataSource.h"

#include <QWidget>

#include <optional>

// Where a number came from, as a small tinted capsule: the provenance's
// symbol and label (the symbol alone when compact). Custom painted; the
// label is kept in the text property, the help text in the tooltip.
class SourceBadge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit SourceBadge(DataSource source, const std::optional<QString>& origin = std::nullopt, bool compact = false,
                         QWidget* parent = nullptr);

    static QString symbolName(DataSource source);
    static QString toolTipText(DataSource source, const std::optional<QString>& origin);
    static QString accessibleText(DataSource source);
    // Horizontal padding: 6, or 4 in the compact form.
    static int horizontalPadding(bool compact) { return compact ? 4 : 6; }

    DataSource source() const { return m_source; }
    bool isCompact() const { return m_compact; }
    // The visible label; empty in the compact form.
    QString text() const;
    void setSource(DataSource source, const std::optional<QString>& origin);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DataSource m_source;
    bool m_compact;
};
