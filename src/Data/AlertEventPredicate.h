#pragma once

#include <optional>

// A filter over alert events: every condition that is present must hold; an
// empty predicate matches every event. The store evaluates it in SQL over the
// stored rows and on the records themselves for unsaved changes, so counts
// and reads of a long log never need every record.
struct AlertEventPredicate {
    std::optional<bool> isRead;

    static AlertEventPredicate unread() { return {false}; }

    bool matches(bool read) const { return !isRead || *isRead == read; }

    bool operator==(const AlertEventPredicate&) const = default;
};
