// The paodekuai cover in the hall: the blue felt with its emblem, nine seeded speed lines and a fan of six
// cards (the spade three, the four sevens and the spade two), drawn through the shared raster cache.
#pragma once

#include "games/shell/game_cover_base.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace kavo::paodekuai {

class PdkCoverPainter final : public GameCoverPainter {
public:
    PdkCoverPainter(bool dark, QString fontFamily, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter);

    [[nodiscard]] bool shouldRepaint(const PdkCoverPainter& old) const;
    // cover|pdk|<dark>|<font family or null>|<the filter's hash or null>.
    [[nodiscard]] QString cacheKey() const override;
    // The fan's card width: min(0.44 × height, width / 5.4).
    [[nodiscard]] static double cardWidth(QSizeF size);

private:
    void paintCover(QPainter& painter, QSizeF size) const override;

    bool dark_;
    QString fontFamily_;
};

// The cover view: fills what its parent gives it (192 × 120 when nothing bounds it), clipped to its
// rectangle with the corners rounded by their radii; decorative.
class PdkCoverArt final : public GameCoverView {
public:
    PdkCoverArt(bool dark, std::optional<GameArtFilter> filter, QWidget* parent = nullptr, VeradCornerRadii corners = {});
    // The painted size: the height bound or 120, the width bound or 1.6 × that height.
    [[nodiscard]] static QSizeF sizeFor(std::optional<double> maxWidth, std::optional<double> maxHeight);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool isDark() const { return dark_; }

protected:
    void paintView(QPainter& painter) override;

private:
    bool dark_;
};

// Registers the cover under "paodekuai".
void registerPdkCover(GameCoverArts& covers);

} // namespace kavo::paodekuai
