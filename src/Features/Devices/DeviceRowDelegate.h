#pragma once

#include <QFont>
#include <QStyledItemDelegate>

// Paints the rows of the device list from the items' data, so a list of
// hundreds of devices needs no widget per row: section headers as captions,
// and registered devices as icon tile, name, subtitle and battery level.
class DeviceRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // Kind
        SubtitleRole,                 // text
        SymbolRole,                   // symbol name of the icon tile
        LevelRole,                    // battery percent, or no value
        StateRole,                    // ChargingState as int
        ActionsRole,                  // the actions a row offers assistive technologies, by name
    };
    enum Kind { header = 1, device = 2 };

    static constexpr int rowHeight = 48;
    static constexpr int headerHeight = 26;

    explicit DeviceRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont m_nameFont;
    QFont m_captionFont;
    QFont m_levelFont;
};
