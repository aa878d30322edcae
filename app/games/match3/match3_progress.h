// The saved solo progress of the match-3 levels as a plain value: its stored form and the end-of-try rules.
#pragma once

#include "base/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavo::match3 {

inline constexpr std::string_view kMatch3ProgressKey = "games.match3.progress.v1";

class Match3Progress final {
public:
    // Level number and value, in the order each level was first written or loaded.
    using LevelValues = std::vector<std::pair<std::int64_t, std::int64_t>>;

    // Reads the stored text; reading stops silently at the first bad member and keeps what came before.
    [[nodiscard]] static Match3Progress fromStored(std::string_view text);
    // The stored object: "cleared", "tutorial", "best", "stars" in that order.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] std::string toStored() const;

    // The end of a try: a win raises the best score, the stars and the cleared level; a loss changes
    // nothing. True when the try set a new best score. The caller saves and notifies in every case.
    bool record(std::int64_t level, std::int64_t score, std::int64_t stars, bool won);
    // True when the guide was not yet done, so the caller saves and notifies only then.
    bool finishTutorial();

    [[nodiscard]] std::int64_t cleared() const { return cleared_; }
    [[nodiscard]] bool tutorialDone() const { return tutorialDone_; }
    [[nodiscard]] std::optional<std::int64_t> best(std::int64_t level) const;
    [[nodiscard]] std::int64_t stars(std::int64_t level) const;
    [[nodiscard]] std::int64_t totalStars() const;
    [[nodiscard]] const LevelValues& bestScores() const { return best_; }
    [[nodiscard]] const LevelValues& starsByLevel() const { return stars_; }
    // Level n is open when n <= cleared + 1; cleared + 1 is the current level.
    [[nodiscard]] bool isOpen(std::int64_t level) const { return level <= cleared_ + 1; }
    [[nodiscard]] std::int64_t currentLevel() const { return cleared_ + 1; }

private:
    std::int64_t cleared_ = 0;
    bool tutorialDone_ = false;
    LevelValues best_;
    LevelValues stars_;
};

} // namespace kavo::match3
