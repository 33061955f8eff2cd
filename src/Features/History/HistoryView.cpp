/*
 * Shows the charging history of one device or all of them for a chosen period, and exports its
 * samples as CSV. Each choice in the header changes a member and goes through reloadIfChanged to
 * startLoad; the loader's answer ends in applyLoad or applyFailure, which store the outcome in
 * m_load and redraw header and body from it. m_requestedKey names the latest load asked for and
 * m_contentKey the one on display, and export needs them to be equal. The free functions build the
 * cards from one immutable HistoryContent. The constructor creates the widgets first, then the
 * device query and the loader, and only then starts a load.
 */
#include "Features/History/HistoryView.h"

#include "Core/AppSettings.h"
#include "Data/BackgroundSampleLoader.h"
#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/FlowLayout.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/StatTile.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/Components/WheelGuard.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"
#include "Domain/Models/Clock.h"
#include "Features/Common/PowerChart.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/History/HistoryContent.h"
#include "Features/History/HistoryExport.h"
#include "Features/History/HistoryLineChart.h"
#include "Features/History/HistoryText.h"

#include <QCollator>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtCharts/QAbstractAxis>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

using Stack::column;
using Stack::row;

constexpr int pageSpacing = 24;

using Content = std::shared_ptr<const HistoryContent>;

