// The segments that replay a game start, a swap, a wave's fall and a reshuffle on the board animation model,
// the zero-length call of a view action, and the free fall with its bounce that drops share.
#pragma once

#include "games/match3/match3_board_anim.h"
#include "games/match3/match3_step.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kavo::match3 {

struct M3FallPose {
    double row = 0;
    std::pair<double, double> squash{1, 1};
};

inline constexpr double kM3Gravity = 0.000165; // cells per ms²
inline constexpr double kM3Bounce = 150;

// The row of a gem falling from row `from` to rest at `to` after t segment ms, and its squash.
[[nodiscard]] M3FallPose m3FallPos(double from, double to, double t);
// Free fall plus the bounce for a drop of to − from rows; 0 when it does not drop.
[[nodiscard]] double m3FallTime(double from, double to);

class M3IntroSeg final : public M3Seg {
public:
    M3IntroSeg(int rows, int cols) : M3Seg(cols * 22.0 + 560), rows(rows), cols(cols) {}
    void begin(M3Anim& model) override;
    void update(M3Anim& model, double t) override;
    void end(M3Anim& model) override;

    int rows;
    int cols;

private:
    std::vector<int> tiles_;
};

class M3SwapSeg final : public M3Seg {
public:
    static constexpr double kAccepted = 170;
    static constexpr double kRefused = 340;

    M3SwapSeg(int from, int to, bool valid, bool combo)
        : M3Seg(valid ? kAccepted : kRefused), from(from), to(to), valid(valid), combo(combo)
    {
    }
    void update(M3Anim& model, double t) override;
    void end(M3Anim& model) override;
    // How far the gems have travelled towards each other (0..1) at segment time t.
    [[nodiscard]] double travel(double t) const;

    int from;
    int to;
    bool valid;
    bool combo;
};

class M3FallSeg final : public M3Seg {
public:
    struct Drop {
        int tile = -1;
        double fromRow = 0;
        double toRow = 0;
        int col = 0;
        std::optional<double> clipRow;
    };

    M3FallSeg(std::shared_ptr<const Match3Wave> wave, int cols) : wave(std::move(wave)), cols(cols) {}
    void begin(M3Anim& model) override;
    void update(M3Anim& model, double t) override;
    void end(M3Anim& model) override;

    std::shared_ptr<const Match3Wave> wave;
    int cols;
    std::vector<Drop> drops;
};

class M3ReshuffleSeg final : public M3Seg {
public:
    static constexpr double kDuration = 900;
    static constexpr double kBannerMs = 1100;

    M3ReshuffleSeg(std::vector<int> before, std::vector<int> after, int cols, QString text, std::optional<QFont> style)
        : M3Seg(kDuration), before(std::move(before)), after(std::move(after)), cols(cols), text(std::move(text)),
          style(std::move(style))
    {
    }
    void begin(M3Anim& model) override;
    void update(M3Anim& model, double t) override;
    void end(M3Anim& model) override;

    std::vector<int> before;
    std::vector<int> after;
    int cols;
    QString text;
    std::optional<QFont> style;
    std::vector<int> cells;
};

class M3CallSeg final : public M3Seg {
public:
    explicit M3CallSeg(std::function<void()> action) : M3Seg(0), action(std::move(action)) {}
    void end(M3Anim&) override
    {
        if (action) action();
    }

    std::function<void()> action;
};

} // namespace kavo::match3
