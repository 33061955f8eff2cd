#pragma once

#include <QList>
#include <QWidget>

class QVariantAnimation;

// A segmented control: one pill per option on a card-coloured track; the
// selected pill is white on the accent colour and the highlight moves with
// the standard motion. The caller owns the selection: it gives the options'
// labels and the current index, and hears `activated` when a pill is pressed
// (also the selected one). An index of no pill, -1 for one, selects none: no
// pill is checked or highlighted until one is pressed or chosen. Each pill is
// a real button, named "pill<index>".
class PillPicker : public QWidget {
    Q_OBJECT
public:
    explicit PillPicker(const QStringList& labels, int currentIndex = 0, QWidget* parent = nullptr);

    // -1 while no pill is selected.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QStringList labels() const { return m_labels; }

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF pillRect(int index) const;
    void moveHighlight(bool animate);

    QStringList m_labels;
    QList<QWidget*> m_pills;
    int m_current;
    QRectF m_highlight;
    QVariantAnimation* m_animation;
};
