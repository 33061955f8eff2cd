/*
 * Keeps a cached on/off state and last error in step with a login item. set() asks the item to
 * register or unregister, stores the outcome, and then takes the state from the item's own status,
 * not from the request. Both setters emit their signal only on a real change.
 */
#include "Infrastructure/System/LaunchAtLoginService.h"

#include "Platform/InstallLayout.h"
#include "Platform/Log.h"
#include "Platform/XdgAutostartEntry.h"

#include <QCoreApplication>

LaunchAtLoginService::LaunchAtLoginService(QObject* parent)
    : LaunchAtLoginService(std::make_unique<XdgAutostartEntry>(XdgAutostartEntry::standardConfigHome(),
                                                               programToStart(QCoreApplication::applicationFilePath())),
                           parent)
{}

// m_loginItem is declared before m_isEnabled and so is initialised first, which the status() call
// depends on. The item must not be null.
LaunchAtLoginService::LaunchAtLoginService(std::unique_ptr<LoginItem> loginItem, QObject* parent)
    : QObject(parent), m_loginItem(std::move(loginItem)), m_isEnabled(m_loginItem->status() == LoginItemStatus::enabled)
{}

LaunchAtLoginService::~LaunchAtLoginService() = default;

QString LaunchAtLoginService::programToStart(const QString& runningProgram)
{
    return InstallLayout::installedProgram(runningProgram).value_or(runningProgram);
}

void LaunchAtLoginService::set(bool enabled)
{
    const auto error = enabled ? m_loginItem->registerItem() : m_loginItem->unregisterItem();
    if (error)
        Log::app().error(u"Inicio automático: %{public}s", {*error});
    // A success passes an empty error and so clears the previous one. lastErrorChanged goes out
    // before the state is read again, so its listeners may still see the old isEnabled().
    setLastError(error);
    // Awaiting approval or not registered both read as off, so the switch
    // falls back to the truth whatever the call answered.
    setIsEnabled(m_loginItem->status() == LoginItemStatus::enabled);
}

void LaunchAtLoginService::setIsEnabled(bool isEnabled)
{
    if (isEnabled == m_isEnabled)
        return;
    m_isEnabled = isEnabled;
    emit isEnabledChanged(m_isEnabled);
}

void LaunchAtLoginService::setLastError(std::optional<QString> lastError)
{
    if (lastError == m_lastError)
        return;
    m_lastError = std::move(lastError);
    emit lastErrorChanged(m_lastError);
}
