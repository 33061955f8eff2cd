#pragma once

#include <QWidget>

#include <optional>

class TextLabel;

// A section's title, with an optional caption at the trailing edge.
class SectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit SectionTitle(const QString& title, const std::optional<QString>& detail = std::nullopt,
                          QWidget* parent = nullptr);

    // A new caption for a title that keeps its place on a page; none hides it.
    void setDetail(const std::optional<QString>& detail);

private:
    TextLabel* m_detail = nullptr;
};
