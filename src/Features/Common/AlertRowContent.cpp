#include "Features/Common/AlertRowContent.h"

#include "Core/SentenceText.h"
#include "Data/AlertEventRecord.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/AlertPresentation.h"

#include <QStringList>

AlertRowContent AlertRowContent::of(const AlertEventRecord& event)
{
    AlertRowContent content;
    content.kind = event.kind();
    // The stored message begins with the device's name; isolated, an
    // override in the name cannot reorder the rest of the sentence.
    content.message = PlainText::isolatingFirst(event.message(), event.deviceName());
    content.time = AlertPresentation::timeText(event.timestamp());
    content.unread = !event.isRead();
    QStringList sentences{withOneStop(title(content.kind)), withOneStop(event.message()), content.time};
    sentences.removeAll(QString());
    content.accessibleText = sentences.join(QLatin1Char(' '));
    return content;
}
