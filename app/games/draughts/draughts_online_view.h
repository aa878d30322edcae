// The online draughts room on the two-seat room frame: the server's board with the own move shown at once
// while its hops are sent one by one (each after the previous hop's answer), the own legal moves from the
// server's move targets or the rules, a refused hop undone to the server's board, the opponent's move
// inferred from the boards and animated only from the hops not yet shown, crowning notices, the status
// line with the chain's progress, the material bar, the toast and the switches.
#pragma once

#include "base/clock.h"
#include "games/draughts/draughts_board.h"
#include "games/draughts/draughts_server_view.h"
#include "games/shell/board_room_frame.h"

#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class BoardToastController;
class GameOnlineViews;
} // namespace kavo

namespace kavo::draughts {

class DraughtsMaterialBar;
class DraughtsSettings;
class DraughtsStatusLine;

class DraughtsOnlineView final : public BoardRoomFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReloadAfter{3000};
    // Without an animation to wait for: the turn cue and the result sheet after these.
    static constexpr std::chrono::milliseconds kTurnCueAfter{300};
    static constexpr std::chrono::milliseconds kResultAfter{350};

    DraughtsOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);
    ~DraughtsOnlineView() override;

    [[nodiscard]] DraughtsVariant variant() const { return variant_; }
    [[nodiscard]] const DraughtsServerView& reading() const { return *view_; }
    [[nodiscard]] const DraughtsBoard& shownBoard() const { return shown_; }
    [[nodiscard]] const std::optional<DraughtsMove>& lastMoveShown() const { return lastMove_; }
    [[nodiscard]] const std::optional<DraughtsMove>& pendingMove() const { return pending_; }
    [[nodiscard]] int sentHops() const { return sentHops_; }
    [[nodiscard]] const std::shared_ptr<const DraughtsAnimation>& animation() const { return animation_; }
    [[nodiscard]] DraughtsBoardView* board() const { return board_; }
    [[nodiscard]] DraughtsBoardController* controller() const { return controller_; }
    [[nodiscard]] BoardToastController* toast() const { return toast_; }
    [[nodiscard]] DraughtsStatusLine* statusStrip() const { return status_; }
    [[nodiscard]] int myColour() const;
    [[nodiscard]] bool myTurn() const;
    // The own legal moves of this room state (computed once per state).
    [[nodiscard]] const std::vector<DraughtsMove>& legal() const;
    [[nodiscard]] DraughtsNarrowing narrowing() const;
    [[nodiscard]] QString shownStatus() const;
    // The board's move callback.
    QCoro::Task<void> play(DraughtsMove move);

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    void dropPending() override {}
    [[nodiscard]] int shownSideToMove() const override;
    [[nodiscard]] int playedMoveCount() const override;
    [[nodiscard]] QString reasonText() const override;
    // Each side's pieces and the variant ("White 2 · Black 1 · Russian 8×8").
    [[nodiscard]] std::optional<QString> resultDetail() const override;
    [[nodiscard]] QWidget* makeBoard() override;
    [[nodiscard]] QWidget* makeStrip() override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int side) const override;
    // The game and its variant.
    [[nodiscard]] QString topSubtitle() const override;
    void openRules() override;
    void openSettings() override;
    [[nodiscard]] bool moveInFlight() const override { return pending_.has_value(); }

    void finishSend();
    // A game running again after an end: the server's board, nothing pending or animated.
    void startNewGame();
    void markOpponentStart();
    void showServerChange();
    [[nodiscard]] DraughtsMove prefix(const DraughtsMove& move, int q) const;
    void announceCrown(const DraughtsMove& move, bool mine, int colour);
    // The plain delay, or the shown animation's time from its first hop plus the slack.
    [[nodiscard]] std::chrono::milliseconds afterAnimation(std::chrono::milliseconds plain, int slack) const;
    void cueTurnLater();
    void animate(DraughtsBoard before, DraughtsMove move, int startHop);
    void rejected(int square, DraughtsTapRejection rejection);
    [[nodiscard]] static std::optional<DraughtsMove> hopAsMove(const std::optional<DraughtsLastHop>& hop);

    DraughtsVariant variant_;
    const Json emptyState_ = Json::object();
    std::optional<DraughtsServerView> view_;
    Json readRevision_;
    bool wasPlaying_ = false;
    std::optional<std::int64_t> oldTurn_;
    DraughtsBoard shown_;
    std::optional<DraughtsMove> lastMove_;
    std::optional<DraughtsMove> pending_;
    int sentHops_ = 0;
    std::shared_ptr<const DraughtsAnimation> animation_;
    int animSerial_ = 0;
    std::optional<DraughtsBoard> oppStart_;
    int oppHops_ = 0;
    int oppColor_ = 0;
    mutable std::optional<std::vector<DraughtsMove>> legalCache_;
    std::unique_ptr<ClockTimer> reloadTimer_;
    std::unique_ptr<ClockTimer> crownTimer_;
    std::unique_ptr<ClockTimer> turnCueTimer_;
    DraughtsBoardController* controller_;
    BoardToastController* toast_;
    DraughtsSettings* settings_;
    DraughtsBoardView* board_ = nullptr;
    DraughtsStatusLine* status_ = nullptr;
    DraughtsMaterialBar* material_ = nullptr;
};

// The view under the family's id, for the four draughts ids.
void registerDraughtsOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::draughts
