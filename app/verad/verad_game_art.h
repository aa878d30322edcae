// The cover of a game: a tile in the game's tone with a small illustration of its kind (a board with
// stones, two playing cards, mahjong tiles...), drawn in a 120 × 76 design box fitted into any tile and
// kept as an image in the raster cache of the painter's root.
#pragma once

#include "verad/verad_tokens.h"

#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kavo {

class VeradRasterCache;

// The cover illustrations, in the order of the design.
enum class VeradGameArtKind {
    stones, go, chess, xiangqi, draughts, reversi, connect, hex, marbles, cards, fan, mahjong, gems, ludo, puzzle, generic
};
inline constexpr int kVeradGameArtKindCount = 16;

// "stones", and "VeradGameArtKind.stones" for the text form.
[[nodiscard]] QString veradGameArtKindName(VeradGameArtKind kind);
[[nodiscard]] QString veradGameArtKindText(VeradGameArtKind kind);
[[nodiscard]] VeradGameArtKind veradGameArtKindAt(int index); // in declaration order; index below 16
// "VeradGameTone.board".
[[nodiscard]] QString veradGameToneText(VeradGameTone tone);

class VeradGameArtPainter final {
public:
    static constexpr double kDesignWidth = 120;
    static constexpr double kDesignHeight = 76;

    // Without a pixel ratio the cover is painted directly; with one, through the raster cache.
    VeradGameArtPainter(VeradGameArtKind kind, VeradGameColors colors, bool dark,
                        std::optional<double> devicePixelRatio = std::nullopt);

    // Paints the cover over the whole size at the painter's origin.
    void paint(QPainter& painter, QSizeF size) const;
    void paint(QPainter& painter, QSizeF size, VeradRasterCache& cache) const;
    // False only for a painter of the same kind, colours, dark flag and ratio.
    [[nodiscard]] bool shouldRepaint(const VeradGameArtPainter& old) const;

    // The scale of the design box in a tile: min(h × 0.79 / 76, w × 0.9 / 120).
    [[nodiscard]] static double scaleFor(QSizeF size);
    // The cache's identity of every cover of a kind, and the key of this look:
    // art|stones|4294701017|4287257116|false.
    [[nodiscard]] static QString identity(VeradGameArtKind kind);
    [[nodiscard]] QString cacheKey() const;

    [[nodiscard]] VeradGameArtKind kind() const { return kind_; }
    [[nodiscard]] const VeradGameColors& colors() const { return colors_; }
    [[nodiscard]] bool dark() const { return dark_; }
    [[nodiscard]] std::optional<double> devicePixelRatio() const { return ratio_; }

private:
    void paintDirect(QPainter& painter, QSizeF size) const;

    VeradGameArtKind kind_;
    VeradGameColors colors_;
    bool dark_;
    std::optional<double> ratio_;
};

} // namespace kavo
