// A seat's discard river (rows of six, the third running on), its calls one by one and in a row, and
// another seat's concealed hand, as painted tile placements; each can be turned to face its seat.
#pragma once

#include "games/riichi/riichi_entrance.h"
#include "games/riichi/riichi_records.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/shell/board_raster.h"

#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kavo::riichi {

// One tile of a river or a call at its place in the view.
struct RiichiPlacedTile {
    QPointF at;
    RiichiTileLook look;
};

// What the table's pieces share: the tile pictures and the entrances already played. None: their own.
struct RiichiTableKit {
    RiichiTilePainter* tiles = nullptr;
    RiichiEntrances* entrances = nullptr;
};

// Painted tile placements in a box of their natural size, turned clockwise by quarter turns and scaled
// down as asked; one run of them may play an entrance.
class RiichiPlacedView : public QWidget {
public:
    [[nodiscard]] const std::vector<RiichiPlacedTile>& placed() const { return placed_; }
    [[nodiscard]] QSizeF naturalSize() const { return natural_; }
    [[nodiscard]] int quarterTurns() const { return turns_; }
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] const RiichiEntrance* entrance() const { return entrance_.get(); }
    // Turned clockwise by 0..3 quarter turns and scaled; the view takes the box it then covers.
    void setFrame(int quarterTurns, double scale = 1);
    // From the placements' own frame to the view's.
    [[nodiscard]] QTransform frame() const;

protected:
    RiichiPlacedView(std::vector<RiichiPlacedTile> placed, QSizeF natural, QWidget* parent, RiichiTableKit kit);
    // The tiles [from, to) enter together under the key, once per kit.
    void enter(RiichiEntranceKind kind, const QString& key, std::size_t from, std::size_t to);
    void paintEvent(QPaintEvent* event) override;

private:
    // Every tile but those in [skipFrom, skipTo), in the placements' own frame.
    void paintTiles(QPainter& painter, std::size_t skipFrom, std::size_t skipTo, bool dark, const RiichiTileFont& font);

    std::vector<RiichiPlacedTile> placed_;
    QSizeF natural_;
    RiichiTilePainter* painter_;
    std::unique_ptr<RiichiTilePainter> own_;
    RiichiEntrances* entrances_;
    std::unique_ptr<RiichiEntrances> ownEntrances_;
    std::unique_ptr<RiichiEntrance> entrance_;
    std::size_t enterFrom_ = 0;
    std::size_t enterTo_ = 0;
    int turns_ = 0;
    double scale_ = 1;
    std::unique_ptr<BoardRaster> rest_; // the tiles not entering
};

class RiichiRiver final : public RiichiPlacedView {
public:
    // The last tile drops in once per key: "drop", the prefix and the tile count.
    RiichiRiver(std::vector<RiichiRiverTile> tiles, double tileWidth, bool callable, const QString& keyPrefix = {},
                QWidget* parent = nullptr, RiichiTableKit kit = {});

    // 12.5 w long, three rows of faces and one thickness deep, 2 to spare.
    [[nodiscard]] static QSizeF boxSize(double w);
    [[nodiscard]] static std::vector<RiichiPlacedTile> place(const std::vector<RiichiRiverTile>& tiles, double w,
                                                             bool callable);
};

// The size of one call: the tiles in line, and for an added kan the tile stacked on the claimed one.
[[nodiscard]] QSizeF riichiMeldSize(const RiichiMeld& meld, double w);
[[nodiscard]] std::vector<RiichiPlacedTile> riichiMeldPlaces(const RiichiMeld& meld, double w);

class RiichiMeldView final : public RiichiPlacedView {
public:
    RiichiMeldView(RiichiMeld meld, double tileWidth, QWidget* parent = nullptr, RiichiTableKit kit = {});
};

// Calls left to right, gap apart, on one bottom edge; the last pops in once per key: "meld", the prefix,
// its index, its type and its tiles.
class RiichiMeldRow final : public RiichiPlacedView {
public:
    RiichiMeldRow(std::vector<RiichiMeld> melds, double tileWidth, double gap, const QString& keyPrefix = {},
                  QWidget* parent = nullptr, RiichiTableKit kit = {});

    [[nodiscard]] static QSizeF sizeOf(const std::vector<RiichiMeld>& melds, double w, double gap);
    [[nodiscard]] static std::vector<RiichiPlacedTile> place(const std::vector<RiichiMeld>& melds, double w, double gap);
    [[nodiscard]] static QString keyOf(const std::vector<RiichiMeld>& melds, const QString& keyPrefix);
};

// Another seat's concealed tiles as backs (face up when revealed between hands), then its calls.
class RiichiOpponentHand final : public RiichiPlacedView {
public:
    RiichiOpponentHand(int hiddenCount, std::vector<RiichiMeld> openMelds, double tileWidth,
                       std::optional<std::vector<std::string>> revealed, const QString& keyPrefix = {},
                       QWidget* parent = nullptr, RiichiTableKit kit = {});
    [[nodiscard]] static std::vector<RiichiPlacedTile> place(int hiddenCount, const std::vector<RiichiMeld>& openMelds,
                                                             double w, const std::optional<std::vector<std::string>>& revealed);
    [[nodiscard]] static QSizeF sizeOf(int hiddenCount, const std::vector<RiichiMeld>& openMelds, double w,
                                       const std::optional<std::vector<std::string>>& revealed);
};

} // namespace kavo::riichi
