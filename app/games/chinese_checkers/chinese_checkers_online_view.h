// The online Chinese checkers table of two to six seats: each room state read in either format and applied
// once (a signature drops states that show nothing new), the moves between two states replayed in turn
// order, seats that finish or leave announced after the replay, the turn countdown counted from the
// server's own milliseconds with an overdue reload that backs off and the low-time cue of the viewer's
// last five seconds, the own move shown at once and undone when refused, one action in flight, and the
// screen: top bar, board, seats, own bar, banner, status line, action strip or spectator bar, result sheet.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "games/shell/game_turn_clock.h"
#include "games/chinese_checkers/chinese_checkers_board.h"
#include "games/chinese_checkers/chinese_checkers_page_controls.h"
#include "games/chinese_checkers/chinese_checkers_result_sheet.h"
#include "games/chinese_checkers/chinese_checkers_seats.h"
#include "games/chinese_checkers/chinese_checkers_server_view.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <chrono>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kavo {
class GameActionBar;
class GameClockView;
class GameCoachTip;
class GameFeedback;
class GameTopBar;
} // namespace kavo

namespace kavo::chinese_checkers {

class CcSettings;

class CcOnlineView final : public GameOnlineView {
    Q_OBJECT
public:
    struct Services {
        GameFeedback* feedback = nullptr; // empty: a silent one of its own
        GameAiRecord::StoreOpener store;  // settings and the tip; may throw
        Clock* clock = nullptr;           // empty: the system clock
    };
    struct Pending {
        int from = -1;
        int to = -1;
        friend bool operator==(const Pending&, const Pending&) = default;
    };

    static constexpr std::chrono::milliseconds kConfirm{3000};
    static constexpr std::chrono::milliseconds kResultAfter{900};
    static constexpr std::chrono::milliseconds kTurnCueAfter{60};
    static constexpr std::chrono::milliseconds kStartTurnCue{400};
    static constexpr int kMoveMs = 30'000;
    static constexpr int kBotMoveMs = 1'000;

    CcOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);
    ~CcOnlineView() override;

    void setContract(const GameOnlineContract& contract) override;

    [[nodiscard]] const CcServerView& reading() const { return v_; }
    [[nodiscard]] const std::vector<int>& shown() const { return shown_; }
    [[nodiscard]] const std::optional<Pending>& pending() const { return pending_; }
    [[nodiscard]] const std::optional<CcBoardAnimation>& animation() const { return animation_; }
    [[nodiscard]] const std::optional<CcCelebration>& celebration() const { return celebration_; }
    [[nodiscard]] const std::optional<CcLast>& last() const { return last_; }
    [[nodiscard]] const std::optional<CcCountdown>& countdown() const { return countdown_; }
    [[nodiscard]] int reloadTries() const { return turnClock_.reloadTries(); }
    [[nodiscard]] bool ticking() const { return turnClock_.stepping(); }
    [[nodiscard]] bool busy() const { return gate_.busy(); }
    [[nodiscard]] bool resultOpen() const { return resultOpen_; }
    [[nodiscard]] bool seated() const { return contract_.mySeat >= 0 && contract_.mySeat < v_.players; }
    [[nodiscard]] bool myTurn() const;
    [[nodiscard]] CcLegal legal() const;
    [[nodiscard]] std::optional<int> shownTurn() const;

    [[nodiscard]] GameSeatInfo seatInfo(int seat) const;
    [[nodiscard]] CcSeatData seatData(int seat) const;
    [[nodiscard]] std::optional<int> myRank() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString reasonText() const;
    [[nodiscard]] CcResultData resultData() const;
    // The seats other than the viewer's, in turn order after it (every seat for a spectator).
    [[nodiscard]] std::vector<int> otherSeats() const;