// Never called from a signal of one of the widgets it removes.
void clear(QLayout* layout)
{
    // The widgets are deleted at once rather than later, so old and new ones never share the
    // layout. A pointer to one of them must not be kept across a call; that is why the note and
    // the cards are found by object name and have no members.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QDateTime localDateTime(Timestamp time) { return toDateTime(time).toLocalTime(); }

QDateTimeEdit* dateEdit(const QString& name, const QString& label, Timestamp value, QWidget* parent)
{
    // The editor works in local time, and the handlers in buildHeader turn its value back into a
    // Timestamp.
    auto* edit = new QDateTimeEdit(localDateTime(value), parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ')
                           + QLocale().timeFormat(QLocale::ShortFormat));
    WheelGuard::apply(edit);
    return edit;
}

// A card with a headline, a caption under it and the card's content.
Card* chartCard(const QString& name, const QString& title, const QString& subtitle, QWidget* content)
{
    auto* card = new Card(16);
    card->setObjectName(name);
    card->contentLayout()->setSpacing(12);
    auto* heading = new QWidget(card);
    auto* headingLayout = column(heading, 2);
    headingLayout->addWidget(new TextLabel(title, OC::Font::headline, OC::Palette::textPrimary, heading));
    headingLayout->addWidget(new TextLabel(subtitle, OC::Font::caption, OC::Palette::textSecondary, heading));
    card->addContent(heading);
    card->addContent(content);
    return card;
}

// The chart, with its legend under it when `legend` says so.
QWidget* withLegend(HistoryLineChart* chart, const QList<HistoryCharts::Line>& lines, bool legend)
{
    // With no legend the chart is handed back as it is, without a box around it.
    if (!legend)
        return chart;
    auto* box = new QWidget;
    auto* layout = column(box, 8);
    layout->addWidget(chart);
    layout->addWidget(HistoryLineChart::legendRow(lines, box));
    return box;
}

QWidget* tilesRow(const HistoryContent& content, EnergyUnit unit)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("historyTiles"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    int index = 0;
    for (const auto& tile : HistoryText::tiles(content.summary, unit)) {
        auto* widget = new StatTile(tile.symbol, tile.title, tile.value, tile.footnote, tile.source, row);
        // The number is the position in HistoryText::tiles, so reordering the tiles there also
        // moves these names.
        widget->setObjectName(QStringLiteral("historyTile%1").arg(index++));
        widget->setAccessibleName(tile.title + QStringLiteral(": ") + tile.value);
        layout->addWidget(widget, 1);
    }
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return row;
}

QWidget* powerCard(const HistoryContent& content)
{
    QWidget* body = nullptr;
    // A line needs two points: with a single real sample the card shows the note instead of an
    // empty chart.
    if (content.power.realSampleCount < 2) {
        body = new InfoNote(QStringLiteral("No hay mediciones reales de potencia en este periodo."));
    } else {
        auto* chart = new PowerChartView({content.power.samples, 220, HistoryCharts::maxPowerPoints, std::nullopt,
                                          std::nullopt, content.power.span});
        // As the other charts of the page: the inherited application font
        // leaves the value labels cut to "…" once a legend shows.
        for (QAbstractAxis* axis : chart->chart()->axes())
            axis->setLabelsFont(OC::Font::caption.font());
        body = chart;
    }
    return chartCard(QStringLiteral("powerCard"), QStringLiteral("Evolución de potencia"),
                     QStringLiteral("Potencia de entrada medida (W)"), body);
}

QWidget* batteryCard(const HistoryContent& content)
{
    QWidget* body = nullptr;
    if (content.battery.isEmpty()) {
        body = new InfoNote(QStringLiteral("Ningún dispositivo informó de su nivel de batería en este periodo."));
    } else {
        // The axis is fixed at 0 to 100, so a level of 40 % stands at the same height whatever the
        // period. The energy chart leaves the range open, as its total has no upper limit.
        auto* chart = new HistoryLineChart(
            content.battery, {200, std::pair(0.0, 100.0), HistoryText::levelAxisLabel, QStringLiteral("Nivel")});
        chart->setObjectName(QStringLiteral("batteryChart"));
        chart->setAccessibleName(QStringLiteral("Nivel de batería"));
        body = withLegend(chart, content.battery, HistoryCharts::showsLegend(content.battery));
    }
    return chartCard(QStringLiteral("batteryCard"), QStringLiteral("Nivel de batería"),
                     QStringLiteral("Medido o manual, según el dispositivo"), body);
}

QWidget* energyCard(const HistoryContent& content)
{
    QWidget* body = nullptr;
    // This is the same rule as for the energy tile, so the card never draws a curve for a total
    // that the tile calls insufficient.
    if (!HistoryText::hasSufficientCoverage(content.summary.energy)) {
        body = new InfoNote(HistoryText::insufficientEnergyNote(), QStringLiteral("exclamationmark.circle"),
                            OC::Palette::orange);
        body->setObjectName(QStringLiteral("energyNote"));
    } else {
        auto* chart = new HistoryLineChart(
            content.energy, {180, std::nullopt, HistoryText::energyAxisLabel, QStringLiteral("Energía")});
        chart->setObjectName(QStringLiteral("energyChart"));
        chart->setAccessibleName(QStringLiteral("Energía acumulada"));
        body = withLegend(chart, content.energy, HistoryCharts::showsEnergyLegend(content.energy));
    }
    return chartCard(QStringLiteral("energyCard"), QStringLiteral("Energía acumulada"),
                     QStringLiteral("Integración de potencia medida (Wh)"), body);
}

QWidget* sessionsCard(const HistoryContent& content, EnergyUnit unit)
{
    auto* card = new Card(16);
    card->setObjectName(QStringLiteral("sessionsCard"));
    card->contentLayout()->setSpacing(12);
    card->addContent(new TextLabel(QStringLiteral("Sesiones de carga"), OC::Font::headline, OC::Palette::textPrimary));
    const auto& sessions = content.summary.sessions;
    // An empty list returns early with a note, so the table below has at least one row under its
    // header.
    if (sessions.isEmpty()) {
        card->addContent(new InfoNote(QStringLiteral(
            "No se detectaron sesiones de carga (requiere estado de carga informado por el dispositivo).")));
        return card;
    }
    auto* table = new QWidget(card);
    table->setObjectName(QStringLiteral("sessionsTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    const QStringList header = HistoryText::sessionHeader();
    // The table spans its card; the device and its start read from the
    // leading edge, the figures after them line up on their trailing edge.
    const auto alignment = [](int column) { return column < 2 ? Qt::AlignLeft : Qt::AlignRight; };
    for (int c = 0; c < header.size(); ++c) {
        auto* title = new TextLabel(header[c], OC::Font::caption, OC::Palette::textSecondary, table);
        title->setObjectName(QStringLiteral("sessionHeader"));
        grid->addWidget(title, 0, c, alignment(c));
        grid->setColumnStretch(c, 1);
    }
    // The limit is applied before the narrowing to int. Of 80 sessions the first 50 are shown,
    // which are the newest only as long as the summary lists them in that order.
    const int rows = int(std::min<qsizetype>(sessions.size(), HistoryText::maxSessionRows));
    for (int r = 0; r < rows; ++r) {
        const QStringList cells = HistoryText::sessionRow(sessions[r], unit);
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new TextLabel(cells[c], OC::Font::body, OC::Palette::textPrimary, table);
            cell->setObjectName(QStringLiteral("sessionCell"));
            // The device's name, as long as it was entered, gives way first.
            if (c == 0)
                cell->setElideMode(Qt::ElideRight);
            // Grid row 0 holds the header, so session r goes to row r + 1. The column index
            // matches sessionHeader as long as sessionRow keeps the same order of cells.
            grid->addWidget(cell, r + 1, c, alignment(c));
        }
    }
    card->addContent(table);
    return card;
}

}  // namespace

// The returned function opens the dialog and comes back at once; the answer arrives later through
// `done`, with the chosen path or with none after a cancel. Any replacement for m_savePanel has to
// call `done` in both cases, since exportCsv keeps the export button disabled until then.
HistoryView::SavePanel HistoryView::systemSavePanel()
{
    return [](QWidget* parent, const QString& suggestedName, std::function<void(std::optional<QString>)> done) {
        // The documents location can be empty or name a folder that does not exist; the home
        // folder then takes its place.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        auto* dialog = new QFileDialog(parent, QStringLiteral("Exportar CSV"), folder, QStringLiteral("CSV (*.csv)"));
        dialog->setObjectName(QStringLiteral("csvSavePanel"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one: "datos" is returned as "datos.csv".
        dialog->setDefaultSuffix(QStringLiteral("csv"));
        dialog->selectFile(suggestedName);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog is also the context of the connection, so the handler and the `done` it owns
        // go away with it.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result == QDialog::Accepted && !files.isEmpty())
                done(files.first());
            else
                done(std::nullopt);
        });
        // open() does not block, unlike exec(): loads and redraws go on behind the panel, which is
        // why exportCsv holds on to its own content.
        dialog->open();
    };
}

HistoryView::HistoryView(ViewEnvironment& env, QWidget* parent)
    : QWidget(parent),
      m_env(env),
      // A failed read is tried again once the store can be read, or at the
      // monitoring round's pace; a hidden screen waits to be shown.
      m_load(env.mainContext(), RecordType::sample,
             [this] {
                 // A load under way reports its own outcome, so a second one would add nothing.
                 // The case of a hidden screen is taken up by showEvent.
                 if (!isLoading() && isVisible())
                     startLoad();
             }),
      m_savePanel(systemSavePanel())
{
    setObjectName(QStringLiteral("historyView"));
    const Timestamp now = Clock::system().now();
    // Both dates have to be set before buildHeader, which fills the two date editors from them.
    m_customStart = HistoryRanges::initialCustomStart(now);
    m_customEnd = now;

    auto* outer = column(this, 0);
    auto* scroll = new PageScroll(this);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    auto* pageLayout = column(page, pageSpacing);
    buildHeader(pageLayout);
    // Under the device picker, when the devices it would offer could not be read.
    m_devicesFailure = new ReadFailureNote(page);
    pageLayout->addWidget(m_devicesFailure);

    m_note = new QWidget(page);
    m_note->setObjectName(QStringLiteral("historyNote"));
    m_noteLayout = column(m_note, 0);
    m_note->hide();
    pageLayout->addWidget(m_note);

    m_body = new QWidget(page);
    m_body->setObjectName(QStringLiteral("historyBody"));
    m_bodyLayout = column(m_body, pageSpacing);
    pageLayout->addWidget(m_body);
    pageLayout->addStretch();
    scroll->addContent(page);

    // Names in the user's order: case aside, numbers by value ("iPad 2" before "iPad 10").
    m_devices = new LiveQuery<DeviceRecord>(env.mainContext(),
                                            {{},
                                             [](const DeviceRecord& a, const DeviceRecord& b) {
                                                 // The collator is created for each comparison and
                                                 // takes the default locale of that moment.
                                                 QCollator collator;
                                                 collator.setCaseSensitivity(Qt::CaseInsensitive);
                                                 collator.setNumericMode(true);
                                                 return collator.compare(a.name(), b.name()) < 0;
                                             }},
                                            this);
    connect(m_devices, &LiveQuerySignals::resultsChanged, this, [this] { m_pickerRefresh.request(); });
    // The first fill needs the picker, the failure note and m_devices, all created above; later
    // fills are requested by the query's signal.
    fillDevicePicker();

    m_loader = new BackgroundSampleLoader(env.mainContext(), this);
    // The request number is ignored here and in the failure handler. applyLoad files the result
    // under m_requestedKey, so this relies on the loader not delivering a load that a later one
    // has replaced.
    connect(m_loader, &BackgroundSampleLoader::loaded, this,
            [this](quint64, const std::any& result) { applyLoad(result); });
    connect(m_loader, &BackgroundSampleLoader::failed, this,
            [this](quint64, const QString& message) { applyFailure(message); });
    connect(m_loader, &BackgroundSampleLoader::loadingChanged, this, &HistoryView::refreshHeaderState);
    // A new unit needs no new read: the held content is in watt-hours and is formatted while the
    // cards are built.
    connect(&env.settings(), &AppSettings::energyUnitChanged, this, &HistoryView::rebuildBody);
    // Charts take their colours when they are built.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &HistoryView::rebuildBody);

    // Nothing is held yet, so this leaves the body empty. startLoad comes last because it uses the
    // loader and the header's widgets.
    rebuildBody();
    startLoad();
}

HistoryView::~HistoryView() = default;

// The key is not compared here, in contrast to reloadIfChanged: the same choices can have new
// samples by now, and a fixed range has moved on with the clock.
void HistoryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A screen that appears again (its window shown after being hidden)
    // shows the history as it is now; a load still on its way, such as the
    // first one, is as fresh as a new one would be.
    if (!isLoading())
        startLoad();
}

