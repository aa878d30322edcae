// One hex match between the user (seat 0) and the computer (seat 1) on this device, with the swap rule:
// which seat plays which colour before and after a swap, the computer's turns (never sooner than the
// floor after they began; a -1 reply while the swap is open is its swap; an unusable reply plays the
// middle legal cell), hints that may advise the swap, take-backs to the user's last move or swap,
// resignation and the record of results per size and level. Also the hex board switches the computer
// page and the online view share. It knows nothing of the screen.
#pragma once

#include "games/hex/hex_position.h"
#include "games/shell/board_stone_settings.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_match_options.h"
#include "games/shell/game_own_match.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
class GameFeedback;
} // namespace kavo

namespace kavo::hex {

// The shape of hexAiMove, for owners that keep the move source replaceable.
using HexAiMoveFunction = std::function<QCoro::Task<std::optional<int>>(
    int size, std::vector<int> moves, int level, bool swapRule, std::optional<std::int64_t> seed)>;

// The user's wins and losses on a size against a level, under "games.hex.ai.<size>.<level>", and the
// board switches under "games.hex.*".
inline constexpr char kHexRecordPrefix[] = "games.hex.ai.";
inline constexpr char kHexName[] = "hex";
using HexAiRecord = GameAiSizeRecord<kHexRecordPrefix>;
using HexSettings = BoardStoneSettingsOf<kHexName>;

// The match's own choices besides the shared ones (its levels are 1..6; the real computer plays with the
// swap rule on).
struct LocalHexOptions : GameEngineMatchOptions<HexAiMoveFunction> {
    int size = 11;             // 9, 11, 13 or 19
    bool humanPlaysRed = true; // the user's seat is the first, red seat before any swap
};

// On the shared match its sides are the seats: the user is the first, the winner the winning seat plus one.
class LocalHexGame final : public GameOwnMatchOf<HexPosition, HexEnd> {
    Q_OBJECT
public:
    using Options = LocalHexOptions;
    static constexpr std::chrono::milliseconds kMinReplyDelay{420};
    static constexpr int kHintLevel = 5;
    static constexpr int kHuman = 0;
    static constexpr int kComputer = 1;

    explicit LocalHexGame(LocalHexOptions options, QObject* parent = nullptr);

    // False unless the user is to move and the cell is legal.
    bool playHuman(int cell);
    // False unless the user is to move and the swap is open.
    bool swapHuman();
    // Back to the user's last move or swap with every computer move after it; the user is then to move.
    void undo() override;
    // Asks the computer at the hint level for the user's move: a cell, or the advice to swap.
    QCoro::Task<void> requestHint();

    // Before a swap the first seat plays red; a swap exchanges the colours of both seats.
    [[nodiscard]] int colourOfSeat(int seat) const;
    [[nodiscard]] int humanColour() const { return colourOfSeat(kHuman); }
    [[nodiscard]] int aiColour() const { return colourOfSeat(kComputer); }
    [[nodiscard]] bool humanCanSwap() const { return humanToMove() && position_.canSwap(); }
    [[nodiscard]] bool canUndo() const override;
    [[nodiscard]] std::optional<int> openingStone() const;
    // The last stone placed (the swap skipped), none before the first.
    [[nodiscard]] std::optional<int> lastStone() const;

    [[nodiscard]] int size() const { return position_.size(); }
    [[nodiscard]] bool humanPlaysRed() const { return humanPlaysRed_; }
    [[nodiscard]] const std::vector<int>& moveSeats() const { return moveSeats_; }
    [[nodiscard]] std::optional<int> hintCell() const { return hint_ && *hint_ >= 0 ? hint_ : std::nullopt; }
    [[nodiscard]] bool hintSwap() const { return hint_ == kHexSwap; }
    [[nodiscard]] int winnerSeat() const { return winner_ - 1; }
    [[nodiscard]] int swapCount() const { return swapCount_; }
    [[nodiscard]] std::optional<int> lastSwapSeat() const { return lastSwapSeat_; }

    // The page's sides are the seats.
    [[nodiscard]] int sideToMove() const override { return position_.toMove() == humanColour() ? kHuman : kComputer; }
    [[nodiscard]] int movesPlayed() const override { return int(moveSeats_.size()); }

private:
    void next() override;
    QCoro::Task<void> aiTurn();
    void apply(int cell, int seat);
    void swapBy(int seat);
    void takeBackLast();
    void recordResult() override;

    bool humanPlaysRed_;
    HexAiMoveFunction aiMove_;
    std::vector<int> moveSeats_;
    int swapCount_ = 0;
    std::optional<int> lastSwapSeat_;
};

} // namespace kavo::hex
