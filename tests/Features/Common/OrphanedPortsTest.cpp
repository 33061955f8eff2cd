/*
 * Checks that the dashboard, charger screen, sidebar and menu bar panel agree on which ports are
 * in use when some ports name a device that no longer exists or hold text that is no id.
 * writeStore fills a store file through the record classes, closes it, and then rewrites some ids
 * with plain SQL. The test opens that file again and builds each view from one shared environment.
 * At the end the stored ports are compared with a copy taken before any view existed, since
 * showing a port as free must not change it.
 */
#include "Core/AppSettings.h"
#include "Data/StoreContainer.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/OC.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/MenuBar/MenuBarView.h"
#include "Features/Shell/ChargerCardButton.h"
#include "Features/Shell/SidebarView.h"
#include "Features/ViewTestSupport.h"
#include "Support/ManualClock.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// What a port record of the desk station holds, as the store spells it.
enum class OnPort {
    phone,         // the phone's id, upper-case as written
    tabletBraced,  // the tablet's id in lower case and braces
    gone,          // the id of a device deleted since
    garbage,       // a text that is no id
};

struct OrphanCase {
    const char* name;
    // The id is used both to find the record in the store and to build the name of the port's card
    // widget.
    QList<std::pair<const char*, OnPort>> ports;  // port id and what is on it
    // Sets the counts expected in the texts and, by being zero or not, the colour of the status
    // dots and whether the sidebar card has a device. Ports the case does not list are expected to
    // be free.
    int inUse;
    // Read by the same index as ports, so both lists must have the same length.
    QStringList pickers;  // what each listed port's picker shows, in the same order
};

void PrintTo(const OrphanCase& c, std::ostream* os) { *os << c.name; }

class OrphanedPorts : public ::testing::TestWithParam<OrphanCase> {
protected:
    // Runs before any view is built, so colours are read without an animation under way.
    OrphanedPorts() { OC::Motion::setAnimationsEnabled(false); }

    QString storePath() const { return m_dir.filePath(QStringLiteral("Ohmcrest.store")); }

