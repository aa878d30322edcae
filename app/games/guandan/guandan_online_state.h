// The state of the online guandan table: the parsed position, kept until the revision or the position's
// signature changes; the turn countdown with its 200 ms clock, its reloads when a deadline is overdue and
// the low-time cue; the two preferences; what a change between two positions sets off (announcements
// 420 ms apart, tribute flights 280 ms apart, card reports, places, the level-up and the result sheet);
// and the user's actions with their pending states.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "games/cards/cards_online_object.h"
#include "games/cards/cards_table_widgets.h"
#include "games/guandan/gd_forms.h"
#include "games/guandan/gd_fx.h"
#include "games/guandan/gd_result_sheet.h"
#include "games/guandan/gd_table_controls.h"
#include "games/guandan/guandan_model.h"
#include "games/guandan/guandan_selection.h"
#include "games/shell/game_action_gate.h"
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

namespace kavo {
class Preferences;
}

namespace kavo::guandan {

inline const QString kGdLayoutKey = QStringLiteral("games.guandan.layout");
inline const QString kGdTrackerKey = QStringLiteral("games.guandan.tracker");

struct GdOnlineHooks {
    GameFeedback* feedback = nullptr;
    Clock* clock = nullptr;
    // The preferences of the two switches; empty or throwing: the defaults stay.
    std::function<Preferences&()> store;
};

class GuandanOnlineViewState final : public cards::CardsOnlineObjectOf<cards::DdzCountdown> {
    Q_OBJECT
public:
    static constexpr std::int64_t kFreshMillis = 3200;
    static constexpr std::int64_t kAnnounceGapMillis = 420;
    static constexpr std::int64_t kFlightGapMillis = 280;

    // The context gives the texts their language and the result sheet its window.
    GuandanOnlineViewState(GameOnlineContract contract, GdOnlineHooks hooks, QWidget* context);
    ~GuandanOnlineViewState() override;

    // The room page's next snapshot: parsed again only when the revision or the signature changed.
    void setContract(const GameOnlineContract& contract);

    [[nodiscard]] static std::string sign(const Json& position);
    [[nodiscard]] std::optional<cards::DdzCountdown> makeCountdown(const GdView& next, const GdView* previous) const;

    [[nodiscard]] const GdView& view() const { return view_; }
    [[nodiscard]] int myTeam() const { return me() % 2; }
    [[nodiscard]] bool leads() const;
    [[nodiscard]] std::optional<GdCombo> toBeat() const;
    [[nodiscard]] std::vector<GdPlay> hints() const { return view_.hintsFor(me()); }
    [[nodiscard]] GdSelectionCheck check() const { return checkOf(selectionList()); }
    [[nodiscard]] bool giving() const;
    [[nodiscard]] bool myPlayTurn() const;
    [[nodiscard]] bool myStep() const;
    [[nodiscard]] static bool automatic(const GdView& view, int seat);
    [[nodiscard]] bool autoTurn(int seat) const;
    [[nodiscard]] static bool freshDeal(const GdView& view);
    [[nodiscard]] GdSpot spot(int seat) const { return gdSpotOf(seat, me()); }
    [[nodiscard]] GameSeatInfo seatInfo(int seat) const;
    [[nodiscard]] QString name(int seat) const { return seatInfo(seat).label; }
    [[nodiscard]] QString who(int seat) const;
    // The countdown of the seat being timed; the own one is hidden once the user's answer is on its way.
    [[nodiscard]] std::optional<cards::DdzCountdown> countdownFor(int seat) const;

