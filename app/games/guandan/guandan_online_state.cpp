// The online guandan state: sync, countdowns, preferences, the effects of a change and the user's actions.
#include "games/guandan/guandan_online_state.h"

#include "games/cards/card_kit.h"
#include "games/cards/cards_signature.h"
#include "games/guandan/gd_result_sheet.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_readings.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_overlay_host.h"

#include <nlohmann/json.hpp>


#include <algorithm>
#include <cmath>

namespace kavo::guandan {
namespace {

const QString kGdActionFailed = QStringLiteral("action_failed");

// The identity of a trick entry when two positions are compared: seat 2 playing 5 and 59 is
// "2:5,59", a pass is "2:-". The combo is left out, so a different reading of the same cards is no
// new entry.
std::string gdEntryKey(const GdTrickEntry& entry)
{
    std::string key = std::to_string(entry.seat) + ":";
    if (!entry.cards) return key + "-";
    for (std::size_t index = 0; index < entry.cards->size(); ++index) {
        if (index > 0) key += ",";
        key += std::to_string((*entry.cards)[index]);
    }
    return key;
}

// Seat 1 giving card 12 to seat 3 is "1>3:12". animateTribute uses it to tell gifts already flown
// from new ones.
std::string gdGiftKey(const GdGift& gift)
{
    return std::to_string(gift.from) + ">" + std::to_string(gift.to) + ":" + std::to_string(gift.card);
}

std::vector<std::string> gdTrickKeys(const GdView& view)
{
    std::vector<std::string> keys;
    for (const GdTrickEntry& entry : view.trick) keys.push_back(gdEntryKey(entry));
    return keys;
}

bool gdHolds(const std::vector<int>& hand, int card) { return std::ranges::find(hand, card) != hand.end(); }

// Takes its own copy to sort, so the caller's order, which may be the order of selection, is left
// alone.
std::string gdSortedIds(std::vector<int> ids)
{
    std::ranges::sort(ids);
    std::string joined;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (index > 0) joined += ",";
        joined += std::to_string(ids[index]);
    }
    return joined;
}

} // namespace

// The base is built before the members, so it reads the clock and feedback out of hooks before
// hooks_ takes them over. view_ is then parsed from the contract the base holds, and live_ starts
// from that view.
GuandanOnlineViewState::GuandanOnlineViewState(GameOnlineContract contract, GdOnlineHooks hooks, QWidget* context)
    : CardsOnlineObjectOf(context, contract, sign(contract.position), 4, *hooks.clock, hooks.feedback),
      hooks_(std::move(hooks)), context_(context), view_(GdView::parse(this->contract().position)), fx_(new GdFxController(this)),
      flights_(new GdFlightController(this)), ticker_(new cards::DdzClock(gameNow(*hooks_.clock), this)),
      live_(new GdLiveView(view_, this)), freshTimer_(*hooks_.clock), arrivedAt_(gameNow(*hooks_.clock))
{
    // A QCoro task starts at once and runs on after its handle is dropped, so the constructor does
    // not wait for the loading.
    QCoro::Task<void> loading = hooks_.feedback->load();
    static_cast<void>(loading);
    countdown_ = makeCountdown(view_, nullptr);
    // Opening on a hand that is already over counts its result as due, so diff does not schedule
    // the sheet for it.
    resultDue_ = view_.handOver();
    if (freshDeal(view_)) {
        dealSerial_ = 1;
        cue(GameCue::deal);
    }
    syncTimer();
    loadPrefs();
}

GuandanOnlineViewState::~GuandanOnlineViewState()
{
    // Queued work asks its life watch whether this object is alive before touching it, so life
    // ends before the controllers that such work uses are deleted.
    endLife();
    freshTimer_.stop();
    delete fx_;
    fx_ = nullptr;
    delete flights_;
    flights_ = nullptr;
}

// The text by which setContract decides, through takeSnapshot, whether a position is worth
// parsing. A key whose change must reach the screen has to be part of it. The trick and the hand
// enter by length only, while the last play enters by value.
std::string GuandanOnlineViewState::sign(const Json& position)
{
    cards::CardsSignature signature(position, true);
    signature.values({"server_now", "phase", "turn", "deadline_at"})
        .value(signature.member("card_counts") ? "card_counts" : "hand_counts")
        .length("trick")
        .value("last");
    const Json* tribute = signature.member("tribute");
    // Of the tribute, the pending seats and the number of gifts and returns matter. A position
    // without one adds "-", so a tribute appearing or going away changes the text.
    signature.add(tribute && tribute->is_object()
                      ? cards::CardsSignature(*tribute).value("pending").length("gifts").length("returns").text()
                      : std::string("-"));
    return signature.values({"ready", "rematch", "trusted", "round", "hand_no"}).length("hand").value("finish_order").text();
}

// Needs arrivedAt_ already set for this position, and countdown_ still holding the previous one.
// Version 1, a finished game and a position without both times have no countdown.
std::optional<cards::DdzCountdown> GuandanOnlineViewState::makeCountdown(const GdView& next, const GdView* previous) const
{
    if (!next.v2() || !next.deadlineAt || !next.serverNow || next.finished()) return std::nullopt;
    // Both times are the server's, so a wrong clock on this device does not change the time left.
    const std::int64_t left = *next.deadlineAt - *next.serverNow;
    std::int64_t base = 15000;
    // Picks the full length the remaining time is measured against. In play, 12000 left gives
    // 30000, 4000 left gives 5000, and an automatic seat with 800 left gives 1000. Outside play it
    // is 15000, or the time left if that is longer.
    if (next.playing()) base = next.turn && automatic(next, *next.turn) ? 1000 : left > 5500 ? 30000 : 5000;
    std::int64_t total = std::max(base, left);
    // While the deadline is unchanged the earlier total stays. Otherwise a new position arriving
    // with 5000 left would shrink a total of 30000 to 5000 and the countdown would look full
    // again.
    if (previous && previous->deadlineAt == next.deadlineAt && countdown_) total = countdown_->totalMs;
    return cards::DdzCountdown{int(left), int(std::max<std::int64_t>(total, 1)), arrivedAt_};
}

