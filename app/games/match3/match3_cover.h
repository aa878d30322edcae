// The match-3 cover in the hall: a tilted board of six by four gems with a beam across its second row and
// the rainbow gem glowing in it, on a violet-to-pink gradient with seeded glows and sparkles, drawn through
// the shared raster cache.
#pragma once

#include "games/match3/match3_gems.h"
#include "games/shell/game_cover_art.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QPainter;

namespace kavo {
class VeradRasterCache;
}

namespace kavo::match3 {

// The cover's tiles by row, top to bottom (special kind × 8 + colour).
inline constexpr std::array<std::array<int, 6>, 4> kMatch3CoverTiles{{
    {1, 3, 0, 2, 4, 1},
    {4, 0, 9, 32, 25, 3},
    {2, 18, 1, 0, 3, 0},
    {3, 2, 4, 1, 2, 5},
}};

class Match3CoverPainter final {
public:
    Match3CoverPainter(bool dark, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter, M3GemArt& gems);

    // Through the cache when the pixel ratio is known, else directly.
    void paint(QPainter& painter, QSizeF size) const;
    void paint(QPainter& painter, QSizeF size, VeradRasterCache& cache) const;
    [[nodiscard]] bool shouldRepaint(const Match3CoverPainter& old) const;
    // cover|match3|<dark>|<the filter's hash or null>.
    [[nodiscard]] QString cacheKey() const;
    // The cell edge: min(W / 7.2, H / 4.9).
    [[nodiscard]] static double cellEdge(QSizeF size);
    // The cover alone, or composed as one layer through the filter.
    void paintFiltered(QPainter& painter, QSizeF size) const;

private:
    void paintCover(QPainter& painter, QSizeF size) const;

    bool dark_;
    std::optional<double> ratio_;
    std::optional<GameArtFilter> filter_;
    M3GemArt& gems_;
};

// The cover view: fills what its parent gives it, clipped to its rectangle with the corners rounded by the
// radius; decorative. It keeps the gem pictures it paints with.
class Match3CoverArt final : public QWidget {
public:
    Match3CoverArt(bool dark, std::optional<GameArtFilter> filter, QWidget* parent = nullptr, double radius = 0);
    [[nodiscard]] QSize sizeHint() const override { return {192, 120}; }
    [[nodiscard]] bool isDark() const { return dark_; }
    [[nodiscard]] bool isGreyed() const { return filter_.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark_;
    std::optional<GameArtFilter> filter_;
    double radius_;
    M3GemArt gems_;
};

// Registers the cover under "match3".
void registerMatch3Cover(GameCoverArts& covers);

} // namespace kavo::match3
