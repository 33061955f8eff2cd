/*
 * Records log messages in memory so that a test can check them. Constructing the capture installs
 * an observer that appends each message to one list, in order of arrival; the queries return
 * filtered copies or a count from that list, and destruction removes the observer.
 */
#pragma once

#include "Platform/LogChannel.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>
#include <ostream>

// One message as a channel wrote it, private arguments already redacted.
struct LogLine {
    QString category;
    LogLevel level;
    QString message;

    bool operator==(const LogLine&) const = default;
};

inline void PrintTo(const LogLine& line, std::ostream* out)
{
    // Indexed by the level's numeric value, so the names must stay in the order of LogLevel's
    // enumerators.
    static const char* const levels[] = {"debug", "info", "notice", "error", "fault"};
    *out << line.category.toStdString() << " (" << levels[int(line.level)] << "): " << line.message.toStdString();
}

// Collects what every log channel writes while it lives. Only one capture
// may live at a time: the channels have a single observer.
class LogCapture {
public:
    LogCapture()
    {
        // The observer keeps a pointer to this object, so the capture must stay at one address and
        // clear the observer before it dies.
        LogChannel::setObserver([this](const LogChannel& channel, LogLevel level, const QString& message) {
            lines.append({channel.category(), level, message});
        });
    }
    ~LogCapture() { LogChannel::setObserver({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<LogLine> from(const LogChannel& channel) const
    {
        return matching([&](const LogLine& line) { return line.category == channel.category(); });
    }
    QList<LogLine> at(LogLevel level) const
    {
        return matching([&](const LogLine& line) { return line.level == level; });
    }
    QList<LogLine> atLeast(LogLevel level) const
    {
        // Relies on LogLevel's enumerators rising in severity.
        return matching([&](const LogLine& line) { return line.level >= level; });
    }
    qsizetype count(const QString& category, const QString& message) const
    {
        // Both texts must match in full; a partial message counts as no match.
        return std::count_if(lines.begin(), lines.end(),
                             [&](const LogLine& line) { return line.category == category && line.message == message; });
    }

    QList<LogLine> lines;

private:
    template <typename Predicate>
    QList<LogLine> matching(Predicate predicate) const
    {
        QList<LogLine> found;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(found), predicate);
        return found;
    }
};
