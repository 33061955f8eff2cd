#include "Domain/Models/RecordID.h"

namespace RecordID {

namespace {

constexpr qsizetype plainLength = 36;  // 8-4-4-4-12 hexadecimal digits and dashes

}  // namespace

std::optional<QUuid> parse(QStringView text)
{
    // QUuid reads only the first 38 characters and ignores what follows, so
    // the length is checked here: "<uuid>junk" is not that record's id.
    const bool braced = text.size() == plainLength + 2 && text.front() == u'{' && text.back() == u'}';
    if (!braced && text.size() != plainLength)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

bool same(const QUuid& a, const QUuid& b) { return !a.isNull() && a == b; }

bool same(const std::optional<QUuid>& a, const QUuid& b) { return a && same(*a, b); }

bool names(const std::optional<QString>& text, const QUuid& id) { return text && same(parse(*text), id); }

}  // namespace RecordID