    [[nodiscard]] CcBoardView* board() const { return board_; }
    [[nodiscard]] CcBoardController* controller() const { return controller_; }
    [[nodiscard]] CcToastController* toast() const { return toast_; }
    [[nodiscard]] CcSettings* settings() const { return settings_; }
    [[nodiscard]] CcStatusLine* statusLine() const { return status_; }
    [[nodiscard]] GameTopBar* topBar() const { return topBar_; }
    [[nodiscard]] CcMyBar* myBar() const { return me_; }
    [[nodiscard]] CcLayout* frame() const { return layout_; }
    [[nodiscard]] CcResultNotifier* result() const { return result_; }
    // The banner, the action bar or spectator bar: rebuilt when what they show changes.
    [[nodiscard]] QWidget* banner() const { return banner_; }
    [[nodiscard]] QWidget* actionsView() const { return actions_; }
    [[nodiscard]] QWidget* seatsView() const { return seats_; }

    void openResult();

private:
    [[nodiscard]] std::optional<CcCountdown> makeCountdown(const CcServerView& view, const CcServerView* previous) const;
    void tick();
    void apply(const CcServerView& previous, const CcServerView& next);
    int animateTo(const CcServerView& view, int startSeat);
    [[nodiscard]] int nextSeat(int seat, const CcServerView& view) const;
    QCoro::Task<void> play(int from, int to);
    QCoro::Task<void> send(Json action);
    QCoro::Task<void> resign();
    void after(std::chrono::milliseconds delay, std::function<void()> callback);
    void showResult();
    void rejected(int hole, CcTapRejection rejection);

    void refresh();
    void refreshSeats();
    void refreshBanner();
    void refreshActions();
    [[nodiscard]] QWidget* legacyClock(int seat);
    void updateClock(int seat);
    [[nodiscard]] CcAvatar avatarOf(int seat) const;
    [[nodiscard]] QString label(int seat) const;
    [[nodiscard]] bool trustedIn(const CcServerView& view, int seat) const;
    [[nodiscard]] bool botIn(const CcServerView& view, int seat) const;
    [[nodiscard]] int rematchWaiting() const;
    // A column holding one replaceable child, hidden while it has none. Made inside the table, so that
    // filling it before the layout places it never shows it as a window of its own.
    [[nodiscard]] static QWidget* makeSlot(QWidget* parent);
    static void fillSlot(QWidget* slot, QWidget* child);

    GameOnlineContract contract_;
    Services services_;
    Clock& clock_;
    GameFeedback* feedback_;
    CcServerView v_;
    std::vector<int> shown_;
    std::string signature_;
    CcTicker* ticker_;
    std::optional<CcBoardAnimation> animation_;
    std::optional<CcCelebration> celebration_;
    std::optional<CcLast> last_;
    int seq_ = 0;
    std::optional<Pending> pending_;
    bool resultOpen_ = false;
    GameInstant anchor_;
    std::optional<CcCountdown> countdown_;
    // Steps the countdown every 200 ms while there is one: the pills, the overdue reload, the low-time cue.
    GameTurnClock turnClock_{clock_, [this] { return countdown_.has_value(); }, [this] { tick(); }};
    ClockTimer confirmTimer_;
    std::vector<TimerId> timers_;
    CcResultNotifier* result_;
    CcBoardController* controller_;
    CcToastController* toast_;
    CcSettings* settings_;
    GameActionGate gate_;
    GameResultOnce resultOnce_;

    CcLayout* layout_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    CcBoardView* board_ = nullptr;
    CcMyBar* me_ = nullptr;
    CcStatusLine* status_ = nullptr;
    GameCoachTip* tip_ = nullptr;
    QWidget* bannerSlot_ = nullptr;
    QWidget* actionsSlot_ = nullptr;
    QPointer<QWidget> banner_;
    QPointer<QWidget> actions_;
    QPointer<QWidget> seats_;
    QPointer<CcSeatStrip> strip_;
    std::vector<CcMyBar*> seatBars_;
    std::map<int, QPointer<GameClockView>> clocks_;
    bool wide_ = false;
    QString bannerShown_;
    QString actionsShown_;
    mutable std::map<int, std::pair<QString, std::optional<CcAvatar>>> pictures_;
    LifeGuard life_;
};

void registerCcOnlineView(GameOnlineViews& views, CcOnlineView::Services services);

} // namespace kavo::chinese_checkers
