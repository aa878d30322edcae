// The cover a screen shows for a game: which illustration and tone it gets, the view that paints it
// (plain, or greyed once its room has ended), and the registry through which the games that draw their
// own covers provide them.
#pragma once

#include "base/json.h"
#include "games/shell/game_registry.h"
#include "verad/verad_corner_radii.h"
#include "verad/verad_game_art.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace kavo {

class VeradRasterCache;

// The art of a game: the override by its id, else the art of its family, else generic.
[[nodiscard]] VeradGameArtKind veradGameArtOf(const Json& game);
// coop for a cooperative game, else the tone of its family, else casual.
[[nodiscard]] VeradGameTone veradGameToneOf(const Json& game);

// A 4 × 5 colour matrix applied to unpremultiplied channels (rows r, g, b, a; the fifth column adds
// 0..255).
struct GameArtFilter {
    std::array<double, 20> matrix{};

    // Every channel 0.33 red + 0.59 green + 0.11 blue, the opacity at 55 %: the only filter callers pass.
    [[nodiscard]] static const GameArtFilter& grey();
    // Tells this filter from any other, the same on every run.
    [[nodiscard]] quint32 hashCode() const;
    [[nodiscard]] QRgb apply(QRgb color) const;
    friend bool operator==(const GameArtFilter&, const GameArtFilter&) = default;
};

// The picture drawn apart into one layer at the canvas's density, every pixel through the filter, and the
// layer drawn at the origin: the filter acts on the finished picture as a whole.
void paintThroughGameArtFilter(QPainter& painter, QSizeF size, const GameArtFilter& filter,
                               const std::function<void(QPainter&)>& paint);

// The greyed cover: the plain cover painted into an image and composited through the filter, cached
// under its own identity and key.
class VeradFilteredGameArtPainter final {
public:
    VeradFilteredGameArtPainter(VeradGameArtKind kind, VeradGameColors colors, GameArtFilter filter, bool dark,
                                double devicePixelRatio);

    void paint(QPainter& painter, QSizeF size) const;
    void paint(QPainter& painter, QSizeF size, VeradRasterCache& cache) const;
    [[nodiscard]] bool shouldRepaint(const VeradFilteredGameArtPainter& old) const;

    [[nodiscard]] static QString identity(VeradGameArtKind kind);
    // art|stones|4294701017|4287257116|false|<the filter's hash>.
    [[nodiscard]] QString cacheKey() const;

private:
    VeradGameArtKind kind_;
    VeradGameColors colors_;
    GameArtFilter filter_;
    bool dark_;
    double ratio_;
};

// The view of a vector cover: fills its width, at the given height or the one its parent gives, with
// its corners rounded by their radii along an antialiased edge; decorative, so hidden from screen readers. It repaints only when
// the kind, the colours, the dark flag or the pixel ratio change.
class VeradGameArt final : public QWidget {
public:
    VeradGameArt(VeradGameArtKind kind, VeradGameColors colors, std::optional<double> height, VeradCornerRadii corners,
                 const GameArtFilter* filter = nullptr, QWidget* parent = nullptr);

    void setArt(VeradGameArtKind kind, VeradGameColors colors);
    // Takes the colours of the tone from the theme above, now and whenever the theme changes.
    void followTone(VeradGameTone tone);

    [[nodiscard]] VeradGameArtKind kind() const { return kind_; }
    [[nodiscard]] const VeradGameColors& colors() const { return colors_; }
    [[nodiscard]] bool isGreyed() const { return filter_.has_value(); }
    [[nodiscard]] bool isDark() const { return dark_; }
    [[nodiscard]] int paintCount() const { return paints_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void themeChanged();
    void setLook(VeradGameArtKind kind, VeradGameColors colors, bool dark);

    VeradGameArtKind kind_;
    VeradGameColors colors_;
    std::optional<GameArtFilter> filter_;
    std::optional<double> height_;
    VeradCornerRadii corners_;
    std::optional<VeradGameTone> tone_;
    bool dark_ = false;
    double ratio_ = 1;
    int paints_ = 0;
};

// What a game's own cover is given.
struct GameCoverArtInputs {
    VeradGameColors colors;
    bool dark = false;
    std::optional<GameArtFilter> filter; // passed on unchanged
    std::optional<double> height;
    VeradCornerRadii corners; // a card's cover rounds only the corners it shares with the card
};
// Makes the cover view; it clips and sizes itself by the inputs.
using GameCoverArt = std::function<QWidget*(const GameCoverArtInputs& inputs, QWidget* parent)>;

// By game id: the games that draw their own covers (match-3, jigsaw, tacit quiz, paodekuai). A game
// nobody registered gets the vector cover of its kind.
class GameCoverArts final : public GameRegistry<GameCoverArt> {};

// The one entry for a game's cover, plain or greyed, in the theme above the context; a game with its own
// cover among the covers (none: no game has one) gets that one.
[[nodiscard]] QWidget* veradGameArtFor(const GameCoverArts* covers, QWidget* context, const Json& game, const GameArtFilter* filter = nullptr,
                                       std::optional<double> height = std::nullopt, VeradCornerRadii corners = {},
                                       QWidget* parent = nullptr);

} // namespace kavo
