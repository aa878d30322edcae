// The match-3 cover in the hall: a tilted board of six by four gems with a beam across its second row and
// the rainbow gem glowing in it, on a violet-to-pink gradient with seeded glows and sparkles, drawn through
// the shared raster cache.
#pragma once

#include "games/match3/match3_gems.h"
#include "games/shell/game_cover_base.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QPainter;

namespace kavo::match3 {

// The cover's tiles by row, top to bottom (special kind × 8 + colour).
inline constexpr std::array<std::array<int, 6>, 4> kMatch3CoverTiles{{
    {1, 3, 0, 2, 4, 1},
    {4, 0, 9, 32, 25, 3},
    {2, 18, 1, 0, 3, 0},
    {3, 2, 4, 1, 2, 5},
}};

class Match3CoverPainter final : public GameCoverPainter {
public:
    Match3CoverPainter(bool dark, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter, M3GemArt& gems);

    [[nodiscard]] bool shouldRepaint(const Match3CoverPainter& old) const;
    // cover|match3|<dark>|<the filter's hash or null>.
    [[nodiscard]] QString cacheKey() const override;
    // The cell edge: min(W / 7.2, H / 4.9).
    [[nodiscard]] static double cellEdge(QSizeF size);

private:
    void paintCover(QPainter& painter, QSizeF size) const override;

    bool dark_;
    M3GemArt& gems_;
};

// The cover view: fills what its parent gives it, clipped to its rectangle with the corners rounded by their
// radii; decorative. It keeps the gem pictures it paints with.
class Match3CoverArt final : public GameCoverView {
public:
    Match3CoverArt(bool dark, std::optional<GameArtFilter> filter, QWidget* parent = nullptr, VeradCornerRadii corners = {});
    [[nodiscard]] QSize sizeHint() const override { return {192, 120}; }
    [[nodiscard]] bool isDark() const { return dark_; }

protected:
    void paintView(QPainter& painter) override;

private:
    bool dark_;
    M3GemArt gems_;
};

// Registers the cover under "match3".
void registerMatch3Cover(GameCoverArts& covers);

} // namespace kavo::match3
