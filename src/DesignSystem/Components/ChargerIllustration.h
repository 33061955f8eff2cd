#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "Domain/Models/ChargerProfile.h"

#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

// A drawing of one charger made of shapes, gradients and text, with one
// tappable cell per port: ports with a device are lit in the accent blue,
// ports delivering real power in green, the selected port is tinted. The
// drawing has a natural size and is scaled as a whole to fit `maxWidth`,
// never beyond `scale`. Each port cell is a widget named "port<id>": with
// `onSelect` a real button, read as a radio button; without it text that
// names the port and its state.
class ChargerIllustration : public QWidget {
    Q_OBJECT
public:
    enum class Body { anker, desk, wall, apple };

    struct Inputs {
        ChargerProfile profile;
        QSet<QString> activePorts;
        QSet<QString> poweredPorts;
        std::optional<QString> selectedPort;
        double scale = 1.0;
        std::optional<double> maxWidth;
        // Called with a port's id when it is tapped; without it ports do not react.
        std::function<void(const QString&)> onSelect;
    };

    // The unscaled drawing: its size and every port cell, in profile order.
    struct Layout {
        Body body = Body::desk;
        QSizeF natural;
        QHash<QString, QRectF> cells;  // padded cell of each port id
        QHash<QString, QRectF> sockets;
        QRectF topFace;           // desk bodies only
        QRectF front;             // the part below the top face or the prongs
        QRectF innerPanel;        // Anker only
        QRectF usbCGroup;         // Anker only, empty without USB-C ports
        QPointF totalTextCentre;  // wall and Apple bodies
        QRectF prongs;            // wall and Apple bodies
    };

    explicit ChargerIllustration(Inputs inputs, QWidget* parent = nullptr);

    static Body body(const ChargerProfile& profile);
    static Layout layout(const ChargerProfile& profile);
    // The scale the drawing takes for its natural width.
    static double scaleFactor(double naturalWidth, double scale, std::optional<double> maxWidth);
    // Glow of the body: green with a powered port, else electric; at 25 %
    // when any port is lit, otherwise clear.
    static AdaptiveColor glowColor(const QSet<QString>& activePorts, const QSet<QString>& poweredPorts);
    static QString portAccessibleName(const PortSpec& port, bool powered, bool lit);
    // The whole-watt total and " W"; a total no integer can hold shows "—".
    static QString totalText(double watts);
    static QPainterPath topFacePath(const QRectF& rect);

    const Inputs& inputs() const { return m_inputs; }
    void setInputs(Inputs inputs);
    double currentScale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTransform drawingTransform() const;
    void rebuildCells();
    QWidget* choosableCell(const QString& portID);
    void showSelection();
    void placeCells();

    QPainterPath silhouette() const;
    const QImage& shadows();

    Inputs m_inputs;
    Layout m_layout;
    // The blurred shadow and glow, kept until size, scale or colours change.
    QImage m_shadows;
    QString m_shadowsKey;
    QList<QWidget*> m_cells;
};
