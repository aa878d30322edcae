// The online hex room on the two-seat room frame: the server's board with the user's pending stone on a
// copy, or the user's pending swap (the bars' colours flip at once and flip back when the server refuses
// it), the swap offer with its confirmation, the seats' colours read from the room's seat stones (which
// follow a swap), the swap notices for players and spectators, the status texts of the swap, the
// placement cue (none for the own stone echoed alone) and the first-play tip. A malformed room state keeps
// an empty board of the last known size, says the game cannot be shown and asks the room page to reload
// once per revision.
#pragma once

#include "base/json.h"
#include "games/hex/hex_board.h"
#include "games/hex/hex_local_game.h"
#include "games/hex/hex_page_controls.h"
#include "games/hex/hex_server_view.h"
#include "games/shell/board_room_reading.h"

#include <memory>
#include <optional>

namespace kavo::hex {

class HexOnlineView final
    : public BoardRoomReadingOf<HexServerView, HexBoardView, HexSettings> {
    Q_OBJECT
public:
    HexOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);
    ~HexOnlineView() override;

    [[nodiscard]] std::optional<int> pendingCell() const { return pending_; }
    [[nodiscard]] bool swapPending() const { return swapPending_; }
    [[nodiscard]] int swapTick() const { return swapTick_; }
    [[nodiscard]] std::optional<int> guessedSwapper() const { return guessedSwapper_; }
    [[nodiscard]] HexSwapBanner* swapBanner() const { return banner_; }
    // A player, playing, the own seat to move, no stone and no swap pending.
    [[nodiscard]] bool myTurn() const;
    [[nodiscard]] bool canSwap() const { return myTurn() && !unavailable_ && view_->canSwap(); }
    // The colour a seat plays as shown: a pending swap gives the own seat red.
    [[nodiscard]] int colourOf(int seat) const;
    // The seat that took the swap as far as the reading tells: the red seat of a swapped state, -1 when no
    // seat plays red; none before a swap.
    [[nodiscard]] static std::optional<int> guessSwapper(const HexServerView& reading);
    [[nodiscard]] QString shownStatus() const;
    [[nodiscard]] QString subtitle() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    void dropPending() override;
    [[nodiscard]] int shownSideToMove() const override;
    [[nodiscard]] int playedMoveCount() const override { return view_->stoneCount() + (pending_ ? 1 : 0); }
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    // The top bar names the board and its rule; the strip under it tells whose move it is.
    [[nodiscard]] QString topSubtitle() const override { return subtitle(); }
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    // The winning chain's length and the stones played.
    [[nodiscard]] std::optional<QString> resultDetail() const override;

    // Reads a new room state once per revision and plays what arrived: the placement cue, the swap notices
    // and, when the frame did not (a swap moves no stone), the turn cue.
    bool arrive(bool fromFrame);
    QCoro::Task<void> place(int cell);
    QCoro::Task<void> swap();
    void rejected(int cell, HexTapRejection rejection);
    [[nodiscard]] QString seatLabel(int seat) const;

    bool swapPending_ = false;      // the own swap is on its way
    bool swappedRead_ = false;      // the last state read was swapped
    bool myTurnRead_ = false;       // ... and had the own seat to move
    Json fallback_;                 // the empty room a malformed state is shown as
    std::optional<int> guessedSwapper_;
    int swapTick_ = 0;
    bool read_ = false;
    HexSwapBanner* banner_ = nullptr;
    HexFirstTip* tip_ = nullptr;
};

void registerHexOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::hex
