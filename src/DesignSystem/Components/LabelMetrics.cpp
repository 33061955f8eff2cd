#include "DesignSystem/Components/LabelMetrics.h"

#include <QHash>
#include <QLabel>
#include <QStyle>

#include <array>

namespace LabelMetrics {

namespace {

// A few screens' worth of texts at a few widths each; past that the table
// starts over rather than grow with every number a label ever showed.
constexpr qsizetype capacity = 4096;

struct Key {
    QString text;
    QString font;
    std::array<qintptr, 14> settings{};

    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, qHashRange(key.settings.cbegin(), key.settings.cend()));
}

QHash<Key, QSize>& table()
{
    static QHash<Key, QSize> sizes;
    return sizes;
}

Key keyOf(const QLabel& label, int hintOrWidth)
{
    const QMargins margins = label.contentsMargins();
    return {label.text(),
            label.font().key(),
            {hintOrWidth, label.logicalDpiY(), label.wordWrap() ? 1 : 0, int(label.alignment()),
             int(label.textFormat()), label.indent(), label.margin(), label.frameWidth(), margins.left(), margins.top(),
             margins.right(), margins.bottom(), label.buddy() ? 1 : 0, qintptr(label.style())}};
}

}  // namespace

std::optional<QSize> find(const QLabel& label, int hintOrWidth)
{
    const auto& sizes = table();
    const auto found = sizes.constFind(keyOf(label, hintOrWidth));
    if (found == sizes.cend())
        return std::nullopt;
    return *found;
}

void remember(const QLabel& label, int hintOrWidth, QSize size)
{
    auto& sizes = table();
    if (sizes.size() >= capacity)
        sizes.clear();
    sizes.insert(keyOf(label, hintOrWidth), size);
}

}  // namespace LabelMetrics