void HistoryView::buildHeader(QVBoxLayout* page)
{
    auto* trailing = new QWidget;
    trailing->setObjectName(QStringLiteral("historyControls"));
    // The controls are wider than the narrowest page: there they wrap.
    auto* row = new FlowLayout(trailing, 8, 8);

    m_busy = new TextLabel(QStringLiteral("Cargando…"), OC::Font::caption, OC::Palette::textSecondary, trailing);
    m_busy->setObjectName(QStringLiteral("historyBusy"));
    row->addWidget(m_busy);

    auto* deviceLabel = new TextLabel(QStringLiteral("Dispositivo"), OC::Font::body, OC::Palette::textPrimary,
                                      trailing);
    row->addWidget(deviceLabel);
    m_devicePicker = new QComboBox(trailing);
    m_devicePicker->setObjectName(QStringLiteral("devicePicker"));
    m_devicePicker->setAccessibleName(QStringLiteral("Dispositivo"));
    m_devicePicker->setFixedWidth(200);
    WheelGuard::apply(m_devicePicker);
    // `activated` is sent for a user's choice and not when the code sets the index, so refilling
    // the list does not start a load.
    connect(m_devicePicker, &QComboBox::activated, this, [this](int index) {
        const QVariant key = m_devicePicker->itemData(index);
        m_deviceKey = key.isNull() ? std::nullopt : std::optional<QString>(key.toString());
        reloadIfChanged();
    });
    row->addWidget(m_devicePicker);

    QStringList labels;
    for (const HistoryRange range : HistoryRanges::all)
        labels << HistoryRanges::pillLabel(range);
    // The labels follow the order of HistoryRanges::all, and the handler below turns an index back
    // into a range through that same array. A pill added on one side only would select the wrong
    // period.
    m_rangePicker = new PillPicker(labels, 0, trailing);
    m_rangePicker->setObjectName(QStringLiteral("rangePicker"));
    m_rangePicker->setAccessibleName(QStringLiteral("Periodo"));
    connect(m_rangePicker, &PillPicker::activated, this,
            [this](int index) { selectRange(HistoryRanges::all.at(std::size_t(index))); });
    row->addWidget(m_rangePicker);

    m_exportButton = new QToolButton(trailing);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setText(QStringLiteral("Exportar CSV"));
    m_exportButton->setAccessibleName(m_exportButton->text());
    m_exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_exportButton->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), OC::Palette::electric.color(), 16));
    ButtonStyle::apply(*m_exportButton);
    connect(m_exportButton, &QToolButton::clicked, this, &HistoryView::exportCsv);
    row->addWidget(m_exportButton);

    auto* header = new PageHeader(QStringLiteral("Historial"), QStringLiteral("Evolución de carga y consumo"),
                                  trailing);
    page->addWidget(header);

    m_customRow = new QWidget;
    m_customRow->setObjectName(QStringLiteral("customRangeRow"));
    m_customRow->setMaximumWidth(520);
    auto* custom = new QHBoxLayout(m_customRow);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->addWidget(new TextLabel(QStringLiteral("Desde"), OC::Font::body, OC::Palette::textPrimary, m_customRow));
    m_fromEdit = dateEdit(QStringLiteral("customStart"), QStringLiteral("Desde"), m_customStart, m_customRow);
    custom->addWidget(m_fromEdit, 1);
    custom->addWidget(new TextLabel(QStringLiteral("Hasta"), OC::Font::body, OC::Palette::textPrimary, m_customRow));
    m_toEdit = dateEdit(QStringLiteral("customEnd"), QStringLiteral("Hasta"), m_customEnd, m_customRow);
    custom->addWidget(m_toEdit, 1);
    // Connected after the editor received its first value: a change reported earlier would reach
    // reloadIfChanged before the loader exists. The two dates may be in reverse order, as
    // HistoryRanges::interval sorts them.
    connect(m_fromEdit, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        m_customStart = fromDateTime(value);
        reloadIfChanged();
    });
    connect(m_toEdit, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        m_customEnd = fromDateTime(value);
        reloadIfChanged();
    });
    // Hidden until selectRange is called with the custom range.
    m_customRow->hide();
    page->addWidget(m_customRow, 0, Qt::AlignLeft);
}

