#pragma once

#include "DesignSystem/Components/TextLabel.h"

#include <optional>

struct SaveResult;

// Beside the controls of a change: why it could not be saved, in red, until
// a later change there saves. Hidden while nothing failed.
class SaveFailureNote final : public TextLabel {
    Q_OBJECT

public:
    explicit SaveFailureNote(QWidget* parent = nullptr);

    void report(const SaveResult& result);
    // The message shown, absent while hidden.
    const std::optional<QString>& message() const { return m_message; }

private:
    std::optional<QString> m_message;
};
