// The still layers under a puzzle's pieces (floor, vignette, the shade outside the table, the mat, the
// board with its inner shadow and the ghost picture), kept in one image at the density they are drawn at
// and painted anew only when what they show changes: the canvas, the density, the theme, the ghost or
// where the camera puts the table and the board.
#pragma once

#include <QByteArray>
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
    // The layers with the settled pieces over them, kept as a second image while neither they nor what the
    // pieces show (`pieces`, the bytes of every placement drawn) change: a drag's frame then copies one
    // image under the lifted group. Painted straight through both painters where the layers would be.
    bool drawSettled(QPainter& painter, const JigsawBackdropKey& key, const QByteArray& pieces,
                     const std::function<void(QPainter&)>& paint, const std::function<void(QPainter&)>& paintPieces);
    [[nodiscard]] const QImage& image() const { return image_; }
    [[nodiscard]] const QImage& settled() const { return settled_; }

private:
    bool prepare(const JigsawBackdropKey& key, const std::function<void(QPainter&)>& paint);

    JigsawBackdropKey key_;
    QImage image_;
    JigsawBackdropKey settledKey_;
    QByteArray settledPieces_;
    QImage settled_;
};

} // namespace kavo::jigsaw