// The order is fixed: the arrival time goes into the countdown, the countdown compares with the
// old view, and diff needs both views, so view_ is replaced only after these. If either view is
// unavailable there is no meaningful change to announce and diff is skipped.
void GuandanOnlineViewState::setContract(const GameOnlineContract& contract)
{
    if (!takeSnapshot(contract, sign(contract.position))) return;
    GdView next = GdView::parse(this->contract().position);
    arrivedAt_ = gameNow(*hooks_.clock);
    countdown_ = makeCountdown(next, &view_);
    if (!view_.unavailable && !next.unavailable) diff(view_, next);
    view_ = std::move(next);
    // The sheet takes the position once this change has been drawn.
    const LifeGuard::Watch watch = life().watch();
    // The queued call reads view_ when it runs, so after two quick positions the sheet gets the
    // newest both times. The watch keeps it from running on a destroyed state.
    QMetaObject::invokeMethod(this, [this, watch] {
        if (watch.alive()) live_->set(view_);
    }, Qt::QueuedConnection);
    syncTimer();
    emit changed();
}

// Compares two positions and turns the differences into sounds, toasts, flights and resets of what
// the user had pending. It runs while view_ is still the old position, so anything about the new
// one must come from next and not from helpers that read view_. Delays are in milliseconds and add
// up, so that effects follow one another.
void GuandanOnlineViewState::diff(const GdView& old, const GdView& next)
{
    const bool player = !spectator();
    const int mine = me();
    // A new deal or round makes local choices and pending actions meaningless, so they are all
    // dropped. The method then returns, because comparing tricks or finish orders across two deals
    // would announce changes that never happened.
    if (next.round != old.round || next.handNo != old.handNo) {
        ++dealSerial_;
        selection_.clear();
        selectionOrder_.clear();
        reading_.reset();
        pendingPlay_.reset();
        pendingCombo_.reset();
        pendingGift_.reset();
        hintIndex_ = -1;
        passPending_ = false;
        nextPending_ = false;
        cardGroups_.clear();
        freshCards_.clear();
        resultDue_ = false;
        if (resultOpen()) {
            setResultOpen(false);
            // The closing is queued, and the widget may be gone by then; the QPointer turns null
            // in that case and nothing is closed.
            const QPointer<QWidget> context = context_;
            QMetaObject::invokeMethod(this, [context] {
                if (VeradOverlayHost* host = context ? VeradOverlayHost::find(context) : nullptr) host->back();
            }, Qt::QueuedConnection);
        }
        cue(GameCue::deal);
        if (next.tribute && next.tribute->resisted()) {
            QStringList names;
            for (int payer : next.tribute->payers) names << name(payer);
            const QString toast = text(QStringLiteral("tribute_resisted"), {{QStringLiteral("names"), names.join(QStringLiteral("、"))}});
            later(900, [this, toast] {
                fx_->fire(GdFx::resist, text(QStringLiteral("fx_resist")));
                cue(GameCue::bid);
                showToast(toast);
            });
        } else if (next.tribute) {
            const QString intro = tributeIntro(*next.tribute);
            later(900, [this, intro] { showToast(intro); });
            // When the first position of a deal already lies past the gifts, they are flown now.
            // With no old tribute every gift counts as new, and the start at 1050 puts the flights
            // after the intro at 900.
            if (next.playing() || next.phase == "return") animateTribute(nullptr, &*next.tribute, 1050);
        }
        if (next.round != old.round) cue(GameCue::start, 0.7);
        return;
    }

    // 1. Tribute flights.
    if (next.tribute) {
        // The time at which the flights just launched have had their turn; 0 when there was
        // nothing new. The toasts and marks below are placed after it.
        const std::int64_t flown = animateTribute(old.tribute ? &*old.tribute : nullptr, &*next.tribute, 0);
        if (next.playing() && old.tributing()) {
            if (player) {
                for (const GdGift& gift : next.tribute->returns) {
                    if (gift.to != mine) continue;
                    // Copied out because the delayed call runs after next has been moved into
                    // view_ and the loop is over.
                    const int card = gift.card;
                    later(flown + 700, [this, card] {
                        markFresh({card});
                        emit changed();
                    });
                }
            }
            if (next.tribute->first) {
                const QString toast = text(QStringLiteral("first_lead"), {{QStringLiteral("name"), who(*next.tribute->first)}});
                later(flown + 300, [this, toast] { showToast(toast); });
            }
        }
        if (player && next.phase != old.phase && next.phase == "return" && gdHolds(next.tribute->pending, mine))
            later(flown, [this] { cue(GameCue::turn, 0.5); });
    }
    // 2. The pending gift.
    if (pendingGift_ && !(next.tributing() && next.phase == old.phase && next.tribute && gdHolds(next.tribute->pending, mine)))
        pendingGift_.reset();
    // 3.
    if (!next.result()) nextPending_ = false;
    // 4, 5. The new entries of the trick.
    const std::vector<std::string> oldKeys = gdTrickKeys(old);
    const std::vector<std::string> newKeys = gdTrickKeys(next);
    // The trick continues if the old entries are an unchanged start of the new ones. Going from a,
    // b to a, b, c announces only c; a new trick holding just d does not match, so it is announced
    // from its first entry.
    const bool continues = newKeys.size() >= oldKeys.size() && std::equal(oldKeys.begin(), oldKeys.end(), newKeys.begin());
    const std::size_t fresh = continues ? oldKeys.size() : 0;
    // 6. Announcements.
    std::int64_t delay = 0;
    for (std::size_t index = fresh; index < next.trick.size(); ++index) {
        const GdTrickEntry& entry = next.trick[index];
        if (player && entry.seat == mine) {
            // The user's own play was announced by play when it was sent, so its echo is skipped.
            // Sets are compared because the server may list the cards in another order.
            if (pendingPlay_ && entry.cards &&
                std::set<int>(entry.cards->begin(), entry.cards->end()) == std::set<int>(pendingPlay_->begin(), pendingPlay_->end()))
                continue;
            // The sound of the own pass was already made by pass.
            if (passPending_ && !entry.cards) continue;
        }
        later(delay, [this, entry] { announce(entry); });
        // The gap stops growing once the delay reaches 1260, so a long backlog of entries does not
        // hold up the later effects.
        if (delay < 1260) delay += kAnnounceGapMillis;
    }
    // 7. The pending play.
    if (pendingPlay_) {
        const bool anyHeld = std::ranges::any_of(*pendingPlay_, [&](int card) { return gdHolds(next.hand, card); });
        const GdTrickEntry* own = next.trickOf(mine);
        // Two ways for a sent play to be settled: none of its cards are in the hand any more, so
        // it went through, or the turn has moved on and the trick shows no cards from this seat,
        // so something else happened. Until then the cards stay hidden.
        if (!anyHeld || (next.turn != mine && (!own || !own->cards))) {
            pendingPlay_.reset();
            pendingCombo_.reset();
        }
    }
    // 8. The pending pass.
    if (passPending_ && !(next.turn == mine && next.playing() && newKeys == oldKeys)) passPending_ = false;
    // 9. The selection.
    std::erase_if(selectionOrder_, [&](int card) { return !gdHolds(next.hand, card); });
    // selectionOrder_ is the source and selection_ a set of the same cards for quick lookup.
    // Whoever changes the first must rebuild the second.
    selection_ = std::set<int>(selectionOrder_.begin(), selectionOrder_.end());
    if (selection_.empty()) reading_.reset();
    // 10. Card reports.
    if (next.v2()) {
        for (int seat = 0; seat < 4; ++seat) {
            if (player && seat == mine) continue;
            const std::size_t s = std::size_t(seat);
            // Only the step from not reported to reported counts, so a seat is called once. A
            // count of zero is left out, as going out has its own toast.
            if (old.reported[s] || !next.reported[s] || !next.cardCounts[s] || *next.cardCounts[s] <= 0) continue;
            const QString toast = text(QStringLiteral("report"), {{QStringLiteral("name"), name(seat)}, {QStringLiteral("n"), *next.cardCounts[s]}});
            later(delay + 200, [this, toast] {
                cue(GameCue::cardAlarm, 0.8);
                showToast(toast);
            });
        }
    }
    // 11. Seats going out.
    if (next.finishOrder.size() > old.finishOrder.size() && next.playing()) {
        for (std::size_t index = old.finishOrder.size(); index < next.finishOrder.size(); ++index) {
            // The index in the finish order gives the place: index 0 is "place_1".
            const int seat = next.finishOrder[index];
            // Partners sit opposite, so seats of the same parity are one team: 1 and 3 against 0
            // and 2. For a spectator nobody is the opponent and the cheerful sound is used.
            const bool ours = !player || seat % 2 == mine % 2;
            const QString toast = text(QStringLiteral("out_place"),
                                       {{QStringLiteral("name"), who(seat)},
                                        {QStringLiteral("place"), text(QStringLiteral("place_") + QString::number(index + 1))}});
            later(delay + 300, [this, ours, toast] {
                cue(ours ? GameCue::champion : GameCue::cardAlarm);
                showToast(toast);
            });
        }
    }
    // 12. The lead passed to the partner of a seat gone out.
    if (next.playing() && !next.last && old.last && gdHolds(next.finishOrder, old.last->seat) &&
        next.turn == (old.last->seat + 2) % 4) {
        // The partner sits two seats on: after seat 1 has gone out, seat 3 leads. The condition
        // compares turn with a number, so turn is known to hold a seat here.
        const QString toast = text(QStringLiteral("jiefeng"), {{QStringLiteral("name"), who(*next.turn)}});
        later(delay + 700, [this, toast] { showToast(toast); });
    }
    // 13, 14. The own turn.
    if (player && next.playing() && next.turn == mine &&
        (old.turn != mine || !old.playing() || newKeys != oldKeys || old.hand.size() != next.hand.size())) {
        // Back to -1 so that the next press of the hint button starts at the first hint of the new
        // list.
        hintIndex_ = -1;
        later(delay, [this] { cue(GameCue::turn, 0.5); });
    }
    if (next.turn != mine) hintIndex_ = -1;
    // 15. The own tribute step.
    if (player && next.tributing() && next.phase != old.phase && next.tribute && gdHolds(next.tribute->pending, mine) &&
        next.phase == "tribute")
        later(delay, [this] { cue(GameCue::turn, 0.5); });
    // 16. Auto-play.
    if (player && !old.trusted[std::size_t(mine)] && next.trusted[std::size_t(mine)] && !next.handOver()) {
        const QString toast = text(QStringLiteral("trusted_banner"));
        later(delay, [this, toast] { showToast(toast); });
    }
    // 17. The end of the hand.
    if (!old.handOver() && next.handOver()) {
        // Passing the ace has its own effect and takes the place of the level-up sound, so the two
        // are not heard together.
        const bool passedA = next.finished() && next.reason == "pass_a";
        if (passedA) {
            later(delay + 300, [this] {
                fx_->fire(GdFx::passA, text(QStringLiteral("fx_pass_a")));
                cue(GameCue::spring);
            });
        } else if (next.reason != "forfeit" && next.handResult && next.handResult->upgrade > 0) {
            later(delay + 400, [this] { cue(GameCue::levelUp); });
        }
        // A one-time flag: the sheet is scheduled once per hand and the flag is cleared by the
        // next deal. After a passed ace the wait is 2600 instead of 1200, to leave room for the
        // effect.
        if (!resultDue_) {
            resultDue_ = true;
            later(delay + (passedA ? 2600 : 1200), [this] { showResult(); });
        }
    }
}

