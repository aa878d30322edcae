// The online doudizhu table's controller: the room's position read once per change, the turn clock with its
// stale-deadline reloads, the cues, effects and announcements of each change spread out in time, the own
// selection and hint cycle, and every action with the value it shows while the server answers.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_table_pieces.h"
#include "games/cards/cards_turn_clock.h"
#include "games/doudizhu/ddz_result_sheet.h"
#include "games/doudizhu/doudizhu_model.h"
#include "games/doudizhu/doudizhu_selection.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_text_table.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo::doudizhu {

// What the controller asks of the screen around it.
struct DdzOnlineHooks {
    Clock* clock = nullptr;
    GameFeedback* feedback = nullptr;
    std::function<QString(const QString& key, const GameTextArgs& args)> text; // the doudizhu texts
    std::function<QString(const QString& type)> typeName;
    QString opponent; // the label of a seat the room does not name
    std::function<void()> changed;        // redraw the table
    std::function<void()> tick;           // the clock moved (only the rings and seconds listen)
    std::function<void(bool cue)> openResult; // open the result sheet; the screen calls resultClosed after
    std::function<void()> closeResult;    // pop the open result sheet
    std::function<void()> openMultiplier;
};

class DdzOnlineState final {
public:
    DdzOnlineState(GameOnlineContract contract, DdzOnlineHooks hooks);
    ~DdzOnlineState();
    DdzOnlineState(const DdzOnlineState&) = delete;
    DdzOnlineState& operator=(const DdzOnlineState&) = delete;

    // A later snapshot: re-read when the revision or the signature changed.
    void setContract(const GameOnlineContract& contract);
    // Fourteen values of the position joined by "|": equal signatures are the same position.
    [[nodiscard]] static QString sign(const Json& position);
    [[nodiscard]] static std::optional<cards::DdzCountdown> makeCountdown(const DdzView& view, const DdzView* previous,
                                                                          const std::optional<cards::DdzCountdown>& previousCountdown,
                                                                          GameInstant receivedAt);
    [[nodiscard]] std::optional<cards::DdzCountdown> countdownFor(int seat) const;

    QCoro::Task<void> bid(bool yes);
    QCoro::Task<void> bidV1(int score);
    QCoro::Task<void> doubling(bool yes);
    QCoro::Task<void> play();
    QCoro::Task<void> pass();
    QCoro::Task<void> trust(bool on);
    QCoro::Task<void> rematch();
    void hint();
    void tapCard(int id);
    void swipe(const std::vector<int>& ids);
    void showResult();
    void openResult();
    void showMultiplier();
    void resultClosed() { resultOpen_ = false; }

    [[nodiscard]] const DdzView& view() const { return v_; }
    [[nodiscard]] const GameOnlineContract& contract() const { return contract_; }
    [[nodiscard]] bool spectator() const { return contract_.mySeat < 0 || contract_.mySeat > 2; }
    [[nodiscard]] int me() const { return std::clamp(contract_.mySeat, 0, 2); }
    [[nodiscard]] bool myPlayTurn() const;
    [[nodiscard]] bool autoTurn(int seat) const;
    [[nodiscard]] DdzToBeat toBeat() const;
    [[nodiscard]] DdzSelectionCheck check() const;
    [[nodiscard]] GameSeatInfo seatInfo(int seat) const;
    [[nodiscard]] bool busy() const { return gate_.busy(); }
    [[nodiscard]] const std::set<int>& selected() const { return selected_; }
    [[nodiscard]] const std::set<int>& highlighted() const { return highlighted_; }
    [[nodiscard]] const std::optional<std::vector<int>>& pendingPlay() const { return pendingPlay_; }
    [[nodiscard]] bool passing() const { return passing_; }
    [[nodiscard]] std::optional<bool> pendingBid() const { return pendingBid_; }
    [[nodiscard]] std::optional<int> pendingScore() const { return pendingScore_; }
    [[nodiscard]] std::optional<bool> pendingDouble() const { return pendingDouble_; }
    [[nodiscard]] const std::optional<QString>& toast() const { return toast_; }
    [[nodiscard]] int dealSerial() const { return dealSerial_; }
    [[nodiscard]] int hintIndex() const { return hintIndex_; }
    [[nodiscard]] bool resultOpen() const { return resultOpen_; }
    [[nodiscard]] bool resultShown() const { return resultShown_; }
    [[nodiscard]] const std::optional<cards::DdzCountdown>& countdown() const { return countdown_; }
    [[nodiscard]] cards::DdzFxController& fx() { return fx_; }
    [[nodiscard]] cards::DdzClock& ticker() { return ticker_; }
    [[nodiscard]] DdzLiveView& live() { return live_; }
    [[nodiscard]] bool ticking() const { return turnClock_.stepping(); }

private:
    void accept(const GameOnlineContract& contract);
    void diff(const DdzView& old, const DdzView& next);
    void announce(const DdzTrickEntry& entry);
    void later(std::int64_t ms, std::function<void()> callback);
    void showToast(const QString& text);
    void syncTimer();
    void tickNow();
    void cue(GameCue cue, double volume = 1.0);
    [[nodiscard]] QString text(const QString& key, const GameTextArgs& args = {}) const;
    void redraw();
    QCoro::Task<bool> act(Json action);
    void refused(const QString& toastKey, bool illegal);

    GameOnlineContract contract_;
    DdzOnlineHooks hooks_;
    DdzView v_;
    QString signature_;
    cards::DdzFxController fx_;
    cards::DdzClock ticker_;
    DdzLiveView live_;
    cards::CardsTurnClock turnClock_;
    ClockTimer toastTimer_;
    ClockTimer highlightTimer_;
    ClockTimer liveTimer_;
    GameInstant receivedAt_;
    std::optional<cards::DdzCountdown> countdown_;
    std::set<int> selected_;
    int hintIndex_ = -1;
    std::optional<std::vector<int>> pendingPlay_;
    bool passing_ = false;
    std::optional<bool> pendingBid_;
    std::optional<int> pendingScore_;
    std::optional<bool> pendingDouble_;
    std::optional<QString> toast_;
    int dealSerial_ = 0;
    std::set<int> highlighted_;
    bool resultOpen_ = false;
    bool resultShown_ = false;
    std::vector<std::unique_ptr<ClockTimer>> timers_;
    GameActionGate gate_;
    LifeGuard life_;
};

} // namespace kavo::doudizhu
