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

    // The height the note takes at `width`: all lines of its text.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int textHeight(int textWidth) const;

    QWidget* m_symbol = nullptr;
    QLabel* m_label = nullptr;
};