// Launches a flight for each gift and return that old does not have, first the gifts, then the
// returns, one gap apart. The result is the time after the last of them, or start if there was
// nothing to fly, so callers can chain what comes next.
std::int64_t GuandanOnlineViewState::animateTribute(const GdTribute* old, const GdTribute* next, std::int64_t start)
{
    if (!next) return start;
    std::set<std::string> oldGifts;
    std::set<std::string> oldReturns;
    if (old) {
        for (const GdGift& gift : old->gifts) oldGifts.insert(gdGiftKey(gift));
        for (const GdGift& gift : old->returns) oldReturns.insert(gdGiftKey(gift));
    }
    std::int64_t at = start;
    for (const GdGift& gift : next->gifts) {
        if (oldGifts.contains(gdGiftKey(gift))) continue;
        flights_->launch(gift.card, spot(gift.from), spot(gift.to), int(at));
        later(at, [this] { cue(GameCue::tribute); });
        if (!spectator() && gift.to == me()) {
            const int card = gift.card;
            // The mark comes 700 after the launch, so the card lights up in the hand when its
            // flight has had time to arrive.
            later(at + 700, [this, card] {
                markFresh({card});
                emit changed();
            });
        }
        at += kFlightGapMillis;
    }
    for (const GdGift& gift : next->returns) {
        if (oldReturns.contains(gdGiftKey(gift))) continue;
        // The user's own return was already sent flying by give. This works only because diff
        // clears pendingGift_ after calling this method.
        if (!spectator() && gift.from == me() && pendingGift_ == gift.card) continue;
        flights_->launch(gift.card, spot(gift.from), spot(gift.to), int(at));
        later(at, [this] { cue(GameCue::tribute, 0.8); });
        at += kFlightGapMillis;
    }
    return at;
}

