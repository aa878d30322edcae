// The texts xiangqi travels in: FEN, coordinates, WXF and Chinese move texts, illegal-move reasons.
#pragma once

#include "games/xiangqi/xiangqi_position.h"

#include <optional>
#include <string>
#include <string_view>

namespace kavo::xiangqi {

inline constexpr std::string_view kXiangqiStartFen =
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

enum class XiangqiIllegal {
    notOwnPiece,
    ownPieceThere,
    flyingGeneral,
    mustAnswerCheck,
    exposesKing,
    pattern,
    blocked,
    cannonScreen,
    pawnBackward,
    pawnSideways,
    horseLeg,
    elephantEye,
    elephantRiver,
    palace,
};

// "e0" style names; the empty text for a cell off the playing area.
[[nodiscard]] std::string squareName(Square square);
// -1 unless the text is a file letter a..i (any case) and a rank digit.
[[nodiscard]] Square parseSquare(std::string_view text);
[[nodiscard]] std::string moveCoord(Move move);
// The legal move named by a coordinate text such as "h2e2", "H2-E2" or " h2e2 ".
[[nodiscard]] std::optional<Move> parseCoord(XiangqiPosition& position, std::string_view text);

// Throws kavo::FormatError naming the problem and repeating the text; the position is unchanged then.
void loadFen(XiangqiPosition& position, std::string_view fen);
[[nodiscard]] XiangqiPosition positionFromFen(std::string_view fen = kXiangqiStartFen);

// WXF text of a move of the side to move, before it is made.
[[nodiscard]] std::string wxf(const XiangqiPosition& position, Move move);
// Chinese text of a move, before it is made.
[[nodiscard]] std::string zh(const XiangqiPosition& position, Move move);
// Chinese rendering of a WXF text for a side; a text that is not WXF comes back unchanged.
[[nodiscard]] std::string wxfToZh(std::string_view wxfText, Side side);
[[nodiscard]] std::string pieceChar(Piece piece);

// Why the move from origin to target is refused, or none when it is legal.
[[nodiscard]] std::optional<XiangqiIllegal> explainIllegal(XiangqiPosition& position, Square origin, Square target);

} // namespace kavo::xiangqi
