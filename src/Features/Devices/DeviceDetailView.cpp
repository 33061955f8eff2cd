/*
 * Shows one device: header, current state, an optional form for a manual level, characteristics
 * and the last 24 hours. The constructor builds the fixed widgets, connects the signals and then
 * fills everything through refresh() and loadHistory(). After that there are two separate paths:
 * refresh() rewrites texts, tiles, notes and characteristics from the record and its live reading,
 * while loadHistory() reads the store and fillHistory() draws the result. Parts that are costly to
 * rebuild remember what they last showed and are left alone when it is unchanged. Editing and
 * deleting are only requested by signal; the owner of the view carries them out.
 */
#include "Features/Devices/DeviceDetailView.h"

#include "Core/AppSettings.h"
#include "Core/Format.h"
#include "Core/MonitoringService.h"
#include "Data/DeviceRecord.h"
#include "Data/HistoryRepository.h"
#include "Data/StoreContext.h"
#include "Data/StoreRead.h"
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/FlowLayout.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/MetricTile.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/StatusPill.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/Components/WheelGuard.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/PowerChart.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/ToneColor.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Devices/BatteryLevelChart.h"
#include "Features/Devices/DeviceDetailText.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The length of the history window in seconds; the card's title names the same 24 hours, so the
// two must change together.
constexpr double daySeconds = 86'400;
constexpr int chartHeight = 150;
constexpr int powerChartPoints = 400;

// Sets the spacing on the card's own content layout and returns that layout, so widgets added
// later by either route share it.
QVBoxLayout* cardColumn(Card* card, int spacing)
{
    QVBoxLayout* layout = card->contentLayout();
    layout->setSpacing(spacing);
    return layout;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* widget = new QPushButton(text, parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(text);
    // In a dialog, an auto-default button is pressed by Enter when it has the focus; this turns
    // that off.
    widget->setAutoDefault(false);
    ButtonStyle::apply(*widget);
    return widget;
}

}  // namespace

