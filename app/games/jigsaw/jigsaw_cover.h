// The jigsaw's cover on its game card: a small painted scene (sky, sun, mountains, ground) cut into a 2 x 3
// puzzle on a board, one piece floating tilted above its hole, in the tone colours of the game's family,
// painted once per look through the shared raster cache.
#pragma once

#include "games/shell/game_cover_base.h"

#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace kavo::jigsaw {

class JigsawCut;

class JigsawCoverPainter final : public GameCoverPainter {
public:
    // The piece that floats above its hole: top row, middle column.
    static constexpr int kFloatingPiece = 1;

    JigsawCoverPainter(QRgb tileFill, QRgb tileInk, std::optional<GameArtFilter> filter, std::optional<double> pixelRatio);

    [[nodiscard]] bool shouldRepaint(const JigsawCoverPainter& old) const;
    // "cover|jigsaw|<fill>|<ink>|<the filter's hash, or null>", the colours as decimal ARGB values.
    [[nodiscard]] QString cacheKey() const override;
    // The cover, or with a filter the finished cover through it.
    void paintFiltered(QPainter& painter, QSizeF size) const override;
    // The scale of the 120 x 76 design space in the size: min(0.79 h / 76, 0.9 w / 120).
    [[nodiscard]] static double scale(QSizeF size);
    // Where the centred design space begins.
    [[nodiscard]] static QPointF origin(QSizeF size);
    // The 2 x 3 cut every cover shows (seed 520, no turns).
    [[nodiscard]] static const JigsawCut& cut();

private:
    void paintCover(QPainter& painter, QSizeF size) const override;
    void piece(QPainter& painter, int index, QPointF at) const;
    void scene(QPainter& painter) const;

    QRgb fill_;
    QRgb ink_;
};

// The cover view: as wide as its parent allows, clipped to its rectangle with rounded corners; decorative.
class JigsawCoverArt final : public GameCoverView {
public:
    JigsawCoverArt(VeradGameColors colors, std::optional<GameArtFilter> filter, VeradCornerRadii corners, QWidget* parent = nullptr);
    [[nodiscard]] VeradGameColors colors() const { return colors_; }

protected:
    void paintView(QPainter& painter) override;

private:
    VeradGameColors colors_;
};

// The cover under "jigsaw".
void registerJigsawCover(GameCoverArts& covers);

} // namespace kavo::jigsaw