void HistoryView::fillDevicePicker()
{
    // Clearing and refilling moves the current index several times, and none of these moves is a
    // choice of the user.
    const QSignalBlocker blocker(m_devicePicker);
    const auto& devicesRead = m_devices->results();
    const std::optional<QString>& failure = devicesRead.failure;
    m_devicesFailure->report(failure);
    // No device is offered from a list that could not be read; what was
    // chosen stays chosen, and every device can still be shown.
    m_devicePicker->setEnabled(!failure);
    m_devicePicker->setToolTip(failure ? PlainText::forToolTip(readFailureText(*failure)) : QString());
    if (failure) {
        if (m_devicePicker->count() == 0)
            m_devicePicker->addItem(QStringLiteral("Todos"), QVariant());
        return;
    }
    m_devicePicker->clear();
    m_devicePicker->addItem(QStringLiteral("Todos"), QVariant());
    // -1 means that the chosen device has not been found yet. If the loop ends that way the picker
    // shows no selection, while m_deviceKey stays as it is and loads remain limited to that
    // device.
    int current = m_deviceKey ? -1 : 0;
    for (const auto& device : *devicesRead.value) {
        m_devicePicker->addItem(device->name(), device->readingKey());
        // The test for `current < 0` makes the first match win when several records share a
        // reading key.
        if (m_deviceKey && *m_deviceKey == device->readingKey() && current < 0)
            current = m_devicePicker->count() - 1;
    }
    m_devicePicker->setCurrentIndex(current);
}

