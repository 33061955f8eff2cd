/*
 * Tidies message fragments into closed sentences; asSentence() builds on withOneStop() and then
 * capitalises.
 */
#include "Core/SentenceText.h"

QString withOneStop(const QString& text)
{
    static const QString stops = QStringLiteral(".…!?");
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || stops.contains(trimmed.back()))
        return trimmed;
    return trimmed + QLatin1Char('.');
}

QString asSentence(const QString& text)
{
    QString sentence = withOneStop(text);
    // An empty string has no front() to change.
    if (!sentence.isEmpty())
        sentence.front() = sentence.front().toUpper();
    return sentence;
}
