/*
 * Maps each device category to a Spanish name and to a symbol name through two independent
 * switches. Neither has a default branch, so a compiler can warn about an enumerator without a
 * case. A new category needs a case in both, besides its EnumTable entry.
 */
#include "Domain/Models/DeviceCategory.h"

QString label(DeviceCategory category)
{
    switch (category) {
    case DeviceCategory::computer: return QStringLiteral("Ordenador");
    case DeviceCategory::smartphone: return QStringLiteral("Smartphone");
    case DeviceCategory::tablet: return QStringLiteral("Tablet");
    case DeviceCategory::smartwatch: return QStringLiteral("Smartwatch");
    case DeviceCategory::powerBank: return QStringLiteral("Power bank");
    case DeviceCategory::charger: return QStringLiteral("Cargador");
    case DeviceCategory::other: return QStringLiteral("Otro");
    }
    return {};
}

// These names are identifiers for a lookup, not text for the screen, so they stay untranslated.
QString symbol(DeviceCategory category)
{
    switch (category) {
    case DeviceCategory::computer: return QStringLiteral("laptopcomputer");
    case DeviceCategory::smartphone: return QStringLiteral("iphone");
    case DeviceCategory::tablet: return QStringLiteral("ipad");
    case DeviceCategory::smartwatch: return QStringLiteral("applewatch");
    case DeviceCategory::powerBank: return QStringLiteral("battery.100percent.bolt");
    case DeviceCategory::charger: return QStringLiteral("powerplug.portrait");
    case DeviceCategory::other: return QStringLiteral("cable.connector");
    }
    return {};
}
