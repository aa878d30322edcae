// The riichi table below the screen's top bar: the board of four rivers around the centre panel, the
// other seats' hands and calls turned to their seats, the four seat chips, the own hand, calls and action
// row, and the prompt, banner, effects and toast; portrait, or landscape when wider than 1.05 × high.
#pragma once

#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_river.h"

#include <QImage>

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kavo::riichi {

// Everything one build of the screen hands the table. By table position: 0 the viewer (bottom), 1 right,
// 2 top, 3 left. The table takes the views it is given (and those its builders return) as its children.
struct RiichiTableParts {
    std::array<std::vector<RiichiRiverTile>, 4> rivers;
    std::array<std::vector<RiichiMeld>, 4> melds;
    std::array<int, 4> handCounts{};
    std::array<std::optional<std::vector<std::string>>, 4> revealed;
    std::array<QWidget*, 4> chips{};
    std::function<QWidget*(double side, double gap)> buildCenter;
    std::function<QWidget*(double tileWidth)> buildHand;
    QWidget* actions = nullptr;
    QWidget* prompt = nullptr;
    QWidget* banner = nullptr;
    QWidget* toast = nullptr;
    QWidget* fx = nullptr;
    std::optional<int> callFrom; // the position whose last discard may be claimed now
    QString keyPrefix;           // the match and the hand: a new hand replays the entrances
    std::vector<RiichiMeld> ownMelds;
    RiichiTableKit kit; // the screen's tile pictures and played entrances; none: the table's own
};

// Where an element goes: its slot, its alignment in it, and whether it is scaled down (never up) to fit
// it, no wider than the maximum width.
struct RiichiTableSlot {
    QRectF rect;
    Qt::Alignment align = Qt::AlignCenter;
    bool fitted = false;
    std::optional<double> maxWidth;

    // The box a view of that natural size takes in the slot, and its scale.
    [[nodiscard]] QRectF place(QSizeF natural, double* scale = nullptr) const;
};

// The arrangement of a table of one size: pure numbers, so sizes can be checked without views.
struct RiichiTableGeometry {
    bool landscape = false;
    double handTile = 0;   // the own hand's tile width
    double handHeight = 0; // the own hand's height
    double riverTile = 0;  // the river tile width
    double oppTile = 0;    // the other seats' tile width
    double slack = 0;      // portrait: the room left above and below the board, halved
    QPointF centre;        // the board's centre
    double boardSide = 0;
    QRectF board;
    std::array<QRectF, 4> rivers;
    QRectF centrePanel;
    double centreGap = 0;
    std::array<RiichiTableSlot, 4> chips;
    std::array<RiichiTableSlot, 4> oppHands; // position 0 stays empty
    RiichiTableSlot actions;
    RiichiTableSlot hand; // landscape: the row of the hand and the own calls
    RiichiTableSlot ownMelds;
    double ownMeldTile = 0;
    double ownMeldGap = 0;
    RiichiTableSlot prompt;
    RiichiTableSlot banner;
    RiichiTableSlot toast;

    [[nodiscard]] static RiichiTableGeometry of(QSizeF area);
    // Three rows of faces, one thickness and 2 to spare.
    [[nodiscard]] static double depth(double x);
    // The centre panel, its gaps and the rivers on both sides.
    [[nodiscard]] static double boardSideOf(double x);
};

// Clockwise quarter turns of a position's river and hand: 0, 3, 2, 1.
[[nodiscard]] int riichiQuarterTurns(int position);

// Lays a view out at its size but no wider than the maximum width, scaled down uniformly (never up) when
// it does not fit the slot; a scaled view is painted by the box.
class RiichiFitBox final : public QWidget {
public:
    RiichiFitBox(QWidget* child, const RiichiTableSlot& slot, QWidget* parent);
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] QWidget* child() const { return child_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* child_;
    double scale_ = 1;
};

class RiichiTableLayout final : public QWidget {
public:
    RiichiTableLayout(RiichiTableParts parts, bool dark, QWidget* parent = nullptr);
    ~RiichiTableLayout() override;

    [[nodiscard]] const RiichiTableGeometry& arrangement() const { return geometry_; }
    [[nodiscard]] RiichiRiver* river(int position) const { return rivers_[std::size_t(position)]; }
    [[nodiscard]] RiichiOpponentHand* opponentHand(int position) const { return hands_[std::size_t(position)]; }
    [[nodiscard]] RiichiMeldRow* ownMeldRow() const { return ownMelds_; }
    [[nodiscard]] QWidget* centrePanel() const { return centre_; }
    [[nodiscard]] QWidget* handView() const { return hand_; }
    [[nodiscard]] RiichiFitBox* chipBox(int position) const { return chipBoxes_[std::size_t(position)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();
    void buildPieces();
    void placeHand();

    RiichiTableParts parts_;
    bool dark_;
    std::unique_ptr<RiichiTilePainter> ownTiles_;
    std::unique_ptr<RiichiEntrances> ownEntrances_;
    RiichiTableGeometry geometry_;
    std::optional<std::pair<double, double>> builtFor_; // the river and hand tile widths of the pieces
    std::array<RiichiRiver*, 4> rivers_{};
    std::array<RiichiOpponentHand*, 4> hands_{};
    std::array<RiichiFitBox*, 4> chipBoxes_{};
    QWidget* centre_ = nullptr;
    QWidget* hand_ = nullptr;
    QWidget* handRow_ = nullptr;
    RiichiMeldRow* ownMelds_ = nullptr;
    QImage felt_;
    std::optional<RiichiFeltPainter> feltPainted_;
};

} // namespace kavo::riichi
