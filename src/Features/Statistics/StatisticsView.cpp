/*
 * Shows the energy figures of a chosen period and keeps them current. load() sends one read
 * covering the chosen period and the one before it to a worker, which also computes the figures;
 * the answer comes back through apply() or applyFailure(), which store it and call render().
 * render() rebuilds the whole body from the stored result, so a change of energy unit or colours
 * needs no new read. m_loading marks a read under way, and keeps showing the screen or retrying a
 * failure from starting another. Choosing a new period starts a read regardless, and its answer
 * replaces the earlier request's.
 */
#include "Features/Statistics/StatisticsView.h"

#include "Core/AppSettings.h"
#include "Core/Format.h"
#include "Data/BackgroundSampleLoader.h"
#include "Data/StoreContext.h"
#include "DesignSystem/ColorScheme.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/EmptyStateView.h"
#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/Components/NumberText.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/StatTile.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Domain/Models/Clock.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/Statistics/StatisticsCharts.h"
#include "Features/Statistics/StatisticsText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <any>

namespace {

using Stack::column;
using Stack::row;

// The name is for finding the note in the widget tree; it is not shown.
InfoNote* note(const QString& text, const char* name, QWidget* parent)
{
    auto* info = new InfoNote(text, QStringLiteral("info.circle"), OC::Palette::electric, parent);
    info->setObjectName(QString::fromLatin1(name));
    return info;
}

// A card whose content is a leading column 12 apart under a headline.
Card* titledCard(const QString& title, const char* name, QWidget* parent)
{
    auto* card = new Card(16, parent);
    card->setObjectName(QString::fromLatin1(name));
    card->contentLayout()->setSpacing(12);
    auto* heading = new TextLabel(title, OC::Font::headline, OC::Palette::textPrimary, card);
    heading->setObjectName(QStringLiteral("cardTitle"));
    card->addContent(heading);
    return card;
}

}  // namespace

StatisticsView::StatisticsView(ViewEnvironment& env, QWidget* parent)
    : QWidget(parent),
      m_env(env),
      // A failed read is tried again once the store can be read, or at the
      // monitoring round's pace; a hidden screen reads when it appears anyway.
      m_figures(env.mainContext(), RecordType::sample, [this] {
          // A read under way will bring its own answer, so the retry leaves it alone.
          if (!m_loading && isVisible())
              load();
      })
{
    setObjectName(QStringLiteral("statisticsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScroll(this);
    layout->addWidget(scroll);

    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(12);
    m_busy = new QProgressBar(trailing);
    m_busy->setObjectName(QStringLiteral("statisticsBusy"));
    m_busy->setAccessibleName(QStringLiteral("Cargando"));
    m_busy->setRange(0, 0);  // no known end: the bar runs while the read does
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(72, 4);
    m_busy->hide();
    trailingRow->addWidget(m_busy, 0, Qt::AlignVCenter);
    QStringList labels;
    // The picker's entries stand in the order of StatisticsPeriods::all, so one index serves both.
    // The handler below and setPeriod() rely on that.
    for (Period period : StatisticsPeriods::all)
        labels.append(StatisticsPeriods::label(period));
    m_picker = new PillPicker(labels, 0, trailing);
    m_picker->setObjectName(QStringLiteral("periodPicker"));
    connect(m_picker, &PillPicker::activated, this, [this](int index) {
        // An index outside the list is ignored, since at() would throw on it.
        if (index >= 0 && index < int(StatisticsPeriods::all.size()))
            setPeriod(StatisticsPeriods::all.at(std::size_t(index)));
    });
    trailingRow->addWidget(m_picker);
    scroll->addContent(new PageHeader(QStringLiteral("Estadísticas"),
                                      QStringLiteral("Análisis energético. Potencia en W, energía en Wh/kWh"),
                                      trailing));

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("statisticsBody"));
    // Maximum stops the body from growing past its size hint, so a short page is not stretched to
    // fill the scroll area.
    m_body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_bodyLayout = column(m_body, 24);
    scroll->addContent(m_body);

    // The history is read and worked up on a worker; only the newest
    // request is answered.
    m_loader = new BackgroundSampleLoader(env.mainContext(), this);
    // The cast must name the very type that the work in load() returns. With another type it gives
    // null, apply() is not called, and m_loading stays set.
    connect(m_loader, &BackgroundSampleLoader::loaded, this, [this](quint64, const std::any& result) {
        if (const auto* figures = std::any_cast<StatisticsFigures>(&result))
            apply(*figures);
    });
    // A failed read is told as such: an empty period would claim there was
    // nothing to count.
    connect(m_loader, &BackgroundSampleLoader::failed, this,
            [this](quint64, const QString& reason) { applyFailure(reason); });

    // The stored figures are in watt-hours and the unit is applied while drawing, so drawing again
    // is enough.
    connect(&env.settings(), &AppSettings::energyUnitChanged, this, &StatisticsView::render);
    // The charts take their colours when they are built.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &StatisticsView::render);

    // Gives the body its content before the first answer arrives.
    render();
    load();
}

StatisticsView::~StatisticsView() = default;

void StatisticsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Figures are those of the moment the screen appears; a read still on
    // its way, such as the first one, is as fresh as a new one would be.
    if (!m_loading)
        load();
}