// Sets the range, the pill and the visibility of the date row together, so a call from code leaves
// the same state as a click. m_range has to change before reloadIfChanged, which builds the key
// from it.
void HistoryView::selectRange(HistoryRange range)
{
    m_range = range;
    m_rangePicker->setCurrentIndex(
        int(std::find(HistoryRanges::all.begin(), HistoryRanges::all.end(), range) - HistoryRanges::all.begin()));
    m_customRow->setVisible(range == HistoryRange::custom);
    reloadIfChanged();
}

void HistoryView::reloadIfChanged()
{
    // The comparison is with the last load asked for, not the last one finished, so picking the
    // same range twice during a load does not restart it. After a failure the key is still the
    // same and a repeated choice does nothing; new attempts come from m_load's callback or from
    // showEvent.
    if (HistoryText::loadKey(m_range, m_deviceKey, m_customStart, m_customEnd) != m_requestedKey)
        startLoad();
}

// Starts a load for the current choices without asking whether they changed. The body is left
// alone, so the previous figures stay visible until the outcome arrives, but from here on
// canExport refuses them.
void HistoryView::startLoad()
{
    m_requestedKey = HistoryText::loadKey(m_range, m_deviceKey, m_customStart, m_customEnd);
    const TimeRange interval = HistoryRanges::interval(m_range, m_customStart, m_customEnd, Clock::system().now());
    // Read now and copied into the function below together with the range and the dates. That
    // function touches no member of the view, so choices made while the load runs can't mix into
    // its result.
    const double gap = HistoryText::maxGap(m_env.settings().refreshInterval());
    // The summary's period is taken again once the samples are in, as the
    // fixed ranges end at the moment of the load.
    m_loader->load({interval, m_deviceKey, SampleOrder::byDevice},
                   [range = m_range, start = m_customStart, end = m_customEnd, gap](QList<PowerSample>&& samples) {
                       // If the read was asked for at 10:00:00 and the samples are in at 10:00:03,
                       // the 24-hour summary runs to 10:00:03 and also begins three seconds later.
                       // A custom period comes out the same both times.
                       const TimeRange period = HistoryRanges::interval(range, start, end, Clock::system().now());
                       // The result has to be wrapped as exactly Content, a shared pointer to
                       // const: std::any_cast in applyLoad matches the precise type, and a pointer
                       // to a non-const HistoryContent would be taken for a failed load.
                       return std::any(Content(std::make_shared<const HistoryContent>(
                           HistoryContent::make(std::move(samples), gap, period))));
                   });
    refreshHeaderState();
}

