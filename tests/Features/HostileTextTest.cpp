// Names and other texts from outside, made to look like markup, links,
// mnemonics or bidirectional overrides, driven through every screen: each
// shows them as the characters they are and opens no file because of them.

#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Features/About/AboutView.h"
#include "Features/Alerts/AlertLogModel.h"
#include "Features/Chargers/GenericChargerEditor.h"
#include "Features/Common/AlertRow.h"
#include "Features/Devices/DeviceEditorView.h"
#include "Features/Devices/DevicesView.h"
#include "Features/History/HistoryView.h"
#include "Features/MenuBar/MenuBarView.h"
#include "Features/MenuBar/PanelButton.h"
#include "Features/Shell/ChargerCardButton.h"
#include "Features/Shell/RootView.h"
#include "Features/Shell/SidebarRow.h"
#include "Features/Shell/SidebarView.h"
#include "Features/Shell/StoreErrorBanner.h"
#include "Features/Statistics/StatisticsView.h"
#include "Features/ViewTestSupport.h"
#include "Support/SavedSamples.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ViewTest;

namespace {

// Each parameterised run takes one hostile text and walks the whole interface with it. The fixture
// fills the store, the live readings and the error text with that text, then the test opens the
// main window, visits its sections in turn, and finally builds the tray panel and the about view.
// Every stop is painted and swept by expectPlain(), and most also get checks of their own for the
// places where the name must appear. The trap, the environment and the two names are shared
// fixture state, so a dialog opened along the way is cancelled to keep the records for the later
// screens. The count of FIFO opens is read last, once everything has been painted.
constexpr int waitMs = 10'000;

// A FIFO whose writer waits in open() until someone opens the FIFO for
// reading; every such open is counted. Nothing in the app may open it: a
// name that points an image at it would otherwise be read as a file (and,
// with no writer left, hang the screen that reads it).
class FifoTrap {
public:
    FifoTrap() : m_path(m_dir.filePath(QStringLiteral("trap")))
    {
        // When mkfifo() fails no thread starts and isSet() stays false, which SetUp() turns into a
        // failure: without a trap, a count of zero would prove nothing.
        m_made = ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { writeUntilReleased(); });
    }
    // Destroying a joinable std::thread ends the process, so the writer is joined here even if
    // nobody called release().
    ~FifoTrap() { release(); }

    bool isSet() const { return m_made; }
    QString path() const { return m_path; }
    int readerOpens() const { return m_opens.load(); }

    // Opens the FIFO for reading once more, so the writer ends.
    void release()
    {
        // Not joinable means that the FIFO was never made or that release() has already run, so
        // calling it twice does no harm.
        if (!m_writer.joinable())
            return;
        // Set before the open below, so that the writer finds the flag when that open wakes it and
        // does not count it as one made by a screen.
        m_stop = true;
        // O_NONBLOCK lets this open return at once even if the writer is not yet waiting. The
        // descriptor stays open until after the join: a writer still on its way to open() then
        // finds a reader and cannot block for good.
        const int reader = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (reader >= 0)
            ::close(reader);
    }

private:
    void writeUntilReleased()
    {
        for (;;) {
            // A write-only open of a FIFO blocks until a reader exists, so returning from here is
            // the signal that someone opened the path.
            const int writer = ::open(QFile::encodeName(m_path).constData(), O_WRONLY);
            if (writer < 0) {
                // A signal can interrupt the blocked open() with no reader involved, so it is
                // tried again. Any other error ends the thread and with it the counting.
                if (errno == EINTR)
                    continue;
                return;
            }
            ::close(writer);
            if (m_stop)
                return;
            // A reader that keeps the FIFO open lets the next open() above succeed immediately, so
            // one reader can add more than one. Only the difference between zero and more than
            // zero carries meaning.
            ++m_opens;
        }
    }

    // Declared before m_path, whose initialiser asks it for a file path. It is also destroyed
    // after the other members, so the directory is removed only when the thread has long been
    // joined.
    QTemporaryDir m_dir;
    QString m_path;
    bool m_made = false;
    // Written by the test's thread and read by the writer's, as m_opens is the other way round,
    // hence the atomics.
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_opens = 0;
    std::thread m_writer;
};

