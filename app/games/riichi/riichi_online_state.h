// The state of the online riichi table: the parsed position, kept until the revision, its signature or the
// own seat changes (the last readable one when a position cannot be read); the turn countdown with its
// 200 ms clock, its reloads when a deadline is overdue and the low-time cue; the one automatic action (the
// forced discard after riichi); what a change between two positions sets off (discards 120 ms apart,
// callouts, turn cues, the deal, win and draw effects and the result sheet); and the actions it sends.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "games/cards/cards_online_object.h"
#include "games/riichi/riichi_countdown.h"
#include "games/riichi/riichi_fx.h"
#include "games/riichi/riichi_model.h"
#include "games/riichi/riichi_prefs.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace kavo::riichi {

// The view and its countdown, which the open result sheet rebuilds itself from.
class RiichiLive final : public QObject {
    Q_OBJECT
public:
    RiichiLive(RiichiView view, std::optional<RiichiCountdown> countdown, QObject* parent = nullptr)
        : QObject(parent), view_(std::move(view)), countdown_(countdown)
    {
    }
    [[nodiscard]] const RiichiView& view() const { return view_; }
    [[nodiscard]] const std::optional<RiichiCountdown>& countdown() const { return countdown_; }
    void set(RiichiView view, std::optional<RiichiCountdown> countdown)
    {
        view_ = std::move(view);
        countdown_ = countdown;
        emit changed();
    }
    // The open sheet closes itself (a new hand or match began).
    void close() { emit closeRequested(); }

signals:
    void changed();
    void closeRequested();

private:
    RiichiView view_;
    std::optional<RiichiCountdown> countdown_;
};

struct RiichiOnlineHooks {
    GameFeedback* feedback = nullptr;
    Clock* clock = nullptr;
    // Opens the result sheet over the table; the state is told through resultClosed when it goes.
    std::function<void()> openResult;
    // Closes the open result sheet (a new hand began).
    std::function<void()> closeResult;
    // The store of the table's two preferences; empty: the defaults, kept in memory.
    RiichiPrefs::StoreOpener store;
};

class RiichiOnlineViewState final : public cards::CardsOnlineObjectOf<RiichiCountdown> {
    Q_OBJECT
public:
    static constexpr std::int64_t kAutoMillis = 520;
    static constexpr std::int64_t kDiscardGapMillis = 120;

    // The context gives the texts their language.
    RiichiOnlineViewState(GameOnlineContract contract, RiichiOnlineHooks hooks, QWidget* context);
    ~RiichiOnlineViewState() override;

    // The room page's next snapshot: taken in only when the revision, the signature or the own seat changed.
    void setContract(const GameOnlineContract& contract);

    [[nodiscard]] static std::string sign(const Json& position);
    [[nodiscard]] std::optional<RiichiCountdown> makeCountdown(const RiichiView& next, const RiichiView* previous) const;

    [[nodiscard]] const RiichiView& view() const { return view_; }
    // The last position could not be read: the screen shows the unavailable page over the last good view.
    [[nodiscard]] bool unreadable() const { return unreadable_; }
    [[nodiscard]] int posOf(int seat) const;
    [[nodiscard]] int seatAt(int position) const;
    [[nodiscard]] bool autoSeat(int seat) const;
    [[nodiscard]] GameSeatInfo seatInfo(int seat) const;
    [[nodiscard]] std::optional<RiichiCountdown> countdownFor(int seat) const;
    [[nodiscard]] static std::string resultKey(const RiichiView& view);

    [[nodiscard]] RiichiTicker& ticker() const { return *ticker_; }
    [[nodiscard]] RiichiFxController* fx() const { return fx_; }
    [[nodiscard]] RiichiLive* live() const { return live_; }
    [[nodiscard]] int deal() const { return deal_; }
    [[nodiscard]] const std::optional<std::string>& resultShown() const { return resultShown_; }
    [[nodiscard]] bool autoArmed() const { return autoTimer_.isActive(); }
    [[nodiscard]] const std::optional<int>& selected() const { return selected_; }
    [[nodiscard]] bool riichiArmed() const { return riichiArmed_; }
    [[nodiscard]] const std::optional<Json>& pendingDiscard() const { return pendingDiscard_; }
    [[nodiscard]] const std::optional<int>& pendingIndex() const { return pendingIndex_; }
    [[nodiscard]] const std::optional<std::string>& answered() const { return answered_; }
    [[nodiscard]] const std::optional<std::string>& picker() const { return picker_; }

    // The "Result" button: the sheet of the hand or match again.
    void reopenResult() { openResult(); }
    // Chi, pon or kan pressed: its only choice is sent; with several the list of them opens (or closes).
    void callButton(const std::string& kind);
    void closePicker();
    // The own turn's "Skip": tsumo, kan and nine terminals go until the next turn to discard.
    void skipDeclarations()
    {
        skipDeclare_ = true;
        emit changed();
    }
    [[nodiscard]] bool skippedDeclarations() const { return skipDeclare_; }
    // Sends a choice of the position unchanged; a refusal shows its toast.
    void send(const RiichiChoice& choice);
    // Discards the hand tile at the index (with riichi when `riichi`); `automatic` for the forced discard.
    void discard(int index, bool automatic, bool riichi);
    // Sends an action holding only its type ("next", "rematch", "trust", "untrust").
    void simple(const QString& type);
    void resetHand();
    // The next discard declares riichi (or no longer does).
    void armRiichi(bool armed);
    // A tap on the hand tile: with one-tap discards it goes; otherwise the first tap selects it and a
    // second one discards it. Off turn nothing happens.
    void tapTile(int index);
    // A finger down on a hand tile lifts it and shows its hint; a long press leaves it selected; the
    // release (or a cancelled tap) drops the lifted tile.
    void pressTile(int index);
    void longPressTile(int index);
    void release();
    [[nodiscard]] const std::optional<int>& pressed() const { return pressed_; }
    [[nodiscard]] RiichiPrefs& prefs() const { return *prefs_; }

private:
    void liveChanged() override;
    // One step of the 200 ms clock: the ticker, overdue reloads and the low-time cue.
    void step() override;
    void diff(const RiichiView& prev, const RiichiView& next);
    void syncAuto();
    void scheduleResult(const RiichiView& view, std::int64_t delay);
    void openResult();
    void playOutcome();
    void fire(RiichiFx kind, const QString& key, int seat);
    [[nodiscard]] QString text(const QString& key) const;
    [[nodiscard]] std::optional<RiichiView> parsed(const GameOnlineContract& contract);
    QCoro::Task<void> sending(Json action, std::optional<std::string> answer, std::optional<Json> pending,
                              std::optional<int> index);

    RiichiOnlineHooks hooks_;
    QPointer<QWidget> context_;
    RiichiView view_;
    bool unreadable_ = false;
    std::unique_ptr<RiichiTicker> ticker_;
    RiichiFxController* fx_;
    RiichiPrefs* prefs_;
    RiichiLive* live_;
    ClockTimer autoTimer_;
    GameInstant syncedAt_;
    std::optional<int> selected_;
    std::optional<int> pressed_;
    bool riichiArmed_ = false;
    bool skipDeclare_ = false;
    std::optional<std::string> picker_;
    std::optional<Json> pendingDiscard_;
    std::optional<int> pendingIndex_;
    std::optional<std::string> answered_;
    int deal_ = 0;
    std::optional<std::string> resultShown_;
};

} // namespace kavo::riichi
