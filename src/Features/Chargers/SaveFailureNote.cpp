/*
 * Shows the message of the last failed save and hides itself after one that succeeds.
 */
#include "Features/Chargers/SaveFailureNote.h"

#include "Core/SaveChanges.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/OC.h"

#include <QVBoxLayout>

SaveFailureNote::SaveFailureNote(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("saveFailureNote"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

void SaveFailureNote::report(const SaveResult& result)
{
    const std::optional<QString> message = result.succeeded() ? std::nullopt : std::optional(result.message());
    // The same failure twice in a row keeps the note already on screen instead of building it
    // again.
    if (message == m_message)
        return;
    m_message = message;
    // The note has no text to change: it is made again for a new message.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // takeAt() hands the item over and deleting an item does not delete its widget, so both
        // are deleted here.
        delete item->widget();
        delete item;
    }
    if (m_message) {
        auto* note = new InfoNote(*m_message, QStringLiteral("exclamationmark.triangle.fill"), OC::Palette::red, this);
        note->setObjectName(QStringLiteral("saveFailureText"));
        note->setAccessibleName(*m_message);
        m_layout->addWidget(note);
    }
    setVisible(m_message.has_value());
}