struct HostileName {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // "%1" stands for the FIFO's path.
    QString pattern;
};

// Each text the way the screens may meet it in a sentence of theirs.
QString inSentence(const QString& text) { return PlainText::isolated(text); }

// Searches the whole tree below the parent and gives null when nothing matches. Some callers use
// the result unchecked, so renaming an object in a view can crash a check instead of failing it.
template <typename W = QWidget>
W* child(const QObject& parent, const QString& name)
{
    return parent.findChild<W*>(name);
}

// A null name, written QString() by the callers, matches every label below the parent. Comparing
// the whole list with one name therefore also proves that there is exactly one such label.
QStringList labelTexts(const QWidget& parent, const QString& name)
{
    QStringList texts;
    for (const QLabel* label : parent.findChildren<QLabel*>(name))
        texts.append(label->text());
    return texts;
}

// Asks the accessibility interface, as a screen reader would, and not the widget's accessibleName
// property, which may be empty while the interface derives a name from the text.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

class HostileTextOnEveryScreen : public ::testing::TestWithParam<HostileName> {
protected:
    HostileTextOnEveryScreen() { OC::Motion::setAnimationsEnabled(false); }
    // Ends the writer thread before any member is torn down. The trap's own destructor then finds
    // nothing left to join.
    ~HostileTextOnEveryScreen() override { trap.release(); }

    void SetUp() override
    {
        ASSERT_TRUE(trap.isSet());
        // Only patterns with a place marker go through arg(), which warns when there is none. With
        // a trap at /tmp/x/trap, the first pattern becomes <img src="/tmp/x/trap">.
        name = GetParam().pattern.contains(QStringLiteral("%1")) ? GetParam().pattern.arg(trap.path())
                                                                 : GetParam().pattern;
        // Starts with the whole of `name`, so a search for a text containing `name` finds labels
        // of the second device too, while an exact comparison still tells the two apart.
        other = name + QStringLiteral(" 2");
        populate();
    }