    [[nodiscard]] cards::DdzClock* ticker() const { return ticker_; }
    [[nodiscard]] GdFxController* fx() const { return fx_; }
    [[nodiscard]] GdFlightController* flights() const { return flights_; }
    [[nodiscard]] GdLiveView* live() const { return live_; }
    [[nodiscard]] const std::set<int>& selection() const { return selection_; }
    [[nodiscard]] const std::optional<GdCombo>& reading() const { return reading_; }
    [[nodiscard]] int hintIndex() const { return hintIndex_; }
    [[nodiscard]] const std::optional<std::vector<int>>& pendingPlay() const { return pendingPlay_; }
    [[nodiscard]] const std::optional<GdCombo>& pendingCombo() const { return pendingCombo_; }
    [[nodiscard]] bool passPending() const { return passPending_; }
    [[nodiscard]] bool nextPending() const { return nextPending_; }
    [[nodiscard]] const std::optional<int>& pendingGift() const { return pendingGift_; }
    [[nodiscard]] int dealSerial() const { return dealSerial_; }
    [[nodiscard]] const std::set<int>& freshCards() const { return freshCards_; }
    [[nodiscard]] const std::vector<std::vector<int>>& cardGroups() const { return cardGroups_; }
    [[nodiscard]] GdHandMode handMode() const { return handMode_; }
    [[nodiscard]] bool showTracker() const { return showTracker_; }
    [[nodiscard]] bool resultDue() const { return resultDue_; }

    // The own hand as shown: without the cards of a pending play and the pending gift.
    [[nodiscard]] std::vector<int> shownHand() const;
    [[nodiscard]] GdSelectionCheck checkOf(const std::vector<int>& cards) const;
    [[nodiscard]] std::optional<GdCombo> readingFor(const GdSelectionCheck& check) const;
    [[nodiscard]] std::optional<QString> reasonText(const GdSelectionCheck& check) const;
    [[nodiscard]] QString tributeIntro(const GdTribute& tribute) const;
    // Queues the flights of gifts and returns not seen before; the time a further flight would start.
    std::int64_t animateTribute(const GdTribute* old, const GdTribute* next, std::int64_t start);
    [[nodiscard]] QString text(const QString& key, const GameTextArgs& args = {}) const;
    // The selection in the order it was made (a set keeps card order; the group tool wants this order).
    [[nodiscard]] std::vector<int> selectionList() const;

    void tapCard(int card);
    void swipe(const std::vector<int>& cards);
    void hint();
    void pass();
    void play();
    void give();
    void next();
    void rematch();
    void trust(bool on);
    void toggleMode();
    void sort();
    void toggleTracker();
    // The reading chooser's pick for the selection.
    void chooseReading(const GdCombo& reading);
    void announce(const GdTrickEntry& entry);
    void openResult();

private:
    // One step of the 200 ms clock: the ticker, overdue reloads and the low-time cue.
    void step() override;
    void diff(const GdView& old, const GdView& next);
    void markFresh(const std::vector<int>& cards);
    void loadPrefs();
    void storePref(const std::function<void(Preferences&)>& write);
    void showResult();
    QCoro::Task<void> sendingPass();
    QCoro::Task<void> sendingPlay(Json action, std::vector<int> cards, std::optional<GdCombo> combo, std::uint64_t serial);
    QCoro::Task<void> sendingGift(Json action, int card);
    QCoro::Task<void> sendingNext();

    GdOnlineHooks hooks_;
    QPointer<QWidget> context_;
    GdView view_;
    GdFxController* fx_;
    GdFlightController* flights_;
    cards::DdzClock* ticker_;
    GdLiveView* live_;
    ClockTimer freshTimer_;
    GameInstant arrivedAt_;
    std::set<int> selection_;
    std::vector<int> selectionOrder_;
    std::optional<GdCombo> reading_;
    int hintIndex_ = -1;
    std::optional<std::vector<int>> pendingPlay_;
    std::optional<GdCombo> pendingCombo_;
    std::uint64_t pendingSerial_ = 0;
    bool passPending_ = false;
    bool nextPending_ = false;
    std::optional<int> pendingGift_;
    int dealSerial_ = 0;
    std::set<int> freshCards_;
    std::vector<std::vector<int>> cardGroups_;
    GdHandMode handMode_ = GdHandMode::columns;
    bool showTracker_ = false;
    bool resultDue_ = false;
};

} // namespace kavo::guandan
