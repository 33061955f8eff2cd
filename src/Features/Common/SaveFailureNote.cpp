/*
 * Turns the result of a save into a label that is hidden on success; text and visibility both
 * follow from the one stored message, and an unchanged message touches neither.
 */
#include "Features/Common/SaveFailureNote.h"

#include "Core/SaveChanges.h"
#include "DesignSystem/OC.h"

SaveFailureNote::SaveFailureNote(QWidget* parent) : TextLabel(QString(), OC::Font::caption, OC::Palette::red, parent)
{
    setObjectName(QStringLiteral("saveFailureNote"));
    setWordWrap(true);
    hide();
}

void SaveFailureNote::report(const SaveResult& result)
{
    const std::optional<QString> message = result.succeeded() ? std::nullopt : std::optional(result.message());
    if (message == m_message)
        return;
    m_message = message;
    setText(m_message.value_or(QString()));
    setVisible(m_message.has_value());
}
