// A seat's discard river (rows of six, the third running on) and its calls, as painted tile placements.
#pragma once

#include "games/riichi/riichi_records.h"
#include "games/riichi/riichi_tile_faces.h"

#include <QWidget>

#include <vector>

namespace kavo::riichi {

// One tile of a river or a call at its place in the view.
struct RiichiPlacedTile {
    QPointF at;
    RiichiTileLook look;
};

class RiichiRiver final : public QWidget {
public:
    RiichiRiver(std::vector<RiichiRiverTile> tiles, double tileWidth, bool callable, QWidget* parent = nullptr,
                RiichiTilePainter* painter = nullptr);

    // 12.5 w long, three rows of faces and one thickness deep, 2 to spare.
    [[nodiscard]] static QSizeF boxSize(double w);
    [[nodiscard]] static std::vector<RiichiPlacedTile> place(const std::vector<RiichiRiverTile>& tiles, double w,
                                                             bool callable);
    [[nodiscard]] const std::vector<RiichiPlacedTile>& placed() const { return placed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RiichiPlacedTile> placed_;
    RiichiTilePainter* painter_;
    std::unique_ptr<RiichiTilePainter> own_;
};

// The size of one call: the tiles in line, and for an added kan the tile stacked on the claimed one.
[[nodiscard]] QSizeF riichiMeldSize(const RiichiMeld& meld, double w);
[[nodiscard]] std::vector<RiichiPlacedTile> riichiMeldPlaces(const RiichiMeld& meld, double w);

class RiichiMeldView final : public QWidget {
public:
    RiichiMeldView(RiichiMeld meld, double tileWidth, QWidget* parent = nullptr, RiichiTilePainter* painter = nullptr);
    [[nodiscard]] const std::vector<RiichiPlacedTile>& placed() const { return placed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RiichiPlacedTile> placed_;
    RiichiTilePainter* painter_;
    std::unique_ptr<RiichiTilePainter> own_;
};

// Another seat's concealed tiles as backs (face up when revealed between hands), then its calls.
class RiichiOpponentHand final : public QWidget {
public:
    RiichiOpponentHand(int hiddenCount, std::vector<RiichiMeld> openMelds, double tileWidth,
                       std::optional<std::vector<std::string>> revealed, QWidget* parent = nullptr,
                       RiichiTilePainter* painter = nullptr);
    [[nodiscard]] static std::vector<RiichiPlacedTile> place(int hiddenCount, const std::vector<RiichiMeld>& openMelds,
                                                             double w, const std::optional<std::vector<std::string>>& revealed);
    [[nodiscard]] const std::vector<RiichiPlacedTile>& placed() const { return placed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RiichiPlacedTile> placed_;
    RiichiTilePainter* painter_;
    std::unique_ptr<RiichiTilePainter> own_;
};

} // namespace kavo::riichi
