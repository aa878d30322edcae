// The online doudizhu table's controller: the room's position read once per change, the turn clock with its
// stale-deadline reloads, the cues, effects and announcements of each change spread out in time, the own
// selection and hint cycle, and every action with the value it shows while the server answers.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_table_widgets.h"
#include "games/cards/cards_online_object.h"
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
    std::function<void()> tick;           // the clock moved (only the rings and seconds listen)
    std::function<void(bool cue)> openResult; // open the result sheet; the screen calls resultClosed after
    std::function<void()> closeResult;    // pop the open result sheet
    std::function<void()> openMultiplier;
};

// Its changed signal redraws the table.
class DdzOnlineState final : public cards::CardsOnlineObjectOf<cards::DdzCountdown> {
public:
    DdzOnlineState(GameOnlineContract contract, DdzOnlineHooks hooks);
    ~DdzOnlineState() override;

    // A later snapshot: re-read when the revision or the signature changed.
    void setContract(const GameOnlineContract& contract);
    // Fourteen values of the position joined by "|": equal signatures are the same position.
    [[nodiscard]] static std::string sign(const Json& position);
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

    [[nodiscard]] const DdzView& view() const { return v_; }
    [[nodiscard]] bool myPlayTurn() const;
    [[nodiscard]] bool autoTurn(int seat) const;
    [[nodiscard]] DdzToBeat toBeat() const;
    [[nodiscard]] DdzSelectionCheck check() const;
    [[nodiscard]] GameSeatInfo seatInfo(int seat) const;
    [[nodiscard]] const std::set<int>& selected() const { return selected_; }
    [[nodiscard]] const std::set<int>& highlighted() const { return highlighted_; }
    [[nodiscard]] const std::optional<std::vector<int>>& pendingPlay() const { return pendingPlay_; }
    [[nodiscard]] bool passing() const { return passing_; }
    [[nodiscard]] std::optional<bool> pendingBid() const { return pendingBid_; }
    [[nodiscard]] std::optional<int> pendingScore() const { return pendingScore_; }
    [[nodiscard]] std::optional<bool> pendingDouble() const { return pendingDouble_; }
    [[nodiscard]] int dealSerial() const { return dealSerial_; }
    [[nodiscard]] int hintIndex() const { return hintIndex_; }
    [[nodiscard]] bool resultShown() const { return resultShown_; }
    [[nodiscard]] cards::DdzFxController& fx() { return fx_; }
    [[nodiscard]] cards::DdzClock& ticker() { return ticker_; }
    [[nodiscard]] DdzLiveView& live() { return live_; }

    [[nodiscard]] bool ticking() const { return clockRunning(); }

private:
    void step() override;
    void diff(const DdzView& old, const DdzView& next);
    void announce(const DdzTrickEntry& entry);
    [[nodiscard]] QString text(const QString& key, const GameTextArgs& args = {}) const;
    void refused(const QString& toastKey, bool illegal);

    DdzOnlineHooks hooks_;
    DdzView v_;
    cards::DdzFxController fx_;
    cards::DdzClock ticker_;
    DdzLiveView live_;
    ClockTimer highlightTimer_;
    ClockTimer liveTimer_;
    GameInstant receivedAt_;
    std::set<int> selected_;
    int hintIndex_ = -1;
    std::optional<std::vector<int>> pendingPlay_;
    bool passing_ = false;
    std::optional<bool> pendingBid_;
    std::optional<int> pendingScore_;
    std::optional<bool> pendingDouble_;
    int dealSerial_ = 0;
    std::set<int> highlighted_;
    bool resultShown_ = false;
};

} // namespace kavo::doudizhu
