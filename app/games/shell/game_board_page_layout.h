// The layout of a page played against the computer: wide, the board (square, centred, with a margin)
// beside a side column of min(fraction × width, cap) holding the top bar, the tip, the upper player bar,
// the move strip and, at the foot, the lower player bar and the actions (a `GameSidePanel`, which scrolls
// when the window is too short for the column); narrow, a column of the top
// bar, the tip, a banner, a board block, the move strip and the actions, where the block centres the board (square
// unless the shape gives another aspect) and a line read with it, the upper bar above and the lower bar below. The parts are children of the layout widget; any may be missing.
#pragma once

#include <QPointer>
#include <QWidget>

namespace kavo {

struct GameBoardPageShape {
    double wideRatio = 1.15;    // wide when the width is more than this times the height
    double sideFraction = 0.42; // of the width, for the side column
    int sideCap = 380;
    int boardMargin = 12;       // around the board when wide, and at the side column's outer edge
    int gap = 8;                // between a player bar and the board or strip
    // Narrow: the board's side is min(width - widthSlack, block height - heightSlack), at least minSide.
    int widthSlack = 16;
    int heightSlack = 150;
    int minSide = 200;
    // The board's height over its width (1 for a square board).
    double boardAspect = 1;
    // Narrow: the banner above the tip rather than below it.
    bool bannerAboveTip = false;
};

// The slimmer side column (0.40 of the width), 12 px of slack beside the narrow board and at least 220 px
// of it: the shape of the stone games' rooms and of Chinese chess.
[[nodiscard]] GameBoardPageShape gameCompactBoardShape(int heightSlack = GameBoardPageShape{}.heightSlack);

class GameSidePanel;

class GameBoardPageLayout final : public QWidget {
    Q_OBJECT
public:
    explicit GameBoardPageLayout(GameBoardPageShape shape = {}, QWidget* parent = nullptr);

    // Each part is reparented to the layout.
    void setTopBar(QWidget* bar);
    void setTip(QWidget* tip);
    void setBoard(QWidget* board);
    void setStrip(QWidget* strip);
    void setActions(QWidget* actions);
    // A notice strip: wide, under the upper player bar; narrow, by the tip.
    void setBanner(QWidget* banner);
    // The bar above the board and the one below it; swapping them is a flip.
    void setPlayers(QWidget* upper, QWidget* lower);
    // A line read with the board (draughts' material): narrow, between the board and the lower bar; wide,
    // under the upper bar.
    void setUnderBoard(QWidget* line);

    [[nodiscard]] bool isWide() const;
    [[nodiscard]] const GameBoardPageShape& shape() const { return shape_; }
    // The board's width for a narrow block of that size (its height is that times the aspect).
    [[nodiscard]] int narrowBoardSide(QSize block) const;
    // The wide layout's side column; none while narrow.
    [[nodiscard]] GameSidePanel* sidePanel() const;

    void relayout();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void adopt(QPointer<QWidget>& slot, QWidget* part);
    [[nodiscard]] int heightOf(QWidget* part, int width) const;
    // Moves the parts onto the side panel (wide) or back onto the layout (narrow), keeping what was hidden.
    void seat(bool wide);
    void relayoutWide();
    void relayoutNarrow();

    GameBoardPageShape shape_;
    QPointer<QWidget> topBar_;
    QPointer<QWidget> tip_;
    QPointer<QWidget> board_;
    QPointer<QWidget> strip_;
    QPointer<QWidget> actions_;
    QPointer<QWidget> banner_;
    QPointer<QWidget> upper_;
    QPointer<QWidget> lower_;
    QPointer<QWidget> underBoard_;
    GameSidePanel* side_ = nullptr;
    bool relayingOut_ = false;
};

} // namespace kavo
