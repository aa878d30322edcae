// The online Chinese checkers table: state, updates and moves.
#include "games/chinese_checkers/chinese_checkers_online_view.h"

#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_geo.h"
#include "games/chinese_checkers/chinese_checkers_local_game.h"
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_clock_view.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_now.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "model/json_values.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"

#include <nlohmann/json.hpp>

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kavo::chinese_checkers {
namespace {

GameTextArg ccCount(int value) { return GameTextArg(QStringLiteral("n"), value); }
GameTextArg ccName(const QString& name) { return GameTextArg(QStringLiteral("name"), name); }

bool ccHas(const std::vector<int>& seats, int seat) { return std::find(seats.begin(), seats.end(), seat) != seats.end(); }

// A seat outside the list, negative ones included, reads as false. A short or missing list from
// the server therefore means that no flag is set.
bool ccFlag(const std::vector<bool>& flags, int seat) { return seat >= 0 && std::size_t(seat) < flags.size() && flags[std::size_t(seat)]; }

int ccAt(const std::vector<int>& values, int seat, int fallback = 0)
{
    return seat >= 0 && std::size_t(seat) < values.size() ? values[std::size_t(seat)] : fallback;
}

} // namespace

// Reads the first position and builds the screen around it. v_ holds what the server reported,
// while shown_ is the board on display; the two differ while a move by the player awaits
// confirmation.
CcOnlineView::CcOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : GameOnlineView(parent), contract_(contract), services_(std::move(services)),
      clock_(services_.clock != nullptr ? *services_.clock : systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback
                                              : new GameFeedback(clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      v_(CcServerView::parse(contract_.position, contract_.mySeat)), shown_(v_.board), signature_(v_.signature()),
      ticker_(new CcTicker(gameNow(clock_), this)), confirmTimer_(clock_),
      result_(new CcResultNotifier(this)), controller_(new CcBoardController(this)), toast_(new CcToastController(clock_, this)),
      settings_(new CcSettings(services_.store, this)), gate_([this] { refresh(); }),
      resultOnce_(clock_, kResultAfter, [this] { showResult(); })
{
    setObjectName(QStringLiteral("cc-online"));
    CcResultData empty;
    result_->set(empty);
    (void)feedback_->load();
    connect(settings_, &GameSwitchSettings::changed, this, [this] { refresh(); });
    settings_->load();
    // The anchor has to be set before the countdown is made, because makeCountdown() stores it as
    // the moment its remaining time refers to.
    anchor_ = gameNow(clock_);
    countdown_ = makeCountdown(v_, nullptr);
    // A view opened on a finished game does not open the result by itself.
    if (v_.status != "playing") resultOnce_.markShown();
    last_ = v_.last;

    veradWatchScopes(this, [this] { refresh(); });
    layout_ = new CcLayout(this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<CcOnlineView> self(this);
    topBar_ = new GameTopBar(contract_.title, subtitle(), [self] { if (self) (void)showCcRules(self); },
                             [self] { if (self) (void)showCcSettings(self, *self->feedback_, *self->settings_); });
    board_ = new CcBoardView(CcBoardInputs{});
    board_->setObjectName(QStringLiteral("cc-board"));
    QWidget* area = ccBoardArea(board_, toast_, this);
    setFocusProxy(board_);
    // The bar is created for spectators too, and refresh() hides it for them. The clock is added
    // only for a seated player at a legacy table.
    me_ = new CcMyBar(CcSeatData{}, ticker_, v_.legacy() && seated() ? legacyClock(contract_.mySeat) : nullptr);
    me_->setObjectName(QStringLiteral("cc-seat-%1").arg(contract_.mySeat));
    status_ = new CcStatusLine(QString(), controller_, false);
    bannerSlot_ = makeSlot(layout_);
    actionsSlot_ = makeSlot(layout_);
    if (seated()) {
        tip_ = new GameCoachTip(QStringLiteral("chinese_checkers"), ccText(this, QStringLiteral("tip")), services_.store);
        tip_->setObjectName(QStringLiteral("cc-tip"));
    }
    // The layout calls this builder with the width it has chosen. The old strip and bars are
    // forgotten first, so that refreshSeats() finds nothing to reuse and fills the new holder.
    layout_->setParts(topBar_, area, me_, status_, actionsSlot_, [self](bool wide) -> QWidget* {
        if (!self) return nullptr;
        self->wide_ = wide;
        self->strip_.clear();
        self->seatBars_.clear();
        QWidget* holder = makeSlot(self->layout_);
        holder->setObjectName(QStringLiteral("cc-seats"));
        self->seats_ = holder;
        self->refreshSeats();
        return holder;
    }, bannerSlot_, tip_);
    setTabOrder(board_, status_);
    // The countdown already exists here, and the first refresh() follows once all parts are in
    // place.
    turnClock_.sync();
    refresh();
}

// Ending the life guard tells suspended coroutines not to touch the view when they resume. The
// timers are cancelled because their callbacks hold a plain pointer to it.
CcOnlineView::~CcOnlineView()
{
    life_.end();
    for (const TimerId id : timers_) clock_.cancel(id);
    timers_.clear();
}

// ---- state ----------------------------------------------------------------------------------------------

bool CcOnlineView::trustedIn(const CcServerView& view, int seat) const { return ccFlag(view.trusted, seat); }
bool CcOnlineView::botIn(const CcServerView& view, int seat) const { return ccFlag(view.bots, seat); }

// True only while the player can really move: the game runs, the server names this seat, no move
// is pending, and the seat is not trusted to automatic play.
bool CcOnlineView::myTurn() const
{
    return seated() && v_.status == "playing" && v_.turn == contract_.mySeat && !pending_ &&
           (v_.legacy() || !trustedIn(v_, contract_.mySeat));
}

// The moves the board may offer. The map is empty while any request is running, so a second move
// cannot start before the first is answered.
CcLegal CcOnlineView::legal() const
{
    if (!myTurn() || gate_.busy() || !v_.moveTargets) return {};
    return *v_.moveTargets;
}

// Finds the next seat still in the race. With 4 players, from seat 3 and with seat 0 finished,
// step 1 gives seat 0, which is skipped, and step 2 gives seat 1. The starting seat is tried last
// and is also returned if nobody races.
int CcOnlineView::nextSeat(int seat, const CcServerView& view) const
{
    for (int step = 1; step <= view.players; ++step) {
        // Adding the player count before the second remainder keeps the result from being negative
        // when the starting seat is.
        const int s = ((seat + step) % view.players + view.players) % view.players;
        if (view.racing(s)) return s;
    }
    return seat;
}

// While a move is pending, the turn is predicted as the next racing seat. Otherwise it is the one
// the server gave.
std::optional<int> CcOnlineView::shownTurn() const
{
    if (pending_) return nextSeat(contract_.mySeat, v_);
    return v_.turn;
}

// Builds the countdown for the seat on turn, or nothing if the version, the timestamps, the status
// or the turn do not allow one.
std::optional<CcCountdown> CcOnlineView::makeCountdown(const CcServerView& view, const CcServerView* previous) const
{
    if (view.version < 3 || !view.deadlineAt || !view.serverNow || view.status != "playing" || !view.turn) return std::nullopt;
    // Both times come from the server, so a wrong time on the device does not distort the result.
    // From here on, time is measured from anchor_.
    const std::int64_t left = *view.deadlineAt - *view.serverNow;
    const int nominal = botIn(view, *view.turn) || trustedIn(view, *view.turn) ? kBotMoveMs : kMoveMs;
    // The total is at least the remaining time, so a deadline longer than the nominal move time
    // still starts as a full countdown.
    std::int64_t total = std::max<std::int64_t>(nominal, left);
    // An update with the same deadline belongs to the same turn, so the old total is kept and the
    // display does not jump. countdown_ still holds the earlier value here, as the caller assigns
    // the result afterwards.
    if (previous != nullptr && previous->deadlineAt == view.deadlineAt && countdown_) total = countdown_->totalMs;
    return CcCountdown{left, total, anchor_};
}

// Advances the shared ticker, asks for a reload when turnClock_ finds one due, and plays the
// low-time sound. That sound is limited to the player's own turn, played by hand and with no move
// pending.
void CcOnlineView::tick()
{
    if (!countdown_) return;
    const GameInstant now = gameNow(clock_);
    ticker_->set(now);
    const std::int64_t a = countdown_->remaining(now);
    if (turnClock_.reloadDue(a, v_.deadlineAt, now) && contract_.onReload) contract_.onReload();
    if (seated() && v_.turn == contract_.mySeat && !pending_ && !trustedIn(v_, contract_.mySeat) && turnClock_.lowTimeDue(a))
        feedback_->play(GameCue::lowTime, std::nullopt, 0.7);
}

// Takes in an update from the room. The order matters: the new view replaces v_, then the anchor
// and the countdown are set, and apply() compares old and new before refresh() draws the outcome.
void CcOnlineView::setContract(const GameOnlineContract& next)
{
    // The revisions must be compared before the next line overwrites the old contract.
    const bool sameRevision = sameJsonValue(contract_.revision, next.revision);
    contract_ = next;
    CcServerView view = CcServerView::parse(contract_.position, contract_.mySeat);
    std::string sig = view.signature();
    if (sameRevision && sig == signature_) {
        // The title or the live flag may still have changed.
        refresh();
        return;
    }
    signature_ = std::move(sig);
    const CcServerView previous = std::exchange(v_, std::move(view));
    anchor_ = gameNow(clock_);
    countdown_ = makeCountdown(v_, &previous);
    apply(previous, v_);
    const QPointer<CcOnlineView> self(this);
    // An open result sheet gets its new data after the next frame. The pointer and the flag are
    // checked again then, since the view or the sheet may be gone.
    VeradFrames::afterNextFrame(this, [self] {
        if (self && self->resultOpen_) self->result_->set(self->resultData());
    });
    turnClock_.sync();
    refresh();
}

// Compares two server views and starts the animations, sounds and messages that the difference
// calls for. A new game resets everything; within the same game, cues wait until the marbles have
// come to rest.
void CcOnlineView::apply(const CcServerView& previous, const CcServerView& next)
{
    const int me = contract_.mySeat;
    // A new round number or a change from a finished game back to playing means a new game. Either
    // one is enough, so a restart that keeps its round number is also noticed.
    const bool sameGame = next.round == previous.round && (previous.status == "playing" || next.status != "playing");
    if (!sameGame) {
        shown_ = next.board;
        animation_.reset();
        pending_.reset();
        confirmTimer_.stop();
        last_.reset();
        celebration_.reset();
        resultOnce_.reset();
        controller_->cancel();
        if (resultOpen_) {
            // The flag is cleared at once so that the next result can open, while the old sheet is
            // closed after the following frame.
            resultOpen_ = false;
            const QPointer<CcOnlineView> self(this);
            VeradFrames::afterNextFrame(this, [self] {
                if (!self) return;
                if (VeradOverlayHost* host = VeradOverlayHost::find(self)) (void)host->back();
            });
        }
        feedback_->play(GameCue::start);
        if (next.status == "playing" && next.turn == me) {
            after(kStartTurnCue, [this] { feedback_->play(GameCue::turn, std::nullopt, 0.5); });
        }
        return;
    }

    // Length of the move animation in milliseconds. It stays 0 if nothing is animated, and the
    // cues below are then scheduled without waiting.
    int a = 0;
    if (!pending_) {
        if (shown_ != next.board) a = animateTo(next, previous.turn.value_or(0));
    } else {
        // The server has confirmed the pending move if its last move has the same seat, start and
        // target.
        const bool echoed = next.last && next.last->seat == me && next.last->from == pending_->from && next.last->to == pending_->to;
        // If none of these holds, the update says nothing new about the pending move, so the board
        // keeps showing it.
        if (echoed || next.moves > previous.moves || next.status != "playing") {
            pending_.reset();
            confirmTimer_.stop();
            // The shown board already contains the player's move, so the search for further moves
            // starts with the seat after it.
            a = animateTo(next, nextSeat(me, previous));
        }
    }
    if (!pending_ && next.last) last_ = next.last;
    const auto delay = std::chrono::milliseconds(a);

    // The list is in finishing order, so index 0 is place 1. Seats that were already in the
    // previous view have been celebrated and are skipped.
    for (std::size_t i = 0; i < next.finished.size(); ++i) {
        const int seat = next.finished[i];
        if (ccHas(previous.finished, seat)) continue;
        const int place = int(i) + 1;
        const int color = ccAt(next.seatColors, seat);
        celebration_ = CcCelebration{++seq_, ccTargetCamp(ccAt(next.seatCamps, seat)), color};
        after(delay, [this, seat, place, color] {
            feedback_->play(GameCue::home);
            const QString title = seat == contract_.mySeat ? ccText(this, QStringLiteral("you_finished"), {ccCount(place)})
                                                           : ccText(this, QStringLiteral("seat_finished"), {ccName(label(seat)), ccCount(place)});
            toast_->show(title, VeradGlyph::crown, std::nullopt, ccMarbleColor(color));
        });
    }
    for (const int seat : next.retired) {
        if (ccHas(previous.retired, seat) || seat == me) continue;
        after(delay, [this, seat] {
            toast_->show(ccText(this, QStringLiteral("seat_left"), {ccName(label(seat))}), VeradGlyph::leave);
        });
    }
    // Tells the player that a move was made automatically. A trusted player has handed over the
    // moves and gets no message.
    if (next.last && next.last->automatic && next.last->seat == me && next.moves > previous.moves && !trustedIn(next, me)) {
        after(delay, [this] { toast_->show(ccText(this, QStringLiteral("timeout_auto")), VeradGlyph::hourglass); });
    }
    if (seated() && trustedIn(next, me) && !trustedIn(previous, me)) feedback_->play(GameCue::select);
    // The second condition covers a turn that comes straight back: the player was on turn before
    // and is again, but more moves have been made in between.
    if (next.status == "playing" && next.turn == me && me >= 0 && (previous.turn != me || next.moves > previous.moves)) {
        after(delay + kTurnCueAfter, [this] {
            // Another update may have arrived during the delay, so the turn is checked again
            // before the sound is played.
            if (v_.status == "playing" && v_.turn == contract_.mySeat) feedback_->play(GameCue::turn, std::nullopt, 0.5);
        });
    }
    if (next.legacy() && next.drawOffer && *next.drawOffer != me && next.drawOffer != previous.drawOffer)
        feedback_->play(GameCue::turn);
    if (next.status != "playing") resultOnce_.observe(true, delay + kResultAfter);
}

// Replaces the shown board and animates the moves that lead to it, returning the duration in
// milliseconds. If no sequence of moves explains the difference, the board changes at once and the
// result is 0.
int CcOnlineView::animateTo(const CcServerView& view, int startSeat)
{
    const std::vector<int> before = shown_;
    const auto moves = ccInferMoves(view.board, before, startSeat, view.players, view.seatColors);
    shown_ = view.board;
    if (!moves) {
        animation_.reset();
        return 0;
    }
    if (moves->empty()) return 0;
    // A working copy on which the moves are replayed one by one, so that each path is found on the
    // board as it stood at that moment.
    std::vector<int> work = before;
    std::vector<CcAnimatedMove> animated;
    for (std::size_t i = 0; i < moves->size(); ++i) {
        const CcInferredMove& move = (*moves)[i];
        int color = work[std::size_t(move.from)];
        std::vector<int> path;
        // The server describes only the last move, so its path is used for that one. Earlier paths
        // are searched for, and a marble goes straight to its target if none is found.
        if (i + 1 == moves->size() && view.last && view.last->from == move.from && view.last->to == move.to && !view.last->path.empty()) {
            path = view.last->path;
        } else {
            const CcReach reach = ccReach([&work](int hole) { return work[std::size_t(hole)] >= 0; }, move.from, view.legacy());
            if (const std::vector<int>* found = ccPathTo(reach, move.to)) path = *found;
            else path = {move.to};
        }
        if (color < 0) color = ccAt(view.seatColors, move.seat);
        animated.push_back(CcAnimatedMove{move.from, std::move(path), color});
        work[std::size_t(move.from)] = -1;
        work[std::size_t(move.to)] = color;
    }
    // Three or more moves in one update are marked as quick; one or two are not.
    const bool quick = animated.size() > 2;
    animation_ = CcBoardAnimation{++seq_, before, std::move(animated), quick};
    return ccAnimationMs(*animation_);
}

// Makes a move on screen at once and then sends it. A refusal puts the server's position back,
// while acceptance leaves the move pending until an update confirms it.
QCoro::Task<void> CcOnlineView::play(int from, int to)
{
    // The move is checked again here, because the turn or the gate may have changed since the
    // board received its legal moves.
    const CcLegal moves = legal();
    const auto marble = moves.find(from);
    if (marble == moves.end() || marble->second.find(to) == marble->second.end()) {
        feedback_->play(GameCue::illegal);
        co_return;
    }
    const std::vector<int> path = marble->second.at(to);
    const std::vector<int> before = shown_;
    const int color = before[std::size_t(from)];
    std::vector<int> moved = before;
    moved[std::size_t(from)] = -1;
    moved[std::size_t(to)] = color;
    const Pending mine{from, to};
    // This is set before refresh(), so the status, the turn mark and the clocks already treat the
    // move as made.
    pending_ = mine;
    shown_ = std::move(moved);
    animation_ = CcBoardAnimation{++seq_, before, {CcAnimatedMove{from, path, color}}, false};
    last_ = CcLast{contract_.mySeat, from, to, path, false};
    refresh();
    // A hole's number is its row times kCcGrid plus its column, so division and remainder recover
    // both. Hole 2 * kCcGrid + 3 is sent as row 2, column 3.
    const Json action{{"type", "move"}, {"from_row", from / kCcGrid}, {"from_col", from % kCcGrid}, {"row", to / kCcGrid}, {"col", to % kCcGrid}};
    const LifeGuard::Watch alive = life_.watch();
    const bool accepted = co_await gate_.act(contract_.onAction, action);
    // This check has to come first after the wait, since no member may be read once the view is
    // gone.
    if (!alive.alive()) co_return;
    // An update may have settled or discarded the move while the request was running. The answer
    // then has nothing left to change.
    if (pending_ != mine) co_return;
    if (accepted) {
        // Acceptance alone does not change the position. If no update has settled the move when
        // this timer runs out, a reload is requested.
        confirmTimer_.start(kConfirm, [this, mine] {
            if (pending_ == mine && contract_.onReload) contract_.onReload();
        });
        co_return;
    }
    // The position is read again from the current contract, which drops the move shown in advance.
    v_ = CcServerView::parse(contract_.position, contract_.mySeat);
    pending_.reset();
    shown_ = v_.board;
    animation_.reset();
    last_ = v_.last;
    refresh();
    feedback_->play(GameCue::illegal);
    toast_->show(ccText(this, QStringLiteral("move_failed")), VeradGlyph::block);
    if (contract_.onReload) contract_.onReload();
}

// Sends any action other than a move. It is dropped silently while another request runs, and a
// success needs no message because the next update shows it.
QCoro::Task<void> CcOnlineView::send(Json action)
{
    if (gate_.busy()) co_return;
    feedback_->play(GameCue::select);
    const LifeGuard::Watch alive = life_.watch();
    const bool accepted = co_await gate_.act(contract_.onAction, std::move(action));
    if (!accepted && alive.alive()) toast_->show(ccText(this, QStringLiteral("action_failed")), VeradGlyph::block);
}

QCoro::Task<void> CcOnlineView::resign()
{
    const LifeGuard::Watch alive = life_.watch();
    auto asked = showGameConfirm(this, ccText(this, v_.players == 2 ? QStringLiteral("resign_body_2p") : QStringLiteral("resign_body")),
                                 gameText(this, QStringLiteral("resign")), ccText(this, QStringLiteral("resign_title")), true);
    const bool confirmed = co_await std::move(asked);
    // The view may have closed while the question was open, so a confirmation counts only if it is
    // still alive.
    if (!confirmed || !alive.alive()) co_return;
    Json action = Json::object();
    action["type"] = "resign";
    co_await send(std::move(action));
}

// Runs a callback later and remembers its timer so that the destructor can cancel it.
void CcOnlineView::after(std::chrono::milliseconds delay, std::function<void()> callback)
{
    // The timer's number is known only after scheduling, but the callback needs it to remove
    // itself from the list. The shared value lets it be filled in afterwards.
    auto id = std::make_shared<TimerId>(0);
    *id = clock_.schedule(delay, [this, id, callback = std::move(callback)] {
        std::erase(timers_, *id);
        callback();
    });
    timers_.push_back(*id);
}

void CcOnlineView::rejected(int, CcTapRejection rejection)
{
    if (!seated()) {
        toast_->show(ccText(this, QStringLiteral("watch_only")), VeradGlyph::eye);
        return;
    }
    // After the game, or while a move is being confirmed, a tap out of turn needs no explanation
    // and is ignored.
    if (rejection == CcTapRejection::notYourTurn && (v_.status != "playing" || pending_)) return;
    toast_->show(ccRejectionText(this, rejection));
}

// Replaces the slot's one child.
void CcOnlineView::fillSlot(QWidget* slot, QWidget* child)
{
    // The cast relies on the slot coming from makeSlot(), which gives it a vertical box layout.
    auto* column = static_cast<QVBoxLayout*>(slot->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        // takeAt() hands over the layout item but leaves its widget alive. The widget is deleted
        // later because this code may be running from a click on one of its own buttons.
        if (QWidget* old = item->widget()) old->deleteLater();
        delete item;
    }
    if (child != nullptr) column->addWidget(child);
    // An empty slot is hidden, so it takes up no room or spacing in the layout.
    slot->setVisible(child != nullptr);
}

QWidget* CcOnlineView::makeSlot(QWidget* parent)
{
    auto* slot = new QWidget(parent);
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return slot;
}

void registerCcOnlineView(GameOnlineViews& views, CcOnlineView::Services services)
{
    addGameOnlineView<CcOnlineView>(views, QStringLiteral("chinese_checkers"), std::move(services));
}

} // namespace kavo::chinese_checkers
