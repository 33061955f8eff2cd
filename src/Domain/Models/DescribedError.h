#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure that says what went wrong in words for the person using the
// application, in Spanish; what() holds the same words in UTF-8. Any other
// std::exception (the standard library's, a library's) speaks English to
// developers: its what() belongs in the log, never on screen.
class DescribedError : public std::exception {
public:
    explicit DescribedError(QString description) : m_description(std::move(description)), m_utf8(m_description.toUtf8())
    {}

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// The Spanish description of any failure, for the screen: a DescribedError's
// own, else a general sentence. The failure's what() is for the log.
QString describeFailure(const std::exception& error);
