// The online quiz's controller: the room's position read only when it really changed, the countdown
// measured on the games' monotonic clock from the server's deadline minus the server's time, reloads when a
// deadline passes without news, optimistic answers and "next" marks sent one at a time and reconciled with
// every new state, settle, rematch and leave behind their confirmations, cues and toasts.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"
#include "games/shell/game_text_book.h"
#include "games/shell/game_turn_clock.h"
#include "games/shell/game_online_views.h"
#include "games/tacit_quiz/tacit_quiz_view.h"

#include <QObject>

#include <deque>
#include <set>

namespace kavo::tacit {

struct TacitOnlineServices {
    GameFeedback* feedback = nullptr;
    Clock* clock = nullptr;
    // The quiz's rules sheet over the context; none: the screen offers no rules button.
    std::function<void(QWidget* context)> rules;
};

class TacitOnlineState final : public QObject {
    Q_OBJECT
public:
    // The context gives the texts their language and holds the confirmations.
    TacitOnlineState(const GameOnlineContract& contract, TacitOnlineServices services, QWidget* context);
    ~TacitOnlineState() override;

    // A later snapshot of the room; a same revision with the same signature changes nothing.
    void setContract(const GameOnlineContract& contract);

    [[nodiscard]] const TacitView& view() const { return v_; }
    [[nodiscard]] const GameOnlineContract& contract() const { return contract_; }
    [[nodiscard]] TacitLocal local() const;
    [[nodiscard]] std::int64_t msLeft() const;
    [[nodiscard]] std::int64_t spanMs() const { return spanMs_; }
    [[nodiscard]] std::optional<std::int64_t> remaining() const { return remaining_; }
    [[nodiscard]] const std::optional<QString>& toast() const { return toast_; }
    [[nodiscard]] bool animateReveal() const { return animateReveal_; }
    [[nodiscard]] bool ticking() const { return turnClock_.stepping(); }
    [[nodiscard]] TacitTicker* ticker() const { return ticker_; }
    [[nodiscard]] bool seated() const;
    // The screen's inputs for this moment.
    [[nodiscard]] TacitQuizInputs inputs();

    // The screen's actions.
    void answer(std::int64_t q, std::int64_t choice);
    void next(std::int64_t q);
    void select(std::int64_t q);
    QCoro::Task<void> settle();
    QCoro::Task<void> rematch();
    QCoro::Task<void> leaveGame();
    void back();

    // "|"-joined text forms of the values that change the quiz's display.
    [[nodiscard]] static QString signatureOf(const Json& position);

signals:
    // Something the screen shows changed: build it again.
    void changed();

private:
    void setCountdown(const TacitView* old);
    void syncTimer();
    void tick();
    void reconcile(const TacitView& old, const TacitView& now);
    void playResult(const TacitView& view);
    QCoro::Task<void> flush();
    void settleAnswer(std::int64_t q, bool ok);
    QCoro::Task<bool> act(Json action);
    void showToast(const QString& text);
    void refuse(const char* key);
    void later(std::chrono::milliseconds delay, std::function<void()> callback);
    void play(GameCue cue, double volume = 1.0);
    [[nodiscard]] QString text(const char* key, const GameTextArgs& params = {}) const;
    [[nodiscard]] GameSeatInfo seatInfo(TacitSeat seat) const;

    GameOnlineContract contract_;
    TacitOnlineServices services_;
    QWidget* context_;
    TacitView v_;
    QString signature_;
    TacitTicker* ticker_;
    GameTurnClock turnClock_;
    ClockTimer toastTimer_;
    GameInstant receivedAt_;
    std::optional<std::int64_t> remaining_;
    std::int64_t spanMs_ = 20000;
    std::map<std::int64_t, std::int64_t> picks_;
    std::set<std::int64_t> sending_;
    std::set<std::int64_t> nextSent_;
    std::deque<Json> queue_;
    bool flushing_ = false;
    std::optional<std::int64_t> cursor_;
    bool rematchAsked_ = false;
    bool busy_ = false;
    std::optional<QString> toast_;
    bool animateReveal_ = true;
    std::set<TimerId> laters_;
    LifeGuard life_;
};

} // namespace kavo::tacit