    // Chargers, devices, readings, samples and an alert, each named `name`
    // (or `other`), with the name also as maker, model, notes, port ids,
    // computer name and the key of an unregistered device.
    void populate()
    {
        StoreContext& context = env.mainContext();
        auto generic = std::make_shared<ChargerRecord>(name, QStringLiteral("generic"), env.clock);
        GenericChargerSpec spec;
        spec.totalMaxWatts = 60;
        spec.ports = {PortSpec{name, PortType::usbC, 30}, PortSpec{other, PortType::usbA, 30}};
        spec.form = ChargerStyle::desk;
        context.insert(generic);
        generic->setGenericSpec(spec);
        // The ports must exist before assignment(name) is used further down, since its result is
        // dereferenced unchecked. The port ids are the hostile texts themselves, which is why a
        // port is looked up by `name`.
        generic->syncPorts(*generic->profile(), context);
        context.save();
        env.addCharger(other, ChargerProfile::ankerPrimeA2683().id);

        // The clock moves on before each record, so the two devices are not created at the same
        // instant.
        const auto device = [&](const QString& deviceName, const QString& key) {
            env.clock.advance(1);
            auto record = std::make_shared<DeviceRecord>(deviceName, deviceName, deviceName, DeviceCategory::smartphone,
                                                         key, env.clock);
            record->setNotes(deviceName);
            record->setPortsDescription(deviceName);
            context.insert(record);
            return record;
        };
        const auto phone = device(name, QStringLiteral("usb.1"));
        device(other, QStringLiteral("usb.2"));
        // Puts the phone on the port whose id is also `name`. The port card's picker and the
        // device card's subtitle are checked against this link.
        generic->assignment(name)->setDeviceID(phone->id());
        context.save();

        auto alert = std::make_shared<AlertEventRecord>(
            AlertTrigger{AlertKind::fullyCharged, QStringLiteral("usb.1"), name,
                         name + QStringLiteral(" ha completado la carga."), env.clock.now()});
        context.insert(alert);
        context.save();

        // The last hour, a sample a minute for each device, charging.
        QList<PowerSample> samples;
        // Taken from the system clock and not from env.clock, which the records use. Minutes 0 to
        // 49 put the samples between 3600 and 660 seconds before now.
        const Timestamp start = addSeconds(Clock::system().now(), -3600);
        for (int minute = 0; minute < 50; ++minute) {
            for (const auto& [key, sampleName, watts] :
                 {std::tuple(QStringLiteral("usb.1"), name, 10.0), std::tuple(QStringLiteral("usb.2"), other, 5.0)}) {
                PowerSample s;
                s.timestamp = addSeconds(start, minute * 60.0);
                s.deviceKey = key;
                s.deviceName = sampleName;
                s.inputPower = watts;
                s.inputPowerSource = DataSource::measured;
                // Runs from 40 to 89 over the fifty minutes, so it stays a valid percentage. A
                // longer loop would need another formula.
                s.batteryLevel = 40 + minute;
                s.batteryLevelSource = DataSource::measured;
                s.chargingState = ChargingState::charging;
                samples.append(s);
            }
        }
        saveSamples(context, samples);

        // Two ticks with different watts: usb.1 reads 8 and then 9, usb.2 reads 4 and then 4.5.
        // The third key, "usb." plus the name, belongs to no stored device and becomes the
        // detection that checkDevices() looks for.
        for (const double watts : {8.0, 9.0}) {
            env.mac->setReadings({reading(QStringLiteral("mac.battery"), DeviceKey::macInternal, name, 20, 80)});
            env.devices->setReadings(
                {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), name, watts, 50),
                 reading(QStringLiteral("usb.devices"), QStringLiteral("usb.2"), other, watts / 2, 60),
                 reading(QStringLiteral("usb.devices"), QStringLiteral("usb.") + name, name, std::nullopt, 30)});
            // A fatal failure leaves only this function, but as it happens during SetUp() the
            // framework does not run the test body either.
            ASSERT_TRUE(env.tick());
        }
        // The store error banner of the main window shows this text, which the test looks for
        // right after opening the window.
        env.error = name;
    }

    // Lays out and paints `widget` and every window shown, charts and dialogs included.
    static void paint(QWidget& widget)
    {
        // Pending layout and show events run first, so the grabs see the final state. Rendering
        // matters here: a text taken as markup would load its image while being laid out or
        // painted, and only then would the trap notice.
        QCoreApplication::processEvents();
        widget.grab();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->grab();
    }

    // No label that shows the name reads it as markup, no label opens a
    // link, no button takes a mnemonic from its text, and every chart
    // legend shows one of the names as it is.
    void expectPlain(const QWidget& shown, const char* where)
    {
        // Strips the one character that isolation puts on each side and leaves the name as it
        // stands inside a sentence. That may differ from `name`, so labels are searched for both
        // forms.
        const QString isolatedName = inSentence(name).mid(1).chopped(1);
        for (const QLabel* label : shown.findChildren<QLabel*>()) {
            // Qt's own tooltip label takes the tooltip as markup when it looks like markup.
            const bool shownAsText = label->textFormat() == Qt::PlainText
                                     || (label->objectName() == QStringLiteral("qtooltip_label")
                                         && !Qt::mightBeRichText(label->text()));
            // Labels without the name may use markup. The link checks below apply to every label,
            // whatever it shows.
            if (label->text().contains(name) || label->text().contains(isolatedName)) {
                EXPECT_TRUE(shownAsText) << where << ": " << label->objectName().toStdString();
            }
            EXPECT_FALSE(label->openExternalLinks()) << where << ": " << label->objectName().toStdString();
            EXPECT_FALSE(label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard)
                << where << ": " << label->objectName().toStdString();
        }
        // Assistive technologies read a label's text as shown, '&' included.
        for (TextLabel* label : shown.findChildren<TextLabel*>())
            EXPECT_EQ(accessibleName(label), label->text()) << where << ": " << label->objectName().toStdString();
        // An unescaped ampersand would give a shortcut: "&Cargador" yields Alt+C, while
        // "&&Cargador" yields none and is drawn with one ampersand.
        for (const QAbstractButton* button : shown.findChildren<QAbstractButton*>())
            EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty())
                << where << ": " << button->objectName().toStdString() << " «" << button->text().toStdString() << "»";
        // The charts' own series: battery level and the daily watt-hours.
        const QStringList legal{PlainText::forRichText(name), PlainText::forRichText(other),
                                QStringLiteral("Nivel de batería"), QStringLiteral("Wh")};
        // Legend labels are rendered as rich text, so the names are expected in their
        // forRichText() form. A label outside this list fails, which means that a new fixed series
        // title has to be added to it.
        for (const QString& label : legendLabels(shown))
            EXPECT_TRUE(legal.contains(label)) << where << ": " << label.toStdString();
    }

    // The legend labels of the charts in `shown`, itself one or not.
    static QStringList legendLabels(const QWidget& shown)
    {
        // findChildren() leaves out the object itself, so `shown` is tried separately. The cast
        // gives null when it is no chart view, and the loop below skips that entry.
        QList<const QChartView*> views{qobject_cast<const QChartView*>(&shown)};
        for (const QChartView* view : shown.findChildren<QChartView*>())
            views.append(view);
        QStringList labels;
        for (const QChartView* view : views)
            if (view)
                for (const QLegendMarker* marker : view->chart()->legend()->markers())
                    labels.append(marker->label());
        return labels;
    }

    // Brings a section up completely before its check runs: click, wait for the load, paint,
    // sweep. A failed assertion leaves only this helper, so the test still goes on to the
    // following call.
    void showSection(RootView& root, SidebarItem item)
    {
        root.sidebar().row(item)->click();
        ASSERT_EQ(root.shownSection(), item);
        // History and statistics load in the background, and their charts and lists can be
        // compared only when that is done. For other screens the casts give null and nothing is
        // waited for.
        if (auto* history = qobject_cast<HistoryView*>(root.screen())) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !history->isLoading(); }, waitMs));
        }
        if (auto* statistics = qobject_cast<StatisticsView*>(root.screen())) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics->isLoading(); }, waitMs));
        }
        paint(root);
        expectPlain(root, qPrintable(storedForm(item)));
    }

    void checkDashboard(const RootView& root)
    {
        const QWidget& screen = *root.screen();
        EXPECT_EQ(labelTexts(screen, QStringLiteral("heroName")), QStringList{name});
        auto* picker = child<QComboBox>(screen, QStringLiteral("chargerPicker"));
        ASSERT_NE(picker, nullptr);
        // The charger that populate() stored first is the first entry.
        EXPECT_EQ(picker->itemText(0), name);
        EXPECT_TRUE(labelTexts(screen, QStringLiteral("deviceCardName")).contains(name));
        // The subtitle leaves out the first character of the port id and isolates the rest. For
        // the id "A & B" the expected text is "USB-C " followed by the isolated " & B".
        EXPECT_TRUE(labelTexts(screen, QStringLiteral("deviceCardSubtitle"))
                        .contains(QStringLiteral("USB-C ") + inSentence(name.mid(1))));
        const QStringList legend = legendLabels(*child(screen, QStringLiteral("powerChart")));
        EXPECT_TRUE(legend.contains(PlainText::forRichText(name))) << legend.join(u'|').toStdString();
        EXPECT_TRUE(legend.contains(PlainText::forRichText(other))) << legend.join(u'|').toStdString();
        EXPECT_TRUE(labelTexts(screen, QStringLiteral("detail")).contains(name));  // the computer's name
        const auto rows = screen.findChildren<AlertRow*>();
        ASSERT_EQ(rows.size(), 1);
        // The record holds the bare name in its message. The row isolates just that part, so a
        // direction override in the name cannot reorder the rest of the sentence.
        EXPECT_EQ(rows.first()->message(), inSentence(name) + QStringLiteral(" ha completado la carga."));
    }

    void checkDevices(const RootView& root)
    {
        auto* screen = qobject_cast<DevicesView*>(root.screen());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(labelTexts(*screen, QStringLiteral("deviceDetailName")), QStringList{name});
        EXPECT_TRUE(labelTexts(*screen, QStringLiteral("deviceSpecValue")).contains(name));  // the notes

        child<QAbstractButton>(*screen, QStringLiteral("deviceDetailDelete"))->click();
        // Looked up as soon as click() returns, so the box has to be opened without a nested event
        // loop; with exec() the test would hang in the click.
        auto* box = child<QMessageBox>(*screen, QStringLiteral("deviceDeleteConfirmation"));
        ASSERT_NE(box, nullptr);
        paint(*box);
        expectPlain(*box, "delete confirmation");
        const QString title = QStringLiteral("¿Eliminar ") + inSentence(name) + QStringLiteral("?");
        EXPECT_EQ(box->text(), title);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_NE(box->windowHandle(), nullptr);
        // Read from the native window because QWidget::windowTitle() returns the text as it was
        // set. Qt treats "[*]" in a title as the place of the modified mark, so an unescaped "Mac
        // [*]" would reach the window without it.
        EXPECT_EQ(box->windowHandle()->title(), title);
        // Cancelling keeps the device, which the editor below and the later sections still need.
        child<QAbstractButton>(*box, QStringLiteral("deviceDeleteCancel"))->click();

        child<QAbstractButton>(*screen, QStringLiteral("deviceDetailEdit"))->click();
        auto* editor = child<DeviceEditorView>(*screen, QStringLiteral("deviceEditor"));
        ASSERT_NE(editor, nullptr);
        paint(*editor);
        expectPlain(*editor, "device editor");
        EXPECT_EQ(child<QLineEdit>(*editor, QStringLiteral("deviceEditorName"))->text(), name);
        EXPECT_EQ(child<QLineEdit>(*editor, QStringLiteral("deviceEditorManufacturer"))->text(), name);
        editor->reject();

        // The unregistered device, keyed by the name: its key is shown as read.
        QAbstractButton* registerButton = nullptr;
        // The rows carry their device key as a property, which picks out the unregistered device
        // without relying on the order of the rows.
        for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("detectionRow")))
            if (row->property("deviceKey") == QStringLiteral("usb.") + name)
                registerButton = child<QAbstractButton>(*row, QStringLiteral("registerDetectionButton"));
        ASSERT_NE(registerButton, nullptr);
        registerButton->click();
        DeviceEditorView* detection = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The editor rejected above may still exist as a child, so a candidate must be
                // visible and have the source key label.
                for (auto* candidate : screen->findChildren<DeviceEditorView*>())
                    if (candidate->isVisible() && child<QLabel>(*candidate, QStringLiteral("deviceEditorSourceKey")))
                        detection = candidate;
                return detection != nullptr;
            },
            waitMs));
        paint(*detection);
        expectPlain(*detection, "detection editor");
        auto* key = child<QLabel>(*detection, QStringLiteral("deviceEditorSourceKey"));
        EXPECT_EQ(key->text(), QStringLiteral("usb.") + name);
        EXPECT_EQ(key->textFormat(), Qt::PlainText);
        EXPECT_EQ(accessibleName(key), QStringLiteral("usb.") + name);
        detection->reject();
    }

    void checkChargers(const RootView& root)
    {
        QWidget* screen = root.screen();
        EXPECT_EQ(labelTexts(*screen, QStringLiteral("chargerName")), QStringList{name});
        EXPECT_TRUE(
            labelTexts(*screen, QStringLiteral("portTitle")).contains(QStringLiteral("USB-C · ") + inSentence(name)));
        // A port card's object name ends in the port id, here the hostile text, so the lookup also
        // shows that the id came through unchanged.
        auto* picker = child<QComboBox>(*child(*screen, QStringLiteral("portCard") + name),
                                        QStringLiteral("portDevicePicker"));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->currentText(), name);

        // Opens a dialog by its button, paints and sweeps it, and returns null if it does not
        // become visible in time, which the callers assert on. The object name also labels the
        // failures.
        const auto openSheet = [&](const char* button, const char* dialogName) -> QDialog* {
            child<QAbstractButton>(*screen, QString::fromLatin1(button))->click();
            QDialog* dialog = nullptr;
            const bool opened = QTest::qWaitFor(
                [&] {
                    dialog = child<QDialog>(*screen, QString::fromLatin1(dialogName));
                    return dialog && dialog->isVisible();
                },
                waitMs);
            if (!opened)
                return nullptr;
            paint(*dialog);
            expectPlain(*dialog, dialogName);
            return dialog;
        };
        const auto close = [&](QDialog* dialog) {
            // The pointer turns null when the dialog is destroyed. Waiting for that keeps a closed
            // dialog out of the next sweep, and it requires the screen to delete its dialogs after
            // closing them.
            QPointer<QDialog> closing(dialog);
            dialog->reject();
            ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, waitMs));
        };

        QDialog* rename = openSheet("renameButton", "renameDialog");
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(child<QLineEdit>(*rename, QStringLiteral("renameField"))->text(), name);
        close(rename);
        QDialog* remove = openSheet("deleteButton", "deleteDialog");
        ASSERT_NE(remove, nullptr);
        close(remove);
        QDialog* editor = openSheet("editPortsButton", "genericChargerEditor");
        ASSERT_NE(editor, nullptr);
        close(editor);
    }

    void checkHistory(const RootView& root)
    {
        const QWidget& screen = *root.screen();
        EXPECT_TRUE(labelTexts(*child(screen, QStringLiteral("chartLegend")), QString()).contains(name));
        EXPECT_TRUE(labelTexts(screen, QStringLiteral("sessionCell")).contains(name));
        const QStringList legend = legendLabels(*child(screen, QStringLiteral("powerCard")));
        EXPECT_TRUE(legend.contains(PlainText::forRichText(name))) << legend.join(u'|').toStdString();
        auto* picker = child<QComboBox>(screen, QStringLiteral("devicePicker"));
        ASSERT_NE(picker, nullptr);
        // findText() gives -1 for a missing entry. Asking for at least 1 also demands that another
        // entry stands before the devices.
        EXPECT_GE(picker->findText(name, Qt::MatchExactly), 1);
    }

    void checkStatistics(const RootView& root)
    {
        const QWidget& screen = *root.screen();
        EXPECT_TRUE(labelTexts(screen, QStringLiteral("deviceName")).contains(name));
        const QStringList legend = legendLabels(*child(screen, QStringLiteral("distributionChart")));
        EXPECT_TRUE(legend.contains(PlainText::forRichText(name))) << legend.join(u'|').toStdString();
        // The same name appears twice on this card: escaped in the chart's own legend and as typed
        // in the plain labels beside it.
        EXPECT_TRUE(labelTexts(*child(screen, QStringLiteral("distributionCard")), QStringLiteral("legendName"))
                        .contains(name));
    }

    void checkAlerts(const RootView& root)
    {
        auto* list = root.screen()->findChild<QListView*>(QStringLiteral("alertRows"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model()->rowCount(), 1);
        const QString message = name + QStringLiteral(" ha completado la carga.");
        // The model hands the view the isolated form, while the accessible name below must contain
        // the sentence with the bare name, without isolation characters.
        EXPECT_EQ(list->model()->index(0, 0).data(AlertLogModel::MessageRole).toString(),
                  inSentence(name) + QStringLiteral(" ha completado la carga."));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(accessible, nullptr);
        ASSERT_EQ(accessible->childCount(), 1);
        EXPECT_TRUE(accessible->child(0)->text(QAccessible::Name).contains(message));
    }

    void checkSidebarCard(const RootView& root)
    {
        ChargerCardButton* card = root.sidebar().chargerCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->card().name, name);
        EXPECT_EQ(accessibleName(card), name);
        EXPECT_TRUE(QKeySequence::mnemonic(card->text()).isEmpty());
        // A Qt button takes its shortcut from the mnemonic in its text, so this would reveal an
        // ampersand that was set unescaped at any moment.
        EXPECT_TRUE(card->shortcut().isEmpty());
        // Shown directly, without waiting for a hover. Qt puts the tip in a top-level label of its
        // own, found by its object name, and the grab makes it lay out and paint its text.
        QToolTip::showText(card->mapToGlobal(card->rect().center()), card->toolTip(), card);
        QLabel* tip = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->objectName() == QStringLiteral("qtooltip_label") && window->isVisible())
                        tip = qobject_cast<QLabel*>(window);
                return tip != nullptr;
            },
            waitMs));
        tip->grab();
        QToolTip::hideText();
    }

    void checkPanel()
    {
        MenuBarView panel(env);
        panel.popUp(QRect(100, 0, 24, 24));
        paint(panel);
        expectPlain(panel, "tray panel");
        auto* header = child<QAbstractButton>(panel, QStringLiteral("panelChargerHeader"));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(accessibleName(header), name);
        EXPECT_TRUE(labelTexts(panel, QStringLiteral("panelDeviceName")).contains(name));
        panel.hide();
    }

    void checkAbout()
    {
        // All four machine texts are the hostile name, so none of them can reach the view as
        // markup unnoticed.
        AboutView about(env, AboutView::Machine{name, name, name, name});
        about.resize(1000, 800);
        about.show();
        paint(about);
        expectPlain(about, "about");
        EXPECT_EQ(child(about, QStringLiteral("systemChip"))->accessibleName(), name);
        EXPECT_EQ(child(about, QStringLiteral("modelChip"))->accessibleName(), name);
    }

    // Members are built in this order: the trap before SetUp() needs its path, and the Spanish
    // locale before the environment, as the expected texts are Spanish.
    FifoTrap trap;
    LocaleScope spanish;
    TestEnvironment env;
    QString name;
    QString other;
};

