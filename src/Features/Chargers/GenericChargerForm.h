#pragma once

#include "Domain/Models/ChargerStyle.h"
#include "Domain/Models/GenericChargerSpec.h"
#include "Domain/Models/PortType.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The generic charger editor's form: the name, the port rows in order and
// the total, with the rules that number the ports, limit them and validate
// the whole. `style` is fixed by the opener and is the form of the result.
class GenericChargerForm {
public:
    struct Entry {
        QUuid id;  // identity of the row while it is edited
        PortType type = PortType::usbC;
        double watts = 0;
    };

    explicit GenericChargerForm(ChargerStyle style);

    // A new charger of the style ("Cargador de pared" with one 20 W USB-C
    // port, "Cargador de escritorio" with one 65 W USB-C port), or the
    // stored name and ports; the total is the typed one only when it differs
    // from the sum of the ports. The total and its switch keep their values
    // when nothing readable is stored.
    void load(const std::optional<QString>& chargerName, const std::optional<GenericChargerSpec>& stored);

    ChargerStyle style() const { return m_style; }
    const QString& name() const { return m_name; }
    void setName(QString name) { m_name = std::move(name); }
    const QList<Entry>& entries() const { return m_entries; }
    bool totalIsSum() const { return m_totalIsSum; }
    double total() const { return m_total; }
    // A number that is not finite (what a cleared or unreadable field gives)
    // leaves the last value in place, as it does for setWatts().
    void setTotal(double total);

    // Switching the sum off starts the typed total from the current sum (from
    // the last total when the sum overflows); switching it on keeps the typed
    // total for later.
    void setTotalIsSum(bool on);
    // A copy of the last row (USB-C 20 W without rows), with a new identity.
    void addPort();
    // Removes the row at `index`; the ports after it are numbered anew.
    void removePort(qsizetype index);
    void setType(qsizetype index, PortType type);
    void setWatts(qsizetype index, double watts);

    double portsSum() const;
    // The charger as it would be saved: numbered ports, the total (the sum or
    // the typed one) and the style as its form.
    GenericChargerSpec spec() const;
    int portLimit() const;
    // "Indica un nombre." for a blank name, else the generic charger's own
    // first problem, or none when it can be saved.
    std::optional<QString> error() const;

    bool canAddPort() const { return m_entries.size() < portLimit(); }
    bool canRemovePort() const { return m_entries.size() > 1; }
    // "1 de 8": rows out of the limit.
    QString portCountDetail() const;
    // The sum as it shows while the total follows it: "65 W"; "— W" when the
    // ports add up beyond any finite number.
    QString sumText() const;
    // What is reported on "Guardar": the name without surrounding blanks.
    QString reportedName() const;

    // "Editar cargador" when editing, else "Añadir cargador estándar de pared"
    // or "… de escritorio".
    static QString title(bool editing, ChargerStyle style);

private:
    ChargerStyle m_style;
    QString m_name;
    QList<Entry> m_entries;
    bool m_totalIsSum = true;
    double m_total = 65;
};