void StatisticsView::setPeriod(Period period)
{
    // The picker is set before the early return, so it shows the right entry when the period is
    // set from code too. The index is the period's position in the list: the quarter gives 2.
    m_picker->setCurrentIndex(int(std::find(StatisticsPeriods::all.cbegin(), StatisticsPeriods::all.cend(), period)
                                  - StatisticsPeriods::all.cbegin()));
    if (period == m_period)
        return;
    // Until the answer comes, the page keeps the old figures, and m_figuresPeriod goes on naming
    // the period they belong to.
    m_period = period;
    load();
}

// Starts a read of the chosen period ending now. It does not check m_loading: a change of period
// must go ahead even while an older read is running, and callers that should wait test the flag
// themselves.
void StatisticsView::load()
{
    // Set before the request goes out; apply() and applyFailure() clear it.
    m_loading = true;
    m_busy->show();
    // The clock is read once, and the same window goes to the query and to the computation. With
    // two readings, the samples fetched might not match the periods they are sorted into. For a
    // week, the query covers 14 days.
    const StatisticsWindow window = StatisticsLoad::window(Clock::system().now(), m_period);
    m_window = window;
    const double gap = StatisticsLoad::maxGap(m_env.settings().refreshInterval());
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The work runs on a worker after this method has returned, so it captures copies of the
    // window, gap and zone and touches neither the view nor its settings.
    m_loader->load({window.whole(), std::nullopt, SampleOrder::byDevice, SampleValues::figures},
                   [window, gap, zone](QList<PowerSample>&& samples) -> std::any {
                       // Moving the list lets compute() filter it in place and spares a copy of
                       // the whole history.
                       return StatisticsLoad::compute(std::move(samples), window, gap, zone);
                   });
}

// Takes the figures by value, so the copy made from the loader's result can be moved into the
// store.
void StatisticsView::apply(StatisticsFigures figures)
{
    m_loading = false;
    m_busy->hide();
    // Only the newest request is answered, and it is of the chosen period.
    m_figuresPeriod = m_period;
    m_figures.hold({std::move(figures), std::nullopt});
    render();
}

void StatisticsView::applyFailure(const QString& reason)
{
    m_loading = false;
    m_busy->hide();
    // Holds a reason and no value, the opposite of apply(). m_figuresPeriod is left as it was,
    // since no figures came with this answer.
    m_figures.hold({std::nullopt, reason});
    render();
}

// Empties the body and fills it with one of three things: the failure note, the empty card or the
// page of figures. It reads stored state only, so it can run at any time on the GUI thread, though
// not from a signal of a widget inside the body, as those widgets are deleted at once.
void StatisticsView::render()
{
    // takeAt() hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted here.
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const StoreRead<StatisticsFigures>& read = m_figures.last();
    // Tested first, so that a failed read is not taken for a period without samples.
    if (read.failure) {
        const QString text = historyReadFailureText(*read.failure);
        auto* failure = new InfoNote(text, QStringLiteral("exclamationmark.triangle.fill"), OC::Palette::red, m_body);
        failure->setObjectName(QStringLiteral("errorNote"));
        failure->setAccessibleName(text);
        m_bodyLayout->addWidget(failure);
        return;
    }
    // No answer yet and a period without samples lead to the same card. Samples in the previous
    // period alone are not enough, as hasData looks at the current one.
    if (!read.value || !read.value->hasData) {
        auto* card = new Card(16, m_body);
        card->setObjectName(QStringLiteral("statisticsEmptyCard"));
        card->addContent(new EmptyStateView(QStringLiteral("chart.pie"), QStringLiteral("Sin datos en el periodo"),
                                            QStringLiteral("Las estadísticas se calculan a partir del historial "
                                                           "registrado."),
                                            card));
        m_bodyLayout->addWidget(card);
        return;
    }
    m_bodyLayout->addWidget(figuresPage(*read.value));
}

