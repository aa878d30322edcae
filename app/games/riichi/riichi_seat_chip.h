// A riichi player's seat chip: avatar with the seat-wind badge and its marks (riichi stick, auto-play,
// left, thinking, countdown ring), the name fitted to the room, the score and the concealed tile count.
#pragma once

#include "games/riichi/riichi_countdown.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/shell/game_online_views.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace kavo {
class GameThinkingDots;
}

namespace kavo::riichi {

struct RiichiChipConfig {
    GameSeatInfo seatInfo;
    int wind = 0;
    int score = 0;
    bool dealer = false;
    bool riichi = false;
    bool onTurn = false;
    std::optional<int> handCount;
    std::optional<RiichiCountdown> countdown;
    bool autoPlay = false;
    bool hasLeft = false;
    bool thinking = false;
    bool mirrored = false;
    double size = 44;                 // the avatar's side
    std::optional<double> maxWidth;   // the room the chip may take; none: as wide as it needs
};

// How a name fits its room: whole, scaled down to the room, or cut with an ellipsis.
struct RiichiChipNameFit {
    enum class Mode { whole, shrunk, ellipsized } mode = Mode::whole;
    double scale = 1;
    QString text;
};
// Whole when it fits, scaled down while 0.62 of its natural width fits, else ellipsized.
[[nodiscard]] RiichiChipNameFit riichiFitChipName(const QString& name, const QFont& font, std::optional<double> available);

class RiichiSeatChip final : public QWidget {
public:
    RiichiSeatChip(RiichiChipConfig config, RiichiTicker& ticker, QWidget* parent = nullptr);
    ~RiichiSeatChip() override;

    [[nodiscard]] const RiichiChipConfig& config() const { return config_; }
    [[nodiscard]] QRectF avatarBox() const;
    [[nodiscard]] QRectF nameBox() const;
    [[nodiscard]] const RiichiChipNameFit& nameFit() const { return fit_; }
    [[nodiscard]] QFont nameFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();
    void paintAvatar(QPainter& painter, const QRectF& square);
    void paintTexts(QPainter& painter);

    RiichiChipConfig config_;
    RiichiTicker& ticker_;
    QWidget* avatar_ = nullptr;
    GameThinkingDots* dots_ = nullptr;
    QWidget* dotsBox_ = nullptr;
    QWidget* stick_ = nullptr;
    RiichiTilePainter tiles_;
    RiichiChipNameFit fit_;
    double columnWidth_ = 0;
};

} // namespace kavo::riichi
