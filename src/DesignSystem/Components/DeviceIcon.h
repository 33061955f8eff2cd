#pragma once

#include <QPixmap>
#include <QWidget>

#include <optional>

// A device's picture on a soft accent tile `size` square: the model's
// artwork when there is one, otherwise its symbol in the accent colour.
class DeviceIcon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    DeviceIcon(const QString& symbol, int size = 32, const std::optional<QString>& modelCode = std::nullopt,
               QWidget* parent = nullptr);

    QString symbolName() const { return m_symbol; }
    bool showsArtwork() const { return m_artwork.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    int m_size;
    std::optional<QPixmap> m_artwork;
};
