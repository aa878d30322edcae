// Rebuilds a chess position and its last move from a room state.
#include "games/chess/chess_server_view.h"

#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/chess/chess_notation.h"
#include "games/core/room_reader.h"

namespace kavo::chess {
namespace {

using games::elementOrNull;
using games::memberOrNull;
using games::textOrDump;

constexpr int kCells = 64;

// SAN names a move only relative to the position it is played in, so each entry is parsed against
// the board reached so far and then made on it. One entry that does not parse discards the whole
// replay, and an empty list gives the start position.
std::optional<ChessPosition> replayed(const Json& moves)
{
    ChessPosition position;
    for (const Json& entry : moves) {
        const std::optional<Move> move = parseSan(position, textOrDump(entry));
        if (!move) return std::nullopt;
        position.makeMove(*move);
    }
    return position;
}

// The text form of a cell of a 64-cell board; empty for an empty cell or a board of another length.
std::string cellText(const Json& board, int index)
{
    // The length check keeps every index in range; a board of another length reads as 64 empty
    // cells.
    if (!board.is_array() || board.size() != std::size_t(kCells)) return {};
    const Json& cell = elementOrNull(board, std::size_t(index));
    return cell.is_null() ? std::string() : textOrDump(cell);
}

bool holds(const Json& board, int index, const char* piece) { return cellText(board, index).starts_with(piece); }

// The FEN placement, or none when a cell holds fewer than two letters or a piece that is no letter.
std::optional<std::string> placementOf(const Json& board)
{
    std::string placement;
    // FEN starts at the eighth rank, so cell 0 is a8, cell 7 is h8 and cell 56 is a1.
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            const std::string text = cellText(board, row * 8 + col);
            if (text.empty()) {
                ++empty;
                continue;
            }
            if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text[1]))) return std::nullopt;
            // The run of empty cells is written before the piece that ends it: four empty cells,
            // "wk" and three empty cells give "4K3".
            if (empty > 0) placement += std::to_string(empty);
            empty = 0;
            const auto letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
            // Any first character other than 'w' makes the piece black.
            placement += text[0] == 'w' ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter;
        }
        if (empty > 0) placement += std::to_string(empty);
        if (row < 7) placement += '/';
    }
    return placement;
}

} // namespace

ChessPosition chessPositionFromView(const Json& state)
{
    // The move list comes first because a replay also yields en passant, castling history and move
    // counters, which the board alone cannot tell.
    if (const Json* moves = games::roomList(state, "moves")) {
        if (std::optional<ChessPosition> position = replayed(*moves)) return std::move(*position);
    }
    const Json& board = memberOrNull(state, "board");
    const std::optional<std::string> placement = placementOf(board);
    if (!placement) return ChessPosition();
    std::string castling;
    // Cell 60 is row 7, column 4, so e1; the black king's e8 is cell 4. Rights are inferred from
    // placement alone.
    if (holds(board, 60, "wk") && holds(board, 63, "wr")) castling += 'K';
    if (holds(board, 60, "wk") && holds(board, 56, "wr")) castling += 'Q';
    if (holds(board, 4, "bk") && holds(board, 7, "br")) castling += 'k';
    if (holds(board, 4, "bk") && holds(board, 0, "br")) castling += 'q';
    if (castling.empty()) castling = "-";
    const std::int64_t turn = games::roomNumberOrNone(state, "turn").value_or(0);
    const std::string side = turn == games::roomFirstSeat(state) ? "w" : "b";
    try {
        return ChessPosition(*placement + " " + side + " " + castling + " - 0 1");
    } catch (const KavoError&) {
        // No kings, or an impossible layout: the server's board is unusable.
        return ChessPosition();
    }
}

std::optional<Move> chessLastMoveOf(const Json& state)
{
    const Json& last = memberOrNull(state, "last");
    if (!last.is_object()) return std::nullopt;
    const Square from = parseSquare(textOrDump(memberOrNull(last, "from")));
    const Square to = parseSquare(textOrDump(memberOrNull(last, "to")));
    if (from < 0 || to < 0) return std::nullopt;
    // The origin sits in the low seven bits and the destination above them: from 12 to 28 gives 12
    // + 28 * 128 = 3596. No promotion or flag is set here.
    const Move candidate = from + to * 128;
    const Json* moves = games::roomList(state, "moves");
    if (moves == nullptr || moves->empty()) return candidate;
    ChessPosition position;
    // Stops before the final entry, which must be parsed in the position it was played from: of
    // three entries, 0 and 1 are made and 2 is parsed.
    for (std::size_t i = 0; i + 1 < moves->size(); ++i) {
        const std::optional<Move> move = parseSan(position, textOrDump((*moves)[i]));
        if (!move) return candidate;
        position.makeMove(*move);
    }
    return parseSan(position, textOrDump(moves->back())).value_or(candidate);
}

} // namespace kavo::chess
