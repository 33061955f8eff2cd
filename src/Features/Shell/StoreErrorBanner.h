#pragma once

#include <QWidget>

class InfoNote;

// The warning that floats over the bottom of the main window while the
// local store could not be opened. It has no action and cannot be closed.
class StoreErrorBanner final : public QWidget {
    Q_OBJECT

public:
    explicit StoreErrorBanner(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    // Centres the banner along the bottom of `area`, no wider than it.
    void place(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InfoNote* m_note = nullptr;
};