// A double tribute names its first and last payer; any other kind names the first payer and the
// first receiver. Empty lists give empty names.
QString GuandanOnlineViewState::tributeIntro(const GdTribute& tribute) const
{
    const QString firstPayer = tribute.payers.empty() ? QString() : name(tribute.payers.front());
    if (tribute.kind == "double")
        return text(QStringLiteral("tribute_double"),
                    {{QStringLiteral("a"), firstPayer}, {QStringLiteral("b"), tribute.payers.empty() ? QString() : name(tribute.payers.back())}});
    return text(QStringLiteral("tribute_single"),
                {{QStringLiteral("a"), firstPayer}, {QStringLiteral("b"), tribute.receivers.empty() ? QString() : name(tribute.receivers.front())}});
}

// New cards join those already marked and the timer starts again, so they all lose the mark
// together, kFreshMillis after the latest call.
void GuandanOnlineViewState::markFresh(const std::vector<int>& cards)
{
    freshCards_.insert(cards.begin(), cards.end());
    freshTimer_.stop();
    freshTimer_.start(std::chrono::milliseconds(kFreshMillis), [this] {
        freshCards_.clear();
        emit changed();
    });
}

// The clock is moved even when there is no countdown. With one, an overdue deadline asks for a
// reload and the user gets a low-time sound.
void GuandanOnlineViewState::step()
{
    const GameInstant now = gameNow(*hooks_.clock);
    ticker_->set(now);
    if (!countdown_) return;
    const std::int64_t remaining = countdown_->remaining(now);
    reloadIfOverdue(remaining, view_.deadlineAt, now);
    // myStep has to come first: it is false for a spectator, and only then is me() a usable index
    // into trusted. Between hands no warning is given.
    if (myStep() && !view_.result() && !view_.trusted[std::size_t(me())] && lowTimeDue(remaining)) cue(GameCue::lowTime, 0.7);
}

// Any stored layout other than "rows" means columns. If the second read throws, the first value
// has already been set, which is why both are put back to their defaults.
void GuandanOnlineViewState::loadPrefs()
{
    if (!hooks_.store) return;
    try {
        Preferences& store = hooks_.store();
        handMode_ = store.getString(kGdLayoutKey) == QStringLiteral("rows") ? GdHandMode::rows : GdHandMode::columns;
        showTracker_ = store.getBool(kGdTrackerKey).value_or(false);
    } catch (...) {
        // An unreadable store keeps the defaults.
        handMode_ = GdHandMode::columns;
        showTracker_ = false;
    }
}

