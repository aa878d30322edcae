// The online card and tile tables' shared state: snapshots, the turn clock, later steps, toast, cues,
// actions and seats.
#include "games/cards/cards_online_state.h"

#include "base/async.h"
#include "games/shell/game_seat_face.h"

#include <algorithm>
#include <chrono>

namespace kavo::cards {

// The lambdas reach counting, step and redraw as virtual calls through this, so they find the
// table's own overrides only once the derived constructor has begun.
CardsOnlineState::CardsOnlineState(const GameOnlineContract& contract, std::string signature, int seats, Clock& clock,
                                   GameFeedback* feedback)
    : contract_(contract), signature_(std::move(signature)), seats_(seats), clock_(clock), feedback_(feedback),
      turnClock_(clock, [this] { return counting(); }, [this] { step(); }), toastTimer_(clock), gate_([this] { redraw(); })
{
}

// By now the derived part is gone and its overrides with it, so a table calls endLife in its own
// destructor first; this call covers the base's members in any case.
CardsOnlineState::~CardsOnlineState() { endLife(); }

void CardsOnlineState::endLife()
{
    // Every watch handed out by actOrElse and runResultSheet must read as dead before the timers
    // go, since their coroutines may resume after the table is destroyed.
    life_.end();
    turnClock_.stop();
    toastTimer_.stop();
    later_.clear();
}

bool CardsOnlineState::takeSnapshot(const GameOnlineContract& contract, std::string signature)
{
    const bool same = contract.revision == contract_.revision && signature == signature_ && contract.mySeat == contract_.mySeat;
    // Compared before contract_ is overwritten. When the snapshot also counts as new, liveChanged
    // is not called, so the table's own reading has to cover the flag.
    const bool live = contract.live != contract_.live;
    // Stored even for an unchanged position, because act and reloadIfOverdue call the callbacks of
    // the contract held at that moment.
    contract_ = contract;
    if (same) {
        if (live) liveChanged();
        return false;
    }
    signature_ = std::move(signature);
    return true;
}

void CardsOnlineState::later(std::int64_t millis, std::function<void()> callback)
{
    auto timer = std::make_unique<ClockTimer>(clock_);
    ClockTimer* raw = timer.get();
    later_.push_back(std::move(timer));
    raw->start(std::chrono::milliseconds(std::max<std::int64_t>(millis, 0)), [this, raw, callback = std::move(callback)] {
        // The timer goes once it fired; the callback is kept alive until it returns.
        const std::function<void()> run = callback;
        // Removed before the callback runs, so laterCount no longer counts this step and the
        // callback may queue further ones.
        std::erase_if(later_, [raw](const std::unique_ptr<ClockTimer>& held) { return held.get() == raw; });
        run();
    });
}

void CardsOnlineState::showToast(const QString& text)
{
    // Without the stop, an earlier toast's timer would clear this one early. A toast shown 2000 ms
    // after another stays its full 2400 ms, until 4400.
    toastTimer_.stop();
    toast_ = text;
    redraw();
    toastTimer_.start(std::chrono::milliseconds(kToastMillis), [this] {
        toast_.reset();
        redraw();
    });
}

void CardsOnlineState::cue(GameCue played, double volume) const
{
    if (feedback_) feedback_->play(played, std::nullopt, volume);
}

QCoro::Task<bool> CardsOnlineState::act(Json action) { return gate_.act(contract_.onAction, std::move(action)); }

QCoro::Task<void> CardsOnlineState::actOrElse(Json action, std::function<void()> refused)
{
    // The lambda captures nothing: a coroutine's captures die with the lambda object, while its
    // parameters live in the coroutine's frame.
    const auto running = [](LifeGuard::Watch watch, QCoro::Task<bool> asked, std::function<void()> otherwise) -> QCoro::Task<void> {
        const bool accepted = co_await std::move(asked);
        if (watch.alive() && !accepted) otherwise();
    };
    LifeGuard::Watch watch = life_.watch();
    return running(std::move(watch), act(std::move(action)), std::move(refused));
}

void CardsOnlineState::press(Json action, const QString& refusedToast)
{
    if (busy()) return;
    cue(GameCue::select);
    std::function<void()> refused = [this, refusedToast] { showToast(refusedToast); };
    QCoro::Task<void> sending = actOrElse(std::move(action), std::move(refused));
    // QCoro starts a task at once and lets it run on when the task object is dropped, so the
    // refusal is still handled.
    static_cast<void>(sending);
}

void CardsOnlineState::tookBack(const QString& toast)
{
    redraw();
    cue(GameCue::illegal);
    showToast(toast);
}

void CardsOnlineState::reloadIfOverdue(std::int64_t left, const std::optional<std::int64_t>& deadline, const GameInstant& now)
{
    if (turnClock_.reloadDue(left, deadline, now) && contract_.onReload) contract_.onReload();
}

void CardsOnlineState::runResultSheet(std::function<QCoro::Task<void>()> show)
{
    resultOpen_ = true;
    redraw();
    const auto running = [](CardsOnlineState* table, LifeGuard::Watch watch, std::function<QCoro::Task<void>()> opened) -> QCoro::Task<void> {
        co_await opened();
        // The table pointer may dangle after the wait, so the watch is asked before it is used.
        if (!watch.alive()) co_return;
        table->resultOpen_ = false;
        table->redraw();
    };
    fireAndForget(running(this, life_.watch(), std::move(show)), "a card table's result sheet");
}

GameSeatInfo CardsOnlineState::seatOf(int seat, bool computer, const QString& computerLabel,
                                      std::function<QWidget*(QWidget* parent)> computerFace, const QString& unknown) const
{
    if (computer) return GameSeatInfo{computerLabel, std::move(computerFace)};
    // The negative test comes before the cast, which would turn -1 into a huge index. With four
    // seats, -1 and 4 both give the unknown label.
    GameSeatInfo info = seat >= 0 && std::size_t(seat) < contract_.seats.size() ? contract_.seats[std::size_t(seat)] : GameSeatInfo{unknown, {}};
    info.avatar = gameSeatFaceMaker(info);
    return info;
}

} // namespace kavo::cards
