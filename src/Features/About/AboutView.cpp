/*
 * Builds the about page once from a snapshot of the machine, and afterwards replaces just the data
 * source rows. The constructor stacks the sections in a scrolling page; the card methods each
 * return a widget made without a parent, which the page then takes in. The layout in m_sources is
 * shared: the constructor creates and first fills it, and rebuildSources empties and refills it
 * when the monitor reports changed provider statuses. It must therefore exist before the first
 * rebuild and before the signal is connected.
 */
#include "Features/About/AboutView.h"

#include "Core/MonitoringService.h"
#include "DesignSystem/Components/BrandMark.h"
#include "DesignSystem/Components/Card.h"
#include "DesignSystem/Components/Chip.h"
#include "DesignSystem/Components/DeviceIcon.h"
#include "DesignSystem/Components/FlowLayout.h"
#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"
#include "DesignSystem/Components/SectionTitle.h"
#include "DesignSystem/Components/Stack.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/About/AboutText.h"
#include "Features/Common/ViewEnvironment.h"
#include "Infrastructure/System/SystemInfo.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QSysInfo>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Stack::column;
using Stack::row;

constexpr int kIconSize = 112;

// The running application's icon, or the brand mark where it has none.
class ApplicationIcon final : public QWidget {
public:
    explicit ApplicationIcon(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("applicationIcon"));
        setFixedSize(kIconSize, kIconSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Read at each paint instead of being kept, so an icon set later appears with the next
        // repaint.
        const QIcon icon = QApplication::windowIcon();
        if (icon.isNull())
            BrandMark::paint(painter, rect());
        else
            icon.paint(&painter, rect());
    }
};

