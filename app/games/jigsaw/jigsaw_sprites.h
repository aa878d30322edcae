// The pieces of one cut of one picture, cut out once: a bevelled sprite sheet and a half-resolution sheet
// of soft shadows that every screen draws pieces from in batched sheet draws; and the view that loads
// the picture, cuts the sheets and shows its loading, cutting and failure states meanwhile.
#pragma once

#include "base/life_guard.h"
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_grid.h"
#include "games/jigsaw/jigsaw_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace kavo {
class WorkerPools;
}

namespace kavo::jigsaw {

class JigsawImages;

// The painter's path of an outline in table units.
[[nodiscard]] QPainterPath jigsawPainterPath(const JigsawPath& outline);

// Sheet sizes of a cut of a picture: pixels per home cell, margins, pitches and sheet sizes.
struct JigsawSpriteGeometry final {
    double cell = 0;
    double pad = 0;
    double shadowPad = 0;
    double pitch = 0;
    double shadowPitch = 0;
    QSize sheet;
    QSize shadowSheet;
};
[[nodiscard]] JigsawSpriteGeometry jigsawSpriteGeometry(int rows, int cols, JigsawCropRect crop);

// One batched-draw fragment: the source square's anchor point lands on `at`, turned by the low two bits
// of turns clockwise about it, scaled uniformly.
[[nodiscard]] QPainter::PixmapFragment jigsawFragment(const QRectF& source, QPointF at, int turns, double scale,
                                                      double anchor, double opacity = 1.0);

class JigsawSprites final {
public:
    // Both sheets painted on the games worker from copies of the outlines and the picture; StateError when
    // a sheet cannot be made.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<JigsawSprites>> build(WorkerPools& workers, JigsawCut cut, QImage picture);

    JigsawSprites(JigsawCut cut, QImage picture, JigsawCropRect crop, JigsawSpriteGeometry geometry, QImage atlas,
                  QImage shadows);

    [[nodiscard]] const JigsawCut& cut() const { return cut_; }
    [[nodiscard]] const QImage& picture() const { return picture_; }
    [[nodiscard]] JigsawCropRect crop() const { return crop_; }
    [[nodiscard]] const JigsawSpriteGeometry& geometry() const { return geometry_; }
    [[nodiscard]] double cell() const { return geometry_.cell; }
    [[nodiscard]] double pad() const { return geometry_.pad; }
    [[nodiscard]] double shadowPad() const { return geometry_.shadowPad; }
    [[nodiscard]] const QPixmap& atlas() const { return atlas_; }
    [[nodiscard]] const QPixmap& shadows() const { return shadows_; }
    [[nodiscard]] bool disposed() const { return disposed_; }

    [[nodiscard]] QRectF sprite(int index) const;
    [[nodiscard]] QRectF shadow(int index) const;
    // The piece with its shadow; `at` is where its home cell's top-left lands, `size` one cell's side.
    void drawPiece(QPainter& canvas, int index, QPointF at, int turns, double size) const;
    // The fragments drawPiece uses, for callers that batch many pieces.
    [[nodiscard]] QPainter::PixmapFragment spriteFragment(int index, QPointF at, int turns, double size) const;
    [[nodiscard]] QPainter::PixmapFragment shadowFragment(int index, QPointF at, int turns, double size,
                                                          double opacity = 0.55) const;
    void dispose();

private:
    JigsawCut cut_;
    QImage picture_;
    JigsawCropRect crop_;
    JigsawSpriteGeometry geometry_;
    QPixmap atlas_;
    QPixmap shadows_;
    bool disposed_ = false;
};

// Paints both sheets (the worker's part of build).
struct JigsawSheets final {
    QImage atlas;
    QImage shadows;
};
[[nodiscard]] JigsawSheets paintJigsawSheets(const std::vector<JigsawPath>& outlines, int rows, int cols,
                                             const QImage& picture, JigsawCropRect crop, const JigsawSpriteGeometry& g);

class JigsawSpritesBuilder final : public QWidget {
    Q_OBJECT

public:
    using Builder = std::function<QWidget*(std::shared_ptr<JigsawSprites> sprites, QWidget* parent)>;
    using Maker = std::function<QCoro::Task<std::shared_ptr<JigsawSprites>>(JigsawCut cut, QImage picture)>;
    enum class Phase { loading, cutting, failed, ready };

    JigsawSpritesBuilder(JigsawImages& images, JigsawSource source, JigsawCut cut, Builder builder,
                         std::function<void()> onLeave, QWidget* parent = nullptr, Maker maker = {});
    ~JigsawSpritesBuilder() override;

    // Loads again unless the source is equal and the cut has the same hash.
    void setPuzzle(JigsawSource source, JigsawCut cut);
    void retry();

    [[nodiscard]] Phase phase() const;
    [[nodiscard]] const std::shared_ptr<JigsawSprites>& sprites() const { return sprites_; }
    [[nodiscard]] QWidget* content() const { return content_; }

private:
    QCoro::Task<void> load();
    void show();
    void disposeLater(std::shared_ptr<JigsawSprites> sprites);

    JigsawImages& images_;
    JigsawSource source_;
    JigsawCut cut_;
    Builder builder_;
    std::function<void()> onLeave_;
    Maker maker_;
    std::shared_ptr<JigsawSprites> sprites_;
    bool failed_ = false;
    bool cutting_ = false;
    std::uint64_t generation_ = 0;
    QStackedLayout* stack_ = nullptr;
    QWidget* waiting_ = nullptr;
    QWidget* failure_ = nullptr;
    QWidget* content_ = nullptr;
    std::shared_ptr<JigsawSprites> contentSprites_;
    LifeGuard life_;
};

} // namespace kavo::jigsaw
