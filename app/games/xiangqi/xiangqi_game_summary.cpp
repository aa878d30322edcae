// Lost pieces and the result reason's text key.
#include "games/xiangqi/xiangqi_game_summary.h"

#include <array>
#include <utility>

namespace kavo::xiangqi {

// Tells what a side has lost by counting its pieces on the board against a full set, and turns a
// game's reason word into the table and key of its text. The two functions are independent and
// keep no state.
std::vector<Piece> xiangqiMissingPieces(const XiangqiPosition& position, Side side)
{
    std::array<int, 8> counts{};
    for (Square square : allSquares()) {
        const Piece piece = position.at(square);
        if (piece != 0 && pieceSide(piece) == side) ++counts[static_cast<std::size_t>(pieceType(piece))];
    }
    constexpr std::array<std::pair<int, int>, 6> kFullSet{
        {{kRook, 2}, {kHorse, 2}, {kCannon, 2}, {kAdvisor, 2}, {kElephant, 2}, {kPawn, 5}}};
    std::vector<Piece> missing;
    for (const auto& [type, full] : kFullSet) {
        // Three pawns left give two codes, for n = 3 and 4; a count at or above the full set skips
        // the loop.
        for (int n = counts[static_cast<std::size_t>(type)]; n < full; ++n) missing.push_back(makePiece(side, type));
    }
    return missing;
}

// The returned key views a string literal, so it stays valid after the call.
std::optional<XiangqiTextKey> xiangqiReasonKey(std::optional<std::string_view> reason, bool isDraw, bool inCheck)
{
    using enum XiangqiTextTable;
    // An absent reason and an empty one are treated alike.
    const std::string_view word = reason.value_or("");
    if (word.empty()) return isDraw ? XiangqiTextKey{game, "draw"} : XiangqiTextKey{xiangqi, "reason_mate"};
    // The word also covers a side with no legal move that is not in check, so inCheck picks the
    // text.
    if (word == "checkmate") return XiangqiTextKey{xiangqi, inCheck ? "reason_mate" : "reason_stalemate"};
    constexpr std::array<std::pair<std::string_view, XiangqiTextKey>, 7> kWords{{
        {"perpetual_check", {xiangqi, "reason_perpetual"}},
        {"insufficient", {xiangqi, "reason_insufficient"}},
        {"threefold", {xiangqi, "reason_threefold"}},
        {"fifty", {xiangqi, "reason_fifty"}},
        {"resign", {game, "reason_resign"}},
        {"timeout", {game, "reason_timeout"}},
        {"agreement", {game, "reason_agreement"}},
    }};
    for (const auto& [name, key] : kWords) {
        if (name == word) return key;
    }
    // Reading an unknown word as a mate would tell the players something that did not happen.
    return std::nullopt;
}

} // namespace kavo::xiangqi
