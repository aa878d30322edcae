// The quiz's cover in the hall: a pink-to-violet field with faint hearts, two tilted speech bubbles with the
// same answer letter, a glossy heart with sparkles and a question disc; and the heart and sparkle outlines
// that every quiz drawing shares.
#pragma once

#include "games/shell/game_cover_base.h"

#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QPainter;

namespace kavo {
class GameServices;
}

namespace kavo::tacit {

// A heart of the width s and the height 0.92 s around the centre: tip at the bottom, notch at the top.
[[nodiscard]] QPainterPath tacitHeartPath(QPointF centre, double size);
// A four-pointed star of the radius with deeply pinched sides.
[[nodiscard]] QPainterPath tacitSparklePath(QPointF centre, double radius);

// The seeded generator of the quiz's scattered drawings: the same seed gives the same numbers in [0, 1).
class TacitRandom final {
public:
    explicit TacitRandom(std::uint64_t seed) : state_(seed) {}
    [[nodiscard]] double next();

private:
    std::uint64_t state_;
};

class TacitCoverPainter final : public GameCoverPainter {
public:
    TacitCoverPainter(bool dark, QString fontFamily, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter);

    [[nodiscard]] bool shouldRepaint(const TacitCoverPainter& old) const;
    // cover|tacit|<dark>|<font family>|<the filter's hash, or null>.
    [[nodiscard]] QString cacheKey() const override;
    // The unit of the drawing: the smaller of 0.36 × height and 0.2 × width.
    [[nodiscard]] static double unit(QSizeF size);

private:
    void paintCover(QPainter& painter, QSizeF size) const override;
    void bubble(QPainter& painter, QPointF centre, bool tailLeft, QRgb body, QRgb disc, double d, double angle) const;
    void text(QPainter& painter, const QString& text, QPointF centre, QRgb color, double size) const;

    bool dark_;
    QString fontFamily_;
};

// The cover view: fills what its parent gives it, clipped to its rectangle (its corners rounded by their
// radii); decorative.
class TacitQuizCoverArt final : public GameCoverView {
public:
    TacitQuizCoverArt(bool dark, std::optional<GameArtFilter> filter, QWidget* parent = nullptr, VeradCornerRadii corners = {});

    [[nodiscard]] bool isDark() const { return dark_; }

protected:
    void paintView(QPainter& painter) override;

private:
    bool dark_;
};

// Registers the cover under "tacit_quiz".
void registerTacitCover(GameCoverArts& covers);

} // namespace kavo::tacit
