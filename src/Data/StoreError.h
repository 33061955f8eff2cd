#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the local store (opening, reading or writing). The text is
// what callers show or log; it is the store engine's own message where there
// is one.
class StoreError : public std::exception {
public:
    explicit StoreError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
