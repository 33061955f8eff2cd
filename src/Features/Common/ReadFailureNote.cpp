/*
 * Words a refused read and shows it in a label; after construction, report() alone changes the
 * stored reason, the text and the visibility, so the three agree.
 */
#include "Features/Common/ReadFailureNote.h"

#include "DesignSystem/OC.h"

QString readFailureText(const QString& reason) { return QStringLiteral("No se pudo leer: ") + reason; }

QString historyReadFailureText(const QString& reason)
{
    return QStringLiteral("No se pudo leer el historial: ") + reason;
}

ReadFailureNote::ReadFailureNote(QWidget* parent)
    : TextLabel(QString(), OC::Font::caption, OC::Palette::textSecondary, parent)
{
    setObjectName(QStringLiteral("readFailureNote"));
    setWordWrap(true);
    // Where a list would start, however much room the list had.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hide();
}

ReadFailureNote::ReadFailureNote(const QString& reason, QWidget* parent) : ReadFailureNote(parent) { report(reason); }

void ReadFailureNote::report(const std::optional<QString>& reason)
{
    // An absent reason and an empty one compare unequal: the first hides the note, the second
    // shows it with the bare prefix.
    if (reason == m_reason)
        return;
    m_reason = reason;
    setText(m_reason ? readFailureText(*m_reason) : QString());
    setVisible(m_reason.has_value());
}
