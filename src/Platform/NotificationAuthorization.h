#pragma once

#include "Domain/Models/EnumTable.h"

// The desktop's answer to "may this application post notifications?". The
// numeric values are the platform's raw values the screens fall back on.
enum class NotificationAuthorization {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4,
};

template <>
struct EnumTable<NotificationAuthorization> {
    static constexpr std::array<std::pair<NotificationAuthorization, std::string_view>, 5> entries{{
        {NotificationAuthorization::notDetermined, "notDetermined"},
        {NotificationAuthorization::denied, "denied"},
        {NotificationAuthorization::authorized, "authorized"},
        {NotificationAuthorization::provisional, "provisional"},
        {NotificationAuthorization::ephemeral, "ephemeral"},
    }};
};

// Statuses under which a notification is actually delivered.
constexpr bool allowsPosting(NotificationAuthorization status)
{
    return status == NotificationAuthorization::authorized || status == NotificationAuthorization::provisional;
}
