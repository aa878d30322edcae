// What a xiangqi side has lost, and which text names the way a game ended.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "games/xiangqi/xiangqi_position.h"

namespace kavo::xiangqi {

// The side's pieces missing from the board, rooks, horses, cannons, advisors, elephants, then pawns, one code
// per piece short of the full set; the king is never listed and a surplus adds nothing.
[[nodiscard]] std::vector<Piece> xiangqiMissingPieces(const XiangqiPosition& position, Side side);

// The text table a result text comes from: the xiangqi texts or the common game texts.
enum class XiangqiTextTable { xiangqi, game };

struct XiangqiTextKey {
    XiangqiTextTable table;
    std::string_view key;

    friend bool operator==(const XiangqiTextKey&, const XiangqiTextKey&) = default;
};

// The text of a finished game's reason word; `inCheck` is whether the final side to move stands in check.
// Without a word the game ended in a draw or a mate; a word this version does not know gives none.
[[nodiscard]] std::optional<XiangqiTextKey> xiangqiReasonKey(std::optional<std::string_view> reason, bool isDraw, bool inCheck);

} // namespace kavo::xiangqi
