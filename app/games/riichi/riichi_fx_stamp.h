// The stamp of a win, a riichi or a drawn hand: its label in black type, stroked dark and filled with a
// falling gradient over a soft glow, tilted a little. Once it has landed it does not change, so the layer
// keeps it as one image at the painter's pixel ratio and draws that at its opacity.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <vector>

class QPainter;

namespace kavo::riichi {

struct RiichiStampLook {
    QString label;
    QFont font;      // the label's font
    double size = 0; // the type's size f in pixels, unrounded
    QRgb top = 0;
    QRgb middle = 0;
    QRgb bottom = 0; // also the glow's colour

    [[nodiscard]] bool operator==(const RiichiStampLook&) const = default;
};

// The stamp centred at the point, grown by the scale and at the opacity, under the painter's transform.
void riichiPaintStamp(QPainter& painter, QPointF at, const RiichiStampLook& look, double scale, double opacity);

// The landed stamps kept as images, one per look, scale, pixel ratio and placement on the device's pixel grid.
class RiichiStampImages {
public:
    // Draws the landed stamp as riichiPaintStamp would, from a kept image where the painter is moved and scaled
    // alike on both axes only (the image kept at full opacity, drawn at the opacity); live otherwise.
    void draw(QPainter& painter, QPointF at, const RiichiStampLook& look, double scale, double opacity);

    // Draws the stamp while it lands, grown to the shown scale, from the image kept at the scale it starts at
    // (no larger than that, so it only ever shrinks); live where draw would be.
    void drawLanding(QPainter& painter, QPointF at, const RiichiStampLook& look, double scale, double shown, double opacity);

    [[nodiscard]] std::size_t keptCount() const { return kept_.size(); }

private:
    struct Kept {
        RiichiStampLook look;
        double scale = 1;
        double ratio = 1;
        QPointF phase; // the point's place within its device pixel
        QImage image;  // device pixels, its top left at origin
        QPointF origin; // in device pixels, from the point's pixel
    };
    const Kept& kept(const RiichiStampLook& look, double scale, double ratio, QPointF phase);

    std::vector<Kept> kept_;
};

} // namespace kavo::riichi