void GuandanOnlineViewState::storePref(const std::function<void(Preferences&)>& write)
{
    if (!hooks_.store) return;
    try {
        write(hooks_.store());
    } catch (...) {
        // A failed write leaves the switch as it is on screen.
    }
}

void GuandanOnlineViewState::showResult()
{
    // Called after a delay, so it checks again: a new deal may have begun meanwhile, or the sheet
    // may already be open.
    if (!view_.handOver() || resultOpen()) return;
    // The win or lose sound belongs to the end of the whole game; a hand that ends with the phase
    // "result" opens the sheet without it.
    if (view_.finished() && !spectator()) cue(view_.winnerTeam == myTeam() ? GameCue::win : GameCue::lose);
    openResult();
}

void GuandanOnlineViewState::openResult()
{
    if (resultOpen() || !context_) return;
    runResultSheet([this] {
        // Handing over live_ lets the open sheet follow later positions, which setContract feeds
        // into it.
        return showGdResult(context_, spectator() ? -1 : contract().mySeat, contract().onLeave, [this] { next(); }, [this] { rematch(); },
                            [this](int seat) { return seatInfo(seat); }, live_);
    });
}

QString GuandanOnlineViewState::text(const QString& key, const GameTextArgs& args) const { return gdText(context_, key, args); }

// In version 2 the absence of a last play means a free lead. Version 1 is judged by can_pass: a
// seat that may not pass is leading.
bool GuandanOnlineViewState::leads() const { return view_.v2() ? !view_.last.has_value() : !view_.canPass; }

std::optional<GdCombo> GuandanOnlineViewState::toBeat() const { return view_.last ? view_.last->combo : std::nullopt; }

// Turns false as soon as a card has been sent, which also sends taps back to ordinary selecting in
// tapCard.
bool GuandanOnlineViewState::giving() const
{
    return !spectator() && view_.tributing() && view_.tribute && gdHolds(view_.tribute->pending, me()) && !pendingGift_;
}

// A play or pass on its way already ends the turn here, before the server answers, so a second
// press cannot send another action.
bool GuandanOnlineViewState::myPlayTurn() const
{
    return !spectator() && view_.playing() && view_.turn == me() && !pendingPlay_ && !passPending_;
}

bool GuandanOnlineViewState::myStep() const
{
    if (spectator()) return false;
    if (view_.playing()) return myPlayTurn();
    if (view_.tributing()) return giving();
    if (view_.result()) return !view_.ready[std::size_t(me())] && !nextPending_;
    return false;
}

bool GuandanOnlineViewState::automatic(const GdView& view, int seat)
{
    return seat >= 0 && seat <= 3 && (view.bots[std::size_t(seat)] || view.trusted[std::size_t(seat)]);
}

bool GuandanOnlineViewState::autoTurn(int seat) const { return view_.turn == seat && automatic(view_, seat); }

// Tells a hand just dealt from one joined midway. The trick may also be empty between two tricks,
// so no seat may have played anything and the own hand must still have its full 27 cards.
bool GuandanOnlineViewState::freshDeal(const GdView& view)
{
    if (!view.v2()) return false;
    if (view.tributing()) return true;
    return view.playing() && view.trick.empty() && std::ranges::all_of(view.played, [](const GdIds& ids) { return ids.empty(); }) &&
           view.hand.size() == 27;
}

GameSeatInfo GuandanOnlineViewState::seatInfo(int seat) const
{
    const bool computer = seat >= 0 && seat <= 3 && view_.bots[std::size_t(seat)];
    return seatOf(seat, computer, computer ? text(QStringLiteral("bot_n"), {{QStringLiteral("n"), seat + 1}}) : QString(),
                  [seat](QWidget* parent) -> QWidget* { return cards::ddzRobotAvatar(seat, parent); },
                  gameText(context_, QStringLiteral("opponent")));
}

QString GuandanOnlineViewState::who(int seat) const
{
    return !spectator() && seat == me() ? gameText(context_, QStringLiteral("you")) : name(seat);
}

// One countdown serves every seat that still has to act: those pending in a tribute, those not
// ready after a hand, or the one whose turn it is. For the user it disappears once the action is
// sent, without waiting for the answer.
std::optional<cards::DdzCountdown> GuandanOnlineViewState::countdownFor(int seat) const
{
    if (!countdown_) return std::nullopt;
    const bool own = !spectator() && seat == me();
    if (view_.tributing()) {
        if (!view_.tribute || !gdHolds(view_.tribute->pending, seat) || (own && pendingGift_)) return std::nullopt;
        return countdown_;
    }
    if (view_.result()) {
        if (seat < 0 || seat > 3 || view_.ready[std::size_t(seat)] || (own && nextPending_)) return std::nullopt;
        return countdown_;
    }
    if (view_.turn != seat || (own && (pendingPlay_ || passPending_))) return std::nullopt;
    return countdown_;
}

// Takes the cards of a sent play or gift out of the shown hand at once. If sending fails the
// pending value is cleared and the cards are back, since view_.hand was never touched.
std::vector<int> GuandanOnlineViewState::shownHand() const
{
    std::vector<int> hand = view_.hand;
    std::erase_if(hand, [&](int card) { return (pendingPlay_ && gdHolds(*pendingPlay_, card)) || pendingGift_ == card; });
    return hand;
}

std::vector<int> GuandanOnlineViewState::selectionList() const { return selectionOrder_; }

