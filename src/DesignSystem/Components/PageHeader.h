#pragma once

#include <QWidget>

class TextLabel;

// A page's title and subtitle, with optional controls pushed to the trailing
// edge, or put under the titles when the page is too narrow for both.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    PageHeader(const QString& title, const QString& subtitle, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;

private:
    TextLabel* m_title;
    TextLabel* m_subtitle;
};
