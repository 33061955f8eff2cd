#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

enum class LogLevel { debug, info, notice, error, fault };

// One channel of the system log. Messages use the markers "%{public}s",
// "%{private}s", "%ld", "%{public}d", …: an argument marked private, or a
// text argument without a marker, is written as "<private>"; numbers without a
// marker are public. Messages go to the systemd journal with the subsystem
// and category as fields, filtered by the channel's QLoggingCategory
// "<subsystem>.<category>", whose debug level is off unless enabled (e.g.
// QT_LOGGING_RULES="org.ohmcrest.Ohmcrest.monitoring.debug=true").
class LogChannel {
public:
    LogChannel(QString subsystem, QString category);
    LogChannel(const LogChannel&) = delete;
    LogChannel& operator=(const LogChannel&) = delete;

    const QString& subsystem() const { return m_subsystem; }
    const QString& category() const { return m_category; }
    const QLoggingCategory& loggingCategory() const { return m_loggingCategory; }

    void write(LogLevel level, QStringView format, std::initializer_list<QVariant> arguments = {}) const;
    void debug(QStringView format, std::initializer_list<QVariant> arguments = {}) const
    {
        write(LogLevel::debug, format, arguments);
    }
    void info(QStringView format, std::initializer_list<QVariant> arguments = {}) const
    {
        write(LogLevel::info, format, arguments);
    }
    void notice(QStringView format, std::initializer_list<QVariant> arguments = {}) const
    {
        write(LogLevel::notice, format, arguments);
    }
    void error(QStringView format, std::initializer_list<QVariant> arguments = {}) const
    {
        write(LogLevel::error, format, arguments);
    }
    void fault(QStringView format, std::initializer_list<QVariant> arguments = {}) const
    {
        write(LogLevel::fault, format, arguments);
    }

    // The message as it is written, private arguments redacted.
    static QString compose(QStringView format, std::initializer_list<QVariant> arguments);

    // Tests observe what is written; every message still goes to the journal.
    using Observer = std::function<void(const LogChannel&, LogLevel, const QString&)>;
    static void setObserver(Observer observer);

private:
    QString m_subsystem;
    QString m_category;
    QByteArray m_categoryName;  // must outlive the QLoggingCategory
    QLoggingCategory m_loggingCategory;
    QByteArray m_subsystemUtf8;
    QByteArray m_categoryUtf8;
};
