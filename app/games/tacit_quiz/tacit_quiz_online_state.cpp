// The online quiz's controller.
#include "games/tacit_quiz/tacit_quiz_online_state.h"

#include "games/shell/game_feedback.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"

#include <algorithm>

namespace kavo::tacit {
namespace {

using namespace std::chrono_literals;

void tacitDetached(QCoro::Task<void> task)
{
    [](QCoro::Task<void> running) -> QCoro::Task<void> { co_await std::move(running); }(std::move(task));
}

std::optional<std::int64_t> tacitIntOf(const Json& action, const char* key)
{
    const Json* value = jsonMember(action, key);
    return value != nullptr && value->is_number_integer() ? std::optional<std::int64_t>(value->get<std::int64_t>()) : std::nullopt;
}

// Built outside the coroutines: braced JSON with literal texts trips the compiler inside a coroutine frame.
Json tacitAction(const char* type) { return Json{{"type", type}}; }

bool tacitHasAnswer(const std::optional<TacitAnswers>& answers, std::int64_t q)
{
    return answers && q >= 0 && q < std::int64_t(answers->size()) && (*answers)[std::size_t(q)].has_value();
}

} // namespace

TacitOnlineState::TacitOnlineState(const GameOnlineContract& contract, TacitOnlineServices services, QWidget* context)
    : QObject(context),
      contract_(contract),
      services_(std::move(services)),
      context_(context),
      v_(TacitView::parse(contract.position)),
      signature_(signatureOf(contract.position)),
      ticker_(new TacitTicker(0, this)),
      turnClock_(*services_.clock, [this] { return remaining_.has_value(); }, [this] { tick(); }),
      toastTimer_(*services_.clock),
      receivedAt_(gameNow(*services_.clock))
{
    if (services_.feedback != nullptr) tacitDetached(services_.feedback->load());
    ticker_->set(receivedAt_.monotonicMicros / 1000);
    animateReveal_ = v_.phase != "reveal";
    setCountdown(nullptr);
    syncTimer();
}

TacitOnlineState::~TacitOnlineState()
{
    life_.end();
    for (TimerId id : laters_) services_.clock->cancel(id);
}

QString TacitOnlineState::signatureOf(const Json& position)
{
    QStringList parts;
    for (const char* key : {"server_now", "status", "phase", "q_index", "deadline_at", "answered", "my_answer", "my_answers",
                            "progress", "present", "rematch"}) {
        const Json* value = jsonMember(position, key);
        parts << (value != nullptr ? dumpJsonText(*value) : QStringLiteral("null"));
    }
    const Json* reveal = jsonMember(position, "reveal");
    parts << (reveal != nullptr && !reveal->is_null() ? QStringLiteral("true") : QStringLiteral("false"));
    for (const char* key : {"sync", "can_settle", "error"}) {
        const Json* value = jsonMember(position, key);
        parts << (value != nullptr ? dumpJsonText(*value) : QStringLiteral("null"));
    }
    return parts.join(QLatin1Char('|'));
}

void TacitOnlineState::setContract(const GameOnlineContract& contract)
{
    const Json oldRevision = contract_.revision;
    const bool liveChanged = contract.live != contract_.live || contract.title != contract_.title;
    contract_ = contract;
    const QString signature = signatureOf(contract.position);
    if (contract.revision == oldRevision && signature == signature_) {
        if (liveChanged) emit changed();
        return;
    }
    signature_ = signature;
    const TacitView old = v_;
    v_ = TacitView::parse(contract.position);
    receivedAt_ = gameNow(*services_.clock);
    setCountdown(&old);
    if (!old.unavailable && !v_.unavailable) reconcile(old, v_);
    syncTimer();
    emit changed();
}

bool TacitOnlineState::seated() const { return contract_.mySeat >= 0 && v_.isPresent(contract_.mySeat); }

std::int64_t TacitOnlineState::msLeft() const
{
    if (!remaining_) return 0;
    return *remaining_ - gameElapsedMillis(receivedAt_, gameNow(*services_.clock));
}

void TacitOnlineState::setCountdown(const TacitView* old)
{
    if (!v_.deadlineAt || !v_.serverNow || v_.finished() || v_.unavailable) {
        remaining_.reset();
        return;
    }
    remaining_ = *v_.deadlineAt - *v_.serverNow;
    if (v_.pace == "async") {
        spanMs_ = 86'400'000;
        return;
    }
    const std::int64_t base = v_.phase == "intro" ? 3000 : v_.phase == "reveal" ? 5000 : 20000;
    if (old != nullptr && old->deadlineAt == v_.deadlineAt && old->phase == v_.phase) return;
    spanMs_ = std::max(base, *remaining_);
}

void TacitOnlineState::syncTimer()
{
    turnClock_.setStep(v_.pace == "async" ? 1000ms : GameTurnClock::kStep);
    turnClock_.sync();
}

void TacitOnlineState::tick()
{
    const GameInstant now = gameNow(*services_.clock);
    ticker_->set(now.monotonicMicros / 1000);
    if (!remaining_) return;
    const std::int64_t left = msLeft();
    if (turnClock_.reloadDue(left, v_.deadlineAt, now) && contract_.onReload) contract_.onReload();
    if (v_.pace == "live" && v_.phase == "answering" && seated() && !v_.myAnswer && v_.question && !picks_.contains(v_.question->q)
        && turnClock_.lowTimeDue(left))
        play(GameCue::lowTime, 0.6);
}

void TacitOnlineState::answer(std::int64_t q, std::int64_t choice)
{
    if (v_.finished() || v_.unavailable) return;
    if (!seated()) {
        refuse("spectating");
        return;
    }
    const bool async = v_.pace == "async";
    if (!async) {
        if (v_.phase != "answering" || !v_.question || v_.question->q != q) return;
        if (v_.myAnswer || picks_.contains(q)) {
            refuse("locked_tip");
            return;
        }
        if (!v_.question->hasOption(choice)) return;
    } else {
        const TacitQuestion* question = v_.questionNumber(q);
        if (question == nullptr || !question->hasOption(choice)) return;
        if (tacitHasAnswer(v_.myAnswers, q) || picks_.contains(q)) {
            refuse("locked_tip");
            return;
        }
    }
    if (remaining_ && msLeft() <= 0) {
        refuse("time_up");
        return;
    }
    play(GameCue::quizAnswer);
    picks_[q] = choice;
    sending_.insert(q);
    if (async) {
        cursor_ = q;
        later(420ms, [this, q] {
            if (cursor_ != q) return;
            cursor_ = v_.firstUnanswered(picks_);
            emit changed();
        });
    }
    emit changed();
    queue_.push_back(Json{{"type", "answer"}, {"q", q}, {"choice", choice}});
    tacitDetached(flush());
}

void TacitOnlineState::next(std::int64_t q)
{
    if (!seated() || v_.phase != "reveal" || nextSent_.contains(q)) return;
    play(GameCue::select, 0.6);
    nextSent_.insert(q);
    emit changed();
    queue_.push_back(Json{{"type", "next"}, {"q", q}});
    tacitDetached(flush());
}

void TacitOnlineState::select(std::int64_t q)
{
    play(GameCue::select, 0.5);
    cursor_ = q;
    emit changed();
}

QCoro::Task<void> TacitOnlineState::flush()
{
    if (flushing_) co_return;
    flushing_ = true;
    const LifeGuard::Watch watch = life_.watch();
    while (!queue_.empty()) {
        const Json item = queue_.front();
        bool ok = false;
        try {
            if (contract_.onAction) ok = co_await contract_.onAction(item);
        } catch (...) {
            ok = false;
        }
        if (!watch.alive()) co_return;
        // The very item: a finished state may have emptied the queue meanwhile.
        if (!queue_.empty() && queue_.front() == item) queue_.pop_front();
        const std::optional<std::int64_t> q = tacitIntOf(item, "q");
        if (q && item.value("type", std::string()) == "answer") settleAnswer(*q, ok);
        else if (q && !ok) nextSent_.erase(*q);
        emit changed();
    }
    flushing_ = false;
}

void TacitOnlineState::settleAnswer(std::int64_t q, bool ok)
{
    sending_.erase(q);
    if (ok) return;
    const bool async = v_.pace == "async";
    const bool shown = async ? tacitHasAnswer(v_.myAnswers, q) : v_.question && v_.question->q == q && v_.myAnswer.has_value();
    if (shown) {
        picks_.erase(q);
        return;
    }
    const bool open = !v_.finished() && !v_.unavailable && (async || (v_.phase == "answering" && v_.question && v_.question->q == q));
    picks_.erase(q);
    if (async) cursor_ = q;
    refuse(open ? "answer_failed" : "time_up");
}

QCoro::Task<bool> TacitOnlineState::act(Json action)
{
    busy_ = true;
    emit changed();
    const LifeGuard::Watch watch = life_.watch();
    bool ok = false;
    try {
        if (contract_.onAction) ok = co_await contract_.onAction(std::move(action));
    } catch (...) {
        if (watch.alive()) {
            busy_ = false;
            emit changed();
        }
        co_return false;
    }
    if (!watch.alive()) co_return ok;
    busy_ = false;
    emit changed();
    co_return ok;
}

QCoro::Task<void> TacitOnlineState::settle()
{
    if (!v_.canSettle || busy_) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const bool confirmed = co_await showGameConfirm(context_, text("settle_body"), text("settle_now"), text("settle_title"));
    if (!watch.alive() || !confirmed) co_return;
    play(GameCue::select);
    const bool ok = co_await act(tacitAction("settle"));
    if (watch.alive() && !ok) showToast(text("action_failed"));
}

QCoro::Task<void> TacitOnlineState::rematch()
{
    if (rematchAsked_ || busy_) co_return;
    play(GameCue::select);
    rematchAsked_ = true;
    const LifeGuard::Watch watch = life_.watch();
    const bool ok = co_await act(tacitAction("rematch"));
    if (!watch.alive() || ok) co_return;
    rematchAsked_ = false;
    showToast(text("action_failed"));
}

QCoro::Task<void> TacitOnlineState::leaveGame()
{
    if (!seated() || !v_.playing()) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<TacitProgress> own = v_.progressOf(contract_.mySeat);
    if (v_.pace == "async" && own && own->done) {
        const bool confirmed = co_await showGameConfirm(context_, text("leave_done_async"), gameText(context_, QStringLiteral("back")),
                                                        text("leave_title"));
        if (watch.alive() && confirmed) back();
        co_return;
    }
    const char* body = v_.pace == "async" ? "leave_body_async" : v_.mode == "guess" ? "leave_body_guess" : "leave_body_match";
    const bool confirmed = co_await showGameConfirm(context_, text(body), text("leave"), text("leave_title"), true);
    if (!watch.alive() || !confirmed) co_return;
    const bool ok = co_await act(tacitAction("leave"));
    if (!watch.alive()) co_return;
    if (ok) back();
    else showToast(text("action_failed"));
}

void TacitOnlineState::back()
{
    if (contract_.onLeave) contract_.onLeave();
}

void TacitOnlineState::reconcile(const TacitView& old, const TacitView& now)
{
    const bool live = now.pace == "live";
    const std::optional<std::int64_t> current = now.question ? std::optional<std::int64_t>(now.question->q) : std::nullopt;
    std::erase_if(picks_, [&](const auto& pick) {
        if (!live) return now.finished() || tacitHasAnswer(now.myAnswers, pick.first);
        return pick.first != current || now.myAnswer.has_value() || now.phase != "answering";
    });
    std::erase_if(sending_, [this](std::int64_t q) { return !picks_.contains(q); });
    if (now.finished()) queue_.clear();

    for (int seat = 0; seat < now.seatCount(); ++seat) {
        if (seat == contract_.mySeat) continue;
        const bool before = old.isPresent(seat);
        const bool after = now.isPresent(seat);
        const GameTextArgs name{{QStringLiteral("name"), seatInfo(seat).label}};
        if (before && !after && !now.finished()) showToast(text("left_toast", name));
        else if (!before && after && old.seatCount() == now.seatCount() && !old.finished()) showToast(text("joined_toast", name));
    }

    if (live) {
        const bool restart = old.finished() && !now.finished();
        if (restart) {
            rematchAsked_ = false;
            nextSent_.clear();
            picks_.clear();
            sending_.clear();
            play(GameCue::start);
        }
        const bool newQuestion = now.phase == "answering"
                                 && (old.phase != "answering" || (old.question ? std::optional<std::int64_t>(old.question->q) : std::nullopt) != current);
        if (newQuestion) {
            turnClock_.resetLowTime();
            animateReveal_ = true;
            if (!restart) play(GameCue::turn, 0.6);
        }
        const bool sameReveal = old.phase == "reveal" && old.reveal && now.reveal && old.reveal->q == now.reveal->q;
        if (now.phase == "reveal" && now.reveal && !sameReveal) {
            animateReveal_ = true;
            play(GameCue::quizReveal);
            const TacitOutcome outcome = tacitOutcome(now, contract_.mySeat);
            const auto delay = std::chrono::milliseconds(std::int64_t(now.presentSeats().size()) * 120 + 520);
            if (outcome != TacitOutcome::none && outcome != TacitOutcome::skipped) {
                const bool match = outcome == TacitOutcome::allMatch || outcome == TacitOutcome::right || outcome == TacitOutcome::subjectAll;
                later(delay, [this, match] { play(match ? GameCue::quizMatch : GameCue::quizMiss); });
            }
        }
        if (now.phase != "reveal") {
            std::erase_if(nextSent_, [&](std::int64_t q) { return !now.reveal || q != now.reveal->q; });
        }
    }
    if (!old.finished() && now.finished()) playResult(now);
}

void TacitOnlineState::playResult(const TacitView& view)
{
    if (view.reason == "expired" || !view.sync) {
        play(GameCue::draw);
        return;
    }
    if (view.mode == "match") {
        play(*view.sync >= 60 ? GameCue::win : GameCue::draw);
        return;
    }
    if (std::find(view.winners.begin(), view.winners.end(), contract_.mySeat) != view.winners.end()) {
        play(GameCue::win);
        return;
    }
    if (view.pace == "async" && view.subject == std::optional<TacitSeat>(contract_.mySeat)) {
        play(*view.sync >= 60 ? GameCue::win : GameCue::draw);
        return;
    }
    play(GameCue::draw);
}

void TacitOnlineState::showToast(const QString& shown)
{
    toast_ = shown;
    toastTimer_.start(2400ms, [this] {
        toast_.reset();
        emit changed();
    });
    emit changed();
}

void TacitOnlineState::refuse(const char* key)
{
    play(GameCue::illegal, 0.6);
    showToast(text(key));
}

void TacitOnlineState::later(std::chrono::milliseconds delay, std::function<void()> callback)
{
    auto id = std::make_shared<TimerId>(0);
    *id = services_.clock->schedule(delay, [this, id, callback = std::move(callback)] {
        laters_.erase(*id);
        callback();
    });
    laters_.insert(*id);
}

void TacitOnlineState::play(GameCue cue, double volume)
{
    if (services_.feedback != nullptr) services_.feedback->play(cue, std::nullopt, volume);
}

QString TacitOnlineState::text(const char* key, const GameTextArgs& params) const
{
    return tacitText(context_, QString::fromLatin1(key), params);
}

GameSeatInfo TacitOnlineState::seatInfo(TacitSeat seat) const
{
    if (seat >= 0 && seat < TacitSeat(contract_.seats.size())) return contract_.seats[std::size_t(seat)];
    return GameSeatInfo{gameText(context_, QStringLiteral("opponent")), {}};
}

TacitLocal TacitOnlineState::local() const
{
    return TacitLocal{picks_, sending_, nextSent_, cursor_, rematchAsked_, busy_};
}

TacitQuizInputs TacitOnlineState::inputs()
{
    TacitQuizInputs in;
    in.view = v_;
    in.mySeat = contract_.mySeat;
    in.seatInfo = [this](TacitSeat seat) { return seatInfo(seat); };
    in.title = contract_.title;
    in.local = local();
    in.actions.answer = [this](std::int64_t q, std::int64_t choice) { answer(q, choice); };
    in.actions.next = [this](std::int64_t q) { next(q); };
    in.actions.select = [this](std::int64_t q) { select(q); };
    in.actions.settle = [this] { tacitDetached(settle()); };
    in.actions.rematch = [this] { tacitDetached(rematch()); };
    in.actions.playAgain = contract_.onPlayAgain;
    in.actions.leave = [this] { tacitDetached(leaveGame()); };
    in.actions.back = [this] { back(); };
    if (services_.rules) in.actions.rules = [this] { services_.rules(context_); };
    if (services_.feedback != nullptr) in.actions.settings = [this] { tacitDetached(showGameSettings(context_, *services_.feedback)); };
    in.ticker = ticker_;
    in.msLeft = [this] { return msLeft(); };
    in.spanMs = spanMs_;
    in.toast = toast_;
    in.live = contract_.live;
    in.animateReveal = animateReveal_;
    return in;
}

} // namespace kavo::tacit