// Version 2 is judged by the local rules. In version 1 a selection equal to a server hint is
// accepted straight away, even if it has no local reading, and only other selections go to the
// local check.
GdSelectionCheck GuandanOnlineViewState::checkOf(const std::vector<int>& cards) const
{
    const std::optional<GdCombo> table = leads() ? std::nullopt : toBeat();
    if (view_.v2()) return gdCheckSelection(cards, view_.level, table);
    const std::string wanted = gdSortedIds(cards);
    for (const GdV1Hint& hint : view_.v1Hints) {
        // Cards are compared as sorted ids, so the order of tapping does not matter. An empty
        // selection never counts as a hint.
        if (cards.empty() || gdSortedIds(hint.cardIds) != wanted) continue;
        const std::vector<GdCombo> readings = gdReadings(cards, 14);
        GdSelectionCheck check;
        check.status = GdSelectionStatus::ok;
        check.readings = {readings.empty() ? GdCombo{gdV1Type(hint.kind), 0, int(cards.size()), std::nullopt} : readings.front()};
        if (!readings.empty()) check.defaultReading = readings.front();
        return check;
    }
    GdSelectionCheck check = gdCheckSelection(cards, 14, table);
    // A version 1 play sends cards without a combo, so there is no reading to choose and one is
    // enough.
    if (check.status == GdSelectionStatus::ok && check.readings.size() > 1) check.readings.resize(1);
    return check;
}

// The user's choice holds only while the current selection can still be read that way; after a
// change of cards a stale choice gives way to the default.
std::optional<GdCombo> GuandanOnlineViewState::readingFor(const GdSelectionCheck& check) const
{
    if (reading_ && std::ranges::find(check.readings, *reading_) != check.readings.end()) return reading_;
    return check.defaultReading;
}

std::optional<QString> GuandanOnlineViewState::reasonText(const GdSelectionCheck& check) const
{
    switch (check.status) {
    case GdSelectionStatus::ok: return std::nullopt;
    case GdSelectionStatus::empty: return text(QStringLiteral("sel_empty"));
    case GdSelectionStatus::notAType: return text(QStringLiteral("sel_not_type"));
    case GdSelectionStatus::wrongType: {
        const std::optional<GdCombo> beaten = toBeat();
        return text(QStringLiteral("sel_wrong_type"),
                    {{QStringLiteral("type"), beaten ? gdTypeName(context_, QString::fromStdString(beaten->type)) : QStringLiteral("?")}});
    }
    case GdSelectionStatus::tooSmall: return text(QStringLiteral("sel_too_small"));
    }
    return std::nullopt;
}

void GuandanOnlineViewState::tapCard(int card)
{
    if (giving()) {
        const std::optional<GdIds>& options = view_.tribute->options;
        if (!options || !gdHolds(*options, card)) {
            cue(GameCue::illegal);
            showToast(text(view_.phase == "tribute" ? QStringLiteral("tribute_must_top") : QStringLiteral("return_must_small")));
            return;
        }
        // Noted before the list is cleared. In a tribute step one card at most is selected:
        // tapping it again deselects it, tapping another allowed card replaces it.
        const bool was = selection_.contains(card);
        selectionOrder_.clear();
        if (!was) selectionOrder_.push_back(card);
    } else {
        if (selection_.contains(card)) std::erase(selectionOrder_, card);
        else selectionOrder_.push_back(card);
        // The cards have changed, so a reading chosen for the earlier selection no longer applies.
        reading_.reset();
    }
    selection_ = std::set<int>(selectionOrder_.begin(), selectionOrder_.end());
    emit changed();
    cue(GameCue::select, 0.6);
}

void GuandanOnlineViewState::swipe(const std::vector<int>& cards)
{
    if (cards.empty()) return;
    if (giving()) {
        // Only one card can be given, so the last card of the swipe stands for the whole of it.
        // tapCard does the signal and the sound itself.
        tapCard(cards.back());
        return;
    }
    std::optional<GdPlay> smart;
    if (view_.v2() && view_.playing() && view_.turn == me())
        smart = gdSmartSwipe(cards, view_.level, leads() ? std::nullopt : toBeat());
    if (!smart) {
        for (int card : cards) {
            if (selection_.contains(card)) std::erase(selectionOrder_, card);
            else selectionOrder_.push_back(card);
            // Rebuilt within the loop because the test above reads it: a card that occurs twice in
            // the swipe is switched on and off again.
            selection_ = std::set<int>(selectionOrder_.begin(), selectionOrder_.end());
        }
        reading_.reset();
    } else {
        // First all swiped cards leave the selection, then the found play is added. Swiping 3, 4,
        // 5 when the play uses 3 and 4 leaves 5 unselected, while cards chosen earlier outside the
        // swipe stay.
        std::erase_if(selectionOrder_, [&](int card) { return gdHolds(cards, card); });
        for (int card : smart->cards)
            if (!gdHolds(selectionOrder_, card)) selectionOrder_.push_back(card);
        reading_ = smart->combo;
    }
    selection_ = std::set<int>(selectionOrder_.begin(), selectionOrder_.end());
    emit changed();
    cue(GameCue::select, 0.6);
}

void GuandanOnlineViewState::hint()
{
    // With no hints the button acts as a pass; pass itself refuses when the user leads or is not
    // on turn.
    const std::vector<GdPlay> offered = hints();
    if (offered.empty()) {
        pass();
        return;
    }
    // Goes round the list: from -1 the first press shows index 0, and with three hints the fourth
    // press is back at 0.
    hintIndex_ = (hintIndex_ + 1) % int(offered.size());
    const GdPlay& shown = offered[std::size_t(hintIndex_)];
    selectionOrder_ = shown.cards;
    selection_ = std::set<int>(selectionOrder_.begin(), selectionOrder_.end());
    reading_ = shown.combo;
    emit changed();
    cue(GameCue::select);
}

