// The strip of moves under a board: one row 34 high of move numbers (before every move of the first
// player, and before the first move when a game began with the second player to move) and rounded chips
// with the moves' texts; the latest chip in the soft accent. After every update the strip scrolls to its
// end over 100 ms; the wheel scrolls it by hand.
#pragma once

#include <QRgb>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace kavo {

class VeradAnimation;
class VeradTokens;

// Where the moves of a strip begin: the number of the first full move, and whether the game began with
// the second player to move (its first move then reads "n…").
struct GameMoveNumbering {
    int first = 1;
    bool secondMovesFirst = false;
    friend bool operator==(const GameMoveNumbering&, const GameMoveNumbering&) = default;
};

class GameMoveStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 34;

    explicit GameMoveStrip(QWidget* parent = nullptr);

    // The moves in order; every move of the first player gets its number in front.
    void setMoves(QStringList moves, GameMoveNumbering numbering = {});
    [[nodiscard]] const QStringList& moves() const { return moves_; }
    // The text of the number in front of the move, or empty when it has none.
    [[nodiscard]] QString numberBefore(int index) const;
    // The ink of the first player's chips that are not the latest (the other player's and by default
    // every chip: the ink).
    void setFirstPlayerInk(std::function<QRgb(const VeradTokens&)> ink);

    // How far the content is scrolled (0 at the start) and the most it can be.
    [[nodiscard]] double offset() const;
    [[nodiscard]] double maxOffset() const;
    // The chip of a move in the strip's own coordinates, scrolled.
    [[nodiscard]] QRectF chipRect(int index) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Item {
        QString text;
        QRectF box; // unscrolled
        bool chip = false;
        int move = -1;
    };
    void relayout();
    void scrollToEnd();

    [[nodiscard]] bool byFirstPlayer(int index) const;

    QStringList moves_;
    GameMoveNumbering numbering_;
    std::function<QRgb(const VeradTokens&)> firstInk_;
    std::vector<Item> items_;
    double contentWidth_ = 0;
    VeradAnimation* scroll_;
};

} // namespace kavo
