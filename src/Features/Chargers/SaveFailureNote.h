#pragma once

#include <QWidget>

#include <optional>

struct SaveResult;
class QVBoxLayout;

// Beside the controls of a change: why it could not be saved, in red, until
// a later change there saves. Hidden while nothing failed.
class SaveFailureNote final : public QWidget {
    Q_OBJECT

public:
    explicit SaveFailureNote(QWidget* parent = nullptr);

    void report(const SaveResult& result);
    // The message shown, absent while hidden.
    const std::optional<QString>& message() const { return m_message; }

private:
    QVBoxLayout* m_layout = nullptr;
    std::optional<QString> m_message;
};
