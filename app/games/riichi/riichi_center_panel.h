// The centre of the riichi board: the hand's name and tag, repeat counter and deposits, five dora slots,
// the tiles left, each side's wind and score with the turn bar, and the riichi sticks before the seats.
#pragma once

#include "games/riichi/riichi_countdown.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/shell/board_raster.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kavo::riichi {

struct RiichiCenterSeat {
    int wind = 0;
    int score = 0;
    bool dealer = false;
    bool riichi = false;
    bool onTurn = false;
};

struct RiichiCenterConfig {
    double size = 200;
    double gap = 8;
    QString handName;
    std::optional<QString> tag;
    int honba = 0;
    int sticks = 0;
    int wallLeft = 0;
    QStringList doraIndicators;
    std::vector<RiichiCenterSeat> seats{4};
    std::optional<RiichiCountdown> countdown;
};

class RiichiCenterPanel final : public QWidget {
public:
    RiichiCenterPanel(RiichiCenterConfig config, RiichiTicker& ticker, QWidget* parent = nullptr,
                      RiichiTilePainter* tiles = nullptr);

    // The five dora slots: the indicators face up, the rest face down.
    [[nodiscard]] std::vector<RiichiTileLook> doraSlots() const;
    // The turn bar's rectangle along the bottom strip's outer edge, in the strip's own frame; none off turn.
    [[nodiscard]] std::optional<QRectF> turnBar(int position) const;
    [[nodiscard]] QRgb turnColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One side's turn bar, or its wind and score.
    void side(QPainter& painter, int position, bool bar);
    void paintPanel(QPainter& painter);
    void paintTexts(QPainter& painter, bool dark, const RiichiTileFont& font);

    RiichiCenterConfig config_;
    RiichiTicker& ticker_;
    RiichiTilePainter* tiles_;
    std::unique_ptr<RiichiTilePainter> ownTiles_;
    std::unique_ptr<BoardRaster> layers_;
};

} // namespace kavo::riichi
