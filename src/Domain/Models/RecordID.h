#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// Record ids are UUIDs wherever they are compared, whoever wrote them: the
// store, the preference file or another program. A text naming one is read
// as a UUID, so case and braces never make another id, and an id that is
// null or does not parse names no record, not even another such id.
namespace RecordID {

// The UUID `text` spells, with or without braces, in any case; none for any
// other text and for the null UUID.
std::optional<QUuid> parse(QStringView text);

// Whether `a` and `b` are one record's id.
bool same(const QUuid& a, const QUuid& b);
bool same(const std::optional<QUuid>& a, const QUuid& b);
// Whether `text` (a stored id text, e.g. a preference) names the record `id`.
bool names(const std::optional<QString>& text, const QUuid& id);

}  // namespace RecordID
