// The still layers under a puzzle's pieces (floor, vignette, the shade outside the table, the mat, the
// board with its inner shadow and the ghost picture), kept in one image at the density they are drawn at
// and painted anew only when what they show changes: the canvas, the density, the theme, the ghost or
// where the camera puts the table and the board.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace kavo::jigsaw {

struct JigsawBackdropKey final {
    QSizeF canvas;
    double ratio = 0;
    bool dark = false;
    bool ghost = false;
    QRectF table;
    QRectF board;
    double zoom = 0;
    // The picture's identity (its cache key) and the crop drawn for the ghost.
    qint64 picture = 0;
    QRectF crop;
    friend bool operator==(const JigsawBackdropKey&, const JigsawBackdropKey&) = default;
};

class JigsawBackdrop final {
public:
    // Draws the layers at the painter's origin: from the kept image when the painter only moves by whole
    // device pixels, else painted straight through `paint`. True when it painted the image anew.
    bool draw(QPainter& painter, const JigsawBackdropKey& key, const std::function<void(QPainter&)>& paint);
    [[nodiscard]] const QImage& image() const { return image_; }

private:
    JigsawBackdropKey key_;
    QImage image_;
};

} // namespace kavo::jigsaw
