// The GTP 2 engine of the go computer: one input line in, one answer out.
#pragma once

#include "games/go/go_estimate.h"
#include "games/go/go_position.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::gtp {

// The computer behind genmove, final_score and final_status_list, given the position.
struct GtpComputer {
    // A point, kGoPass or kGoResign for the side to move.
    std::function<int(const go::GoPosition& position)> move;
    // The dead stones and the count with them taken off.
    std::function<go::GoEstimate(const go::GoPosition& position)> estimate;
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
    std::string undo();
    std::string isLegal(const std::vector<std::string_view>& args) const;
    std::string listStones(const std::vector<std::string_view>& args) const;
    std::string captures(const std::vector<std::string_view>& args) const;
    std::string allLegal(const std::vector<std::string_view>& args) const;
    std::string finalScore() const;
    std::string finalStatusList(const std::vector<std::string_view>& args) const;
    std::string showboard() const;
    // The colour of a command with only a colour argument; throws "syntax error" otherwise.
    [[nodiscard]] static int colourArgument(const std::vector<std::string_view>& args);
    // The colour and point of a command with those two arguments; throws "syntax error" otherwise.
    [[nodiscard]] std::pair<int, int> moveArguments(const std::vector<std::string_view>& args) const;
    // A fresh board of the size and komi with the played stones and passes placed again.
    void replay();

    GtpComputer computer_;
    int size_ = 19;
    double komi_ = 6.5;
    go::GoPosition position_{19, 0, 6.5};
    // The stones and passes in the order they were placed, as (colour, point), so that undo can take one back.
    std::vector<std::pair<int, int>> placed_;
    bool quitting_ = false;
};

// A whole decimal number and nothing else, or none.
[[nodiscard]] std::optional<long long> gtpWholeNumber(std::string_view text);

} // namespace kavo::gtp
