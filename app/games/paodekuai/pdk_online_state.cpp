// The online paodekuai state: sync, countdowns, effects of a change and the user's actions.
#include "games/paodekuai/pdk_online_state.h"

#include "games/cards/card_kit.h"
#include "games/cards/cards_signature.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/shell/game_texts.h"
#include "verad/verad_overlay_host.h"

#include <nlohmann/json.hpp>


#include <algorithm>
#include <cmath>

namespace kavo::paodekuai {
namespace {

const QString kActionFailed = QStringLiteral("action_failed");

std::string entryKey(const PdkTrickEntry& entry) { return entry.key(); }

std::set<int> setOf(const std::vector<int>& cards) { return {cards.begin(), cards.end()}; }

// True when at least one of the cards is still in the hand, so a partly removed play counts as
// held.
bool holdsAny(const std::vector<int>& hand, const std::vector<int>& cards)
{
    return std::ranges::any_of(cards, [&](int card) { return std::ranges::find(hand, card) != hand.end(); });
}

} // namespace

PdkOnlineState::PdkOnlineState(GameOnlineContract contract, GameFeedback& feedback, Clock& clock, QWidget* context)
    : CardsOnlineObjectOf(context, contract, sign(contract.position), 3, clock, &feedback), context_(context),
      view_(PdkView::parse(this->contract().position)), effects_(new cards::DdzFxController(this)),
      ticker_(new cards::DdzClock(gameNow(clock), this)), live_(new PdkLiveView(view_, this)), receivedAt_(gameNow(clock))
{
    // Dropping the task doesn't stop the coroutine; the load carries on without being awaited.
    QCoro::Task<void> loading = feedback.load();
    static_cast<void>(loading);
    countdown_ = makeCountdown(view_, nullptr);
    resultDue_ = view_.finished();
    // The deal is announced only for a hand nobody has played in yet; opening the screen in
    // mid-hand stays silent.
    if (view_.playing() && view_.firstPlay && view_.trick.empty()) {
        dealSerial_ = 1;
        cue(GameCue::deal);
    }
    syncTimer();
}

// Called from the destructor body, so it runs while this class's own members still exist.
PdkOnlineState::~PdkOnlineState() { endLife(); }

// The trick and the hand enter by length rather than by content. A field that should take part in
// telling snapshots apart has to be listed here.
std::string PdkOnlineState::sign(const Json& position)
{
    return cards::CardsSignature(position)
        .values({"server_now", "phase", "turn", "deadline_at", "hand_counts"})
        .length("trick")
        .values({"last", "rematch", "trusted", "round"})
        .length("hand")
        .values({"bombs", "error"})
        .text();
}

// The time left is a difference of two server times and is then anchored at receivedAt_, the local
// time of arrival, so a device clock that is off doesn't matter. receivedAt_ must therefore be set
// before this is called.
std::optional<cards::DdzCountdown> PdkOnlineState::makeCountdown(const PdkView& next, const PdkView* previous) const
{
    if (!next.deadlineAt || !next.serverNow || !next.playing()) return std::nullopt;
    const std::int64_t left = *next.deadlineAt - *next.serverNow;
    // Estimates the full length of the turn, which sets the scale of the countdown: 1 second for a
    // bot or trusted seat, 5 for this seat when it may pass, otherwise 20. For another player it
    // is inferred from the time left: 4200 ms gives 5000, 12000 ms gives 20000.
    std::int64_t nominal = 20000;
    const bool automatic = next.turn && *next.turn >= 0 && *next.turn <= 2 &&
                           (next.bots[std::size_t(*next.turn)] || next.trusted[std::size_t(*next.turn)]);
    if (automatic) nominal = 1000;
    else if (next.turn != me() || spectator()) nominal = left > 5500 ? 20000 : 5000;
    else nominal = next.canPass(me()) ? 5000 : 20000;
    std::int64_t full = std::max(nominal, left);
    // An unchanged deadline keeps the earlier total. Otherwise another player's 20-second turn,
    // seen again with 4800 ms left, would be rescaled to 5000 and jump from about a quarter back
    // to nearly full.
    if (previous && previous->deadlineAt == next.deadlineAt && countdown_) full = countdown_->totalMs;
    return cards::DdzCountdown{int(left), int(std::max<std::int64_t>(full, 1)), receivedAt_};
}

void PdkOnlineState::setContract(const GameOnlineContract& contract)
{
    if (!takeSnapshot(contract, sign(contract.position))) return;
    // Copied before anything changes, because both the countdown and diff compare the old snapshot
    // with the new one.
    const PdkView previous = view_;
    PdkView next = PdkView::parse(this->contract().position);
    receivedAt_ = gameNow(clock());
    countdown_ = makeCountdown(next, &previous);
    // An unavailable snapshot on either side gives nothing to compare, so it causes no effects,
    // though the new view is still stored below.
    if (!previous.unavailable && !next.unavailable) diff(previous, next);
    view_ = std::move(next);
    live_->set(view_);
    syncTimer();
    // Emitted last, so listeners find the view, the live copy and the countdown already in step.
    emit changed();
}

// Turns the difference between two snapshots into sounds, toasts and effects, and settles what
// this client had pending. New trick entries are spaced out by a growing delay, and the later cues
// are scheduled after it, so they follow the cards they belong to.
void PdkOnlineState::diff(const PdkView& previous, const PdkView& next)
{
    const int mine = me();
    // A new hand drops the picks, hints and pending moves of the old one and closes its result
    // sheet. It returns early, since comparing the trick, bombs and counts across two hands would
    // announce things that didn't happen.
    if (next.round != previous.round || (previous.finished() && next.playing())) {
        ++dealSerial_;
        picked_.clear();
        hintIndex_ = -1;
        pendingPlay_.reset();
        pendingPass_ = false;
        resultDue_ = false;
        if (resultOpen()) {
            setResultOpen(false);
            if (VeradOverlayHost* host = context_ ? VeradOverlayHost::find(context_) : nullptr) host->back();
        }
        cue(GameCue::deal);
        return;
    }

    std::size_t fresh = 0;
    // The trick continues if each old entry is still in its place. Two old entries that open a new
    // list of three leave only the third to announce; a shorter or different list is a new trick
    // and is announced from its start.
    bool sharesPrefix = next.trick.size() >= previous.trick.size();
    for (std::size_t index = 0; sharesPrefix && index < previous.trick.size(); ++index)
        sharesPrefix = entryKey(previous.trick[index]) == entryKey(next.trick[index]);
    fresh = sharesPrefix ? previous.trick.size() : 0;

    std::int64_t delay = 0;
    for (std::size_t index = fresh; index < next.trick.size(); ++index) {
        const PdkTrickEntry& entry = next.trick[index];
        if (!spectator() && entry.seat == mine) {
            // play() and pass() already gave the cue for this seat's own move, so its echo is
            // skipped and adds no delay. Cards are compared as sets because their order may
            // differ. This has to come before the pending moves are cleared below.
            if (pendingPlay_ && entry.cards && setOf(*entry.cards) == setOf(*pendingPlay_)) continue;
            if (pendingPass_ && !entry.cards) continue;
        }
        // The entry is captured by copy, as the snapshot it belongs to may be gone when the
        // callback runs.
        later(delay, [this, entry] { announce(entry); });
        delay += kAnnounceGapMillis;
    }

    const bool hadPending = pendingPlay_.has_value();
    // Once none of the played cards is left in the new hand, the snapshot has caught up and
    // nothing needs hiding any more.
    if (pendingPlay_ && !holdsAny(next.hand, *pendingPlay_)) pendingPlay_.reset();
    // Some of the cards are still held, the turn is elsewhere and the table shows no play of this
    // seat: the play didn't take, so the cards return to the shown hand.
    if (hadPending && pendingPlay_ && next.turn != mine) {
        const PdkTrickEntry* own = next.trickOf(mine);
        if (!own || !own->cards) pendingPlay_.reset();
    }
    // A pass went through once the turn moved on, or once the round moved on without this seat (a client
    // that missed the snapshots in between sees the turn back on it with other entries on the table).
    const bool trickMoved = next.trick.size() != previous.trick.size() || !sharesPrefix;
    if (pendingPass_ && (!(next.turn == mine && next.playing()) || trickMoved)) pendingPass_ = false;
    // Keeps the picks within the hand, for example after cards were played on this seat's behalf.
    // The selection check relies on that when it compares sizes.
    std::erase_if(picked_, [&](int card) { return std::ranges::find(next.hand, card) == next.hand.end(); });

    for (int seat = 0; seat < 3; ++seat) {
        if (next.bombs[std::size_t(seat)] <= previous.bombs[std::size_t(seat)]) continue;
        const QString toast = !spectator() && seat == mine
                                  ? text(QStringLiteral("bomb_won_you"))
                                  : text(QStringLiteral("bomb_won"), {{QStringLiteral("name"), seatInfo(seat).label}});
        later(delay + 150, [this, toast] {
            cue(GameCue::chips);
            showToast(toast);
        });
    }
    if (next.playing()) {
        for (int seat = 0; seat < 3; ++seat) {
            // Reacts only to the change to one card, so later snapshots with the same count don't
            // repeat the alarm.
            if (next.handCounts[std::size_t(seat)] != 1 || previous.handCounts[std::size_t(seat)] == 1) continue;
            const bool own = !spectator() && seat == mine;
            const QString toast = text(QStringLiteral("reported"), {{QStringLiteral("name"), seatInfo(seat).label}});
            later(delay + 250, [this, own, toast] {
                cue(GameCue::cardAlarm);
                if (!own) showToast(toast);
            });
        }
    }
    // A turn that has just reached this seat restarts the hints, so the next call to hint() shows
    // the first one.
    if (!spectator() && next.playing() && next.turn == mine && (previous.turn != mine || !previous.playing())) {
        hintIndex_ = -1;
        later(delay, [this] { cue(GameCue::turn, 0.5); });
    }
    if (next.turn != mine) hintIndex_ = -1;

    if (!previous.finished() && next.finished()) {
        // A shut-out seat gets its own effect first, and the chips and result move back to leave
        // time for it: the result comes at 2300 ms instead of 1100, both counted after the last
        // card announcement.
        const bool spring = std::ranges::any_of(next.spring, [](bool shut) { return shut; });
        if (spring) {
            const bool shutMe = !spectator() && next.spring[std::size_t(mine)];
            const QString label = text(shutMe ? QStringLiteral("fx_shut") : QStringLiteral("fx_spring"));
            later(delay + 200, [this, label] {
                effects_->fire(cards::DdzFx::spring, label);
                cue(GameCue::spring);
            });
        }
        later(delay + (spring ? 1900 : 700), [this] { cue(GameCue::chips); });
        // Lets the result open by itself once per hand; the flag is cleared when a new hand
        // starts.
        if (!resultDue_) {
            resultDue_ = true;
            later(delay + (spring ? 2300 : 1100), [this] { showResult(); });
        }
    }
}

// The ticker is updated before the countdown is looked at, so the shown time advances even when no
// turn is being timed.
void PdkOnlineState::step()
{
    const GameInstant now = gameNow(clock());
    ticker_->set(now);
    if (!countdown_) return;
    const std::int64_t remaining = countdown_->remaining(now);
    reloadIfOverdue(remaining, view_.deadlineAt, now);
    // The warning is for a player who has to act: a seat that may pass or is trusted gets none.
    // The spectator test comes first, before me() is used as an index.
    if (!spectator() && view_.playing() && view_.turn == me() && !view_.trusted[std::size_t(me())] && !view_.canPass(me()) &&
        lowTimeDue(remaining))
        cue(GameCue::lowTime, 0.7);
}

void PdkOnlineState::showResult()
{
    // This runs after a delay, so the hand may have been replaced or the sheet opened by then;
    // both are checked again.
    if (!view_.finished() || resultOpen()) return;
    if (!spectator()) {
        const int mine = me();
        const int score = view_.scores ? (*view_.scores)[std::size_t(mine)] : 0;
        // After a forfeit there may be no winner to compare with, so a seat that didn't forfeit
        // wins if its score isn't negative; missing scores count as 0.
        const bool won = view_.reason == "forfeit" ? (view_.forfeitSeat != mine && score >= 0) : view_.winner == mine;
        cue(won ? GameCue::win : GameCue::lose);
    }
    openResult();
}

void PdkOnlineState::openResult()
{
    if (resultOpen() || !context_) return;
    runResultSheet([this] {
        // Spectators pass -1 as their seat. The sheet gets live_ rather than a copy of the view,
        // so it can follow later snapshots.
        return showPdkResult(context_, spectator() ? -1 : contract().mySeat, contract().onLeave, [this] { rematch(); },
                             [this](int seat) { return seatInfo(seat); }, live_);
    });
}

QString PdkOnlineState::text(const QString& key, const GameTextArgs& args) const { return pdkText(context_, key, args); }

// Hides the cards of a play still awaiting confirmation; when pendingPlay_ is reset without them
// leaving the hand, they show again.
std::vector<int> PdkOnlineState::shownHand() const
{
    std::vector<int> hand = view_.hand;
    if (pendingPlay_) std::erase_if(hand, [&](int card) { return std::ranges::find(*pendingPlay_, card) != pendingPlay_->end(); });
    return hand;
}

// A pending move ends the turn locally at once, so a second tap before the next snapshot can't
// send another.
bool PdkOnlineState::myPlayTurn() const
{
    return !spectator() && view_.playing() && view_.turn == me() && !pendingPlay_ && !pendingPass_;
}

PdkSelectionCheck PdkOnlineState::check() const
{
    return pdkCheckSelection(table(), std::vector<int>(picked_.begin(), picked_.end()));
}

bool PdkOnlineState::autoTurn(int seat) const
{
    return seat >= 0 && seat <= 2 && view_.turn == seat && (view_.bots[std::size_t(seat)] || view_.trusted[std::size_t(seat)]);
}

GameSeatInfo PdkOnlineState::seatInfo(int seat) const
{
    // The range test guards the index, so a seat outside 0..2 counts as not a computer.
    const bool computer = seat >= 0 && seat <= 2 && view_.bots[std::size_t(seat)];
    return seatOf(seat, computer, computer ? text(QStringLiteral("bot_n"), {{QStringLiteral("n"), seat}}) : QString(),
                  [seat](QWidget* parent) -> QWidget* { return cards::ddzRobotAvatar(seat, parent); },
                  gameText(context_, QStringLiteral("opponent")));
}

std::optional<cards::DdzCountdown> PdkOnlineState::countdownFor(int seat) const
{
    if (!countdown_ || view_.turn != seat) return std::nullopt;
    // The player's own countdown disappears as soon as a move is pending, before the server has
    // confirmed it.
    if (!spectator() && seat == me() && (pendingPlay_ || pendingPass_)) return std::nullopt;
    return countdown_;
}

std::optional<QString> PdkOnlineState::reasonText(const PdkSelectionCheck& checked) const
{
    switch (checked.status) {
    case PdkSelectionStatus::ok: return std::nullopt;
    case PdkSelectionStatus::empty: return text(QStringLiteral("sel_empty"));
    case PdkSelectionStatus::needSpade3: return text(QStringLiteral("sel_need_spade3"));
    case PdkSelectionStatus::shortCarry: return text(QStringLiteral("sel_short_carry"));
    case PdkSelectionStatus::notAType: return text(QStringLiteral("sel_not_type"));
    case PdkSelectionStatus::wrongType:
        return text(QStringLiteral("sel_wrong_type"),
                    {{QStringLiteral("type"), view_.last ? pdkTypeName(context_, QString::fromStdString(view_.last->combo.type))
                                                         : QStringLiteral("?")}});
    case PdkSelectionStatus::tooSmall: return text(QStringLiteral("sel_too_small"));
    case PdkSelectionStatus::mustTop:
        return text(QStringLiteral("sel_must_top"),
                    {{QStringLiteral("rank"), QString::fromStdString(cards::ddzRankLabel(pdkTopRank(view_.hand)))}});
    }
    return std::nullopt;
}

void PdkOnlineState::tapCard(int card)
{
    // erase returns how many cards it removed; 0 means the card wasn't picked, so it is inserted
    // instead.
    if (!picked_.erase(card)) picked_.insert(card);
    emit changed();
    cue(GameCue::select, 0.6);
}

void PdkOnlineState::swipe(const std::vector<int>& swept)
{
    std::optional<std::vector<int>> smart;
    // Off turn no smart choice is made, and the swept cards simply toggle, which lets a player
    // prepare a selection.
    if (view_.playing() && view_.turn == me() && !spectator()) smart = pdkSmartSwipe(view_.tableFor(me()), swept);
    if (!smart) {
        for (int card : swept)
            if (!picked_.erase(card)) picked_.insert(card);
    } else {
        // Clears the whole swept range before adding the chosen play: if A, B and C are swept and
        // A and B chosen, C ends up unpicked even if it was picked before. Picks outside the swipe
        // stay.
        for (int card : swept) picked_.erase(card);
        picked_.insert(smart->begin(), smart->end());
    }
    emit changed();
    cue(GameCue::select, 0.6);
}

void PdkOnlineState::hint()
{
    const std::vector<PdkIds> hints = view_.hintsFor(me());
    // No hint means nothing to play, so the button acts as a pass; pass() makes its own checks on
    // turn and rules.
    if (hints.empty()) {
        pass();
        return;
    }
    // The index starts at -1, so three hints are shown as 0, 1, 2 and then 0 again.
    hintIndex_ = (hintIndex_ + 1) % int(hints.size());
    picked_ = setOf(hints[std::size_t(hintIndex_)]);
    emit changed();
    cue(GameCue::select);
}

void PdkOnlineState::pass()
{
    if (!myPlayTurn() || busy()) return;
    // Nothing to pass on when the table is empty or the last play is this seat's own; the tap is
    // ignored without a message.
    if (!view_.last || view_.last->seat == me()) return;
    if (!view_.canPass(me())) {
        cue(GameCue::illegal);
        showToast(text(QStringLiteral("must_beat")));
        return;
    }
    // Set before sending, so further taps are blocked at once and diff can recognise the echo of
    // this pass.
    pendingPass_ = true;
    picked_.clear();
    emit changed();
    cue(GameCue::cardPass);
    QCoro::Task<void> sending = sendPass();
    static_cast<void>(sending);
}

QCoro::Task<void> PdkOnlineState::sendPass()
{
    Json action{{"type", "pass"}};
    co_await actOrElse(std::move(action), [this] {
        if (!pendingPass_) return; // no longer pending: nothing to take back
        pendingPass_ = false;
        tookBack(text(kActionFailed));
    });
}

// The play is shown before the server answers: the cards leave the shown hand and the effect
// starts immediately. sendPlay takes this back on failure, and diff clears it once a snapshot
// settles it.
void PdkOnlineState::play()
{
    if (!myPlayTurn() || busy()) return;
    const std::vector<int> cards = pdkSortPlayed(std::vector<int>(picked_.begin(), picked_.end()));
    // Checked against the current table at the moment of sending, since the picks may date from
    // before the last snapshot.
    const PdkSelectionCheck checked = pdkCheckSelection(table(), cards);
    if (checked.status != PdkSelectionStatus::ok) {
        cue(GameCue::illegal);
        showToast(reasonText(checked).value_or(text(QStringLiteral("sel_not_type"))));
        return;
    }
    pendingPlay_ = cards;
    ++pendingSerial_;
    picked_.clear();
    emit changed();
    // Hands over the reading already found, so a short final play, which announce couldn't
    // recognise from the cards alone, still gets its effect.
    announce(PdkTrickEntry{me(), cards, checked.combo});
    QCoro::Task<void> sending = sendPlay(cards);
    static_cast<void>(sending);
}

// The cards are taken by value because the coroutine outlives the call in play().
QCoro::Task<void> PdkOnlineState::sendPlay(std::vector<int> cards)
{
    // Remembers which attempt this is, read before the first suspension. If attempt 4 fails after
    // attempt 5 has become pending, the numbers differ and the newer play is left alone.
    const std::uint64_t serial = pendingSerial_;
    Json action{{"type", "play"}, {"cards", cards}};
    // Named first: g++ 12 destroys a closure temporary of a co_await expression twice.
    std::function<void()> takeBack = [this, cards, serial] {
        if (!pendingPlay_ || pendingSerial_ != serial) return;
        pendingPlay_.reset();
        // Puts the failed cards back as the selection, replacing what was picked in the meantime,
        // so the player can adjust and retry.
        picked_ = setOf(cards);
        tookBack(text(QStringLiteral("play_failed")));
    };
    co_await actOrElse(std::move(action), std::move(takeBack));
}

void PdkOnlineState::trust(bool on) { press(Json{{"type", on ? "trust" : "untrust"}}, text(kActionFailed)); }

void PdkOnlineState::rematch() { press(Json{{"type", "rematch"}}, text(kActionFailed)); }

void PdkOnlineState::announce(const PdkTrickEntry& entry)
{
    if (!entry.cards) {
        cue(GameCue::cardPass);
        return;
    }
    // Without a given reading the cards are read as if more were held, so a short form finds no
    // type and gets the plain card sound.
    const std::optional<PdkCombo> combo = entry.combo ? entry.combo : pdkKind(*entry.cards, false);
    const std::string type = combo ? combo->type : std::string();
    if (type == "bomb") {
        effects_->fire(cards::DdzFx::bomb, pdkTypeName(context_, QStringLiteral("bomb")));
        cue(GameCue::bomb);
    } else if (type == "plane") {
        effects_->fire(cards::DdzFx::plane, pdkTypeName(context_, QStringLiteral("plane")));
        cue(GameCue::plane);
    } else if (type == "straight") {
        effects_->fire(cards::DdzFx::straight, pdkTypeName(context_, QStringLiteral("straight")));
        cue(GameCue::cardPlay);
    } else if (type == "pairs" && combo->body >= 3) {
        // body counts the linked pairs, so two pairs get just the sound and three or more also the
        // effect.
        effects_->fire(cards::DdzFx::pairs, pdkTypeName(context_, QStringLiteral("pairs")));
        cue(GameCue::cardPlay);
    } else {
        cue(GameCue::cardPlay);
    }
}

} // namespace kavo::paodekuai
