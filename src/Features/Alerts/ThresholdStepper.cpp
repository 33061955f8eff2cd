/*
 * Draws a threshold as a label with a − and a + button and moves its value. The widget keeps no
 * copy of the value: each move reads it through the callback, asks the threshold for the next one
 * and writes that when it differs. Then refresh() reads again and sets the label, the buttons and
 * the accessible value.
 */
#include "Features/Alerts/ThresholdStepper.h"

#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/ThresholdStepperAccessible.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QToolButton* stepButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(text);
    button->setAutoRaise(false);
    button->setFixedSize(22, 20);
    // Tab reaches the button, but a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

// Ends in refresh(), so the read callback is called during construction and must already work by
// then.
ThresholdStepper::ThresholdStepper(AlertsScreenText::Threshold threshold, std::function<double()> read,
                                   std::function<void(double)> write, QWidget* parent)
    : QWidget(parent), m_threshold(std::move(threshold)), m_read(std::move(read)), m_write(std::move(write))
{
    ThresholdStepperAccessible::install();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_label = new TextLabel(QString(), OC::Font::body, OC::Palette::textPrimary, this);
    m_label->setObjectName(QStringLiteral("thresholdLabel"));
    layout->addWidget(m_label, 0, Qt::AlignVCenter);
    m_down = stepButton(QStringLiteral("−"), this);
    m_down->setObjectName(QStringLiteral("thresholdDown"));
    m_up = stepButton(QStringLiteral("+"), this);
    m_up->setObjectName(QStringLiteral("thresholdUp"));
    layout->addWidget(m_down, 0, Qt::AlignVCenter);
    layout->addWidget(m_up, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_down, &QToolButton::clicked, this, [this] { step(false); });
    connect(m_up, &QToolButton::clicked, this, [this] { step(true); });
    refresh();
}

QString ThresholdStepper::labelText() const { return m_label->text(); }

void ThresholdStepper::refresh()
{
    const double value = m_read();
    m_label->setText(m_threshold.label(value));
    setAccessibleName(m_label->text());
    m_down->setEnabled(m_threshold.canStep(value, false));
    m_up->setEnabled(m_threshold.canStep(value, true));
    // Sent on each refresh, also when the value is the same as before.
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
}

void ThresholdStepper::step(bool up)
{
    const double value = m_read();
    const double next = m_threshold.stepped(value, up);
    // When the threshold gives back the same value, the write callback is not called.
    if (next != value)
        m_write(next);
    // Reads the value anew, so the label shows what is stored now rather than the number that was
    // asked for.
    refresh();
}

void ThresholdStepper::stepToward(double target)
{
    const double value = m_read();
    const double next = m_threshold.toward(value, target);
    if (next != value)
        m_write(next);
    refresh();
}