void HistoryView::applyLoad(const std::any& result)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so an
    // unexpected or empty result ends as a failure with no message.
    const auto* content = std::any_cast<Content>(&result);
    if (!content || !*content) {
        applyFailure(QString());
        return;
    }
    // The content is stored first, as refreshHeaderState and rebuildBody both read it back through
    // content().
    m_load.hold({*content, std::nullopt});
    // From here the shown figures belong to the current choices, which is what canExport asks for.
    m_contentKey = m_requestedKey;
    m_loadError.reset();
    refreshHeaderState();
    rebuildBody();
    emit loadFinished();
}

void HistoryView::applyFailure(const QString& message)
{
    // This member also carries the note of a failed export; whichever is set last is shown, and a
    // successful load removes it.
    m_loadError = historyReadFailureText(message);
    // The figures below would be another period's, or this one's as it was:
    // the note stands alone until a load succeeds.
    m_load.hold({std::nullopt, message});
    refreshHeaderState();
    rebuildBody();
    emit loadFinished();
}

bool HistoryView::isLoading() const { return m_loader->isLoading(); }

// The caller gets a share in the ownership, so the content outlives a later load for as long as
// the pointer is kept. It is null before the first success and after a failure.
std::shared_ptr<const HistoryContent> HistoryView::content() const { return m_load.last().value.value_or(nullptr); }

bool HistoryView::canExport() const
{
    const Content shown = content();
    // Without the comparison of keys, figures of the previous period could be saved under the name
    // of the newly chosen one.
    return shown && !shown->samples.isEmpty() && m_contentKey == m_requestedKey && !isLoading();
}

