// Rebuilds a xiangqi position and its move texts from a room state.
#include "games/xiangqi/xiangqi_server_view.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/core/room_reader.h"
#include "games/xiangqi/xiangqi_notation.h"

namespace kavo::xiangqi {
namespace {

// Builds a position from a room state by trying its sources in turn: the move list, then the board
// cells written out as a FEN, then the start position. A source that cannot be read in full is
// dropped whole, never mixed with the next one. The room reading takes its played moves back from
// the finished position and replays them on a second board, because each move text depends on the
// position just before that move.
constexpr int kFiles = 9;
constexpr int kRanks = 10;

std::string textForm(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::optional<XiangqiPosition> replayedMoves(const Json& moves)
{
    XiangqiPosition position = positionFromFen();
    for (const Json& entry : moves) {
        // Each entry is parsed against the position reached so far, so the moves must be made one
        // by one as they are read. A single entry that does not parse discards the whole replay.
        const std::optional<Move> move = parseCoord(position, textForm(entry));
        if (!move) return std::nullopt;
        position.makeMove(*move);
    }
    return position;
}

// The FEN placement of a 90-cell board, or nothing when a cell is neither null nor a colour and a piece letter.
std::optional<std::string> placementOf(const Json* board)
{
    // A missing board, or one without exactly 90 cells, counts as 90 empty cells and yields ten
    // rows of "9" instead of nothing.
    const bool filled = board != nullptr && board->size() == static_cast<std::size_t>(kFiles * kRanks);
    std::string placement;
    for (int row = 0; row < kRanks; ++row) {
        int empty = 0;
        for (int col = 0; col < kFiles; ++col) {
            const Json* cell = filled ? &(*board)[static_cast<std::size_t>(row * kFiles + col)] : nullptr;
            if (cell == nullptr || cell->is_null()) {
                ++empty;
                continue;
            }
            if (!cell->is_string()) return std::nullopt;
            const auto& text = cell->get_ref<const std::string&>();
            if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text[1]))) return std::nullopt;
            // The run of empty cells must be written before the piece that ends it. Two nulls,
            // "wR" and six nulls give "2R6": the colour picks the upper case, and the last 6 comes
            // from the check after the row.
            if (empty > 0) placement += std::to_string(empty);
            empty = 0;
            const auto letter = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(text[1])));
            placement += static_cast<char>(text[0] == 'w' ? std::toupper(letter) : letter);
        }
        if (empty > 0) placement += std::to_string(empty);
        if (row + 1 < kRanks) placement += '/';
    }
    return placement;
}

} // namespace

XiangqiPosition xiangqiPositionFromView(const Json& state)
{
    if (const Json* moves = games::roomList(state, "moves")) {
        if (std::optional<XiangqiPosition> replayed = replayedMoves(*moves)) return std::move(*replayed);
    }
    const std::optional<std::string> placement = placementOf(games::roomList(state, "board"));
    if (!placement) return positionFromFen();
    const std::int64_t turn = games::roomNumberOrNone(state, "turn").value_or(0);
    const std::int64_t redSeat = games::roomFirstSeat(state);
    const std::string fen = *placement + (turn == redSeat ? " w" : " b") + " - - 0 1";
    // The placement check accepts any letter, so the FEN parser can still refuse the result;
    // catching its error here keeps the promise that a position is always returned.
    try {
        return positionFromFen(fen);
    } catch (const KavoError&) {
        return positionFromFen();
    }
}

XiangqiRoomReading xiangqiReadRoom(const Json& state)
{
    XiangqiRoomReading reading{xiangqiPositionFromView(state), {}, {}, std::nullopt};
    const std::vector<Move> played = reading.position.playedMoves();
    XiangqiPosition replay = positionFromFen();
    for (Move move : played) {
        // Both texts are made before the move: the side is read from the piece on the starting
        // square, which is there only until makeMove runs.
        std::string wxfText = wxf(replay, move);
        reading.zhTexts.push_back(wxfToZh(wxfText, pieceSide(replay.at(moveFrom(move)))));
        reading.wxfTexts.push_back(std::move(wxfText));
        replay.makeMove(move);
    }
    if (!played.empty()) {
        reading.lastMove = played.back();
    } else if (state.is_object() && state.contains("last") && state["last"].is_object()) {
        const Json& last = state["last"];
        const Square from = last.contains("from") ? parseSquare(textForm(last["from"])) : -1;
        const Square to = last.contains("to") ? parseSquare(textForm(last["to"])) : -1;
        // A move packs its two squares into one number, the start in the low byte: from 10 to 28
        // becomes 10 + 28 * 256 = 7178. Both squares must have parsed, since -1 would corrupt the
        // packing.
        if (from >= 0 && to >= 0) reading.lastMove = static_cast<Move>(from) + static_cast<Move>(to) * 256;
    }
    return reading;
}

} // namespace kavo::xiangqi