void GuandanOnlineViewState::chooseReading(const GdCombo& chosen)
{
    reading_ = chosen;
    emit changed();
}

// The screen changes first and the message follows. passPending_ makes myPlayTurn false until a
// position settles it or sendingPass takes it back. A leading seat may not pass.
void GuandanOnlineViewState::pass()
{
    if (!myPlayTurn() || busy() || leads()) return;
    passPending_ = true;
    selection_.clear();
    selectionOrder_.clear();
    reading_.reset();
    emit changed();
    cue(GameCue::cardPass);
    QCoro::Task<void> sending = sendingPass();
    static_cast<void>(sending);
}

QCoro::Task<void> GuandanOnlineViewState::sendingPass()
{
    Json action{{"type", view_.v2() ? "pass" : "gd_pass"}};
    co_await actOrElse(std::move(action), [this] {
        // A position that arrived meanwhile may have cleared the flag; then there is nothing to
        // take back and no message to show.
        if (!passPending_) return;
        passPending_ = false;
        tookBack(text(kGdActionFailed));
    });
}

// Checks the selection, builds the action for the protocol version, then shows the play as done
// before the server has answered: cards hidden, selection empty, effect fired. diff later settles
// it, or sendingPlay undoes it.
void GuandanOnlineViewState::play()
{
    if (!myPlayTurn() || busy()) return;
    const GdSelectionCheck checked = check();
    if (checked.status != GdSelectionStatus::ok) {
        cue(GameCue::illegal);
        showToast(reasonText(checked).value_or(text(QStringLiteral("sel_not_type"))));
        return;
    }
    const std::optional<GdCombo> combo = readingFor(checked);
    const std::vector<int> cards = gdArrangePlayed(selectionOrder_, combo, view_.v2() ? view_.level : 14);
    Json action;
    if (view_.v2()) {
        // The combo is sent along because the same cards can be read in more than one way; without
        // a reading it is null.
        action = Json{{"type", "play"}, {"cards", cards}, {"combo", combo ? combo->named() : Json()}};
    } else {
        Json names = Json::array();
        for (int card : cards) {
            const auto found = view_.idOf.find(card);
            names.push_back(found != view_.idOf.end() ? found->second : std::to_string(card));
        }
        action = Json{{"type", "gd_play"}, {"card_ids", names}};
        // If the cards are those of a server hint, the hint's option key goes with them. The first
        // matching hint decides, whether or not it has a key.
        const std::string wanted = gdSortedIds(cards);
        for (const GdV1Hint& hint : view_.v1Hints) {
            if (gdSortedIds(hint.cardIds) != wanted) continue;
            if (hint.optionKey) action["option_key"] = *hint.optionKey;
            break;
        }
    }
    pendingPlay_ = cards;
    pendingCombo_ = combo;
    // Numbers each sent play, so that a late failure can be told from the play now pending.
    const std::uint64_t serial = ++pendingSerial_;
    selection_.clear();
    selectionOrder_.clear();
    reading_.reset();
    emit changed();
    // The effect is fired now; diff recognises the echo of this play and does not fire it again.
    announce(GdTrickEntry{me(), cards, combo});
    QCoro::Task<void> sending = sendingPlay(std::move(action), cards, combo, serial);
    static_cast<void>(sending);
}

// The arguments are taken by value because the coroutine goes on after play has returned and its
// locals are gone.
QCoro::Task<void> GuandanOnlineViewState::sendingPlay(Json action, std::vector<int> cards, std::optional<GdCombo> combo, std::uint64_t serial)
{
    // Named first: g++ 12 destroys a closure temporary of a co_await expression twice.
    std::function<void()> takeBack = [this, cards, serial, combo] {
        // If play 4 fails while play 5 is pending, the serials differ and play 5 is left alone. A
        // play already settled by a position is not undone either.
        if (!pendingPlay_ || pendingSerial_ != serial) return;
        pendingPlay_.reset();
        pendingCombo_.reset();
        // Brings back the selection and the reading, so the user can press play again without
        // picking the cards anew.
        selectionOrder_ = cards;
        selection_ = std::set<int>(cards.begin(), cards.end());
        reading_ = combo;
        tookBack(text(QStringLiteral("play_failed")));
    };
    co_await actOrElse(std::move(action), std::move(takeBack));
}

void GuandanOnlineViewState::give()
{
    if (busy() || !view_.tribute || !view_.tributing() || !gdHolds(view_.tribute->pending, me()) || pendingGift_ || spectator()) return;
    std::optional<int> card;
    // Exactly one card must be selected and it must be among the options; with no options list
    // every choice is refused.
    if (selection_.size() == 1 && view_.tribute->options && gdHolds(*view_.tribute->options, *selection_.begin())) card = *selection_.begin();
    // The phase word, "tribute" or "return", is also the type of the action sent below.
    const std::string phase = view_.phase;
    if (!card) {
        cue(GameCue::illegal);
        showToast(text(phase == "tribute" ? QStringLiteral("tribute_must_top") : QStringLiteral("return_must_small")));
        return;
    }
    pendingGift_ = card;
    selection_.clear();
    selectionOrder_.clear();
    emit changed();
    cue(GameCue::tribute);
    // A tribute goes to the receiver, a return goes back to the payer. With two payers the
    // receiver may not be known yet, and the flight is launched without a target.
    const std::optional<int> target = phase == "tribute" ? view_.tribute->receiverOf(me()) : view_.tribute->payerOf(me());
    flights_->launch(*card, GdSpot::me, target ? std::optional<GdSpot>(spot(*target)) : std::nullopt);
    QCoro::Task<void> sending = sendingGift(Json{{"type", phase}, {"card", *card}}, *card);
    static_cast<void>(sending);
}

