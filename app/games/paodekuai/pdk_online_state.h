// The state of the online paodekuai table: the parsed position, kept until the revision or the position's
// signature changes; the turn countdown with its 200 ms clock and its reloads when a deadline is overdue;
// what a change between two positions sets off (announcements 420 ms apart, bomb toasts, last-card alarms,
// the own-turn cue, the spring and the result sheet); and the user's actions with their pending states.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "games/cards/cards_online_object.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/paodekuai_model.h"
#include "games/paodekuai/paodekuai_selection.h"
#include "games/paodekuai/pdk_result_sheet.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_text_table.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kavo::paodekuai {

class PdkOnlineState final : public cards::CardsOnlineObjectOf<cards::DdzCountdown> {
    Q_OBJECT
public:
    static constexpr std::int64_t kAnnounceGapMillis = 420;

    // The context gives the texts their language and the result sheet its window.
    PdkOnlineState(GameOnlineContract contract, GameFeedback& feedback, Clock& clock, QWidget* context);
    ~PdkOnlineState() override;

    // The room page's next snapshot: parsed again only when the revision or the signature changed.
    void setContract(const GameOnlineContract& contract);

    // Equal positions give equal texts; a change of any value the table shows changes it.
    [[nodiscard]] static std::string sign(const Json& position);
    [[nodiscard]] std::optional<cards::DdzCountdown> makeCountdown(const PdkView& next, const PdkView* previous) const;
    // One step of the 200 ms clock: the ticker, overdue reloads and the low-time cue.
    void step() override;

    [[nodiscard]] const PdkView& view() const { return view_; }
    [[nodiscard]] cards::DdzClock* ticker() const { return ticker_; }
    [[nodiscard]] cards::DdzFxController* effects() const { return effects_; }
    [[nodiscard]] PdkLiveView* live() const { return live_; }
    [[nodiscard]] const std::set<int>& picked() const { return picked_; }
    [[nodiscard]] int hintIndex() const { return hintIndex_; }
    [[nodiscard]] const std::optional<std::vector<int>>& pendingPlay() const { return pendingPlay_; }
    [[nodiscard]] bool pendingPass() const { return pendingPass_; }
    [[nodiscard]] int dealSerial() const { return dealSerial_; }

    // The own hand as shown: without the cards of a pending play.
    [[nodiscard]] std::vector<int> shownHand() const;
    // A player's turn with nothing of the user's on its way.
    [[nodiscard]] bool myPlayTurn() const;
    [[nodiscard]] PdkTable table() const { return view_.tableFor(me()); }
    [[nodiscard]] PdkSelectionCheck check() const;
    [[nodiscard]] bool autoTurn(int seat) const;
    [[nodiscard]] GameSeatInfo seatInfo(int seat) const;
    // The countdown of the seat on turn; the own one is hidden once the user played or passed.
    [[nodiscard]] std::optional<cards::DdzCountdown> countdownFor(int seat) const;
    // Why the selection cannot be played; none when it can.
    [[nodiscard]] std::optional<QString> reasonText(const PdkSelectionCheck& check) const;
    [[nodiscard]] QString text(const QString& key, const GameTextArgs& args = {}) const;

    void tapCard(int card);
    void swipe(const std::vector<int>& cards);
    void hint();
    void pass();
    void play();
    void trust(bool on);
    void rematch();
    void announce(const PdkTrickEntry& entry);
    void openResult();

private:
    void diff(const PdkView& previous, const PdkView& next);
    void showResult();
    QCoro::Task<void> sendPass();
    QCoro::Task<void> sendPlay(std::vector<int> cards);

    QPointer<QWidget> context_;
    PdkView view_;
    cards::DdzFxController* effects_;
    cards::DdzClock* ticker_;
    PdkLiveView* live_;
    GameInstant receivedAt_;
    std::set<int> picked_;
    int hintIndex_ = -1;
    std::optional<std::vector<int>> pendingPlay_;
    std::uint64_t pendingSerial_ = 0;
    bool pendingPass_ = false;
    int dealSerial_ = 0;
    bool resultDue_ = false;
};

} // namespace kavo::paodekuai
