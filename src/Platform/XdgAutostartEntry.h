#pragma once

#include "Platform/LoginItem.h"

// The login item as an XDG autostart entry,
// <config home>/autostart/<bundle identifier>.desktop. The entry counts as
// enabled while it exists and neither hides itself nor is switched off by the
// desktop's own toggle; there is nothing to approve on this system.
class XdgAutostartEntry final : public LoginItem {
public:
    // `configHome` is $XDG_CONFIG_HOME (or ~/.config); `executable` is the
    // program the entry starts.
    XdgAutostartEntry(QString configHome, QString executable);

    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static QString standardConfigHome();

    LoginItemStatus status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;
    // The autostart folder.
    QString settingsLocation() const override;

    QString filePath() const;
    // The entry's text for `executable`.
    static QByteArray contents(const QString& executable);
    // One argument of an Exec line, quoted and escaped so that no character
    // of the path is read as a field code, quote or separator.
    static QString execArgument(const QString& argument);

private:
    QString m_configHome;
    QString m_executable;
};