// The main window lives in an inner block and is gone before the panel and the about view are
// built, so their grabs do not paint it again. Settings and about get only the general sweep
// inside the window.
TEST_P(HostileTextOnEveryScreen, IsShownAsTypedAndOpensNoFile)
{
    {
        RootView root(env);
        root.resize(1240, 800);
        root.show();
        paint(root);
        expectPlain(root, "root");
        checkSidebarCard(root);
        EXPECT_TRUE(labelTexts(*root.banner(), QString()).contains(name));

        showSection(root, SidebarItem::dashboard);
        checkDashboard(root);
        showSection(root, SidebarItem::devices);
        checkDevices(root);
        showSection(root, SidebarItem::chargers);
        checkChargers(root);
        showSection(root, SidebarItem::history);
        checkHistory(root);
        showSection(root, SidebarItem::statistics);
        checkStatistics(root);
        showSection(root, SidebarItem::alerts);
        checkAlerts(root);
        showSection(root, SidebarItem::settings);
        showSection(root, SidebarItem::about);
    }
    checkPanel();
    checkAbout();
    // Lets work that is still queued run before the trap is read, so a late open is counted too.
    QCoreApplication::processEvents();

    EXPECT_EQ(trap.readerOpens(), 0) << "a name was read as a file";
}

// The text has a leading ampersand, which would become Alt+C, and a free-standing one. Both must
// be escaped for drawing, yet the accessible name must come back as typed, without doubled
// ampersands.
TEST(HostileTextOnAPanelButton, AnAmpersandIsShownAndTakesNoShortcut)
{
    PanelButton button(QStringLiteral("bolt"), QStringLiteral("&Cargador & Co"), OC::Font::body.font(),
                       OC::Palette::textPrimary);
    EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty());
    EXPECT_TRUE(button.shortcut().isEmpty());
    EXPECT_EQ(accessibleName(&button), QStringLiteral("&Cargador & Co"));
}

// Only the first two patterns carry the FIFO's path and can move the open counter. The others are
// caught by the text comparisons: links, tags, mnemonics, a direction override, Qt's title
// placeholder, a line break, and a text of 20 times 23, that is 460, characters.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileTextOnEveryScreen,
    ::testing::Values(HostileName{"ImageOfAFifo", QStringLiteral("<img src=\"%1\">")},
                      HostileName{"ImageOfAFifoAfterText", QStringLiteral("Cargador <img src=\"%1\"> de Ana")},
                      HostileName{"LinkToAFile", QStringLiteral("<a href=\"file:///etc/passwd\">x</a>")},
                      HostileName{"Bold", QStringLiteral("<b>bold</b>")},
                      HostileName{"LeadingMnemonic", QStringLiteral("&Cargador")},
                      HostileName{"Ampersand", QStringLiteral("A & B")},
                      HostileName{"RightToLeftOverride", QStringLiteral("\u202Eanaj de onohpi")},
                      HostileName{"ModifiedMarkPlaceholder", QStringLiteral("Mac [*]")},
                      HostileName{"VeryLong", QStringLiteral("Cargador de escritorio ").repeated(20)},
                      HostileName{"TwoLines", QStringLiteral("Línea 1\nLínea 2")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
