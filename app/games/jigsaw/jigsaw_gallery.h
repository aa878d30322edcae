// The built-in pictures: their ids in gallery order, the painting of one from an id, a seed and a size, its
// rendering at puzzle size, and the view that shows one.
#pragma once

#include "games/jigsaw/jigsaw_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QPainter;

namespace kavo {
class WorkerPools;
}

namespace kavo::jigsaw {

// The sixteen art ids in gallery order.
[[nodiscard]] const std::array<QString, 16>& jigsawArtIds();

// The generator's state before the zero rule: FNV-1a of the id xor the seed's low 32 bits.
[[nodiscard]] std::uint32_t jigsawArtStart(const QString& artId, std::int64_t seed);

// Paints the picture on a canvas whose origin is its top-left corner; an unknown id paints the mountains.
void paintJigsawArt(QPainter& canvas, QSizeF size, const QString& artId, std::int64_t seed);

// 2048 on the longer side, the shorter rounded half away from zero.
[[nodiscard]] QSizeF jigsawArtSize(JigsawAspect aspect);

// The picture recorded once and rasterised at jigsawArtSize on a worker; none when a side comes to 0.
[[nodiscard]] QCoro::Task<std::optional<QImage>> renderJigsawArt(WorkerPools& workers, QString artId, std::int64_t seed,
                                                                 JigsawAspect aspect);

// Paints a picture into a size when both sides are positive.
class JigsawArtPainter final {
public:
    JigsawArtPainter(QString artId, std::int64_t seed) : artId_(std::move(artId)), seed_(seed) {}
    void paint(QPainter& canvas, QSizeF size) const;
    [[nodiscard]] bool shouldRepaint(const JigsawArtPainter& old) const;
    [[nodiscard]] const QString& artId() const { return artId_; }
    [[nodiscard]] std::int64_t seed() const { return seed_; }

private:
    QString artId_;
    std::int64_t seed_;
};

// Fills its whole extent with the picture; repaints only when given another id or seed.
class JigsawArtView final : public QWidget {
public:
    JigsawArtView(QString artId, std::int64_t seed, QWidget* parent = nullptr);
    void setArt(QString artId, std::int64_t seed);
    [[nodiscard]] const JigsawArtPainter& painter() const { return painter_; }
    [[nodiscard]] QSize sizeHint() const override { return {300, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    JigsawArtPainter painter_;
};

} // namespace kavo::jigsaw
