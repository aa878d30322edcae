// The worded outcome of a finished room, by the family of its position, and the number forms it uses.
// Card bubbles pass the viewer's seat; result cards pass none, so a card never says "You won!".
#pragma once

#include "base/json_fwd.h"
#include "texts/app_language.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

struct GameChatOutcome {
    QString headline;
    std::optional<QString> detail;
    bool highlight = false; // the viewer is among the winners (a solved jigsaw: the viewer holds a seat)
};

// None when the position is not an object or carries an "error". nameOf names a seat number.
[[nodiscard]] std::optional<GameChatOutcome> gameChatOutcome(AppLanguage language, const Json& room,
                                                             const std::function<QString(int seat)>& nameOf,
                                                             int mySeat = -1);

// 7 for a whole number, else one decimal (6.5).
[[nodiscard]] QString gameChatNumber(double value);
// 1,234,567 and -1,234.
[[nodiscard]] QString gameChatDigits(std::int64_t value);
// 1:23, or 1:02:03 from an hour; negative times read as 0.
[[nodiscard]] QString gameChatClock(std::int64_t milliseconds);

} // namespace kavo
