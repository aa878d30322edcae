// Text forms of chess positions and moves: FEN, square names, UCI and SAN.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "games/chess/chess_position.h"

namespace kavo::chess {

inline constexpr std::string_view kChessStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// "e4" for 0x34; the square must be on the board.
[[nodiscard]] std::string squareName(Square sq);
// The square of a two-character name such as "e4"; -1 for anything else.
[[nodiscard]] Square parseSquare(std::string_view text) noexcept;

// "e2e4", "e7e8q".
[[nodiscard]] std::string moveUci(Move m);
// The legal move of the position that the UCI text names, or none.
[[nodiscard]] std::optional<Move> parseUci(ChessPosition& position, std::string_view text);

// SAN of a legal move; legal is the position's current legal move list (for disambiguation).
// The position is unchanged afterwards.
[[nodiscard]] std::string san(ChessPosition& position, Move m, const MoveList& legal);
// The legal move whose SAN matches the text (check marks, "!" and "?" ignored, "0-0" read as "O-O").
[[nodiscard]] std::optional<Move> parseSan(ChessPosition& position, std::string_view text);

[[nodiscard]] std::string fen(const ChessPosition& position);

} // namespace kavo::chess
