// One Chinese checkers match on this device: the player holds seat 0 and races one to five computer seats
// at one level. The computers' moves come from the move source (on the games worker), each applied no
// sooner than the previous move's animation plus a pause after its turn began and dropped once an undo,
// a resignation or the end made it stale; every move carries its hop animation, a finished camp its
// celebration. Also the player's record per seat count and level, and the three board switches the
// computer page and the online view share. It knows nothing of the screen.
#pragma once

#include "base/life_guard.h"
#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_board_requests.h"
#include "games/chinese_checkers/chinese_checkers_game.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_switch_settings.h"
#include "games/shell/local_match_turn.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kavo {
class Clock;
class GameFeedback;
class WorkerPools;
} // namespace kavo

namespace kavo::chinese_checkers {

// The move source: a copy of the match, the seat and the level; a failure counts as no answer.
using CcAiMoveFunction = std::function<QCoro::Task<std::optional<CcMove>>(CcGame game, int seat, int level)>;

// Seat 0 the player, every other seat a computer.
[[nodiscard]] std::vector<bool> ccComputerSeats(int players);

// The 289 colour indexes of a match: each marble the home camp of its seat, -1 elsewhere.
[[nodiscard]] std::vector<int> ccCellsOf(const CcGame& game);

// Matches played, wins (first places) and the sum of the places.
struct CcAiResults {
    int played = 0;
    int wins = 0;
    int placeSum = 0;
    friend bool operator==(const CcAiResults&, const CcAiResults&) = default;
};

// The player's results against a level with a number of seats, under "games.cc.ai.<players>.<level>".
struct CcAiRecord final {
    [[nodiscard]] static QString key(int players, int level);
    [[nodiscard]] static CcAiResults get(const GameAiRecord::StoreOpener& store, int players, int level);
    // A failing store loses the result silently.
    static void add(const GameAiRecord::StoreOpener& store, int players, int level, int place);
};

// The board switches: preview hop chains, turn the player's camp to the bottom, show reachable holes.
class CcSettings final : public GameSwitchSettings {
    Q_OBJECT
public:
    explicit CcSettings(GameAiRecord::StoreOpener store, QObject* parent = nullptr);

    [[nodiscard]] bool previewChains() const { return value(0); }
    [[nodiscard]] bool rotate() const { return value(1); }
    [[nodiscard]] bool showTargets() const { return value(2); }
    void setPreviewChains(bool on) { set(0, on); }
    void setRotate(bool on) { set(1, on); }
    void setShowTargets(bool on) { set(2, on); }
};

struct LocalCcOptions {
    GameFeedback* feedback = nullptr;
    int first = 0;   // the seat that moves first
    int level = 2;   // 1..4
    int players = 2; // 2, 3, 4 or 6
    CcAiMoveFunction ai; // empty: ccAiMove
    Clock* clock = nullptr; // empty: the system clock
    GameAiRecord::StoreOpener store;
    // A match to go on from (examples, tests); its seat count wins over `players`. Empty: the opening.
    std::optional<CcGame> from;
    WorkerPools* workers = nullptr; // the program's pools the real computer runs on
};

class LocalCcGame final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMinDelay{260};
    static constexpr std::chrono::milliseconds kStartDelay{300};
    static constexpr std::chrono::milliseconds kTurnCueAfter{40};
    static constexpr int kHintLevel = 4;

    explicit LocalCcGame(LocalCcOptions options, QObject* parent = nullptr);
    ~LocalCcGame() override;

    // Plays the start cue; a computer seat that moves first begins its turn after the start delay.
    void start();
    // False (nothing changes) unless the player is to move and the move is legal.
    bool playHuman(int from, int to);
    // Back to the position before the player's last move; a computer answer on its way is dropped.
    void undo();
    QCoro::Task<void> requestHint();
    // Seat 0 leaves: the match ends at once.
    void resign();
    // Drops what is on its way; nothing is notified any more.
    void dispose();

    [[nodiscard]] bool finished() const { return game_.status() != "playing"; }
    [[nodiscard]] bool humanToMove() const;
    [[nodiscard]] const CcLegal& legal() const;
    [[nodiscard]] std::vector<int> cells() const { return ccCellsOf(game_); }
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] std::optional<int> humanRank() const;

    [[nodiscard]] int players() const { return players_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] const CcGame& game() const { return game_; }
    [[nodiscard]] bool thinking() const { return thinking_; }
    [[nodiscard]] bool hinting() const { return hinting_; }
    [[nodiscard]] bool resigned() const { return resigned_; }
    [[nodiscard]] const std::optional<CcMove>& hint() const { return hint_; }
    [[nodiscard]] const std::optional<CcBoardAnimation>& animation() const { return animation_; }
    [[nodiscard]] const std::optional<CcCelebration>& celebration() const { return celebration_; }
    // The seat that finished with the latest move and its place.
    [[nodiscard]] const std::optional<std::pair<int, int>>& justFinished() const { return justFinished_; }
    [[nodiscard]] bool disposed() const { return disposed_; }

signals:
    void changed();

private:
    void next(std::chrono::milliseconds delay);
    QCoro::Task<void> aiTurn(int seat, std::chrono::milliseconds delay);
    int apply(int seat, int from, int to);
    void recordResult();
    void later(std::chrono::milliseconds delay, std::function<void()> fn);

    LifeGuard life_;
    int players_;
    int level_;
    GameFeedback* feedback_;
    CcAiMoveFunction ai_;
    Clock* clock_;
    GameAiRecord::StoreOpener store_;
    CcGame game_;
    bool thinking_ = false;
    bool hinting_ = false;
    bool resigned_ = false;
    std::optional<CcMove> hint_;
    std::optional<CcBoardAnimation> animation_;
    std::optional<CcCelebration> celebration_;
    std::optional<std::pair<int, int>> justFinished_;
    int animSerial_ = 0;
    Generation generation_;
    bool disposed_ = false;
    bool recorded_ = false;
    mutable std::optional<CcLegal> legalCache_;
    const CcLegal noLegal_;
    std::vector<CcGame> history_;
    std::vector<TimerId> timers_;
};

} // namespace kavo::chinese_checkers
