/*
 * Maps each section to its title and symbol through one table-like switch, so the two texts of a
 * section are edited together.
 */
#include "Features/Common/SidebarItem.h"

namespace {

struct Display {
    // Both point at string literals, which live as long as the program, so a Display can be
    // returned by value.
    const char16_t* title;
    const char16_t* symbol;
};

Display display(SidebarItem item)
{
    switch (item) {
    case SidebarItem::dashboard: return {u"Dashboard", u"house"};
    case SidebarItem::devices: return {u"Dispositivos", u"desktopcomputer"};
    case SidebarItem::chargers: return {u"Cargadores", u"powerplug.portrait"};
    case SidebarItem::history: return {u"Historial", u"chart.bar.xaxis"};
    case SidebarItem::statistics: return {u"Estadísticas", u"chart.pie"};
    case SidebarItem::alerts: return {u"Alertas", u"bell"};
    case SidebarItem::settings: return {u"Ajustes", u"gearshape"};
    case SidebarItem::about: return {u"Acerca de", u"info.circle"};
    }
    // Reached only by a value outside the enumeration; it yields empty texts.
    return {u"", u""};
}

}  // namespace

QString title(SidebarItem item) { return QString::fromUtf16(display(item).title); }

QString symbol(SidebarItem item) { return QString::fromUtf16(display(item).symbol); }

bool isFooter(SidebarItem item) { return item == SidebarItem::settings || item == SidebarItem::about; }