QCoro::Task<void> GuandanOnlineViewState::sendingGift(Json action, int card)
{
    // Named first: g++ 12 destroys a closure temporary of a co_await expression twice.
    std::function<void()> takeBack = [this, card] {
        // Acts only if this same card is still pending; a position may have settled it in the
        // meantime.
        if (pendingGift_ != card) return;
        pendingGift_.reset();
        selectionOrder_ = {card};
        selection_ = {card};
        tookBack(text(kGdActionFailed));
    };
    co_await actOrElse(std::move(action), std::move(takeBack));
}

void GuandanOnlineViewState::next()
{
    if (busy() || !view_.result() || spectator() || view_.ready[std::size_t(me())] || nextPending_) return;
    nextPending_ = true;
    emit changed();
    cue(GameCue::select);
    QCoro::Task<void> sending = sendingNext();
    static_cast<void>(sending);
}

void GuandanOnlineViewState::rematch() { press(Json{{"type", "rematch"}}, text(kGdActionFailed)); }

void GuandanOnlineViewState::trust(bool on) { press(Json{{"type", on ? "trust" : "untrust"}}, text(kGdActionFailed)); }

QCoro::Task<void> GuandanOnlineViewState::sendingNext()
{
    // Named first: g++ 12 destroys a closure temporary of a co_await expression twice, and refuses a
    // braced action there.
    std::function<void()> takeBack = [this] {
        // No cards were taken from the hand for this action, so clearing the flag is enough to
        // offer the button again.
        nextPending_ = false;
        showToast(text(kGdActionFailed));
    };
    Json next{{"type", "next"}};
    co_await actOrElse(std::move(next), std::move(takeBack));
}

void GuandanOnlineViewState::toggleMode()
{
    handMode_ = handMode_ == GdHandMode::columns ? GdHandMode::rows : GdHandMode::columns;
    emit changed();
    cue(GameCue::select, 0.6);
    // These words must match what loadPrefs looks for: "rows" is recognised there and all else is
    // columns.
    const QString stored = handMode_ == GdHandMode::rows ? QStringLiteral("rows") : QStringLiteral("columns");
    storePref([stored](Preferences& store) { store.setString(kGdLayoutKey, stored); });
}

void GuandanOnlineViewState::toggleTracker()
{
    showTracker_ = !showTracker_;
    emit changed();
    cue(GameCue::select, 0.6);
    const bool stored = showTracker_;
    storePref([stored](Preferences& store) { store.setBool(kGdTrackerKey, stored); });
}

// With nothing selected it drops all the user's groups; otherwise the selection becomes a new last
// group. Selected cards leave their old groups first, so no card is in two: groups 1, 2 and 3 with
// 2 and 3 selected become 1 and 2, 3.
void GuandanOnlineViewState::sort()
{
    if (selectionOrder_.empty()) {
        cardGroups_.clear();
    } else {
        // Must run before selection_ is cleared below, since it decides which cards to take out.
        for (std::vector<int>& group : cardGroups_) std::erase_if(group, [&](int card) { return selection_.contains(card); });
        std::erase_if(cardGroups_, [](const std::vector<int>& group) { return group.empty(); });
        cardGroups_.push_back(selectionOrder_);
        selection_.clear();
        selectionOrder_.clear();
        reading_.reset();
        // Switches the view to columns without storing it, so the saved layout preference is
        // unchanged.
        handMode_ = GdHandMode::columns;
    }
    emit changed();
    cue(GameCue::select);
}

// Used both for the user's own play at the moment of sending and for entries found by diff. A
// pass, or cards without a readable combo, get a sound alone, as do types not named below.
void GuandanOnlineViewState::announce(const GdTrickEntry& entry)
{
    if (!entry.cards) {
        cue(GameCue::cardPass);
        return;
    }
    if (!entry.combo) {
        cue(GameCue::cardPlay);
        return;
    }
    const GdCombo& combo = *entry.combo;
    const QString label = gdComboLabel(context_, combo).value_or(gdTypeName(context_, QString::fromStdString(combo.type)));
    if (combo.type == "joker_bomb") {
        fx_->fire(GdFx::jokerBomb, label);
        cue(GameCue::fourKings);
    } else if (combo.type == "straight_flush") {
        fx_->fire(GdFx::straightFlush, label, combo.suit.value_or(2));
        cue(GameCue::straightFlush);
    } else if (combo.type == "bomb") {
        // The size of the bomb picks the effect: five cards get the ordinary one, six or more the
        // big one. The sound is the same for both.
        fx_->fire(int(entry.cards->size()) >= 6 ? GdFx::bigBomb : GdFx::bomb, label);
        cue(GameCue::bomb);
    } else if (combo.type == "plate") {
        fx_->fire(GdFx::plate, label);
        cue(GameCue::plane);
    } else if (combo.type == "straight") {
        fx_->fire(GdFx::straight, label);
        cue(GameCue::cardPlay);
    } else if (combo.type == "tube") {
        fx_->fire(GdFx::tube, label);
        cue(GameCue::cardPlay);
    } else {
        cue(GameCue::cardPlay);
    }
}

} // namespace kavo::guandan
