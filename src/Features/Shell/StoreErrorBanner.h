#pragma once

#include <QWidget>

#include <optional>

class InfoNote;

// The warning that floats over the bottom of the main window while the
// local store could not be opened, was found damaged, or cannot take the
// history. It has no action and cannot be closed.
class StoreErrorBanner final : public QWidget {
    Q_OBJECT

public:
    explicit StoreErrorBanner(const QString& text, QWidget* parent = nullptr);

    // What the banner says: why the store could not be opened, else the
    // damage found in it, else why the history is not being saved; absent
    // when none holds.
    static std::optional<QString> message(const std::optional<QString>& storeError,
                                          const std::optional<QString>& storeDamage,
                                          const std::optional<QString>& recordingFailure);

    QString text() const;
    // Centres the banner along the bottom of `area`, no wider than it.
    void place(const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InfoNote* m_note = nullptr;
};