// "Ohmcrest" in two runs: "Ohm" in the text colour, "crest" in the accent.
class ProductName final : public QWidget {
public:
    explicit ProductName(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("productName"));
        // The name is painted, not held in a label, so assistive technologies have no text to read
        // unless it is given here.
        setAccessibleName(QStringLiteral("Ohmcrest"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Measures both runs as one string, rounds up so that no fraction of a pixel is cut off, and
    // adds 2 pixels of slack: an advance of 140.3 gives a width of 143. The fixed size policy
    // makes this hint the widget's actual size in a layout.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(first() + second()))) + 2,
                     static_cast<int>(std::ceil(metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        const QFontMetricsF metrics(font());
        // drawText with a point takes the baseline, not the top edge; the font's ascent as y puts
        // the top of the text line at the widget's upper edge.
        const qreal baseline = metrics.ascent();
        painter.setPen(OC::Palette::textPrimary.color());
        painter.drawText(QPointF(0, baseline), first());
        painter.setPen(OC::Palette::electric.color());
        // The second run starts where the first one's advance ends, so the two colours read as one
        // word. Both runs have to be measured with the font they are painted in.
        painter.drawText(QPointF(metrics.horizontalAdvance(first()), baseline), second());
    }

private:
    // Hides QWidget::font() inside this class: sizeHint and paintEvent both get this fixed font,
    // whatever font is set on the widget, and so agree on the width.
    static QFont font() { return uiFont(30, FontWeight::bold); }
    static QString first() { return QStringLiteral("Ohm"); }
    static QString second() { return QStringLiteral("crest"); }
};

// The symbol is a plain pointer that is not copied, so it has to point to text that outlives the
// entry, as the string literals in principles() do. It is read as Latin-1.
struct Principle {
    const char* symbol;
    QString title;
    QString text;
};

// Builds one card, with icon, title and wrapped text in a column. The card expands sideways, so
// the cards of a row can share its width.
QWidget* principleCard(const Principle& principle, QWidget* parent)
{
    auto* card = new Card(16, parent);
    card->setObjectName(QStringLiteral("principleCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* body = new QWidget(card);
    auto* layout = column(body, 8);
    layout->addWidget(new DeviceIcon(QString::fromLatin1(principle.symbol), 36, std::nullopt, body));
    auto* title = new TextLabel(principle.title, OC::Font::headline, OC::Palette::textPrimary, body);
    title->setObjectName(QStringLiteral("principleTitle"));
    layout->addWidget(title);
    auto* text = new TextLabel(principle.text, OC::Font::caption, OC::Palette::textSecondary, body);
    text->setObjectName(QStringLiteral("principleText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    // Takes up the spare height when a neighbour's longer text makes the row taller, so icon,
    // title and text stay together at the top of the card.
    layout->addStretch(1);
    card->addContent(body);
    return card;
}

}  // namespace

AboutView::Machine AboutView::Machine::current()
{
    Machine machine;
    machine.systemName = QSysInfo::prettyProductName();
    machine.model = SystemInfo::modelIdentifier();
    const QString version = QCoreApplication::applicationVersion();
    // An empty version stays unset, so that "not known" has one form in Machine; the version chip
    // then shows a dash.
    if (!version.isEmpty())
        machine.version = version;
    return machine;
}

AboutView::AboutView(ViewEnvironment& env, QWidget* parent) : AboutView(env, Machine::current(), parent) {}

// The environment is kept as a reference and has to outlive the view. The machine is moved into
// m_machine, so code in the body must read the member: the parameter has been moved from by then.
AboutView::AboutView(ViewEnvironment& env, Machine machine, QWidget* parent)
    : QWidget(parent), m_env(env), m_machine(std::move(machine))
{
    setObjectName(QStringLiteral("aboutView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScroll(this);
    layout->addWidget(scroll);

    scroll->addContent(new PageHeader(QStringLiteral("Acerca de"), QStringLiteral("Información de la aplicación")));
    scroll->addContent(presentationCard());
    scroll->addContent(new SectionTitle(QStringLiteral("Principios")));
    scroll->addContent(principles());
    scroll->addContent(new SectionTitle(QStringLiteral("Fuentes de datos")));

    auto* sources = new Card(16);
    sources->setObjectName(QStringLiteral("dataSourcesCard"));
    auto* sourceRows = new QWidget(sources);
    m_sources = column(sourceRows, 12);
    sources->addContent(sourceRows);
    scroll->addContent(sources);
    // The first fill is done directly, because the signal connected next reports later changes and
    // not the statuses that already stand.
    rebuildSources();
    // Passing `this` as context ends the connection with the view, so the lambda cannot run on a
    // destroyed object. The request goes through m_sourcesRefresh, which holds the call to
    // rebuildSources.
    connect(&env.monitor(), &MonitoringService::providerStatusesChanged, this, [this] { m_sourcesRefresh.request(); });

    scroll->addContent(authorCard());
    auto* note = new TextLabel(
        QStringLiteral(
            "Anker y Apple son marcas de sus respectivos propietarios; esta aplicación no está afiliada a ellas."),
        OC::Font::caption, OC::Palette::textSecondary);
    note->setObjectName(QStringLiteral("trademarkNote"));
    note->setWordWrap(true);
    scroll->addContent(note);
}

// Icon on the left, name, tagline and chips on the right. It reads m_machine, which the
// constructor's initialiser list has already filled.
QWidget* AboutView::presentationCard()
{
    auto* card = new Card(32);
    card->setObjectName(QStringLiteral("presentationCard"));
    auto* body = new QWidget(card);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addWidget(new ApplicationIcon(body), 0, Qt::AlignVCenter);

    auto* texts = new QWidget(body);
    auto* layout = column(texts, 8);
    layout->addWidget(new ProductName(texts));
    auto* tagline = new TextLabel(QStringLiteral("Controla y analiza la carga de todos tus dispositivos"),
                                  OC::Font::body, OC::Palette::textSecondary, texts);
    tagline->setObjectName(QStringLiteral("tagline"));
    layout->addWidget(tagline);

    // The system's and the model's names are as long as the machine makes
    // them: chips that do not fit beside each other go on to a new line.
    auto* chips = new FlowLayout(nullptr, 8, 8);
    chips->setContentsMargins(0, 4, 0, 0);
    auto* version = new Chip(AboutText::version(m_machine.version, m_machine.build), true, texts);
    version->setObjectName(QStringLiteral("versionChip"));
    chips->addWidget(version);
    auto* system = new Chip(m_machine.systemName, false, texts);
    system->setObjectName(QStringLiteral("systemChip"));
    chips->addWidget(system);
    // An unknown model gets no chip at all, unlike an unknown version, which is shown as a dash.
    if (m_machine.model) {
        auto* model = new Chip(*m_machine.model, false, texts);
        model->setObjectName(QStringLiteral("modelChip"));
        chips->addWidget(model);
    }
    // The flow joins the column as a nested layout: a widget can have just one top-level layout,
    // and `texts` already has its column.
    layout->addLayout(chips);
    row->addWidget(texts, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps icon and texts together at the left.
    row->addStretch(1);
    card->addContent(body);
    return card;
}

// The cards have equal stretch factors and 12 pixels between them. In a row 924 pixels wide, the
// two gaps take 24 and each card gets 300, provided its minimum width allows it.
QWidget* AboutView::principles()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("principles"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const Principle all[] = {
        {"checkmark.seal", QStringLiteral("Datos reales"),
         QStringLiteral("Cada valor indica si es medido, calculado, estimado, manual o no disponible. Nunca se "
                        "presentan estimaciones como mediciones.")},
        {"lock.shield", QStringLiteral("Privacidad"),
         QStringLiteral("Todo se guarda en este Mac. Sin servidores, sin telemetría y sin envío de datos a terceros.")},
        {"leaf", QStringLiteral("Ligera"),
         QStringLiteral("Lecturas de hardware espaciadas y sin conexiones de red. Funciona en segundo plano desde la "
                        "barra de menús.")},
    };
    // No alignment: each card takes the row's full height, so all three are equally tall.
    for (const Principle& principle : all)
        layout->addWidget(principleCard(principle, row), 1);
    return row;
}

QWidget* AboutView::authorCard()
{
    auto* card = new Card(16);
    card->setObjectName(QStringLiteral("authorCard"));
    auto* body = new QWidget(card);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new DeviceIcon(QStringLiteral("person.crop.circle"), 36, std::nullopt, body), 0, Qt::AlignVCenter);
    auto* texts = new QWidget(body);
    auto* layout = column(texts, 2);
    auto* credit = new TextLabel(AboutText::credit(), OC::Font::headline, OC::Palette::textPrimary, texts);
    credit->setObjectName(QStringLiteral("credit"));
    layout->addWidget(credit);
    auto* copyright = new TextLabel(AboutText::copyright(std::nullopt), OC::Font::caption, OC::Palette::textSecondary,
                                    texts);
    copyright->setObjectName(QStringLiteral("copyright"));
    layout->addWidget(copyright);
    row->addWidget(texts, 0, Qt::AlignVCenter);
    row->addStretch(1);
    card->addContent(body);
    return card;
}

// Replaces all rows instead of updating them in place, so added, removed and reordered providers
// need no special handling. With no providers the card is left without rows.
void AboutView::rebuildSources()
{
    // Taking index 0 until nothing is left empties the layout, as the remaining items move up
    // after each removal. A taken item belongs to the caller.
    while (QLayoutItem* item = m_sources->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // deleteLater acts only once control is back in the event loop. Until then the old row
            // would still be drawn in the card along with the new ones, so it is hidden at once.
            old->hide();
            old->deleteLater();
        }
        // Frees the layout's item alone; the widget it referred to is not owned by it and is
        // deleted separately above.
        delete item;
    }
    QWidget* parent = m_sources->parentWidget();
    for (const ProviderStatus& status : m_env.monitor().providerStatuses()) {
        auto* row = new QWidget(parent);
        // The provider's id makes the name distinct per row: an id of "usb" gives "source_usb".
        row->setObjectName(QStringLiteral("source_") + status.id);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        auto* dot = new StatusDot(status.availability.isAvailable() ? OC::Palette::green : OC::Palette::gray, row);
        dot->setContentsMargins(0, 0, 0, 0);
        auto* dotBox = new QVBoxLayout;
        // The 5 pixels on top lower the dot from the row's edge towards the middle of the name's
        // line.
        dotBox->setContentsMargins(0, 5, 0, 0);
        dotBox->addWidget(dot);
        // Keeps the dot beside the name when the capabilities wrap over several lines, instead of
        // centring it on the whole row.
        dotBox->addStretch(1);
        layout->addLayout(dotBox);
        auto* texts = new QWidget(row);
        auto* textLayout = column(texts, 2);
        auto* name = new TextLabel(status.name, OC::Font::headline, OC::Palette::textPrimary, texts);
        name->setObjectName(QStringLiteral("sourceName"));
        textLayout->addWidget(name);
        auto* capabilities = new TextLabel(status.capabilities, OC::Font::caption, OC::Palette::textSecondary, texts);
        capabilities->setObjectName(QStringLiteral("sourceCapabilities"));
        capabilities->setWordWrap(true);
        textLayout->addWidget(capabilities);
        // The texts get all the width the dot leaves, which the wrapped capabilities need to break
        // their lines by.
        layout->addWidget(texts, 1, Qt::AlignTop);
        m_sources->addWidget(row);
    }
}
