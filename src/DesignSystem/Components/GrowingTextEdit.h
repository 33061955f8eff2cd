#pragma once

#include <QPlainTextEdit>
#include <QTextOption>

// A text field of several lines that is as tall as its text, between
// `minimumLines` and `maximumLines`; a longer text scrolls inside it. Its
// text is plain text.
class GrowingTextEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    GrowingTextEdit(int minimumLines, int maximumLines, QWidget* parent = nullptr);

    // The number of lines the field is tall for now.
    int shownLines() const { return m_shownLines; }

    // The lines `text` takes when wrapped to `width` with `option`: every
    // paragraph takes at least one, an empty text one.
    static int wrappedLines(const QString& text, const QFont& font, qreal width, const QTextOption& option);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    int m_minimumLines;
    int m_maximumLines;
    int m_shownLines = 0;
};