    // An older travel charger and the desk station, whose ports hold what the
    // case says, written by another program: the ids are spelled as it likes.
    void writeStore(const OrphanCase& c)
    {
        ManualClock clock(timestampFromMSecs(1'700'000'000'000));
        // The ids are declared outside the block below because the SQL part needs them after the
        // container is gone.
        QUuid phoneID;
        QUuid tabletID;
        {
            // The container lives only in this block, so it is saved and closed before the file is
            // opened through SQLite directly.
            auto container = StoreContainer::open(storePath());
            auto& context = container->mainContext();
            const auto add = [&](const QString& name, const QString& profile) {
                // Moves the clock on before each charger, so the two have different times and the
                // travel charger is the older.
                clock.advance(1);
                auto charger = std::make_shared<ChargerRecord>(name, profile, clock);
                context.insert(charger);
                // Creates the port records from the profile; desk->assignment below looks them up
                // by port id.
                charger->syncPorts(*charger->profile(), context);
                return charger;
            };
            add(QStringLiteral("Viaje"), ChargerProfile::appleAdapters().first().id);
            const auto desk = add(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
            // Kept for the test, which selects this charger by id rather than relying on which one
            // comes first.
            m_deskID = desk->id();
            const auto addDevice = [&](const QString& name) {
                auto device = std::make_shared<DeviceRecord>(name, QString(), QString(), DeviceCategory::smartphone,
                                                             std::nullopt, clock);
                context.insert(device);
                return device->id();
            };
            phoneID = addDevice(QStringLiteral("iPhone"));
            tabletID = addDevice(QStringLiteral("iPad"));
            for (const auto& [port, on] : c.ports) {
                const auto assignment = desk->assignment(QString::fromLatin1(port));
                // A fresh id belongs to no device, which is just what a gone port needs. Tablet
                // and garbage ports get one as well, but only until the SQL below replaces it.
                assignment->setDeviceID(on == OnPort::phone ? phoneID : QUuid::createUuid());
                // Gives every listed port an estimate, so the final comparison would notice if one
                // were cleared.
                assignment->setEstimatedWatts(7);
            }
            context.save();
        }
        SQLite::Database db(QFile::encodeName(storePath()).toStdString(), SQLite::OPEN_READWRITE);
        for (const auto& [port, on] : c.ports) {
            std::string text;
            // Only the spellings that setDeviceID cannot produce from a QUuid are written here.
            // Phone and gone ports keep what the records saved.
            if (on == OnPort::tabletBraced)
                text = tabletID.toString(QUuid::WithBraces).toLower().toStdString();
            else if (on == OnPort::garbage)
                text = "{no-such-device}";
            else
                continue;
            SQLite::Statement update(db, "UPDATE PortAssignmentRecord SET deviceID = ? WHERE portID = ?");
            update.bind(1, text);
            update.bind(2, port);
            update.exec();
        }
    }

    std::string storedPorts() const
    {
        // Joins all ports into one string sorted by port id, with entries such as
        // C2={no-such-device}:7. The coalesce calls matter: joining text with NULL gives NULL, and
        // group_concat would then leave that port out unnoticed.
        SQLite::Database db(QFile::encodeName(storePath()).toStdString(), SQLite::OPEN_READONLY);
        return db
            .execAndGet("SELECT group_concat(portID || '=' || coalesce(deviceID, '') || ':' || "
                        "coalesce(estimatedWatts, ''), ' ') FROM (SELECT * FROM PortAssignmentRecord ORDER BY portID)")
            .getString();
    }

    static QString detailOf(const QWidget& view, const char* titleName)
    {
        const QWidget* title = view.findChild<QWidget*>(QString::fromLatin1(titleName));
        const QLabel* detail = title ? title->findChild<QLabel*>(QStringLiteral("detail")) : nullptr;
        // A missing title or label gives a text that matches no expected detail, so the test fails
        // with a readable message instead of following a null pointer.
        return detail ? detail->text() : QStringLiteral("<no detail>");
    }

    // Deletes the store file along with the fixture, so each case starts from an empty directory.
    QTemporaryDir m_dir;
    QUuid m_deskID;
    // Held for the whole test, as the texts compared are Spanish.
    LocaleScope m_spanish;
};

TEST_P(OrphanedPorts, EveryScreenCountsTheSamePortsAndShowsGoneDevicesAsFree)
{
    const OrphanCase& c = GetParam();
    writeStore(c);
    // Taken after the SQL changes and before the first view, so it holds the odd spellings exactly
    // as written.
    const std::string before = storedPorts();
    TestEnvironment env(StoreContainer::open(storePath()));
    // The desk station is chosen, its id spelled as another program may write it.
    env.appSettings.setSelectedChargerID(m_deskID.toString(QUuid::WithBraces).toLower());
    // One port in use is enough for green; with none the dot is gray.
    const auto green = c.inUse > 0 ? OC::Palette::green : OC::Palette::gray;

    DashboardView dashboard(env);
    EXPECT_EQ(dashboard.findChild<QLabel*>(QStringLiteral("heroName"))->text(), QStringLiteral("Escritorio"));
    EXPECT_EQ(detailOf(dashboard, "connectedDevicesTitle"), QStringLiteral("%1 de 6 puertos en uso").arg(c.inUse));

    ChargersView chargers(env);
    EXPECT_EQ(chargers.findChild<QLabel*>(QStringLiteral("chargerName"))->text(), QStringLiteral("Escritorio"));
    EXPECT_EQ(detailOf(chargers, "portsTitle"), QStringLiteral("%1 de 6 asignados").arg(c.inUse));
    for (qsizetype i = 0; i < c.ports.size(); ++i) {
        const QString port = QString::fromLatin1(c.ports[i].first);
        const auto* card = chargers.findChild<QWidget*>(QStringLiteral("portCard") + port);
        // The card is used on the next line, so a missing one has to end the test here.
        ASSERT_NE(card, nullptr) << port.toStdString();
        const auto* picker = card->findChild<QComboBox*>(QStringLiteral("portDevicePicker"));
        EXPECT_EQ(picker->currentText(), c.pickers[i]) << port.toStdString();
    }

    SidebarView sidebar(env);
    EXPECT_EQ(sidebar.chargerCard()->text(), QStringLiteral("Escritorio"));
    EXPECT_EQ(sidebar.chargerCard()->card().hasDevice, c.inUse > 0);
    EXPECT_EQ(sidebar.chargerCard()->findChild<StatusDot*>()->color(), green);

    MenuBarView panel(env);
    panel.popUp(QRect(100, 0, 24, 24));
    const auto* header = panel.findChild<QAbstractButton*>(QStringLiteral("panelChargerHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("Escritorio"));
    EXPECT_EQ(header->findChild<StatusDot*>()->color(), green);

    // Shown as free, nothing is cleared: the ports keep their device ids and estimates.
    QCoreApplication::processEvents();
    EXPECT_EQ(storedPorts(), before);
}

// The first case has no usable device, so each count is 0 of 6. The second has four ports filled
// but only the phone and the tablet still exist, so its count is 2, and the tablet must be
// recognised in lower case and braces.
INSTANTIATE_TEST_SUITE_P(Table, OrphanedPorts,
                         ::testing::Values(OrphanCase{"OnlyGoneOrUnreadableDevices",
                                                      {{"C1", OnPort::gone}, {"C2", OnPort::garbage}},
                                                      0,
                                                      {QStringLiteral("Libre"), QStringLiteral("Libre")}},
                                           OrphanCase{"GoneDevicesBesideDevicesInAnySpelling",
                                                      {{"A1", OnPort::phone},
                                                       {"C1", OnPort::gone},
                                                       {"C2", OnPort::tabletBraced},
                                                       {"C3", OnPort::garbage}},
                                                      2,
                                                      {QStringLiteral("iPhone"), QStringLiteral("Libre"),
                                                       QStringLiteral("iPad"), QStringLiteral("Libre")}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
