// The online doudizhu controller: reading, clock, change cues and actions.
#include "games/doudizhu/ddz_online_state.h"

#include "games/cards/cards_signature.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kavo::doudizhu {
namespace {

using cards::DdzCountdown;

// Runs one player's or spectator's view of an online hand. Each accepted snapshot is parsed,
// compared with the previous view to work out sounds, toasts and effects, and only then becomes
// the current view. The player's own actions take effect locally first through pending fields,
// which hide the clock and keep the server's echo from sounding twice; a refused action takes them
// back. Cues caused by one snapshot are spread out by a running delay, so plays, alarms, the turn
// cue and the result follow each other.
constexpr std::int64_t kAnnounceGapMs = 420;
constexpr std::int64_t kHighlightMs = 2600;



// Decides whether two snapshots can be compared move by move. A changed round or redeal count, a
// finished hand that is open again, or a return to bidding means a new deal. The last test serves
// versions below 2: bids that vanish while bidding goes on also mean new cards, for example a
// history going from three entries to none.
bool sameDeal(const DdzView& old, const DdzView& next)
{
    if (old.round != next.round || old.redeals != next.redeals) return false;
    if (old.finished() && !next.finished()) return false;
    if (!old.bidding() && next.bidding()) return false;
    return !(next.version < 2 && next.bidding() && next.bidHistory.empty() && !old.bidHistory.empty());
}

bool holds(const std::vector<int>& hand, int id) { return std::find(hand.begin(), hand.end(), id) != hand.end(); }

std::vector<int> sortedCopy(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The base class is built before the members, so it reads the clock and feedback from the
// parameter before hooks is moved into hooks_; after that only hooks_ may be used. The view is
// parsed from the contract the base keeps. A deal cue sounds only when the table opens before the
// first bid, not when joining a hand under way.
DdzOnlineState::DdzOnlineState(GameOnlineContract contract, DdzOnlineHooks hooks)
    : CardsOnlineObjectOf(nullptr, contract, sign(contract.position), 3, *hooks.clock, hooks.feedback),
      hooks_(std::move(hooks)), v_(DdzView::parse(this->contract().position)), ticker_(gameNow(*hooks_.clock)), live_(v_),
      highlightTimer_(*hooks_.clock), liveTimer_(*hooks_.clock), receivedAt_(gameNow(*hooks_.clock))
{
    countdown_ = makeCountdown(v_, nullptr, std::nullopt, receivedAt_);
    // A hand that was already over on opening counts as shown, so its result does not open by
    // itself.
    resultShown_ = v_.finished();
    if (v_.bidding() && v_.bidHistory.empty()) {
        dealSerial_ = 1;
        cue(GameCue::deal);
    }
    syncTimer();
}

DdzOnlineState::~DdzOnlineState()
{
    // Life ends and both timers stop before the members go, since the timer callbacks capture
    // this.
    endLife();
    highlightTimer_.stop();
    liveTimer_.stop();
}

// Builds the signature that the constructor and setContract give to the base class along with a
// snapshot. The trick and the hand enter through their length only, the other keys through their
// values.
std::string DdzOnlineState::sign(const Json& position)
{
    return cards::CardsSignature(position)
        .values({"server_now", "phase", "turn", "deadline_at", "hand_counts"})
        .length("trick")
        .values({"last", "bids", "doubles", "rematch", "trusted", "round", "redeals"})
        .length("hand")
        .text();
}

std::optional<DdzCountdown> DdzOnlineState::makeCountdown(const DdzView& view, const DdzView* previous,
                                                          const std::optional<DdzCountdown>& previousCountdown,
                                                          GameInstant receivedAt)
{
    if (!view.deadlineAt || !view.serverNow || view.finished()) return std::nullopt;
    // Both times come from the server, so the local clock's offset does not matter; receivedAt
    // then anchors the remainder to local time.
    const std::int64_t left = *view.deadlineAt - *view.serverNow;
    const bool automatic = view.turn && *view.turn >= 0 && *view.turn < 3 &&
                           (view.bots[std::size_t(*view.turn)] || view.trusted[std::size_t(*view.turn)]);
    // The nominal length is what a full bar stands for. A bidding snapshot with 12000 ms left gets
    // a total of 15000, so the bar starts partly spent; a left above the nominal raises the total
    // instead.
    std::int64_t nominal = view.bidding() || view.doubling() ? 15000 : 20000;
    if (automatic) nominal = 1000;
    else if (view.playing() && left <= 5500) nominal = 5000;
    std::int64_t total = std::max(left, nominal);
    // With an unchanged deadline the earlier total is kept. Otherwise a 20 s turn seen again at
    // 4000 ms left would fall to the 5000 nominal and the bar would jump back to nearly full.
    if (previous && previousCountdown && previous->deadlineAt == view.deadlineAt) total = previousCountdown->totalMs;
    return DdzCountdown{int(left), int(total), receivedAt};
}

// While doubling, every seat that has not decided shows the same countdown; in the other phases
// only the seat to move does. The own clock disappears as soon as an action is pending, without
// waiting for the server.
std::optional<DdzCountdown> DdzOnlineState::countdownFor(int seat) const
{
    if (!countdown_ || seat < 0 || seat > 2) return std::nullopt;
    const bool own = !spectator() && seat == me();
    if (v_.doubling()) {
        if (v_.doubles[std::size_t(seat)]) return std::nullopt;
        if (own && pendingDouble_) return std::nullopt;
        return countdown_;
    }
    if (v_.turn != seat) return std::nullopt;
    if (own && (pendingPlay_ || passing_ || pendingBid_)) return std::nullopt;
    return countdown_;
}

void DdzOnlineState::setContract(const GameOnlineContract& contract)
{
    // When the base does not take the snapshot nothing below runs, so no cue repeats and the
    // countdown keeps its anchor.
    if (!takeSnapshot(contract, sign(contract.position))) return;
    DdzView next = DdzView::parse(this->contract().position);
    receivedAt_ = gameNow(*hooks_.clock);
    // Must come before v_ is replaced: the old view and countdown decide whether the total is
    // carried over.
    countdown_ = makeCountdown(next, &v_, countdown_, receivedAt_);
    // diff takes v_ by reference as the old state, so it too has to finish before the move on the
    // next line.
    diff(v_, next);
    v_ = std::move(next);
    // The open result sheet follows one frame later.
    const LifeGuard::Watch watch = life().watch();
    liveTimer_.start(std::chrono::milliseconds(0), [this, watch] {
        if (watch.alive()) live_.set(v_);
    });
    syncTimer();
    redraw();
}

// Turns the difference between two views into cues and clears pending fields the server has
// settled. The order matters: echoes of own actions are recognised by the pending fields, so each
// is cleared only after its events have been checked. The delay d grows with each announced play,
// and the later steps build on it.
void DdzOnlineState::diff(const DdzView& old, const DdzView& next)
{
    const bool player = !spectator();
    const int own = me();
    if (!sameDeal(old, next)) {
        // Everything tied to the old cards is dropped, and the function returns before the
        // step-by-step comparisons, whose indices into the old history and trick would mean
        // nothing for a new deal.
        ++dealSerial_;
        selected_.clear();
        hintIndex_ = -1;
        pendingPlay_.reset();
        pendingBid_.reset();
        pendingScore_.reset();
        pendingDouble_.reset();
        passing_ = false;
        resultShown_ = false;
        if (resultOpen()) {
            setResultOpen(false);
            if (hooks_.closeResult) later(0, hooks_.closeResult);
        }
        cue(GameCue::deal);
        // The toast is for a redeal inside the same round; a new round gets only the deal cue.
        if (old.round == next.round && next.redeals > old.redeals) showToast(text(QStringLiteral("redeal")));
        return;
    }
    std::int64_t d = 0;
    // 1–2: bids.
    for (std::size_t index = old.bidHistory.size(); index < next.bidHistory.size(); ++index) {
        const DdzBidEvent& event = next.bidHistory[index];
        // bid and bidV1 have already sounded this bid, so its echo stays silent.
        if (event.seat == own && (pendingBid_ || pendingScore_)) continue;
        cue(event.positive() ? GameCue::bid : GameCue::cardPass, 0.85);
    }
    // Any new bid, a turn elsewhere or the end of bidding shows that the server has moved on, so a
    // pending bid is no longer needed.
    if (!next.bidding() || next.turn != own || next.bidHistory.size() > old.bidHistory.size()) {
        pendingBid_.reset();
        pendingScore_.reset();
    }
    // 3: the landlord.
    if (!old.landlord && next.landlord && !next.bidding()) {
        if (player && *next.landlord == own) {
            showToast(text(QStringLiteral("you_landlord")));
            highlighted_.clear();
            for (int id : next.bottom)
                if (holds(next.hand, id)) highlighted_.insert(id);
            const LifeGuard::Watch watch = life().watch();
            highlightTimer_.start(std::chrono::milliseconds(kHighlightMs), [this, watch] {
                if (!watch.alive()) return;
                highlighted_.clear();
                redraw();
            });
        } else {
            showToast(text(QStringLiteral("landlord_is"), {{QStringLiteral("name"), seatInfo(*next.landlord).label}}));
        }
        cue(GameCue::start);
    }
    // 4–5: doubling.
    for (std::size_t seat = 0; seat < 3; ++seat) {
        // Only a seat whose decision is new in this snapshot sounds. A "no" is a decision too, so
        // presence is tested here and the value only picks the cue.
        if (old.doubles[seat] || !next.doubles[seat]) continue;
        if (int(seat) == own && pendingDouble_) continue;
        cue(*next.doubles[seat] ? GameCue::bid : GameCue::select, 0.7);
    }
    if (!next.doubling() || next.doubles[std::size_t(own)]) pendingDouble_.reset();
    // 6: new plays, 420 ms apart.
    bool continues = next.trick.size() >= old.trick.size();
    // The old trick must be a prefix of the new one for its plays to count as announced. If two
    // known entries are followed by a third, only the third is announced; a shorter or different
    // trick is a new one and is announced from its start.
    for (std::size_t index = 0; continues && index < old.trick.size(); ++index)
        continues = old.trick[index].key() == next.trick[index].key();
    for (std::size_t index = continues ? old.trick.size() : 0; index < next.trick.size(); ++index) {
        const DdzTrickEntry& entry = next.trick[index];
        if (entry.seat == own) {
            // play has already announced these cards. Both sides are sorted because the server may
            // list them in another order; if it played other cards for this seat, they are
            // announced as usual.
            if (entry.cards && pendingPlay_ && sortedCopy(*entry.cards) == sortedCopy(*pendingPlay_)) continue;
            if (!entry.cards && passing_) continue;
        }
        // The entry is captured by value, because the view it belongs to is a local of setContract
        // that is gone when the delayed call runs.
        later(d, [this, entry] { announce(entry); });
        // With two new plays the first is announced at 0 ms, the second at 420, and d stands at
        // 840 for the cues that follow.
        d += kAnnounceGapMs;
    }
    // 7–9: the own pending play and pass, the selection.
    if (pendingPlay_) {
        // True once none of the played cards is in the hand any more, which means the server has
        // taken the play.
        const bool left = std::none_of(pendingPlay_->begin(), pendingPlay_->end(), [&next](int id) { return holds(next.hand, id); });
        if (left) {
            pendingPlay_.reset();
        } else if (next.turn != own) {
            // The turn has passed on but the cards are still in hand. Unless the trick shows a
            // play of this seat, the pending one did not count and is dropped.
            const DdzTrickEntry* mine = next.trickOf(own);
            if (!mine || !mine->cards) pendingPlay_.reset();
        }
    }
    if (next.turn != own || !next.playing()) passing_ = false;
    // Cards that have left the hand, for instance through an automatic play, must not stay
    // selected.
    std::erase_if(selected_, [&next](int id) { return !holds(next.hand, id); });
    // 10: low-card alarms.
    if (next.playing() || next.finished()) {
        // A player is warned about the two opponents, not about the own hand: for seat 1 these are
        // 0 and 2. A spectator hears all three seats.
        const std::vector<int> watched = player ? std::vector<int>{(own + 2) % 3, (own + 1) % 3} : std::vector<int>{0, 1, 2};
        for (int seat : watched) {
            const int count = next.handCounts[std::size_t(seat)];
            // The count must have changed, so an unchanged low count does not sound again with
            // each snapshot, while going from 2 cards to 1 does.
            if ((count == 1 || count == 2) && count != old.handCounts[std::size_t(seat)])
                later(d + 250, [this] { cue(GameCue::cardAlarm); });
        }
    }
    // 11–12: the turn cue.
    if (player && next.playing() && next.turn == own && (old.turn != own || !old.playing())) {
        // Starts the hint cycle afresh, so the next hint selects the first suggestion.
        hintIndex_ = -1;
        later(d, [this] { cue(GameCue::turn, 0.5); });
    } else if (player && next.bidding() && next.turn == own && old.turn != own) {
        later(d, [this] { cue(GameCue::turn); });
    }
    if (next.turn != own) hintIndex_ = -1;
    // 13: the end of the hand.
    if (!old.finished() && next.finished()) {
        const bool spring = next.spring.has_value();
        if (spring) {
            const bool anti = *next.spring == "anti_spring";
            later(d + 200, [this, anti] {
                fx_.fire(anti ? cards::DdzFx::antiSpring : cards::DdzFx::spring,
                         text(anti ? QStringLiteral("fx_anti_spring") : QStringLiteral("fx_spring")));
                cue(GameCue::spring);
            });
        }
        if (!resultShown_) {
            resultShown_ = true;
            // The result waits for the last play, and longer after a spring: the effect fires at d
            // + 200 and the sheet opens at d + 2300 in place of d + 1100.
            later(d + (spring ? 2300 : 1100), [this] { showResult(); });
        }
    }
}

// Gives one trick entry its sound and, for the special combinations, its table effect. Both diff,
// for the server's plays, and play, for the own cards at once, come through here. An entry without
// cards is a pass.
void DdzOnlineState::announce(const DdzTrickEntry& entry)
{
    if (!entry.cards) {
        cue(GameCue::cardPass);
        return;
    }
    std::string type = entry.type.value_or(std::string());
    // Without a type from the entry the cards are classified locally; if that fails too, the type
    // stays empty and the plain card sound is used.
    if (type.empty())
        if (const std::optional<DdzKind> kind = ddzKind(*entry.cards)) type = kind->type;
    const auto fire = [this](cards::DdzFx kind, const char* label, GameCue sound) {
        fx_.fire(kind, hooks_.typeName ? hooks_.typeName(QString::fromLatin1(label)) : QString::fromLatin1(label));
        cue(sound);
    };
    // The three plane types share one effect and one label, so they look the same with or without
    // attached cards.
    if (type == "ZHA_DAN") fire(cards::DdzFx::bomb, "ZHA_DAN", GameCue::bomb);
    else if (type == "WANG_ZHA") fire(cards::DdzFx::rocket, "WANG_ZHA", GameCue::rocket);
    else if (type == "SAN_SHUN_ZI" || type == "FEI_JI_DAI_DAN" || type == "FEI_JI_DAI_SHUANG") fire(cards::DdzFx::plane, "SAN_SHUN_ZI", GameCue::plane);
    else if (type == "DAN_SHUN_ZI") fire(cards::DdzFx::straight, "DAN_SHUN_ZI", GameCue::cardPlay);
    else if (type == "SHUANG_SHUN_ZI") fire(cards::DdzFx::pairs, "SHUANG_SHUN_ZI", GameCue::cardPlay);
    else cue(GameCue::cardPlay);
}

// The periodic tick: publishes the time, calls the outside hook, then looks after the deadline.
// Without a countdown the clock still advances, but there is no deadline to check.
void DdzOnlineState::step()
{
    const GameInstant now = gameNow(*hooks_.clock);
    ticker_.set(now);
    if (hooks_.tick) hooks_.tick();
    if (!countdown_) return;
    const std::int64_t left = countdown_->remaining(now);
    reloadIfOverdue(left, v_.deadlineAt, now);
    const int own = me();
    // In bidding and play only the seat to move can act; in doubling any player without a decision
    // can.
    const bool open = !spectator() && ((v_.bidding() || v_.playing()) ? v_.turn == own : v_.doubling() && !v_.doubles[std::size_t(own)]);
    // lowTimeDue is asked last, only when the player has a decision open and no automatic play is
    // on.
    if (open && !v_.trusted[std::size_t(own)] && lowTimeDue(left)) cue(GameCue::lowTime, 0.7);
}

QString DdzOnlineState::text(const QString& key, const GameTextArgs& args) const
{
    // Without a text hook the key itself is shown.
    return hooks_.text ? hooks_.text(key, args) : key;
}

bool DdzOnlineState::myPlayTurn() const
{
    // False as soon as a play or pass is pending, so a second one cannot be sent before the server
    // answers.
    return !spectator() && v_.playing() && v_.turn == me() && !pendingPlay_ && !passing_;
}

bool DdzOnlineState::autoTurn(int seat) const
{
    return seat >= 0 && seat < 3 && v_.turn == seat && (v_.bots[std::size_t(seat)] || v_.trusted[std::size_t(seat)]);
}

// Three answers: nothing to beat when the seat leads or made the last play itself, the classified
// kind when known, else the bare cards. check, play and swipe all judge against this.
DdzToBeat DdzOnlineState::toBeat() const
{
    if (!v_.last || v_.last->seat == me()) return std::monostate{};
    if (v_.last->kind) return *v_.last->kind;
    return v_.last->cards;
}

DdzSelectionCheck DdzOnlineState::check() const
{
    return ddzCheckSelection(std::vector<int>(selected_.begin(), selected_.end()), toBeat());
}

GameSeatInfo DdzOnlineState::seatInfo(int seat) const
{
    // The range check comes before the index into the bot flags, so an odd seat number counts as
    // no computer.
    const bool computer = seat >= 0 && seat < 3 && v_.bots[std::size_t(seat)];
    return seatOf(seat, computer, computer ? text(QStringLiteral("bot_n"), {{QStringLiteral("n"), seat}}) : QString(),
                  [seat](QWidget* parent) -> QWidget* { return cards::ddzRobotAvatar(seat, parent); }, hooks_.opponent);
}

void DdzOnlineState::refused(const QString& toastKey, bool illegal)
{
    if (illegal) cue(GameCue::illegal);
    showToast(text(toastKey));
}

QCoro::Task<void> DdzOnlineState::bid(bool yes)
{
    if (busy() || spectator() || !v_.v2() || !v_.bidding() || v_.turn != me()) co_return;
    // Set before the action is sent: it hides the own clock through countdownFor and keeps diff
    // from sounding the echo.
    pendingBid_ = yes;
    cue(yes ? GameCue::bid : GameCue::cardPass);
    redraw();
    Json action{{"type", "bid"}, {"bid", yes}};
    co_await actOrElse(std::move(action), [this] {
        pendingBid_.reset();
        refused(QStringLiteral("action_failed"), true);
    });
}

QCoro::Task<void> DdzOnlineState::bidV1(int score)
{
    // The older rules bid a score, where 0 means passing and 1 to 3 are bids; anything outside is
    // ignored.
    if (busy() || spectator() || v_.v2() || !v_.bidding() || v_.turn != me() || score < 0 || score > 3) co_return;
    pendingScore_ = score;
    cue(score == 0 ? GameCue::cardPass : GameCue::bid);
    redraw();
    Json action{{"type", "bid"}, {"bid", score}};
    co_await actOrElse(std::move(action), [this] {
        pendingScore_.reset();
        refused(QStringLiteral("action_failed"), true);
    });
}

QCoro::Task<void> DdzOnlineState::doubling(bool yes)
{
    if (busy() || spectator() || !v_.doubling() || v_.doubles[std::size_t(me())]) co_return;
    pendingDouble_ = yes;
    cue(yes ? GameCue::bid : GameCue::select);
    redraw();
    Json action{{"type", "double"}, {"double", yes}};
    co_await actOrElse(std::move(action), [this] {
        pendingDouble_.reset();
        refused(QStringLiteral("action_failed"), true);
    });
}

QCoro::Task<void> DdzOnlineState::play()
{
    if (!myPlayTurn() || busy()) co_return;
    const std::vector<int> ids = ddzSortPlayed(std::vector<int>(selected_.begin(), selected_.end()));
    const DdzSelectionCheck checked = ddzCheckSelection(ids, toBeat());
    if (checked.status != DdzSelectionStatus::ok) {
        // Indexed by the numeric value of the status, so the keys must stay in the order of the
        // enum. Two statuses share one text.
        static constexpr std::array<const char*, 5> reasons{"sel_empty", "sel_not_type", "sel_not_type", "sel_wrong_type", "sel_too_small"};
        cue(GameCue::illegal);
        showToast(text(QString::fromLatin1(reasons[std::size_t(checked.status)])));
        co_return;
    }
    // The cards leave the selection and count as played before the server answers; takeBack
    // restores them if it refuses.
    pendingPlay_ = ids;
    selected_.clear();
    DdzTrickEntry own;
    own.seat = me();
    own.cards = ids;
    if (checked.kind) own.type = checked.kind->type;
    announce(own);
    redraw();
    Json action{{"type", "play"}, {"cards", ids}};
    // Named first: g++ 12 destroys a closure temporary of a co_await expression twice.
    std::function<void()> takeBack = [this, ids] {
        // By the time a failure arrives diff may have cleared the play, after a new deal for
        // example. Reselecting the old ids would then pick cards from a hand that has changed.
        if (pendingPlay_ != ids) return;
        pendingPlay_.reset();
        selected_ = std::set<int>(ids.begin(), ids.end());
        cue(GameCue::illegal);
        showToast(text(QStringLiteral("play_failed")));
    };
    co_await actOrElse(std::move(action), std::move(takeBack));
}

QCoro::Task<void> DdzOnlineState::pass()
{
    // A pass needs another seat's play to answer; whoever leads the trick has to play.
    if (!myPlayTurn() || busy() || !v_.last || v_.last->seat == me()) co_return;
    passing_ = true;
    selected_.clear();
    cue(GameCue::cardPass);
    redraw();
    Json action{{"type", "pass"}};
    co_await actOrElse(std::move(action), [this] {
        if (!passing_) return;
        passing_ = false;
        refused(QStringLiteral("action_failed"), true);
    });
}

QCoro::Task<void> DdzOnlineState::trust(bool on)
{
    if (busy() || spectator() || !v_.v2()) co_return;
    const bool trusted = v_.trusted[std::size_t(me())];
    // Switching on is refused after the hand has ended or when already on; switching off needs
    // only that it is on.
    if (on ? (v_.finished() || trusted) : !trusted) co_return;
    cue(GameCue::select);
    Json action{{"type", on ? "trust" : "untrust"}};
    co_await actOrElse(std::move(action), [this] { refused(QStringLiteral("action_failed"), false); });
}

QCoro::Task<void> DdzOnlineState::rematch()
{
    if (busy() || spectator() || !v_.finished() || !v_.v2() || v_.reason == "forfeit" || v_.rematch[std::size_t(me())]) co_return;
    cue(GameCue::select);
    Json action{{"type", "rematch"}};
    co_await actOrElse(std::move(action), [this] { refused(QStringLiteral("action_failed"), false); });
}

void DdzOnlineState::hint()
{
    if (spectator()) return;
    const std::vector<DdzIds> hints = v_.hintsFor(me());
    if (hints.empty()) {
        // With nothing to suggest, a hint passes, and pass makes its own checks. QCoro tasks start
        // at once, so the call runs although the task is dropped.
        static_cast<void>(pass());
        return;
    }
    // Repeated presses cycle: from -1, three hints give 0, 1, 2 and then 0 again.
    hintIndex_ = (hintIndex_ + 1) % int(hints.size());
    const DdzIds& chosen = hints[std::size_t(hintIndex_)];
    selected_ = std::set<int>(chosen.begin(), chosen.end());
    cue(GameCue::select);
    redraw();
}

void DdzOnlineState::tapCard(int id)
{
    // erase returns how many it removed, so a card that was not selected gets inserted and the tap
    // toggles.
    if (!selected_.erase(id)) selected_.insert(id);
    cue(GameCue::select, 0.6);
    redraw();
}

void DdzOnlineState::swipe(const std::vector<int>& ids)
{
    std::optional<std::vector<int>> smart;
    if (myPlayTurn()) smart = ddzSmartSwipe(ids, toBeat());
    if (smart) {
        // The swiped cards are first deselected and then replaced by the suggested ones; cards
        // selected outside the swipe stay.
        std::erase_if(selected_, [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
        selected_.insert(smart->begin(), smart->end());
    } else {
        for (int id : ids)
            if (!selected_.erase(id)) selected_.insert(id);
    }
    cue(GameCue::select, 0.6);
    redraw();
}

void DdzOnlineState::showResult()
{
    // Called after a delay, so the state is checked again: a new deal may have begun or the sheet
    // may be open already.
    if (!v_.finished() || resultOpen()) return;
    if (!spectator()) cue(std::find(v_.winners.begin(), v_.winners.end(), me()) != v_.winners.end() ? GameCue::win : GameCue::lose);
    setResultOpen(true);
    if (hooks_.openResult) hooks_.openResult(true);
}

void DdzOnlineState::openResult()
{
    if (resultOpen()) return;
    setResultOpen(true);
    // Passes false where showResult passes true, which lets the hook tell an opening on request
    // from the automatic one. No win or lose cue sounds here.
    if (hooks_.openResult) hooks_.openResult(false);
}

void DdzOnlineState::showMultiplier()
{
    if (v_.multiplier && hooks_.openMultiplier) hooks_.openMultiplier();
}

} // namespace kavo::doudizhu