// Builds the page from top to bottom: the tiles, the comparison note, then the two cards side by
// side. The caller places it in the body's layout, and the next render() deletes it with
// everything in it.
QWidget* StatisticsView::figuresPage(const StatisticsFigures& figures)
{
    auto* page = new QWidget(m_body);
    page->setObjectName(QStringLiteral("statisticsFigures"));
    auto* layout = column(page, 24);

    auto* tiles = new QWidget(page);
    tiles->setObjectName(QStringLiteral("statisticsTiles"));
    // The row keeps its ideal height; the tiles in it share the tallest one's.
    tiles->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(12);
    // One name for each tile, in the order StatisticsText::tiles() returns them. A tile added
    // there needs a name here, or the loop would read past the end of the array.
    static const char* const tileNames[] = {"energyTile", "averagePowerTile", "peakPowerTile", "connectedTimeTile"};
    const auto texts = StatisticsText::tiles(figures.current, figures.previous, m_env.settings().energyUnit());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const StatisticsText::Tile& text = texts.at(i);
        auto* tile = new StatTile(text.symbol, text.title, text.value, text.footnote, text.source, tiles);
        tile->setObjectName(QString::fromLatin1(tileNames[i]));
        tile->setAccessibleName(text.title);
        // Equal stretch shares the width of the row evenly among the tiles.
        tileRow->addWidget(tile, 1);
    }
    layout->addWidget(tiles);

    // Names the period of the figures shown, not the one chosen: when the unit or the colours
    // change during a read, the page is redrawn with the old figures while m_period is already the
    // new one.
    InfoNote* comparison = note(StatisticsText::comparisonNote(m_figuresPeriod), "comparisonNote", page);
    layout->addWidget(comparison);

    auto* cards = new QWidget(page);
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(12);
    // The daily card takes the width left beside the fixed 340 of the other. Aligned to the top,
    // each card keeps its own height and is not stretched to match its neighbour.
    cardRow->addWidget(dailyCard(figures, cards), 1, Qt::AlignTop);
    QWidget* shares = distributionCard(figures, cards);
    shares->setFixedWidth(340);
    cardRow->addWidget(shares, 0, Qt::AlignTop);
    layout->addWidget(cards);
    return page;
}

// Shows a chart only when some day reaches 0.01 Wh. The two notes tell apart a period with no
// usable days from one whose measured energy came to nothing, where a chart would have no visible
// bars.
QWidget* StatisticsView::dailyCard(const StatisticsFigures& figures, QWidget* parent)
{
    Card* card = titledCard(QStringLiteral("Energía diaria"), "dailyEnergyCard", parent);
    switch (StatisticsText::dailyContent(figures.daily)) {
    case StatisticsText::DailyContent::noDays:
        card->addContent(note(QStringLiteral("Sin días con mediciones suficientes."), "dailyEnergyNote", card));
        break;
    case StatisticsText::DailyContent::zeroEnergy:
        card->addContent(note(QStringLiteral("Consumo medido de 0 Wh: ningún dispositivo con medición real ha "
                                             "recibido energía del cargador."),
                              "dailyEnergyNote", card));
        break;
    case StatisticsText::DailyContent::bars:
        // The figures list only days with a result; dailyBars() fills the days between them with
        // 0, so the time axis has no holes.
        card->addContent(
            StatisticsCharts::dailyEnergy(StatisticsText::dailyBars(figures.daily, QTimeZone::systemTimeZone()), card));
        break;
    }
    return card;
}

QWidget* StatisticsView::distributionCard(const StatisticsFigures& figures, QWidget* parent)
{
    Card* card = titledCard(QStringLiteral("Distribución por dispositivo"), "distributionCard", parent);
    // With no shares there would be an empty ring and legend, so the note takes the place of both
    // and of the rows.
    if (figures.distribution.isEmpty()) {
        card->addContent(note(QStringLiteral("Ningún dispositivo con energía medible."), "distributionNote", card));
        return card;
    }
    card->addContent(StatisticsCharts::distribution(figures.distribution, card));
    const EnergyUnit unit = m_env.settings().energyUnit();
    // One row per share, not per name: two devices called the same get a row each here, while the
    // ring's legend gives them a single entry.
    for (const DeviceShare& share : figures.distribution) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("distributionRow"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* name = new TextLabel(share.deviceName, OC::Font::body, OC::Palette::textPrimary, row);
        name->setObjectName(QStringLiteral("deviceName"));
        // The card's width is fixed, so a long name is cut short at its end and leaves the energy
        // figure its room.
        name->setElideMode(Qt::ElideRight);
        // The stretch gives the name all the spare width, which pushes the energy figures to the
        // right edge, where they line up from row to row.
        rowLayout->addWidget(name, 1);
        auto* energy = new NumberText(Format::energy(share.wattHours, unit), OC::Font::body.font(),
                                      OC::Palette::textPrimary, 1.0, row);
        energy->setObjectName(QStringLiteral("deviceEnergy"));
        energy->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLayout->addWidget(energy);
        card->addContent(row);
    }
    return card;
}
