// The online riichi state: taking positions in, the countdown and its clock, the automatic discard, the
// cues and effects of a change, the result sheet's schedule and the actions sent.
#include "games/riichi/riichi_online_state.h"

#include "games/cards/cards_signature.h"
#include "games/riichi/riichi_strings.h"
#include "games/shell/game_texts.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QMetaObject>

#include <algorithm>

namespace kavo::riichi {
namespace {

const QString kRiichiActionFailed = QStringLiteral("action_failed");

std::int64_t wallMillis(const GameInstant& instant) { return instant.wall.millis(); }

// An added kan may show as a changed type on a meld already in the list, so the list need not
// grow; diff compares these counts to notice it.
int kakanCount(const RiichiView& view, int seat)
{
    const auto& melds = view.meldDetail[std::size_t(seat)];
    return int(std::count_if(melds.begin(), melds.end(), [](const RiichiMeld& meld) { return meld.type == "kakan"; }));
}

// Gives view_ a defined value until the constructor has parsed the first position, and keeps it
// there if that position cannot be read.
RiichiView emptyView() { return RiichiView::parse(std::make_shared<const Json>(Json::object()), 0); }

} // namespace

// The base reads hooks.clock and hooks.feedback before hooks is moved from; everything later has
// to use hooks_. Members initialise in declaration order, so hooks_ must be declared ahead of
// ticker_, prefs_, autoTimer_ and syncedAt_.
RiichiOnlineViewState::RiichiOnlineViewState(GameOnlineContract contract, RiichiOnlineHooks hooks, QWidget* context)
    : CardsOnlineObjectOf(context, contract, sign(contract.position), 4, *hooks.clock, hooks.feedback),
      hooks_(std::move(hooks)), context_(context), view_(emptyView()), ticker_(std::make_unique<RiichiTicker>(gameNow(*hooks_.clock).wall)),
      fx_(new RiichiFxController(this)), prefs_(new RiichiPrefs(hooks_.store, this)), live_(nullptr), autoTimer_(*hooks_.clock),
      syncedAt_(gameNow(*hooks_.clock))
{
    QCoro::Task<void> loading = hooks_.feedback->load();
    static_cast<void>(loading);
    // A changed preference clears the selection.
    connect(prefs_, &RiichiPrefs::changed, this, [this] {
        selected_.reset();
        emit changed();
    });
    prefs_->load();
    if (std::optional<RiichiView> first = parsed(this->contract())) view_ = std::move(*first);
    // No earlier view exists, so the total is worked out afresh instead of being carried over.
    countdown_ = makeCountdown(view_, nullptr);
    live_ = new RiichiLive(view_, countdown_, this);
    deal_ = 1;
    if (view_.playing() && !unreadable_) cue(GameCue::deal);
    // Recording the key here makes scheduleResult return early when the same result arrives again,
    // so its effects are not followed by a second opening.
    if (!unreadable_ && (view_.stage == "result" || (view_.finished() && view_.finalStandings))) {
        // A result already there opens without an outcome cue.
        resultShown_ = resultKey(view_);
        // openResult looks at view_ when the delay is over, so it does nothing if the position has
        // lost its result by then.
        later(400, [this] { openResult(); });
    }
    syncTimer();
    syncAuto();
}

RiichiOnlineViewState::~RiichiOnlineViewState()
{
    // Queued closures test a watch from life() before touching members, so life ends before
    // anything is torn down.
    endLife();
    autoTimer_.stop();
    // An open result sheet listens to the ticker: it lets go of it when the live value goes, before the
    // ticker does.
    delete live_;
    live_ = nullptr;
}

// Returns the view and, as a side effect, sets unreadable_, which the countdown and the automatic
// discard check. The position is copied, so the view does not lean on the caller's contract.
std::optional<RiichiView> RiichiOnlineViewState::parsed(const GameOnlineContract& contract)
{
    try {
        RiichiView view = RiichiView::parse(std::make_shared<const Json>(contract.position), contract.mySeat);
        unreadable_ = false;
        return view;
    } catch (const std::exception& error) {
        // The last readable view stays; the screen shows the unavailable page until a readable one comes.
        qWarning().noquote() << "riichi: the room position cannot be read:" << error.what();
        unreadable_ = true;
        return std::nullopt;
    }
}

// Runs as an argument to the base constructor, before any member exists, so it must not use object
// state. The text goes to takeSnapshot in setContract, and syncAuto keeps a copy to tell whether
// the position moved on while its timer ran. A key that diff or the screen comes to depend on
// belongs in this list.
std::string RiichiOnlineViewState::sign(const Json& position)
{
    return cards::CardsSignature(position)
        .values({"server_now", "stage", "phase", "turn", "deadline_at", "hand", "rivers", "melds", "choices", "pending",
                 "scores", "round", "match", "rematch", "trusted", "left", "status"})
        .text();
}

// Reads syncedAt_ and the old countdown_, so setContract must refresh the first and still hold the
// second when it calls this.
std::optional<RiichiCountdown> RiichiOnlineViewState::makeCountdown(const RiichiView& next, const RiichiView* previous) const
{
    if (!next.deadlineAt || next.finished() || next.unavailable) return std::nullopt;
    // Subtracting two server times cancels any error in the device clock: a deadline of 100000
    // with a server time of 92000 leaves 8000 ms. Without a server time the local clock has to do.
    const std::int64_t left = next.serverNow ? *next.deadlineAt - *next.serverNow : *next.deadlineAt - wallMillis(syncedAt_);
    const bool window = next.phase == "dapai" || next.phase == "gang";
    std::int64_t full = 15000;
    // Order matters: the result pause and the call window have their own lengths whoever's turn it
    // is. Only then does a seat that plays by itself, or the viewer's forced discard, shorten the
    // turn to 1000.
    if (next.v2) {
        if (next.stage == "result") full = 15000;
        else if (window) full = 8000;
        else if (next.turn && *next.turn >= 0 && *next.turn < 4 &&
                 (next.bots[std::size_t(*next.turn)] || next.trusted[std::size_t(*next.turn)] || next.left[std::size_t(*next.turn)]))
            full = 1000;
        else if (next.turn && *next.turn == me() && !spectator() && next.forcedTsumogiri()) full = 1000;
    } else {
        full = window ? 15000 : 45000;
    }
    // The total is never below the time left, so the remaining share starts at no more than the
    // whole: with full 8000 and 12000 left, the total is 12000.
    std::int64_t total = std::max(full, left);
    // While the deadline stays the same, the total stays too, so the bar does not jump on a
    // mid-turn update. With a total of 15000 and 9000 left, it goes on from 60 percent.
    if (previous && previous->deadlineAt == next.deadlineAt && countdown_) total = countdown_->totalMs;
    return RiichiCountdown{left, std::max<std::int64_t>(total, 1000), syncedAt_.wall};
}

void RiichiOnlineViewState::setContract(const GameOnlineContract& contract)
{
    // A refused snapshot ends here, leaving the countdown, the automatic discard and the effects
    // untouched.
    if (!takeSnapshot(contract, sign(contract.position))) return;
    std::optional<RiichiView> next = parsed(this->contract());
    if (!next) {
        // Nothing to compare: the clock stops and the unavailable page shows.
        countdown_.reset();
        autoTimer_.stop();
        syncTimer();
        emit changed();
        return;
    }
    syncedAt_ = gameNow(*hooks_.clock);
    countdown_ = makeCountdown(*next, &view_);
    // Must run before view_ is replaced. Inside diff view_ is still the old position, so code
    // there has to read next for anything new.
    diff(view_, *next);
    view_ = std::move(*next);
    const LifeGuard::Watch watch = life().watch();
    // The live value is updated from the event loop, after this call has returned. The closure
    // reads the members when it runs, so if two positions arrive first, both runs deliver the
    // newer one.
    QMetaObject::invokeMethod(this, [this, watch] {
        if (watch.alive()) live_->set(view_, countdown_);
    }, Qt::QueuedConnection);
    syncTimer();
    syncAuto();
    emit changed();
}

// Turns a seat into a place relative to the viewer, who is 0. The second remainder is needed
// because C++ keeps the sign: with me 3 and seat 1, -2 becomes 2. A spectator sees seats
// unrotated.
int RiichiOnlineViewState::posOf(int seat) const
{
    if (spectator()) return ((seat % 4) + 4) % 4;
    return (((seat - me()) % 4) + 4) % 4;
}

// The inverse of posOf: with me 3, position 2 gives 5 % 4, seat 1.
int RiichiOnlineViewState::seatAt(int position) const
{
    if (spectator()) return ((position % 4) + 4) % 4;
    return (((position + me()) % 4) + 4) % 4;
}

bool RiichiOnlineViewState::autoSeat(int seat) const
{
    // Callers may pass any number; the check must come before the conversion to an unsigned index.
    if (seat < 0 || seat > 3) return false;
    const auto s = std::size_t(seat);
    return view_.bots[s] || view_.trusted[s] || view_.left[s];
}

GameSeatInfo RiichiOnlineViewState::seatInfo(int seat) const
{
    const bool computer = seat >= 0 && seat < 4 && view_.bots[std::size_t(seat)];
    // The avatar closure takes the seat by value, so it can be called after this function has
    // returned.
    return seatOf(seat, computer, computer ? riichiText(context_, QStringLiteral("bot_n"), {{QStringLiteral("n"), seat}}) : QString(),
                  [seat](QWidget* parent) -> QWidget* { return riichiBotAvatar(seat, parent); },
                  gameText(context_, QStringLiteral("opponent")));
}

std::optional<RiichiCountdown> RiichiOnlineViewState::countdownFor(int seat) const
{
    if (!countdown_ || !view_.playing() || unreadable_) return std::nullopt;
    // The phase is tested as well because a viewer with no call to make has no pass choice while
    // the window is open. In a window only the viewer's own unanswered countdown shows; the turn's
    // seat gets none.
    if (view_.has("pass") || view_.phase == "dapai" || view_.phase == "gang") {
        if (seat == me() && view_.has("pass") && !answered_) return countdown_;
        return std::nullopt;
    }
    if (!view_.turn || *view_.turn != seat) return std::nullopt;
    // The viewer's clock disappears as soon as a discard is sent, and returns if sending takes it
    // back.
    if (seat == me() && pendingDiscard_) return std::nullopt;
    return countdown_;
}

// The stage is part of the key, so the last hand's result and the match's end count as two:
// 1|7|result and 1|7|finished are each shown once.
std::string RiichiOnlineViewState::resultKey(const RiichiView& view)
{
    return std::to_string(view.match) + "|" + std::to_string(view.round.index) + "|" + view.stage;
}

void RiichiOnlineViewState::liveChanged()
{
    // contract().live is one of the conditions for the automatic discard, so it is armed or
    // disarmed again here.
    syncAuto();
    emit changed();
}

void RiichiOnlineViewState::step()
{
    const GameInstant now = gameNow(*hooks_.clock);
    // The ticker moves on even without a countdown, hence its place before the early return.
    ticker_->set(now.wall);
    if (!countdown_) return;
    const std::int64_t left = countdown_->remaining(now.wall);
    reloadIfOverdue(left, view_.deadlineAt, now);
    // No warning is due for a forced discard, which the automatic timer makes, nor for a call
    // already answered. lowTimeDue comes last in the condition below and is asked only when the
    // viewer really has to act.
    const bool mustAct = (view_.has("discard") && !view_.forcedTsumogiri()) || (view_.has("pass") && !answered_);
    if (!spectator() && mustAct && !view_.trusted[std::size_t(me())] && lowTimeDue(left, 3000)) cue(GameCue::lowTime, 0.7);
}

void RiichiOnlineViewState::syncAuto()
{
    // Stopping first means every call restarts the wait, and a condition that no longer holds
    // leaves the timer off.
    autoTimer_.stop();
    if (spectator() || unreadable_ || !view_.forcedTsumogiri() || pendingDiscard_ || view_.trusted[std::size_t(me())] ||
        !contract().live)
        return;
    const std::string armed = signature();
    // The discard aims at the last tile of the hand, index 13 in a hand of 14.
    const std::int64_t last = std::int64_t(view_.hand.size()) - 1;
    autoTimer_.start(std::chrono::milliseconds(kAutoMillis), [this, armed, last] {
        // Checked again at the end of the wait: another position or a discard made meanwhile would
        // make the stored index wrong.
        if (signature() != armed || pendingDiscard_) return;
        discard(int(last), true, false);
    });
}

// Drops all input tied to the old hand. Indices kept across a deal would point at different tiles,
// and a leftover pendingDiscard_ would block every tap.
void RiichiOnlineViewState::resetHand()
{
    selected_.reset();
    pressed_.reset();
    picker_.reset();
    pendingDiscard_.reset();
    pendingIndex_.reset();
    answered_.reset();
    riichiArmed_ = false;
    skipDeclare_ = false;
}

void RiichiOnlineViewState::tapTile(int index)
{
    if (spectator() || !view_.has("discard") || pendingDiscard_ || busy()) return;
    // A first tap selects and a second on the same tile discards, unless the preference makes one
    // tap enough.
    if (prefs_->tapOnce() || selected_ == index) {
        discard(index, false, riichiArmed_);
        return;
    }
    selected_ = index;
    cue(GameCue::select, 0.6);
    emit changed();
}

void RiichiOnlineViewState::pressTile(int index)
{
    if (spectator() || !view_.has("discard") || pendingDiscard_) return;
    pressed_ = index;
    emit changed();
}

void RiichiOnlineViewState::longPressTile(int index)
{
    if (spectator() || !view_.has("discard") || pendingDiscard_) return;
    // The tile stays selected with its hint once the finger lifts.
    pressed_.reset();
    selected_ = index;
    cue(GameCue::select, 0.6);
    emit changed();
}

void RiichiOnlineViewState::release()
{
    if (!pressed_) return;
    pressed_.reset();
    emit changed();
}

void RiichiOnlineViewState::armRiichi(bool armed)
{
    // Arming holds only while riichi is offered; tapTile then passes the flag on to discard.
    riichiArmed_ = armed && view_.has("riichi");
    cue(GameCue::select, 0.6);
    emit changed();
}

void RiichiOnlineViewState::diff(const RiichiView& prev, const RiichiView& next)
{
    // 1. A new hand or match.
    if (next.match != prev.match || (prev.finished() && next.playing()) || next.round.index != prev.round.index ||
        (!prev.playing() && next.playing())) {
        // resetHand also empties pendingDiscard_ and answered_, so input from the last hand cannot
        // silence effects in the new one.
        ++deal_;
        resetHand();
        if (resultOpen()) {
            setResultOpen(false);
            const LifeGuard::Watch watch = life().watch();
            // The hook runs from the event loop, when setContract has already stored the new view.
            QMetaObject::invokeMethod(this, [this, watch] {
                if (watch.alive() && hooks_.closeResult) hooks_.closeResult();
            }, Qt::QueuedConnection);
        }
        cue(GameCue::deal);
        // Rivers and melds of two hands cannot be compared, so the steps below are skipped.
        return;
    }
    const int mine = me();
    std::int64_t delay = 0;
    // 2. Discards, 120 ms apart.
    for (int seat = 0; seat < 4; ++seat) {
        const auto& before = prev.riverDetail[std::size_t(seat)];
        const auto& after = next.riverDetail[std::size_t(seat)];
        // Only growth counts as a discard. If several tiles arrived at one seat, just the last one
        // is heard.
        if (after.size() <= before.size()) continue;
        const RiichiRiverTile last = after.back();
        // The viewer's own discard was already shown by discard when it was sent; pendingDiscard_
        // is the sign of that, so step 4 must not clear it before this loop.
        const bool own = seat == mine && !spectator() && pendingDiscard_.has_value();
        const bool ownRiichi = own && pendingDiscard_->value("type", std::string()) == "riichi";
        if (last.riichi && !ownRiichi) {
            later(delay, [this, seat] {
                fire(RiichiFx::riichi, QStringLiteral("fx_riichi"), seat);
                cue(GameCue::riichi);
            });
        } else if (!own) {
            later(delay, [this] { cue(GameCue::tile, 0.8); });
        }
        // Two discards in one position play at 0 and 120 ms, and a call found below follows at
        // 240.
        delay += kDiscardGapMillis;
    }
    // 3. Calls.
    for (int seat = 0; seat < 4; ++seat) {
        const auto& before = prev.meldDetail[std::size_t(seat)];
        const auto& after = next.meldDetail[std::size_t(seat)];
        std::optional<std::string> call;
        if (after.size() > before.size()) call = after.back().type;
        else if (kakanCount(next, seat) > kakanCount(prev, seat)) call = "kakan";
        // An answered call had its callout in send. This needs answered_ as it was before step 5
        // clears it.
        if (!call || (seat == mine && !spectator() && answered_)) continue;
        const QString key = *call == "chi" ? QStringLiteral("chi") : *call == "pon" ? QStringLiteral("pon") : QStringLiteral("kan");
        later(delay, [this, key, seat] {
            fire(RiichiFx::call, key, seat);
            cue(GameCue::call);
        });
    }
    // 4. The pending discard is seen.
    if (pendingDiscard_ && (next.rivers[std::size_t(mine)].size() > prev.rivers[std::size_t(mine)].size() || !next.has("discard"))) {
        pendingDiscard_.reset();
        pendingIndex_.reset();
        riichiArmed_ = false;
    }
    // 5. The call window closed.
    if (!next.has("pass")) {
        answered_.reset();
        picker_.reset();
    }
    // 6. The own discard turn begins.
    if (next.has("discard") && !prev.has("discard")) {
        selected_.reset();
        skipDeclare_ = false;
        riichiArmed_ = false;
        // A forced discard gets no turn cue, since the viewer has nothing to decide.
        if (!next.forcedTsumogiri() && !spectator()) later(delay, [this] { cue(GameCue::turn, 0.5); });
    }
    // 7.
    if (!next.has("discard")) {
        riichiArmed_ = false;
        if (prev.has("discard")) selected_.reset();
    }
    // 8. A call window opens for the viewer.
    if (next.has("pass") && !prev.has("pass") && !spectator()) later(delay, [this] { cue(GameCue::turn, 0.6); });
    // 9.
    if (selected_ && std::size_t(*selected_) >= next.hand.size()) selected_.reset();
    // 10. The hand's result.
    if (next.stage == "result" && prev.stage != "result" && next.result) {
        if (next.result->isWin()) {
            for (const RiichiWin& win : next.result->wins) {
                // A win taken from another seat is a ron; without such a seat it is a tsumo.
                const bool ron = win.from.has_value();
                const int seat = int(win.seat);
                later(delay, [this, ron, seat] {
                    fire(ron ? RiichiFx::ron : RiichiFx::tsumo, ron ? QStringLiteral("fx_ron") : QStringLiteral("fx_tsumo"), seat);
                    cue(ron ? GameCue::ron : GameCue::tsumo);
                });
                // Several winners are called 300 ms apart: with no earlier delay, two play at 0
                // and 300, and the sheet follows at 2300.
                delay += 300;
            }
            scheduleResult(next, delay + 1700);
        } else {
            const QString label = riichiDrawName(context_, next.result->id ? std::optional<QString>(QString::fromStdString(*next.result->id)) : std::nullopt,
                                                 next.result->name ? std::optional<QString>(QString::fromStdString(*next.result->name)) : std::nullopt);
            later(delay, [this, label] {
                // Goes to the controller directly, since the label is finished text and a draw
                // belongs to no seat.
                fx_->fire(RiichiFx::draw, label, 0);
                cue(GameCue::exhaustiveDraw);
            });
            scheduleResult(next, delay + 1300);
        }
    }
    // 11. The match's end.
    if (next.finished() && !prev.finished()) {
        // A version 1 match can end with the last hand's result in the same position, so its
        // effects play here, without cues and all at the same delay.
        if (!next.v2 && next.result) {
            if (next.result->isWin()) {
                for (const RiichiWin& win : next.result->wins) {
                    const bool ron = win.from.has_value();
                    const int seat = int(win.seat);
                    later(delay, [this, ron, seat] {
                        fire(ron ? RiichiFx::ron : RiichiFx::tsumo, ron ? QStringLiteral("fx_ron") : QStringLiteral("fx_tsumo"), seat);
                    });
                }
            } else {
                const QString label = riichiDrawName(context_, next.result->id ? std::optional<QString>(QString::fromStdString(*next.result->id)) : std::nullopt,
                                                     next.result->name ? std::optional<QString>(QString::fromStdString(*next.result->name)) : std::nullopt);
                later(delay, [this, label] { fx_->fire(RiichiFx::draw, label, 0); });
            }
        }
        // After a result stage the hand's effects have had their time, so a short wait is enough.
        scheduleResult(next, delay + (prev.stage == "result" ? 300 : 1700));
    }
}

void RiichiOnlineViewState::scheduleResult(const RiichiView& view, std::int64_t delay)
{
    const std::string key = resultKey(view);
    if (resultShown_ == key) return;
    // The key is stored when scheduling, not when opening, so further positions during the delay
    // do not schedule the same result again.
    resultShown_ = key;
    later(delay, [this] {
        // The outcome cue sounds even when the sheet is already open, as when the match ends while
        // the last hand's result is showing.
        playOutcome();
        if (!resultOpen()) openResult();
    });
}

void RiichiOnlineViewState::openResult()
{
    if (resultOpen() || (!view_.result && !view_.finalStandings)) return;
    // Set before the hook runs, so a call back into openResult returns at once.
    setResultOpen(true);
    if (hooks_.openResult) hooks_.openResult();
    emit changed();
}

void RiichiOnlineViewState::playOutcome()
{
    if (spectator()) return;
    const auto s = std::size_t(me());
    // Final standings take precedence over the last hand's payments: a viewer who wins that hand
    // but ranks fourth hears the losing cue.
    if (view_.finished() && view_.finalStandings) {
        const std::int64_t rank = view_.finalStandings->ranks[s];
        cue(rank == 1 ? GameCue::win : rank == 4 ? GameCue::lose : GameCue::draw);
        return;
    }
    if (!view_.result) return;
    const std::int64_t paid = view_.result->payments[s];
    cue(paid > 0 ? GameCue::win : paid < 0 ? GameCue::lose : GameCue::draw);
}

void RiichiOnlineViewState::fire(RiichiFx kind, const QString& key, int seat) { fx_->fire(kind, text(key), posOf(seat)); }

QString RiichiOnlineViewState::text(const QString& key) const { return riichiText(context_, key); }

void RiichiOnlineViewState::callButton(const std::string& kind)
{
    const std::vector<RiichiChoice> offered = view_.of(kind);
    if (offered.empty()) return;
    // A single choice needs no picker and is sent at once; with several, the button opens the
    // picker, or closes it if it already shows this kind.
    if (offered.size() == 1) {
        send(offered.front());
        return;
    }
    cue(GameCue::select, 0.6);
    if (picker_ == kind) {
        picker_.reset();
    } else {
        picker_ = kind;
    }
    emit changed();
}

void RiichiOnlineViewState::closePicker()
{
    picker_.reset();
    emit changed();
}

void RiichiOnlineViewState::send(const RiichiChoice& choice)
{
    if (busy()) return;
    picker_.reset();
    const std::string type = choice.type();
    const bool answer = type == "chi" || type == "pon" || type == "kan" || type == "ron" || type == "pass";
    const bool window = view_.has("pass");
    // These two go through discard, which tracks the pending tile.
    if (type == "riichi" || type == "discard") return;
    if (type == "chi" || type == "pon" || type == "kan") {
        // The own callout shows when pressed, not again when the position confirms it.
        fire(RiichiFx::call, type == "chi" ? QStringLiteral("chi") : type == "pon" ? QStringLiteral("pon") : QStringLiteral("kan"), me());
        cue(GameCue::call);
    } else if (type == "ron" || type == "tsumo") {
        cue(type == "ron" ? GameCue::ron : GameCue::tsumo);
    } else {
        cue(GameCue::select, 0.6);
    }
    // A kan can also be declared on the viewer's own turn. Without a pass choice it answers no
    // window, so answered_ stays empty.
    const std::optional<std::string> answering = answer && window ? std::optional<std::string>(type) : std::nullopt;
    if (answering) answered_ = answering;
    QCoro::Task<void> sent = sending(choice.action(), answering, std::nullopt, std::nullopt);
    static_cast<void>(sent);
    emit changed();
}

void RiichiOnlineViewState::discard(int index, bool automatic, bool riichi)
{
    if (busy() || pendingDiscard_) return;
    const std::optional<RiichiChoice> choice = view_.discardFor(index, riichi);
    if (!choice) {
        // An automatic attempt that finds no matching choice ends silently; only a player's own
        // tap is told about it.
        if (!automatic) {
            cue(GameCue::illegal, 0.6);
            showToast(text(QStringLiteral("discard_failed")));
        }
        return;
    }
    // Set before sending, so further taps are blocked and takeBack has a value to compare with.
    pendingDiscard_ = choice->action();
    pendingIndex_ = index;
    selected_.reset();
    if (riichi) {
        fire(RiichiFx::riichi, QStringLiteral("fx_riichi"), me());
        cue(GameCue::riichi);
    } else {
        cue(GameCue::tile, 0.8);
    }
    QCoro::Task<void> sent = sending(choice->action(), std::nullopt, pendingDiscard_, index);
    static_cast<void>(sent);
    emit changed();
}

void RiichiOnlineViewState::simple(const QString& type)
{
    if (busy()) return;
    cue(GameCue::select, 0.6);
    // Nothing local is marked as pending, so a refusal brings only the toast and the cue.
    QCoro::Task<void> sent = sending(Json{{"type", type.toStdString()}}, std::nullopt, std::nullopt, std::nullopt);
    static_cast<void>(sent);
}

// The parameters are taken by value because the coroutine can outlive the call; references to the
// caller's locals would dangle.
QCoro::Task<void> RiichiOnlineViewState::sending(Json action, std::optional<std::string> answer, std::optional<Json> pending,
                                                 std::optional<int> index)
{
    // Named first: g++ 12 destroys a closure temporary of a co_await expression twice.
    std::function<void()> takeBack = [this, pending, answer, index] {
        // Refused: the input comes back as it was, with the refusal's toast and cue.
        if (pending && pendingDiscard_ == pending && pendingIndex_ == index) {
            pendingDiscard_.reset();
            pendingIndex_.reset();
        }
        if (answer && answered_ == answer) answered_.reset();
        cue(GameCue::illegal, 0.6);
        showToast(text(kRiichiActionFailed));
    };
    co_await actOrElse(std::move(action), std::move(takeBack));
}

} // namespace kavo::riichi
