// The GTP 2 engine of the go computer: one input line in, one answer out.
#pragma once

#include "games/go/go_position.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::gtp {

// The computer behind genmove and final_score, given the board size, the moves so far and the komi.
struct GtpComputer {
    // A point, kGoPass or kGoResign for the side to move.
    std::function<int(int size, const std::vector<int>& moves, double komi)> move;
    // Black's lead over White, komi counted.
    std::function<double(int size, const std::vector<int>& moves, double komi)> margin;
};

// The searching computer of the level (1 to 6); without a seed every search draws its own.
[[nodiscard]] GtpComputer searchingComputer(int level, std::optional<std::int64_t> seed);

class GtpEngine final {
public:
    explicit GtpEngine(GtpComputer computer) : computer_(std::move(computer)) {}

    // The answer to one line, "=id text" or "?id failure" and a blank line; none for a line without a
    // command (empty, only a comment, only an id).
    [[nodiscard]] std::optional<std::string> reply(std::string line);
    [[nodiscard]] bool quitting() const { return quitting_; }

private:
    // The answer text of one command; throws kavo::ArgumentError with the failure text.
    std::string answer(const std::string& command, const std::vector<std::string_view>& args);
    std::string play(const std::vector<std::string_view>& args);
    std::string genmove(const std::vector<std::string_view>& args);
    std::string finalScore() const;
    std::string showboard() const;

    GtpComputer computer_;
    int size_ = 19;
    double komi_ = 6.5;
    go::GoPosition position_{19, 0, 6.5};
    bool quitting_ = false;
};

// A whole decimal number and nothing else, or none.
[[nodiscard]] std::optional<long long> gtpWholeNumber(std::string_view text);

} // namespace kavo::gtp
