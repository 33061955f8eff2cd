#include "Features/Common/AlertRowContent.h"

#include "Data/AlertEventRecord.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/AlertPresentation.h"

#include <QStringList>

namespace {

// `text` as one sentence of a longer reading: it keeps a stop of its own
// ("80 %.", "¡Listo!", "…") and gets a full stop otherwise, so a screen
// reader never meets two stops in a row.
QString sentence(const QString& text)
{
    static const QString stops = QStringLiteral(".…!?");
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || stops.contains(trimmed.back()))
        return trimmed;
    return trimmed + QLatin1Char('.');
}

}  // namespace

AlertRowContent AlertRowContent::of(const AlertEventRecord& event)
{
    AlertRowContent content;
    content.kind = event.kind();
    // The stored message begins with the device's name; isolated, an
    // override in the name cannot reorder the rest of the sentence.
    content.message = PlainText::isolatingFirst(event.message(), event.deviceName());
    content.time = AlertPresentation::timeText(event.timestamp());
    content.unread = !event.isRead();
    QStringList sentences{sentence(title(content.kind)), sentence(event.message()), content.time};
    sentences.removeAll(QString());
    content.accessibleText = sentences.join(QLatin1Char(' '));
    return content;
}
