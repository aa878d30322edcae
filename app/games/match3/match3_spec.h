// One match-3 level: board size, colours, move budget, layout of holes, jelly and ice, goals and stars.
#pragma once

#include "base/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavo::match3 {

// Largest board side we accept from outside; keeps every board index and list small.
inline constexpr int kMatch3MaxSide = 16;
inline constexpr int kMatch3MinColors = 3;
inline constexpr int kMatch3MaxColors = 6;

struct Match3Goal final {
    // "score", "collect", "jelly" or "ice".
    std::string type;
    std::optional<std::int64_t> target;
    std::optional<int> color;
    std::optional<std::int64_t> count;

    [[nodiscard]] static Match3Goal score(std::int64_t target) { return {"score", target, std::nullopt, std::nullopt}; }
    [[nodiscard]] static Match3Goal collect(int color, std::int64_t count) { return {"collect", std::nullopt, color, count}; }
    [[nodiscard]] static Match3Goal jelly() { return {"jelly", std::nullopt, std::nullopt, std::nullopt}; }
    [[nodiscard]] static Match3Goal ice() { return {"ice", std::nullopt, std::nullopt, std::nullopt}; }

    // FormatError "unknown goal <type>" for a type outside the four, or a number of the wrong kind.
    [[nodiscard]] static Match3Goal fromJson(const Json& map);
    [[nodiscard]] Json toJson() const;

    friend bool operator==(const Match3Goal&, const Match3Goal&) = default;
};

struct Match3Spec final {
    std::int64_t id = 0;
    int rows = 0;
    int cols = 0;
    int colors = 0;
    int moves = 0;
    // One UTF-8 text per row: '#' hole, 'j'/'J' one or two jelly layers, '1'..'3' ice layers.
    std::optional<std::vector<std::string>> layout;
    std::vector<Match3Goal> goals;
    // stars[0] is the total for two stars, stars[1] for three.
    std::optional<std::vector<std::int64_t>> stars;

    // Reads and checks a level; a wrong kind or a level the engine cannot play is a FormatError.
    [[nodiscard]] static Match3Spec fromJson(const Json& map);
    [[nodiscard]] Json toJson() const;

    friend bool operator==(const Match3Spec&, const Match3Spec&) = default;
};

// Why the engine cannot play this level, or none: sides 1 to 16, colours 3 to 6, at least one move,
// layout rows covering the board, collect colours on the board.
[[nodiscard]] std::optional<std::string> match3SpecProblem(const Match3Spec& spec);

// The layout character of a cell: the column's code point of the row text, or 0 past its end.
[[nodiscard]] char32_t match3LayoutChar(const std::string& rowText, int column);

} // namespace kavo::match3
