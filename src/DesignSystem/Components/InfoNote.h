#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "DesignSystem/OC.h"

#include <QWidget>

class QLabel;

// A note: a symbol in its colour beside a caption that wraps onto as many
// lines as it needs and never truncates.
class InfoNote : public QWidget {
    Q_OBJECT
public:
    explicit InfoNote(const QString& text, const QString& symbol = QStringLiteral("info.circle"),
                      AdaptiveColor color = OC::Palette::electric, QWidget* parent = nullptr);

    // The height the note needs at `width`: all lines of its text. Answered
    // for any width, before the note is laid out at it.
    int heightFor(int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int textHeight(int textWidth) const;

    QWidget* m_symbol = nullptr;
    QLabel* m_label = nullptr;
};