// The view keeps a reference to the environment, which must outlive it, and shares ownership of
// the record.
DeviceDetailView::DeviceDetailView(ViewEnvironment& env, std::shared_ptr<DeviceRecord> device, QWidget* parent)
    : QWidget(parent),
      m_env(env),
      m_device(std::move(device)),
      // A history that could not be read is read again once the store can be.
      m_history(env.mainContext(), RecordType::sample, [this] { m_historyReload.request(); })
{
    setObjectName(QStringLiteral("deviceDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new PageScroll(this);
    m_page->setObjectName(QStringLiteral("deviceDetailPage"));
    layout->addWidget(m_page);

    // The order of these calls is the order of the cards on the page. They must all come before
    // refresh(), which writes to the labels, tiles and layouts made here without checking that
    // they exist.
    m_page->addContent(buildHeader());
    m_page->addContent(buildStateCard());
    // Decided once, at construction: the slider and its button are made only for a device without
    // a source key.
    if (!m_device->sourceKey())
        m_page->addContent(buildManualCard());
    auto* specs = new Card(16, m_page);
    specs->setObjectName(QStringLiteral("deviceSpecsCard"));
    cardColumn(specs, 8)->addWidget(TextLabel::named(QStringLiteral("Características"), OC::Font::headline,
                                                     OC::Palette::textPrimary, "deviceSpecsTitle", specs));
    // Just the title is in place so far; fillSpecs() adds the rows below it and hides the whole
    // card when there are none.
    m_specsCard = specs;
    m_page->addContent(m_specsCard);

    auto* historyCard = new Card(16, m_page);
    historyCard->setObjectName(QStringLiteral("deviceHistoryCard"));
    // Kept so that fillHistory() can append its content under the title and reach the card through
    // the layout's parent.
    m_historyLayout = cardColumn(historyCard, 12);
    m_historyLayout->addWidget(TextLabel::named(QStringLiteral("Historial (24 h)"), OC::Font::headline,
                                                OC::Palette::textPrimary, "deviceHistoryTitle", historyCard));
    m_page->addContent(historyCard);

    MonitoringService& monitor = env.monitor();
    // Readings, provider statuses and the temperature unit share one request through m_refresh
    // instead of each calling refresh() directly.
    const auto refreshWhenShown = [this] { m_refresh.request(); };
    connect(&monitor, &MonitoringService::readingsChanged, this, refreshWhenShown);
    connect(&monitor, &MonitoringService::providerStatusesChanged, this, refreshWhenShown);
    connect(&env.settings(), &AppSettings::temperatureUnitChanged, this, refreshWhenShown);
    // Charts take their colours when they are built.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &DeviceDetailView::fillHistory);

    // The labels were built with empty texts, so this first call is what fills them and adds the
    // icon.
    refresh();
    loadHistory();
}

// Creates the labels empty, with a placeholder colour for the pill, and leaves their content to
// refresh().
QWidget* DeviceDetailView::buildHeader()
{
    auto* header = new QWidget(m_page);
    header->setObjectName(QStringLiteral("deviceDetailHeader"));
    // The actions stand beside the device, or under it when the pane is narrow.
    auto* flow = new FlowLayout(header, 16, 12);
    auto* identity = new QWidget(header);
    identity->setObjectName(QStringLiteral("deviceDetailIdentity"));
    identity->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    flow->addWidget(identity);
    // Kept as a member because refresh() inserts the icon at its front, and its parent widget
    // becomes the icon's parent.
    m_headerRow = new QHBoxLayout(identity);
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->setSpacing(16);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = TextLabel::named(QString(), OC::Font::largeTitle, OC::Palette::textPrimary, "deviceDetailName", header);
    m_description = TextLabel::named(QString(), OC::Font::body, OC::Palette::textSecondary, "deviceDetailDescription",
                                     header);
    // Name, maker and model are as long as they were entered.
    m_name->setElideMode(Qt::ElideRight);
    m_description->setElideMode(Qt::ElideRight);
    texts->addWidget(m_name);
    texts->addWidget(m_description);
    auto* statusRow = new FlowLayout(nullptr, 8, 4);
    m_status = new StatusPill(QString(), OC::Palette::gray, header);
    m_status->setObjectName(QStringLiteral("deviceDetailStatus"));
    m_lastUpdate = TextLabel::named(QString(), OC::Font::caption, OC::Palette::textSecondary, "deviceDetailLastUpdate",
                                    header);
    statusRow->addWidget(m_status);
    statusRow->addWidget(m_lastUpdate);
    texts->addLayout(statusRow);
    // The icon goes in front once refresh() knows the symbol.
    m_headerRow->addLayout(texts, 1);

    auto* edit = button(QStringLiteral("Editar"), "deviceDetailEdit", header);
    connect(edit, &QPushButton::clicked, this, &DeviceDetailView::editRequested);
    auto* remove = button(QStringLiteral("Eliminar"), "deviceDetailDelete", header);
    // button() has already applied the standard style; this second call gives the button its
    // destructive role.
    ButtonStyle::apply(*remove, ButtonRole::destructive);
    // A click opens the confirmation; the delete request is sent from there.
    connect(remove, &QPushButton::clicked, this, &DeviceDetailView::confirmDelete);
    auto* actions = new QWidget(header);
    actions->setObjectName(QStringLiteral("deviceDetailActions"));
    auto* actionsRow = new QHBoxLayout(actions);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(16);
    actionsRow->addWidget(edit);
    actionsRow->addWidget(remove);
    flow->addWidget(actions);
    return header;
}

// Builds the tiles, the charging state line and an empty holder for the notes. refresh() supplies
// the live values afterwards.
QWidget* DeviceDetailView::buildStateCard()
{
    auto* card = new Card(16, m_page);
    card->setObjectName(QStringLiteral("deviceStateCard"));
    QVBoxLayout* column = cardColumn(card, 12);
    column->addWidget(TextLabel::named(QStringLiteral("Estado actual"), OC::Font::headline, OC::Palette::textPrimary,
                                       "deviceStateTitle", card));

    // Three abreast where the pane is wide enough, else as many as fit.
    auto* tiles = new FlowLayout(nullptr, 12, 12);
    const AppSettings& settings = m_env.settings();
    // One formatter per tile, in the order of stateTiles(): level, power, temperature. The last
    // one asks for the unit whenever it runs, so it follows a change of setting. Its capture
    // refers to the settings object itself, not to a local of this function, so it stays valid
    // after the return.
    const QList<MetricTile::Formatter> formats{
        [](double level) { return Format::number(level, 0) + QStringLiteral(" %"); },
        [](double watts) { return Format::watts(watts); },
        [&settings](double celsius) { return Format::temperature(celsius, settings.temperatureUnit()); },
    };
    // Called without a reading to obtain the titles and symbols, which are set once here. The
    // values last until the first refresh().
    const auto initial = DeviceDetailText::stateTiles(*m_device, std::nullopt, settings.temperatureUnit());
    // Matched to the tiles by index, like the formatters: a fourth tile would need a fourth entry
    // in both lists.
    const char* names[] = {"deviceBatteryTile", "devicePowerTile", "deviceTemperatureTile"};
    for (int i = 0; i < initial.size(); ++i) {
        auto* tile = new MetricTile(initial[i].title, initial[i].value, formats[i], initial[i].symbol, card);
        tile->setObjectName(QString::fromLatin1(names[i]));
        tile->setAccessibleName(initial[i].title);
        tile->setSizePolicy(QSizePolicy::Expanding, tile->sizePolicy().verticalPolicy());
        tiles->addWidget(tile);
        // Appended in tile order, as refresh() assigns the new values by position.
        m_tiles.append(tile);
    }
    column->addLayout(tiles);

    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(6);
    stateRow->addWidget(TextLabel::named(QStringLiteral("Estado de carga:"), OC::Font::body, OC::Palette::textSecondary,
                                         "deviceChargingStateLabel", card));
    m_chargingState = TextLabel::named(QString(), OC::Font::body, OC::Palette::gray, "deviceChargingState", card);
    stateRow->addWidget(m_chargingState);
    stateRow->addStretch(1);
    column->addLayout(stateRow);

    // The notes get a holder of their own so that fillNotes() can empty its layout without
    // touching the rest of the card.
    auto* notes = new QWidget(card);
    m_notesLayout = new QVBoxLayout(notes);
    m_notesLayout->setContentsMargins(0, 0, 0, 0);
    m_notesLayout->setSpacing(12);
    column->addWidget(notes);
    return card;
}

// Builds the form for typing in a level. Moving the slider changes just the text beside it;
// nothing is stored until the button calls recordLevel().
QWidget* DeviceDetailView::buildManualCard()
{
    auto* card = new Card(16, m_page);
    card->setObjectName(QStringLiteral("deviceManualCard"));
    QVBoxLayout* column = cardColumn(card, 12);
    column->addWidget(TextLabel::named(QStringLiteral("Actualizar dato manual"), OC::Font::headline,
                                       OC::Palette::textPrimary, "deviceManualTitle", card));

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    const QString levelTitle = QStringLiteral("Nivel de batería");
    auto* levelLabel = TextLabel::named(levelTitle, OC::Font::body, OC::Palette::textPrimary, "deviceManualLevelLabel",
                                        card);
    m_level = new QSlider(Qt::Horizontal, card);
    m_level->setObjectName(QStringLiteral("deviceManualLevel"));
    m_level->setAccessibleName(levelTitle);
    WheelGuard::apply(m_level);
    levelLabel->setBuddy(m_level);
    m_level->setRange(0, 100);
    m_level->setSingleStep(1);
    // The slider starts from the level last typed by hand, or the middle.
    m_level->setValue(DeviceDetailText::sliderLevel(m_device->manualBatteryLevel()));
    m_levelText = new NumberText(QString(), OC::Font::body.font(), OC::Palette::textPrimary, 1.0, card);
    m_levelText->setObjectName(QStringLiteral("deviceManualLevelText"));
    // A fixed width keeps the slider from changing length as the text goes from "5 %" to "100 %".
    m_levelText->setFixedWidth(50);
    m_levelText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps the visible number and the slider's accessible description on the same text.
    const auto showLevel = [this](int level) {
        const QString text = DeviceDetailText::levelText(level);
        m_levelText->setText(text);
        m_level->setAccessibleDescription(text);
    };
    // The starting value was set before the connection below exists, so the text has to be filled
    // by hand once.
    showLevel(m_level->value());
    connect(m_level, &QSlider::valueChanged, this, showLevel);
    auto* record = button(QStringLiteral("Registrar"), "deviceManualRecord", card);
    record->setDefault(true);
    ButtonStyle::apply(*record, ButtonRole::prominent);
    connect(record, &QPushButton::clicked, this, &DeviceDetailView::recordLevel);
    row->addWidget(levelLabel);
    row->addWidget(m_level, 1);
    row->addWidget(m_levelText);
    row->addWidget(record);
    column->addLayout(row);
    column->addWidget(
        new InfoNote(QStringLiteral("Se guarda como dato manual con la fecha actual. Nunca se trata como medición."),
                     QStringLiteral("info.circle"), OC::Palette::electric, card));
    return card;
}

// Fetches the reading once and derives every text, colour and tile from it, so the parts of the
// pane agree with one another. It may run often and does not read the history.
void DeviceDetailView::refresh()
{
    const std::optional<DeviceReading> reading = m_env.monitor().reading(*m_device);

    // The icon is made from symbol and model, so the key joins both, and a change in either
    // replaces the widget. Other refreshes keep the existing icon.
    const QString iconKey = m_device->displaySymbol() + QLatin1Char('|') + m_device->model();
    if (!m_icon || iconKey != m_iconKey) {
        delete m_icon;
        m_icon = new DeviceIcon(m_device->displaySymbol(), 64, m_device->model(), m_headerRow->parentWidget());
        m_icon->setObjectName(QStringLiteral("deviceDetailIcon"));
        // Position 0 puts the icon before the texts, whether it is the first one or a replacement.
        m_headerRow->insertWidget(0, m_icon, 0, Qt::AlignVCenter);
        m_iconKey = iconKey;
    }
    m_name->setText(m_device->name());
    m_description->setText(DeviceDetailText::description(*m_device));
    // The pill and the charging state text share this colour, so both follow the reading's state.
    const AdaptiveColor statusColor = toneColor(DeviceDetailText::statusTone(reading));
    m_status->setText(DeviceDetailText::statusText(*m_device, reading));
    m_status->setColor(statusColor);
    m_lastUpdate->setText(DeviceDetailText::lastUpdateText(*m_device, reading));

    const auto tiles = DeviceDetailText::stateTiles(*m_device, reading, m_env.settings().temperatureUnit());
    // Only the value is passed on: the tile has its own formatter and got its title and symbol
    // when it was built. The double bound keeps the index inside both lists.
    for (int i = 0; i < tiles.size() && i < m_tiles.size(); ++i)
        m_tiles[i]->setValue(tiles[i].value);
    m_chargingState->setText(DeviceDetailText::chargingStateText(reading));
    m_chargingState->setTextColor(statusColor);
    fillNotes(QStringLiteral("Fuente de información: ")
                  + DeviceDetailText::sourceDescription(*m_device, reading, m_env.monitor().providerStatuses()),
              reading ? reading->note : std::nullopt);
    // Run at every refresh because the record may have been edited; it returns early when the rows
    // are the same.
    fillSpecs();
}

void DeviceDetailView::fillNotes(const QString& source, const std::optional<QString>& readingNote)
{
    // The notes change rarely; they are rebuilt only when their texts do.
    auto notes = std::pair(source, readingNote);
    // The count test lets the first call through, when the layout is still empty. After that at
    // least the source note is present, and the comparison decides.
    if (m_notesLayout->count() > 0 && notes == m_notes)
        return;
    m_notes = std::move(notes);
    // takeAt() hands over the layout item, which does not own its widget, so both are deleted. It
    // returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = m_notesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* parent = m_notesLayout->parentWidget();
    auto* sourceNote = new InfoNote(source, QStringLiteral("info.circle"), OC::Palette::electric, parent);
    sourceNote->setObjectName(QStringLiteral("deviceSourceNote"));
    sourceNote->setAccessibleName(source);
    m_notesLayout->addWidget(sourceNote);
    // The second note appears only when the reading carries one; its orange sets it apart from the
    // source note above.
    if (readingNote) {
        auto* note = new InfoNote(*readingNote, QStringLiteral("exclamationmark.circle"), OC::Palette::orange, parent);
        note->setObjectName(QStringLiteral("deviceReadingNote"));
        note->setAccessibleName(*readingNote);
        m_notesLayout->addWidget(note);
    }
}

void DeviceDetailView::fillSpecs()
{
    const auto rows = DeviceDetailText::specRows(*m_device);
    // Set before the early return, so the card's visibility is brought up to date even when the
    // rows are not rebuilt.
    m_specsCard->setVisible(DeviceDetailText::hasSpecs(*m_device));
    // The test for the body makes the first call build it even when there are no rows and the
    // remembered list is equally empty.
    if (m_specsBody && rows == m_specRows)
        return;
    m_specRows = rows;
    // Deleting the body takes its rows with it and removes it from the card's layout; the title is
    // a separate widget and stays.
    delete m_specsBody;
    m_specsBody = new QWidget(m_specsCard);
    auto* column = new QVBoxLayout(m_specsBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const auto& [name, value] : rows) {
        auto* row = new QWidget(m_specsBody);
        row->setObjectName(QStringLiteral("deviceSpecRow"));
        row->setAccessibleName(name);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Both texts are shown as entered.
        auto* key = TextLabel::named(name, OC::Font::body, OC::Palette::textSecondary, "deviceSpecLabel", row);
        key->setTextFormat(Qt::PlainText);
        // The same width for each label lines the values up in a column.
        key->setFixedWidth(140);
        auto* shown = TextLabel::named(value, OC::Font::body, OC::Palette::textPrimary, "deviceSpecValue", row);
        shown->setTextFormat(Qt::PlainText);
        // Notes can be long, so the value wraps, and the top alignment below keeps its label
        // beside the first line.
        shown->setWordWrap(true);
        layout->addWidget(key, 0, Qt::AlignTop);
        layout->addWidget(shown, 1, Qt::AlignTop);
        column->addWidget(row);
    }
    // The constructor made this widget as a Card, which is what makes the unchecked cast valid; it
    // must not be assigned another type.
    static_cast<Card*>(m_specsCard)->addContent(m_specsBody);
}

// Reads the samples of the 24 hours up to now and redraws the card. The window is fixed at the
// moment of the call, so it moves on only with the next load.
void DeviceDetailView::loadHistory()
{
    const Timestamp now = Clock::system().now();
    // The function passed in captures locals by reference, so it may be used only while this call
    // is running.
    m_history.read([&] {
        return HistoryRepository(m_env.mainContext())
            .samples(TimeRange{addSeconds(now, -daySeconds), now}, m_device->readingKey());
    });
    fillHistory();
}

// Draws from the last read without going to the store again, which is why a change of colour
// scheme can call it directly. It runs after loadHistory() as well.
void DeviceDetailView::fillHistory()
{
    // The old content goes first. Each path below then assigns a new widget, so the pointer is not
    // left pointing at a deleted one.
    delete m_historyContent;
    auto* card = m_historyLayout->parentWidget();
    const StoreRead<QList<PowerSample>>& read = m_history.last();
    // Checked before the content, so that a failed read is not presented as a device with too
    // little history.
    if (read.failure) {
        m_historyContent = new ReadFailureNote(*read.failure, card);
        m_historyLayout->addWidget(m_historyContent);
        return;
    }
    const DeviceDetailText::HistoryContent content = DeviceDetailText::historyContent(read.valueOrEmpty());
    // Empty means that neither chart has two points: one battery level and one power sample still
    // end here. With five levels and one power sample, the battery chart is drawn alone.
    if (content.isEmpty()) {
        m_historyContent = new EmptyStateView(QStringLiteral("clock"), QStringLiteral("Sin historial suficiente"),
                                              QStringLiteral("Se mostrará cuando existan al menos dos registros."),
                                              card);
        m_historyContent->setObjectName(QStringLiteral("deviceHistoryEmptyState"));
        m_historyLayout->addWidget(m_historyContent);
        return;
    }
    m_historyContent = new QWidget(card);
    m_historyContent->setObjectName(QStringLiteral("deviceHistoryCharts"));
    auto* column = new QVBoxLayout(m_historyContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (content.showsBatteryChart()) {
        column->addWidget(TextLabel::named(QStringLiteral("Nivel de batería"), OC::Font::caption,
                                           OC::Palette::textSecondary, "deviceBatteryChartCaption", m_historyContent));
        // The battery chart thins to its own limit, while the power chart below is given one
        // through its inputs.
        column->addWidget(new BatteryLevelChart(content.batteryPoints, chartHeight, m_historyContent));
    }
    if (content.showsPowerChart()) {
        column->addWidget(TextLabel::named(QStringLiteral("Potencia de carga medida"), OC::Font::caption,
                                           OC::Palette::textSecondary, "devicePowerChartCaption", m_historyContent));
        // Samples, height and point budget are set; the other inputs keep their defaults, so no
        // time window or scale is imposed here.
        PowerChartView::Inputs inputs;
        inputs.samples = content.powerSamples;
        inputs.height = chartHeight;
        inputs.maxPoints = powerChartPoints;
        column->addWidget(new PowerChartView(std::move(inputs), m_historyContent));
    }
    m_historyLayout->addWidget(m_historyContent);
}

// Stores the slider's whole number from 0 to 100 as the manual level and passes the outcome on to
// the listeners, a failure included.
void DeviceDetailView::recordLevel()
{
    const auto failure = m_env.monitor().recordManualLevel(*m_device, double(m_level->value()));
    // The history is reloaded whether or not the save worked, and before the signal, so listeners
    // find the card already redrawn.
    loadHistory();
    // Emitted last, so nothing here touches the view after the listeners have run.
    emit levelRecorded(SaveResult{failure});
}

// Asks before deleting. Nothing is removed here: confirming emits deleteRequested, and cancelling
// just closes the box.
void DeviceDetailView::confirmDelete()
{
    // The same question serves as window title, main text and accessible name; the window title
    // goes through its own conversion.
    const QString title = DeviceDetailText::deleteTitle(*m_device);
    auto* box = new QMessageBox(QMessageBox::Warning, PlainText::forWindowTitle(title), title, QMessageBox::NoButton,
                                this);
    box->setInformativeText(QStringLiteral("Se eliminará el dispositivo y sus asociaciones a puertos. El historial "
                                           "de mediciones se conserva hasta su caducidad."));
    // The title holds the device's name: never markup, never a link to follow.
    PlainText::makePlain(*box);
    box->setObjectName(QStringLiteral("deviceDeleteConfirmation"));
    box->setAccessibleName(title);
    // open() returns at once, so the box must outlive this function and delete itself when it
    // closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* confirm = box->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("deviceDeleteConfirm"));
    confirm->setAccessibleName(confirm->text());
    ButtonStyle::apply(*confirm, ButtonRole::destructive);
    auto* cancel = box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("deviceDeleteCancel"));
    cancel->setAccessibleName(cancel->text());
    // Cancel is both the default and the Escape button, so pressing Enter or Escape straight away
    // leaves the device in place.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(confirm, &QPushButton::clicked, this, &DeviceDetailView::deleteRequested);
    // Shows the box modally without a nested event loop; the answer arrives later through the
    // connection above.
    box->open();
}
