// What the screens of the pages against the computer share: one preferences store for the screens of
// the run (cleared by each), and a computer that answers from a list, after a delay on the stepped clock.
#pragma once

#include "base/clock.h"
#include "games/shell/game_ai_record.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavo {
class Preferences;
}

namespace kavo::tools {

// The move source of chess and xiangqi: the start FEN, the level, the moves played, a seed.
using ScreenMoveSource = std::function<QCoro::Task<std::optional<std::string>>(
    std::string fen, int level, std::vector<std::string> moves, std::optional<std::int64_t> seed)>;

[[nodiscard]] Preferences& screenPreferences();
[[nodiscard]] GameAiRecord::StoreOpener screenStore();
[[nodiscard]] ScreenMoveSource scriptedComputer(std::deque<std::string> replies, std::chrono::milliseconds delay, Clock& clock);

} // namespace kavo::tools