void HistoryView::exportCsv()
{
    if (!canExport() || m_exporting)
        return;
    // Set before the panel opens, so the button is disabled and a second call returns above: there
    // is one panel or one write at a time.
    m_exporting = true;
    refreshHeaderState();
    const QString name = HistoryText::csvFileName(m_range, Clock::system().now());
    // The answer can come after the view is gone, so the callback checks this pointer before it
    // touches a member.
    QPointer<HistoryView> self(this);
    // This copy keeps the samples alive through the panel and the write, even when a new load
    // replaces what the view holds.
    const Content content = this->content();
    m_savePanel(this, name, [self, content](std::optional<QString> path) {
        if (!self)
            return;
        self->m_exporting = false;
        // A cancelled panel is no error: the button is enabled again and exportFinished is still
        // sent, so a listener hears the end in either case.
        if (!path) {
            self->refreshHeaderState();
            emit self->exportFinished();
            return;
        }
        // The samples of the shown load, whatever happened since the panel opened.
        self->m_exporting = true;
        // The watcher belongs to the view. If the view is destroyed during the write, the handler
        // below goes with it, while the write carries on with its own path and content.
        auto* watcher = new QFutureWatcher<std::optional<QString>>(self);
        // Connected before setFuture, so that a write that ends very quickly is not missed.
        QObject::connect(watcher, &QFutureWatcherBase::finished, self, [self, watcher] {
            watcher->deleteLater();
            self->m_exporting = false;
            // The result is the error, so an empty optional means the file was written.
            if (const auto error = watcher->result())
                self->m_loadError = HistoryExport::failureNote(*error);
            self->refreshHeaderState();
            emit self->exportFinished();
        });
        // The write runs on a pool thread and captures only the path and the shared content, not
        // the view, because widgets may be used on the main thread alone.
        watcher->setFuture(
            QtConcurrent::run([file = *path, content] { return HistoryExport::writeCsv(file, content->samples); }));
    });
}

// Brings the busy text, the export button and the error note in line with the members. It works
// from scratch each time, so it can be called after any change of state and more than once for the
// same one.
void HistoryView::refreshHeaderState()
{
    m_busy->setVisible(isLoading());
    m_exportButton->setEnabled(canExport() && !m_exporting);

    // The old note goes first; otherwise repeated calls would stack up copies of it.
    clear(m_noteLayout);
    if (m_loadError) {
        auto* note = new InfoNote(*m_loadError, QStringLiteral("exclamationmark.triangle.fill"), OC::Palette::red,
                                  m_note);
        note->setObjectName(QStringLiteral("errorNote"));
        note->setAccessibleName(*m_loadError);
        m_noteLayout->addWidget(note);
    }
    m_note->setVisible(m_loadError.has_value());
}

// Builds the cards anew from the content already held, without a read. A load, a failure, a new
// unit and a new colour scheme all end here, since the cards take their texts and colours when
// they are created.
void HistoryView::rebuildBody()
{
    clear(m_bodyLayout);
    // Until a load succeeds there is nothing to show: "no records" would be
    // a claim about a store that may not have been read at all.
    const Content shown = content();
    if (!shown)
        return;
    // Here the read did succeed and found nothing, so one card saying so replaces all the others.
    if (shown->samples.isEmpty()) {
        auto* card = new Card(16);
        card->setObjectName(QStringLiteral("historyEmptyState"));
        card->addContent(new EmptyStateView(
            QStringLiteral("clock.arrow.circlepath"), QStringLiteral("Sin registros en este periodo"),
            QStringLiteral("El historial se genera automáticamente mientras Ohmcrest está en ejecución.")));
        m_bodyLayout->addWidget(card);
        return;
    }
    // Fetched once for the tiles and the sessions table, so both show the same unit. The energy
    // chart does not take it, as its axis stays in watt-hours.
    const EnergyUnit unit = m_env.settings().energyUnit();
    m_bodyLayout->addWidget(tilesRow(*shown, unit));
    m_bodyLayout->addWidget(powerCard(*shown));
    m_bodyLayout->addWidget(batteryCard(*shown));
    m_bodyLayout->addWidget(energyCard(*shown));
    m_bodyLayout->addWidget(sessionsCard(*shown, unit));
}
