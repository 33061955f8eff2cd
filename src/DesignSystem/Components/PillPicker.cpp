#include "DesignSystem/Components/PillPicker.h"

#include "DesignSystem/Components/ButtonAccessible.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

QFont pillFont() { return uiFont(12, FontWeight::semibold); }

// A pill: a plain button whose whole padded rectangle is the hit area.
// Its text colour follows the selection; the highlight is drawn by the picker.
// One of the picker's options, it is read as a radio button, and every
// action a screen reader takes on it is a click, handled by the picker.
class Pill : public QAbstractButton {
public:
    Pill(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        ButtonAccessible::use(*this, QAccessible::RadioButton);
        setText(text);
        setAccessibleName(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(pillFont());
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 24,
                     static_cast<int>(std::ceil(metrics.height())) + 12);
    }

protected:
    // The picker decides which pill is checked: a click, or Space, on the
    // selected pill must not uncheck it as a plain checkable button would.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(pillFont());
        painter.setPen((isChecked() ? OC::Palette::white : OC::Palette::textSecondary).color());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

PillPicker::PillPicker(const QStringList& labels, int currentIndex, QWidget* parent)
    : QWidget(parent),
      m_labels(labels),
      m_current(currentIndex >= 0 && currentIndex < labels.size() ? currentIndex : -1),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("PillPicker"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    for (int i = 0; i < labels.size(); ++i) {
        auto* pill = new Pill(labels[i], this);
        pill->setObjectName(QStringLiteral("pill%1").arg(i));
        pill->setChecked(i == m_current);
        connect(pill, &QAbstractButton::clicked, this, [this, i] {
            setCurrentIndex(i);
            emit activated(i);
        });
        row->addWidget(pill);
        m_pills << pill;
    }
    if (labels.isEmpty()) {
        // Only the track: its padding around nothing.
        setMinimumSize(6, 6);
    }
    m_animation->setDuration(OC::Motion::standard.durationMs);
    m_animation->setEasingCurve(OC::Motion::standard.curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_highlight = value.toRectF();
        update();
    });
}

void PillPicker::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_pills.size())
        index = -1;
    if (index == m_current)
        return;
    m_current = index;
    for (int i = 0; i < m_pills.size(); ++i)
        static_cast<QAbstractButton*>(m_pills[i])->setChecked(i == index);
    moveHighlight(OC::Motion::animationsEnabled() && isVisible());
}

QRectF PillPicker::pillRect(int index) const
{
    if (index < 0 || index >= m_pills.size())
        return {};
    return QRectF(m_pills[index]->geometry());
}

void PillPicker::moveHighlight(bool animate)
{
    const QRectF target = pillRect(m_current);
    m_animation->stop();
    if (!animate || m_highlight.isEmpty() || target.isEmpty()) {
        m_highlight = target;
        update();
        return;
    }
    m_animation->setStartValue(m_highlight);
    m_animation->setEndValue(target);
    m_animation->start();
}

void PillPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    moveHighlight(false);
}

void PillPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Painting::fill(painter, Painting::roundedRect(rect(), 10), OC::Palette::navy.color());
    Painting::strokeInside(painter, rect(), 10, OC::Palette::stroke.color());
    if (!m_highlight.isEmpty())
        Painting::fill(painter, Painting::roundedRect(m_highlight, 7), OC::Palette::electric.color());
}
