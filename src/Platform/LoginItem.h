#pragma once

#include <QString>

#include <optional>

// What the system says about the application's login item.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

// The system facility that starts the application when the user logs in.
// Synchronous; main thread.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() const = 0;
    // Each returns the description of the failure, or nothing on success.
    virtual std::optional<QString> registerItem() = 0;
    virtual std::optional<QString> unregisterItem() = 0;
    // Where the user manages login items (a folder to open), when there is one.
    virtual QString settingsLocation() const = 0;
};
