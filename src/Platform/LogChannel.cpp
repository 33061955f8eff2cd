/*
 * Formats log messages from printf-like templates, redacts private arguments and sends the result
 * to the systemd journal. A write first asks the channel's logging category whether the level is
 * on, then composes the text, shows it to the observer if one is set, and sends it. The observer
 * is shared by all channels and guarded by one mutex.
 */
#include "Platform/LogChannel.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

#include <QLocale>
#include <QMutex>

namespace {

QMutex observerMutex;
LogChannel::Observer observer;

int journalPriority(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return LOG_DEBUG;
    case LogLevel::info: return LOG_INFO;
    case LogLevel::notice: return LOG_NOTICE;
    case LogLevel::error: return LOG_ERR;
    case LogLevel::fault: return LOG_CRIT;
    }
    return LOG_NOTICE;
}

// Qt has no notice level, so info and notice share QtInfoMsg and a logging rule switches them on
// or off together.
QtMsgType messageType(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return QtDebugMsg;
    case LogLevel::info:
    case LogLevel::notice: return QtInfoMsg;
    case LogLevel::error: return QtWarningMsg;
    case LogLevel::fault: return QtCriticalMsg;
    }
    return QtInfoMsg;
}

// A missing marker stays distinct from a public one because its effect depends on the conversion:
// text is then redacted, numbers are not.
enum class Privacy { unspecified, isPublic, isPrivate };

// Text of one argument for one conversion, independent of the process locale.
QString argumentText(const QVariant& argument, QChar conversion, int precision)
{
    switch (conversion.unicode()) {
    case 'd':
    case 'i':
    case 'u':
    case 'c': return QString::number(argument.toLongLong());
    case 'x':
    case 'X': {
        const QString hex = QString::number(argument.toULongLong(), 16);
        return conversion == QLatin1Char('X') ? hex.toUpper() : hex;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        // Without a precision, f and e take printf's default of 6 digits, while g takes the
        // shortest text that reads back as the same number.
        return QString::number(argument.toDouble(), char(conversion.unicode()),
                               precision >= 0
                                   ? precision
                                   : (conversion.toLower() == QLatin1Char('g') ? QLocale::FloatingPointShortest : 6));
    default:
        if (argument.typeId() == QMetaType::Double || argument.typeId() == QMetaType::Float)
            return QString::number(argument.toDouble(), 'g', QLocale::FloatingPointShortest);
        return argument.toString();
    }
}

bool isTextConversion(QChar conversion) { return conversion == QLatin1Char('s') || conversion == QLatin1Char('@'); }

}  // namespace

// Members are initialised in the order the class declares them, so m_categoryName is filled before
// m_loggingCategory is given its raw pointer.
LogChannel::LogChannel(QString subsystem, QString category)
    : m_subsystem(std::move(subsystem)),
      m_category(std::move(category)),
      m_categoryName((m_subsystem + QLatin1Char('.') + m_category).toUtf8()),
      // Debug lines are chatty (several per tick): off unless QT_LOGGING_RULES
      // or a logging configuration turns them on.
      m_loggingCategory(m_categoryName.constData(), QtInfoMsg),
      m_subsystemUtf8(m_subsystem.toUtf8()),
      m_categoryUtf8(m_category.toUtf8())
{}

// Walks the template once, taking one argument per conversion: "%{public}s at %.1f%%" with "CPU"
// and 42.5 gives "CPU at 42.5%".
QString LogChannel::compose(QStringView format, std::initializer_list<QVariant> arguments)
{
    QString message;
    message.reserve(format.size() + 16);
    auto argument = arguments.begin();
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i++];
        if (c != QLatin1Char('%') || i >= format.size()) {
            message += c;
            continue;
        }
        if (format[i] == QLatin1Char('%')) {
            message += QLatin1Char('%');
            ++i;
            continue;
        }
        Privacy privacy = Privacy::unspecified;
        bool boolean = false;
        if (format[i] == QLatin1Char('{')) {
            // An unclosed marker ends the message here; the text composed so far is still
            // returned.
            const qsizetype close = format.indexOf(QLatin1Char('}'), i);
            if (close < 0)
                break;
            const QStringView marker = format.mid(i + 1, close - i - 1);
            if (marker.contains(QLatin1String("private")))
                privacy = Privacy::isPrivate;
            else if (marker.contains(QLatin1String("public")))
                privacy = Privacy::isPublic;
            for (QStringView token : marker.split(QLatin1Char(',')))
                boolean = boolean || token.trimmed() == QLatin1String("bool");
            i = close + 1;
        }
        int precision = -1;
        // Flags and width are skipped and only the precision is kept: "%08.3f" gives 3, "%.f"
        // gives 0, and no dot leaves -1.
        while (i < format.size() && QStringView(u"-+ #0123456789.").contains(format[i])) {
            if (format[i] == QLatin1Char('.')) {
                precision = 0;
                while (i + 1 < format.size() && format[i + 1].isDigit())
                    precision = precision * 10 + format[++i].digitValue();
            }
            ++i;
        }
        while (i < format.size() && QStringView(u"hlqjzt").contains(format[i]))
            ++i;
        if (i >= format.size())
            break;
        const QChar conversion = format[i++];
        const bool redact = privacy == Privacy::isPrivate
                            || (privacy == Privacy::unspecified && isTextConversion(conversion));
        // Too few arguments leave a visible "<missing>" instead of reading past the list; surplus
        // ones are ignored.
        if (argument == arguments.end()) {
            message += QStringLiteral("<missing>");
            continue;
        }
        if (redact)
            message += QStringLiteral("<private>");
        else if (boolean)  // the unified log's Boolean formatter
            message += argument->toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else
            message += argumentText(*argument, conversion, precision);
        // Moves on after a redacted argument too, so the later conversions keep their own values.
        ++argument;
    }
    return message;
}

void LogChannel::write(LogLevel level, QStringView format, std::initializer_list<QVariant> arguments) const
{
    // Checked before composing, so a disabled level costs no formatting and does not reach the
    // observer either.
    if (!m_loggingCategory.isEnabled(messageType(level)))
        return;
    const QString message = compose(format, arguments);
    {
        // The lock is held while the observer runs and is not recursive, so an observer must not
        // write an enabled message or call setObserver. It is released before the journal call.
        QMutexLocker lock(&observerMutex);
        if (observer)
            observer(*this, level, message);
    }
    const QByteArray text = message.toUtf8();
    // The message goes in as the argument of "%s", so a percent sign in it is not taken for a
    // format. The closing nullptr ends the field list.
    sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%d", journalPriority(level), "SYSLOG_IDENTIFIER=ohmcrest",
                    "OHMCREST_SUBSYSTEM=%s", m_subsystemUtf8.constData(), "OHMCREST_CATEGORY=%s",
                    m_categoryUtf8.constData(), nullptr);
}

void LogChannel::setObserver(Observer newObserver)
{
    QMutexLocker lock(&observerMutex);
    observer = std::move(newObserver);
}
