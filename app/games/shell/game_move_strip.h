// The strip of moves under a board: one row 34 high of move numbers (before every move of the first
// player) and rounded chips with the moves' texts; the latest chip in the soft accent. After every update
// the strip scrolls to its end over 100 ms; the wheel scrolls it by hand.
#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

namespace kavo {

class VeradAnimation;

class GameMoveStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 34;

    explicit GameMoveStrip(QWidget* parent = nullptr);

    // The moves in order; every move with an even index gets its number in front.
    void setMoves(QStringList moves);
    [[nodiscard]] const QStringList& moves() const { return moves_; }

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

    QStringList moves_;
    std::vector<Item> items_;
    double contentWidth_ = 0;
    VeradAnimation* scroll_;
};

} // namespace kavo
