// The heads-up display beside a match-3 board: the numbers it shows, the moves badge, the goal chips, the
// score bar with its star marks, the goal sentence and icon, the star drawing every match-3 star uses, and
// the panel in its wide (side column) and narrow (above the board) arrangements.
#pragma once

#include "games/match3/match3_spec.h"
#include "games/match3/match3_step.h"

#include <QPainterPath>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kavo {
class VeradAnimation;
}

namespace kavo::match3 {

class Match3Game;
class M3GemArt;

// The numbers on display; the play view keeps them in step with the animation, wave by wave.
struct M3HudState {
    std::int64_t score = 0; // without the win bonus
    int moves = 0;
    int jelly = 0; // layers left on the whole board
    int ice = 0;
    std::vector<std::int64_t> collected; // one count per gem colour of the level

    [[nodiscard]] static M3HudState of(const Match3Game& game);
    [[nodiscard]] bool done(const Match3Goal& goal) const;
    // A wave as the board plays it: its points, one gem of its colour per cleared tile that has one (the
    // rainbow gem has none), and the jelly and ice left after it.
    void addWave(const Match3Wave& wave);
    friend bool operator==(const M3HudState&, const M3HudState&) = default;
};

// The goal's sentence ("Score 1,000 points", "Collect 12 red hearts", ...).
[[nodiscard]] QString m3GoalText(const QWidget* context, const Match3Goal& goal);
// The goal's picture in a size × size box: a gold crown for score, the gem for collect, the jelly or ice tile.
[[nodiscard]] QWidget* m3GoalIcon(M3GemArt& art, const Match3Goal& goal, int size, QWidget* parent = nullptr);

// One star outline: ten points, the first straight up, inner ones at 0.48 of the radius.
[[nodiscard]] QPainterPath m3StarPath(QPointF centre, double radius);
void paintM3Star(QPainter& canvas, QPointF centre, bool lit, bool dark, double radius);

// The score's way to the stars: (score, position along the bar) pairs rising from (0, 0).
struct M3ScoreStop {
    std::int64_t score = 0;
    double position = 0;
    friend bool operator==(const M3ScoreStop&, const M3ScoreStop&) = default;
};
struct M3ScoreMark {
    double position = 0;
    bool lit = false;
    friend bool operator==(const M3ScoreMark&, const M3ScoreMark&) = default;
};

// The round badge of the moves left, violet while more than 5 are left and warm from 5; it pops on a change.
class M3MovesBadge final : public QWidget {
public:
    M3MovesBadge(int moves, int size, QWidget* parent = nullptr);
    void setMoves(int moves);
    [[nodiscard]] int moves() const { return moves_; }
    // The two colours of its diagonal gradient.
    [[nodiscard]] static std::pair<QRgb, QRgb> colors(int moves);
    [[nodiscard]] QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int moves_;
    int size_;
    VeradAnimation* pop_;
};

// A goal's chip: its icon and the number shown (a score goal's target, what is left of the others) or a check.
class M3GoalChip final : public QWidget {
public:
    M3GoalChip(M3GemArt& art, Match3Goal goal, const M3HudState& hud, bool compact, QWidget* parent = nullptr);
    void setHud(const M3HudState& hud);
    [[nodiscard]] static QString shownNumber(const QWidget* context, const Match3Goal& goal, const M3HudState& hud);
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] QString shown() const { return shown_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Match3Goal goal_;
    bool compact_;
    bool done_ = false;
    QString shown_;
    QWidget* icon_;
    VeradAnimation* pop_;
};

// The score counting up over a bar that fills towards the star thresholds, with three star marks.
class M3ScoreBar final : public QWidget {
public:
    M3ScoreBar(std::int64_t score, std::optional<std::vector<std::int64_t>> stars, std::optional<std::int64_t> target,
               bool goalsDone, int width, QWidget* parent = nullptr);
    void setScore(std::int64_t score, bool goalsDone);

    [[nodiscard]] static std::vector<M3ScoreStop> stops(const std::optional<std::vector<std::int64_t>>& stars,
                                                        std::optional<std::int64_t> target);
    [[nodiscard]] static double fillOf(std::int64_t score, const std::optional<std::vector<std::int64_t>>& stars,
                                       std::optional<std::int64_t> target);
    [[nodiscard]] static std::vector<M3ScoreMark> marks(std::int64_t score, const std::optional<std::vector<std::int64_t>>& stars,
                                                        std::optional<std::int64_t> target, bool goalsDone);
    [[nodiscard]] std::int64_t score() const { return score_; }
    [[nodiscard]] QString shownScore() const;
    [[nodiscard]] QSize sizeHint() const override { return {width_, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int64_t score_;
    std::optional<std::vector<std::int64_t>> stars_;
    std::optional<std::int64_t> target_;
    bool goalsDone_;
    int width_;
    VeradAnimation* count_;
    std::int64_t from_ = 0;
};

// Three stars in a row, the first count lit, the outer two a little lower.
class M3Stars final : public QWidget {
public:
    M3Stars(int count, int size, int gap, QWidget* parent = nullptr);
    void setCount(int count);
    [[nodiscard]] QSize sizeHint() const override { return {3 * size_ + 2 * gap_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int size_;
    int gap_;
};

// The heads-up panel of one level: moves, score bar, goals (or the free-play line) and the score to beat.
class M3HudPanel final : public QWidget {
public:
    M3HudPanel(M3GemArt& art, const Match3Spec& spec, const M3HudState& hud, std::optional<std::int64_t> toBeat, bool wide,
               QWidget* parent = nullptr);
    void setHud(const M3HudState& hud);
    [[nodiscard]] bool wide() const { return wide_; }
    [[nodiscard]] bool goalsDone() const;
    [[nodiscard]] const M3HudState& hud() const { return hud_; }
    // What a screen reader says: moves left, score and each goal's sentence with "done" when met.
    [[nodiscard]] QString spoken() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    const Match3Spec spec_;
    M3HudState hud_;
    std::optional<std::int64_t> toBeat_;
    bool wide_;
    M3MovesBadge* badge_ = nullptr;
    M3ScoreBar* bar_ = nullptr;
    std::vector<M3GoalChip*> chips_;
    std::vector<QLabel*> progress_; // the wide rows' progress texts
    std::vector<QWidget*> checks_;  // the wide rows' check marks
    QLabel* toBeatLine_ = nullptr;
};

} // namespace kavo::match3
