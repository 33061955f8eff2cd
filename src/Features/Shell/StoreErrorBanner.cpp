#include "Features/Shell/StoreErrorBanner.h"

#include "DesignSystem/Components/InfoNote.h"
#include "DesignSystem/OC.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// Keeps the banner clear of the window's edges.
constexpr int outerMargin = 16;
constexpr int padding = 12;
constexpr int preferredWidth = 560;
}  // namespace

StoreErrorBanner::StoreErrorBanner(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("storeErrorBanner"));
    setAccessibleName(text);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    auto* note = new InfoNote(text, QStringLiteral("exclamationmark.triangle.fill"), OC::Palette::red, this);
    note->setObjectName(QStringLiteral("storeErrorNote"));
    layout->addWidget(note);
    m_note = note;
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));
}

std::optional<QString> StoreErrorBanner::message(const std::optional<QString>& storeError,
                                                 const std::optional<QString>& storeDamage,
                                                 const std::optional<QString>& recordingFailure)
{
    // The store's own failure already says nothing of this session is kept.
    if (storeError)
        return storeError;
    // Damage is why saves fail, when they do, and stays when they succeed.
    if (storeDamage)
        return QStringLiteral("Se encontraron daños en la base de datos local; puede que los datos no se guarden: ")
               + *storeDamage;
    if (recordingFailure)
        return QStringLiteral("No se está guardando el historial: ") + *recordingFailure;
    return std::nullopt;
}

QString StoreErrorBanner::text() const { return accessibleName(); }

void StoreErrorBanner::place(const QRect& area)
{
    const int width = std::min(preferredWidth, std::max(0, area.width() - 2 * outerMargin));
    // As tall as the text's lines at this width, worked out before the note
    // itself is laid out anew.
    const int height = m_note->heightFor(width - 2 * padding) + 2 * padding;
    resize(width, height);
    move(area.left() + (area.width() - width) / 2, area.bottom() + 1 - outerMargin - height);
    raise();
}

void StoreErrorBanner::paintEvent(QPaintEvent*)
{
    // Stands in for a translucent material: the card surface, mostly opaque,
    // over whatever screen lies below, with a hairline edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, OC::Palette::navy.withAlpha(0.92).color());
    painter.setPen(QPen(OC::Palette::stroke.color(), 1));
    painter.drawPath(shape);
}
