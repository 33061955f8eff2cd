#pragma once

#include "DesignSystem/Components/TextLabel.h"

#include <QString>

#include <optional>

// "No se pudo leer: <reason>": what a screen says in the place of a list or
// a count the store refused to give, so a failed read never looks empty.
QString readFailureText(const QString& reason);
// "No se pudo leer el historial: <reason>": what the history and statistics
// screens say when the samples they show could not be read.
QString historyReadFailureText(const QString& reason);

// In the place of a list or a count that could not be read: why, in the
// secondary colour, until a read succeeds. Hidden while nothing failed.
class ReadFailureNote final : public TextLabel {
    Q_OBJECT

public:
    explicit ReadFailureNote(QWidget* parent = nullptr);
    // Shown at once with the reason of a failed read.
    ReadFailureNote(const QString& reason, QWidget* parent);

    // Shows why a read failed, or hides the note after one that succeeded.
    void report(const std::optional<QString>& reason);
    // The reason shown, absent while hidden.
    const std::optional<QString>& reason() const { return m_reason; }

private:
    std::optional<QString> m_reason;
};
