// The ludo table's controller: the view taken in order of its events, the countdown and its tick, the
// cues and toasts of the scene, the end of a match, and the user's actions.
#include "games/ludo/ludo_table.h"

#include "base/async.h"
#include "games/ludo/ludo_board.h"
#include "games/ludo/ludo_dice.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_settings.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table_layout.h"
#include "games/ludo/ludo_table_tray.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_navigator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::ludo {
namespace {

QString controllerWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return ludoText(context, QString::fromLatin1(key), args);
}

} // namespace

LudoTableView::LudoTableView(LudoTableInputs inputs, Clock& clock, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), clock_(clock), settle_(clock), toastTimer_(clock), rollTimer_(clock)
{
    setObjectName(QStringLiteral("ludo-table"));
    setFocusPolicy(Qt::StrongFocus);
    ticker_ = new LudoNowNotifier(clock_, this);
    live_ = new LudoLiveView(this);
    scene_ = new LudoScene(this);
    // The scene asks for its labels by a bare key; the text table holds them under "fx_" plus that
    // key.
    scene_->labelText = [this](const QString& key) { return std::optional(ludoText(this, QStringLiteral("fx_") + key)); };
    scene_->onIdle = [this] { onSceneIdle(); };
    scene_->onCue = [this](LudoCue cue, const LudoViewEvent& event) { onCue(cue, event); };
    scene_->onEvent = [this](const LudoViewEvent&) { refresh(); };
    // While the scene is animating, its changes cause no refresh from here; onEvent and onIdle
    // cover that time.
    connect(scene_, &LudoScene::changed, this, [this] { if (scene_->idle()) refresh(); });
    buildScreen();
    listenTo(in_.settings);
    // The dumped text is kept so that setInputs can tell a repeated position from a new one
    // without parsing it.
    positionText_ = in_.position.dump();
    apply(LudoView::parse(in_.position), true);
}

LudoTableView::~LudoTableView()
{
    // Timers and the settings signal are cut off first, so that none of them calls into a view
    // that is being taken apart.
    settle_.stop();
    toastTimer_.stop();
    turnClock_.stop();
    rollTimer_.stop();
    if (listened_) disconnect(listened_, nullptr, this, nullptr);
    // The board reads the scene to the end: it goes first.
    delete board_;
    board_ = nullptr;
    scene_->dispose();
}

void LudoTableView::listenTo(LudoSettings* settings)
{
    // setInputs comes through here on every update. Connecting the same settings again would run
    // the handler once more for each change.
    if (listened_ == settings) return;
    if (listened_) disconnect(listened_, nullptr, this, nullptr);
    listened_ = settings;
    if (settings == nullptr) return;
    // A change of quick move drops a shown preview at once: the prompt and the board follow it.
    connect(settings, &GameSwitchSettings::changed, this, [this] {
        if (quickMove()) preview_.reset();
        refresh();
    });
    settings->load();
}

bool LudoTableView::quickMove() const
{
    // Without settings this is false, so a piece needs a second tap to move.
    return listened_ && listened_->quickMove();
}

void LudoTableView::openSettings()
{
    if (!listened_ || in_.feedback == nullptr) return;
    fireAndForget(showLudoSettings(this, *in_.feedback, *listened_), "the ludo settings");
}

void LudoTableView::setInputs(LudoTableInputs inputs)
{
    // The text has to be taken before the inputs are moved into in_.
    std::string text = inputs.position.dump();
    const bool same = text == positionText_;
    in_ = std::move(inputs);
    listenTo(in_.settings);
    if (same) {
        // The position is the same, but the seats, the feedback or the live flag may have changed,
        // so the screen is still refreshed.
        refresh();
        return;
    }
    positionText_ = std::move(text);
    LudoView next = LudoView::parse(in_.position);
    // A stale answer of the same match changes nothing; an equal seq is taken.
    if (next.isV2 && view_.isV2 && next.round == view_.round && next.seq < view_.seq) {
        refresh();
        return;
    }
    apply(next, false);
}

void LudoTableView::clearPending()
{
    // The dice is addressed by seat, so a watcher, who has none, must not reach this call.
    if (rolling_ && seated()) scene_->stopRolling(in_.mySeat);
    rolling_ = false;
    pendingPiece_.reset();
    pendingSeq_.reset();
    preview_.reset();
    rollTimer_.stop();
}

void LudoTableView::restDice(const LudoView& view)
{
    for (int seat = 0; seat < std::min(view.players, 4); ++seat) {
        // The die of the seat on turn is the starting value; a roll of that seat among the view's
        // events replaces it, and the last one in the list wins. A seat with neither gets an empty
        // die.
        std::optional<int> face = view.turn == seat ? view.die : std::nullopt;
        for (const LudoViewEvent& event : view.events)
            if (const auto* rolled = std::get_if<LudoRollEvent>(&event.detail); rolled != nullptr && event.seat == seat) face = rolled->die;
        scene_->setDie(seat, face);
    }
}

void LudoTableView::apply(const LudoView& next, bool first)
{
    // Held as a copy because view_ is replaced further down, while the branches compare the new
    // view with the old round and deadline.
    const LudoView before = view_;
    const std::optional<std::int64_t> oldDeadline = first ? std::nullopt : before.deadlineAt;
    const GameInstant receivedAt = gameNow(clock_);
    countdown_ = ludoMakeCountdown(next, in_.online, receivedAt, countdown_, oldDeadline);
    scene_->colours = next.seatColours;
    if (first) {
        scene_->snap(next.pieces);
        restDice(next);
        // The events in the first view count as seen: the board already shows their result, and
        // later views animate what follows this number.
        seenSeq_ = next.seq;
        // A table opened on a match that is already over counts as settled, so settle() neither
        // plays the win or lose cue nor opens the result sheet.
        settled_ = next.isFinished();
    } else if (next.isV2 && before.isV2 && next.round != before.round) {
        // A new match starts from its position: nothing of the last one is replayed.
        scene_->snap(next.pieces, true);
        for (int seat = 0; seat < 4; ++seat) scene_->setDie(seat, std::nullopt);
        // The new match's events up to here are already part of the snapped position.
        seenSeq_ = next.seq;
        clearPending();
        // The end of the last match may still be waiting in this timer; left running, it would
        // open the result over the new match.
        settle_.stop();
        settled_ = false;
        // An open result sheet follows the live view and closes itself on the new round.
        resultShown_ = false;
        cue(GameCue::start);
        showToast(controllerWord(this, "round_n", {{QStringLiteral("n"), QString::number(next.round)}}));
    } else if (next.isV2) {
        const LudoFreshEvents news = ludoFreshEvents(next, seenSeq_);
        const std::vector<const LudoViewEvent*>& fresh = news.fresh;
        if (news.missed) {
            // Events were missed: the board jumps to the view.
            clearPending();
            scene_->snap(next.pieces, true);
            restDice(next);
        } else {
            bool ownMove = false;
            for (const LudoViewEvent* event : fresh) {
                const auto* moved = std::get_if<LudoMoveEvent>(&event->detail);
                if (moved != nullptr && event->seat == in_.mySeat) ownMove = true;
                // The own move was drawn when it was sent: it is not animated twice.
                if (moved != nullptr && event->seat == in_.mySeat && pendingPiece_ == moved->piece && pendingSeq_ == event->seq) {
                    // Both the piece and the sequence number have to match what move() noted. With
                    // the view at 20 and piece 2 sent, event 21 for piece 2 is dropped here, while
                    // a later move of the same piece is animated as usual.
                    pendingPiece_.reset();
                    pendingSeq_.reset();
                    continue;
                }
                if (std::holds_alternative<LudoRollEvent>(event->detail) && event->seat == in_.mySeat) {
                    // The awaited roll has arrived, so the waiting state and its timer end here
                    // and the queued event takes over the dice.
                    rolling_ = false;
                    rollTimer_.stop();
                }
                scene_->enqueue(*event);
            }
            if (pendingPiece_ && (next.turn != in_.mySeat || next.phase != "select") && !ownMove) {
                // The view has left the own select phase without bringing an own move, so the
                // piece drawn ahead was not played. With the mark gone, the board can be
                // reconciled and the piece put back.
                pendingPiece_.reset();
                pendingSeq_.reset();
            }
        }
        // The maximum keeps the number from stepping back, which would let events that were
        // already shown be animated again.
        seenSeq_ = std::max(seenSeq_, next.seq);
    } else {
        // Version 1 views carry no replayable records: the board goes straight to the new position.
        scene_->snap(next.pieces);
        restDice(next);
        rolling_ = false;
        rollTimer_.stop();
        pendingPiece_.reset();
        pendingSeq_.reset();
    }
    // Set before the steps below, because myTurn(), choiceFor() and refresh() work from view_.
    view_ = next;
    live_->set(view_);
    // A preview survives a new view just as long as its piece can still be chosen in it.
    if (preview_ && !(myTurn() && view_.phase == "select" && choiceFor(*preview_))) preview_.reset();
    // During a roll or an own move still unanswered, the view lags behind what is drawn;
    // reconciling then would pull the piece back to its old place.
    if (!first && scene_->idle() && !rolling_ && !pendingPiece_) scene_->reconcile(view_.pieces);
    turnClock_.sync();
    refresh();
    // On the first call showEvent() does the remaining steps after the first frame; with
    // animations queued, onSceneIdle() does them when the queue has run out.
    if (first || !scene_->idle()) return;
    settle();
    // Nothing to animate: the owner may act at once (a computer, or auto-play of the own seat).
    if (!view_.isFinished() && in_.onIdle) in_.onIdle();
}

void LudoTableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows, such as a return from another page, must not trigger the opening steps again.
    if (firstFrame_) return;
    firstFrame_ = true;
    const QPointer<LudoTableView> self(this);
    // The first frame is painted before the page may act for the computers.
    QMetaObject::invokeMethod(this, [self] {
        if (!self) return;
        self->cueMyTurn();
        // With the scene still busy the owner is not called here; onSceneIdle() calls it when the
        // animations end.
        if (self->in_.onIdle && self->scene_->idle() && !self->view_.isFinished()) self->in_.onIdle();
    }, Qt::QueuedConnection);
}

void LudoTableView::onSceneIdle()
{
    // The same guard as in apply(): an own action without an answer yet is not in view_, so the
    // pieces are left as drawn.
    if (!rolling_ && !pendingPiece_) scene_->reconcile(view_.pieces);
    refresh();
    // The end of the match is looked at before the owner is told to go on, and a finished match
    // does not call onIdle at all.
    settle();
    if (!view_.isFinished() && in_.onIdle) in_.onIdle();
}

void LudoTableView::settle()
{
    cueMyTurn();
    if (!view_.isFinished() || settled_) return;
    // Set before the timer runs, since the scene can become idle again during the wait and must
    // not start it a second time.
    settled_ = true;
    const QPointer<LudoTableView> self(this);
    settle_.start(std::chrono::milliseconds(kSettleMs), [self] {
        if (!self) return;
        // First place counts as a win and any other rank as a loss; a watcher without a seat hears
        // neither.
        if (self->seated()) self->cue(self->view_.rankOf(self->in_.mySeat) == 1 ? GameCue::win : GameCue::lose);
        self->openResult();
    });
}

void LudoTableView::openResult()
{
    // Guards against a second sheet. A new round or an accepted rematch clears the flag, so the
    // next result can be shown.
    if (resultShown_) return;
    resultShown_ = true;
    emit finished();
    const QPointer<LudoTableView> self(this);
    // The sheet's callbacks go through the guarded pointer, as they run later; once the table is
    // gone, seat requests get an empty info. The sheet is handed live_, which apply() keeps up to
    // date.
    auto shown = showLudoResult(
        this, in_.mySeat, [self] { if (self) self->leave(); }, [self] { if (self) self->rematch(); },
        [self](int seat) { return self ? self->seatInfo(seat) : GameSeatInfo{}; }, *live_);
    // The pointer and the task are parameters, not captures: a coroutine keeps its parameters in
    // its own frame, whereas captures would vanish with this temporary lambda at the end of the
    // statement.
    fireAndForget([](QPointer<LudoTableView> table, QCoro::Task<void> sheet) -> QCoro::Task<void> {
        co_await std::move(sheet);
        if (table) table->resultClosed();
    }(self, std::move(shown)), "the ludo result sheet");
}

void LudoTableView::cue(GameCue which, double volume)
{
    if (in_.feedback != nullptr) in_.feedback->play(which, std::nullopt, volume);
}

void LudoTableView::cueMyTurn()
{
    if (seated() && !view_.isFinished() && view_.turn == in_.mySeat && scene_->idle() && !ludoSeatFlag(view_.trusted, in_.mySeat)) {
        // This position has been handled already; settle() may run several times for one view.
        if (cuedSeq_ == view_.seq) return;
        const std::optional<std::int64_t> old = cuedSeq_;
        cuedSeq_ = view_.seq;
        // The sound marks the start of a turn. At sequence 30 nothing was noted before, so it
        // plays if a roll is due; at 31, after the own roll, the noted 30 keeps it silent.
        if (!old && view_.canRoll) cue(GameCue::turn, 0.55);
    } else if (view_.turn != in_.mySeat) {
        // The turn has passed on, so the next own turn sounds again.
        cuedSeq_.reset();
    }
}

void LudoTableView::tick()
{
    const GameInstant now = ticker_->now();
    ticker_->tick();
    if (!countdown_) return;
    const std::int64_t r = countdown_->remaining(now);
    // A reload is asked for when the turn clock finds the remaining time and the deadline call for
    // one, whoever's turn it is.
    if (turnClock_.reloadDue(r, view_.deadlineAt, now) && in_.onReload) in_.onReload();
    // The low-time warning is for the player who has to act, so it waits for the own turn and for
    // the animations to end.
    if (myTurn() && scene_->idle() && turnClock_.lowTimeDue(r)) cue(GameCue::lowTime, 0.7);
}

void LudoTableView::showToast(const QString& text)
{
    // The earlier toast's timer has to stop, or it would clear the new text too soon.
    toastTimer_.stop();
    toast_ = text;
    refresh();
    const QPointer<LudoTableView> self(this);
    toastTimer_.start(std::chrono::milliseconds(kToastMs), [self] {
        if (!self) return;
        self->toast_.reset();
        self->refresh();
    });
}

void LudoTableView::onCue(LudoCue which, const LudoViewEvent& event)
{
    // Several sounds of other seats play more quietly than the player's own, for example 0.7
    // against 1.0 for the dice.
    const bool mine = event.seat == in_.mySeat;
    const auto* moved = std::get_if<LudoMoveEvent>(&event.detail);
    switch (which) {
    case LudoCue::rollStart: cue(GameCue::dice, mine ? 1.0 : 0.7); break;
    case LudoCue::takeoff:
    case LudoCue::fly: cue(GameCue::takeoff, mine ? 1.0 : 0.75); break;
    case LudoCue::hop: cue(GameCue::hop, mine ? 0.7 : 0.5); break;
    case LudoCue::jump: cue(GameCue::hop); break;
    case LudoCue::impact:
    case LudoCue::crash:
    case LudoCue::shot: {
        cue(GameCue::knockback);
        if (moved == nullptr) break;
        std::vector<int> victims;
        // Each seat is listed once: two captured pieces of seat 1 and one of seat 3 give {1, 3}.
        for (const LudoCaptured& hit : moved->captured)
            if (std::find(victims.begin(), victims.end(), hit.seat) == victims.end()) victims.push_back(hit.seat);
        // One toast at most, by rank: a crash first, then the player being hit, then the player
        // hitting someone. In the last case the first victim alone is named.
        if (which == LudoCue::crash) showToast(controllerWord(this, "fx_crash"));
        else if (std::find(victims.begin(), victims.end(), in_.mySeat) != victims.end())
            showToast(controllerWord(this, "hit_you", {{QStringLiteral("name"), nameOf(event.seat)}}));
        else if (mine && !victims.empty())
            showToast(controllerWord(this, "you_hit", {{QStringLiteral("name"), nameOf(victims.front())}}));
        break;
    }
    case LudoCue::goal: cue(GameCue::home); break;
    case LudoCue::penalty:
        cue(GameCue::knockback);
        showToast(mine ? controllerWord(this, "three_sixes_back")
                       : nameOf(event.seat) + QStringLiteral(" · ") + controllerWord(this, "three_sixes_back"));
        break;
    case LudoCue::finish:
        if (const auto* done = std::get_if<LudoFinishEvent>(&event.detail)) {
            const QString n = QString::number(done->rank);
            if (mine) {
                // If this finish also ended the match, settle() plays the win or lose cue, and a
                // sound here would double it.
                if (!view_.isFinished()) cue(GameCue::win);
                showToast(controllerWord(this, "you_finished", {{QStringLiteral("n"), n}}));
            } else {
                cue(GameCue::home, 0.8);
                showToast(controllerWord(this, "finished_rank", {{QStringLiteral("name"), nameOf(event.seat)}, {QStringLiteral("n"), n}}));
            }
        }
        break;
    case LudoCue::retire:
        if (!mine) showToast(controllerWord(this, "retired_toast", {{QStringLiteral("name"), nameOf(event.seat)}}));
        break;
    case LudoCue::noMove:
        if (const auto* rolled = std::get_if<LudoRollEvent>(&event.detail); rolled != nullptr && mine) {
            bool allParked = true;
            // Spots are keyed by seat in groups of four, so keys 4 to 7 belong to seat 1. One own
            // piece outside both base and goal is enough to clear the flag.
            for (const auto& [key, spot] : scene_->spots())
                if (key / 4 == in_.mySeat && !spot.base() && !spot.goal()) allParked = false;
            // With every piece in the base or at the goal and no 6 rolled, the toast tells the
            // player what was needed; the text differs by rule set. In other cases it just says
            // that no move is possible.
            if (allParked && rolled->die != 6) showToast(controllerWord(this, view_.rule == "flight" ? "need_six" : "need_six_ludo"));
            else showToast(controllerWord(this, "no_move"));
            cue(GameCue::pass, 0.7);
        }
        break;
    case LudoCue::threeSixes:
        if (mine && view_.rule == "ludo") showToast(controllerWord(this, "three_sixes"));
        break;
    case LudoCue::rollSettled: break;
    }
}

bool LudoTableView::seated() const
{
    // A seat number outside the match means a watcher. Code that hands mySeat to the scene checks
    // this first.
    return in_.mySeat >= 0 && in_.mySeat < view_.players;
}

bool LudoTableView::myTurn() const
{
    const int me = in_.mySeat;
    if (!seated() || view_.isFinished() || view_.turn != me) return false;
    // While auto-play is on, the turn does not count as the player's own, so input stays closed
    // until it is switched off.
    return !ludoSeatFlag(view_.trusted, me);
}

bool LudoTableView::interactive() const
{
    // Input opens when no action is under way, no own roll or move awaits its event and the
    // animations are done; otherwise a tap could act on a position the board does not show yet.
    return in_.live && !gate_.busy() && !rolling_ && !pendingPiece_ && myTurn() && scene_->idle();
}

bool LudoTableView::canRoll() const
{
    return interactive() && view_.canRoll;
}

std::optional<LudoChoice> LudoTableView::choiceFor(int piece) const
{
    // A copy is returned, so the caller's choice stays valid when view_ is replaced during an
    // action.
    for (const LudoChoice& choice : view_.choices)
        if (choice.piece == piece) return choice;
    return std::nullopt;
}

QString LudoTableView::seatLabel(int seat) const
{
    // The number is the seat index itself, counted from 0, so the third seat carries 2.
    const GameTextArgs n{{QStringLiteral("n"), QString::number(seat)}};
    // A room's bot is named by its seat, as the waiting room names it, over the room page's own count.
    if (in_.online && ludoSeatFlag(view_.bots, seat)) return controllerWord(this, "bot_n", n);
    // The sign test comes before the cast, because a negative seat would turn into a huge index.
    if (seat >= 0 && std::size_t(seat) < in_.seats.size() && !in_.seats[std::size_t(seat)].label.isEmpty())
        return in_.seats[std::size_t(seat)].label;
    return controllerWord(this, "computer_n", n);
}

GameSeatInfo LudoTableView::seatInfo(int seat) const
{
    GameSeatInfo info;
    const bool listed = seat >= 0 && std::size_t(seat) < in_.seats.size();
    if (listed) info = in_.seats[std::size_t(seat)];
    // The player's own seat is a person's even where the room does not list it.
    const bool own = seat == in_.mySeat && seat >= 0;
    // An own seat the room does not list has no label to use, so it reads "you"; a listed one
    // keeps the name given in the room.
    info.label = own && !listed ? gameText(this, QStringLiteral("you")) : seatLabel(seat);
    // A person's seat without a picture shows the initials; the seats the room does not list are the computer's.
    const bool computer = !own && (!listed || (in_.online && ludoSeatFlag(view_.bots, seat)));
    // The label is filled in by now, so the face is made from the final info. A computer's seat
    // keeps whatever picture it came with.
    if (!computer) info.avatar = gameSeatFaceMaker(info);
    return info;
}

QString LudoTableView::nameOf(int seat) const
{
    // In toasts the player is "you" even where the seat has a label of its own, unlike in
    // seatInfo().
    return seat == in_.mySeat ? gameText(this, QStringLiteral("you")) : seatLabel(seat);
}

void LudoTableView::failed()
{
    cue(GameCue::illegal);
    showToast(controllerWord(this, "action_failed"));
}

void LudoTableView::refused()
{
    // The path for a refusal that arrives after act() has returned true. The move drawn ahead is
    // withdrawn at once if the scene is idle; if not, onSceneIdle() puts the piece back, as the
    // mark is already cleared.
    if (pendingPiece_) {
        pendingPiece_.reset();
        pendingSeq_.reset();
        if (scene_->idle()) scene_->reconcile(view_.pieces);
    }
    if (rolling_) stopRoll();
    failed();
    refresh();
}

bool LudoTableView::act(const Json& action)
{
    // False means that nothing was sent or that the action was refused at once, and the caller
    // undoes its own preparations. True means taken or still undecided.
    if (gate_.busy() || !in_.onAction) return false;
    const QPointer<LudoTableView> self(this);
    // Shared with the coroutine, which may finish long after this call has returned.
    auto answer = std::make_shared<ActionAnswer>();
    fireAndForget(send(self, action, answer), "a ludo action");
    // A callback that answers at once (the local match) has answered by now; the caller undoes a refusal.
    if (answer->taken) return *answer->taken;
    // From here on send() has to report a refusal itself, since the caller has been told true.
    answer->late = true;
    return true;
}

// The parameters are taken by value so that they live in the coroutine's frame across the wait.
QCoro::Task<void> LudoTableView::send(QPointer<LudoTableView> self, Json action, std::shared_ptr<ActionAnswer> answer)
{
    // The gate keeps the callback it was given: the owner may hand the table new inputs meanwhile.
    auto sending = self->gate_.act(self->in_.onAction, std::move(action));
    const bool taken = co_await std::move(sending);
    answer->taken = taken;
    // The table may have been destroyed during the wait, so the pointer is tested again. A refusal
    // that came in time is left to the caller of act(); handling it here too would undo it twice.
    if (answer->late && !taken && self) self->refused();
}

void LudoTableView::stopRoll()
{
    rollTimer_.stop();
    rolling_ = false;
    if (seated()) scene_->stopRolling(in_.mySeat);
    refresh();
}

bool LudoTableView::roll()
{
    if (!canRoll()) return false;
    // Set before the action goes out, because the owner may answer with a new view inside act(),
    // and apply() then clears this flag.
    rolling_ = true;
    preview_.reset();
    scene_->startRolling(in_.mySeat);
    refresh();
    const QPointer<LudoTableView> self(this);
    // A roll whose answer or event never comes: ask for the room after 3 s, free the input 6 s later.
    rollTimer_.start(std::chrono::milliseconds(kRollReloadMs), [self] {
        if (!self || !self->rolling_) return;
        if (self->in_.onReload) self->in_.onReload();
        // The reload callback belongs to the owner and may have removed the table.
        if (!self) return;
        self->rollTimer_.start(std::chrono::milliseconds(kRollStopMs), [self] {
            if (self && self->rolling_) self->stopRoll();
        });
    });
    const bool taken = act(Json{{"type", "ludo_roll"}});
    // The action callback can also take the table down, so no member is touched before this test.
    if (!self) return taken;
    // If a view that came back during the call has already ended the roll, there is nothing left
    // to undo.
    if (!taken && rolling_) {
        stopRoll();
        failed();
    }
    return taken;
}

void LudoTableView::tapPiece(int piece)
{
    if (!interactive() || view_.phase != "select") return;
    const std::optional<LudoChoice> choice = choiceFor(piece);
    if (!choice) return;
    // The second tap on the previewed piece moves it; with quick move on, the first tap does.
    if (quickMove() || preview_ == piece) {
        move(piece);
        return;
    }
    // Two planes of one stack: the second tap moves the one tapped.
    if (preview_)
        if (const std::optional<LudoChoice> shown = choiceFor(*preview_); shown && shown->from == choice->from) {
            // With pieces 0 and 2 both at progress 14 and 0 previewed, a tap on 2 moves 2, as both
            // choices start from the same place.
            move(piece);
            return;
        }
    preview_ = piece;
    refresh();
}

void LudoTableView::tapBoard(int row, int col)
{
    if (!seated() || view_.isFinished()) return;
    std::vector<LudoSpot> own;
    // Collects the player's pieces as the scene draws them, which during an animation may differ
    // from view_.
    for (const auto& [key, spot] : scene_->spots())
        if (key / 4 == in_.mySeat && spot.row == row && spot.col == col) own.push_back(spot);
    if (own.empty()) {
        if (preview_) {
            // A tap away from the own pieces withdraws the preview.
            preview_.reset();
            refresh();
        }
        return;
    }
    if (!myTurn()) {
        showToast(controllerWord(this, "not_your_turn"));
        return;
    }
    // Before the roll or during an animation a tap on an own piece stays without an answer; the
    // toasts below explain a choice that the die does not allow.
    if (view_.phase != "select" || !interactive()) return;
    const LudoSpot& first = own.front();
    if (first.goal()) return;
    cue(GameCue::illegal, 0.6);
    // A piece in the base without a 6 gets the hint about the 6; other pieces get the rolled
    // number in the message.
    if (first.base() && view_.die != 6) showToast(controllerWord(this, view_.rule == "flight" ? "need_six" : "need_six_ludo"));
    else showToast(controllerWord(this, "cant_move_piece", {{QStringLiteral("n"), QString::number(view_.die.value_or(0))}}));
}

bool LudoTableView::move(int piece)
{
    // Tested again here because the keyboard can call this without going through tapPiece().
    if (!interactive() || view_.phase != "select") return false;
    const std::optional<LudoChoice> choice = choiceFor(piece);
    if (!choice) return false;
    preview_.reset();
    pendingPiece_ = piece;
    // The move's event is expected as the next one after the current view. Piece and number are
    // noted before act(), which may bring that event back before it returns.
    pendingSeq_ = view_.seq + 1;
    // The own move is drawn before the answer; its event is then recognised and not drawn again.
    scene_->enqueue(LudoViewEvent{view_.seq + 1, in_.mySeat, LudoMoveEvent{*choice}});
    refresh();
    const QPointer<LudoTableView> self(this);
    const bool taken = act(Json{{"type", "ludo_move"}, {"piece", piece}});
    if (!self) return taken;
    // When the mark has changed meanwhile, a newer view has already dealt with this move and the
    // refusal has nothing to withdraw.
    if (!taken && pendingPiece_ == piece) {
        pendingPiece_.reset();
        pendingSeq_.reset();
        failed();
        // A scene still animating is left to finish; onSceneIdle() then puts the piece back.
        if (scene_->idle()) scene_->reconcile(view_.pieces);
        refresh();
    }
    return taken;
}

bool LudoTableView::trust(bool on)
{
    // Not tied to interactive(): auto-play can be switched outside the own turn, and switching it
    // off has to work while it keeps input closed.
    if (gate_.busy()) return false;
    cue(GameCue::select);
    const bool taken = act(Json{{"type", on ? "trust" : "untrust"}});
    if (!taken) showToast(controllerWord(this, "action_failed"));
    return taken;
}

bool LudoTableView::rematch()
{
    if (!view_.isFinished() || gate_.busy()) return false;
    cue(GameCue::select);
    const QPointer<LudoTableView> self(this);
    const bool taken = act(Json{{"type", "rematch"}});
    if (!self) return taken;
    // Lets openResult() show a sheet again for the next result.
    if (taken) resultShown_ = false;
    else showToast(controllerWord(this, "action_failed"));
    return taken;
}

QCoro::Task<void> LudoTableView::resign()
{
    const QPointer<LudoTableView> self(this);
    auto asking = showGameConfirm(this, controllerWord(this, "resign_body"), controllerWord(this, "resign"),
                                  controllerWord(this, "resign_confirm"), true);
    const bool confirmed = co_await std::move(asking);
    // While the question was open the table may have gone or the match may have ended, and in both
    // cases there is nothing to resign from.
    if (!self || !confirmed || view_.isFinished()) co_return;
    // A room and a local match know this action under different type names.
    if (!act(Json{{"type", in_.online ? "ludo_resign" : "resign"}}) && self) showToast(controllerWord(this, "action_failed"));
}

void LudoTableView::leave()
{
    // The owner's own way out comes first; without one the table's page is popped from the
    // navigator.
    if (in_.onLeave) {
        in_.onLeave();
        return;
    }
    if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop();
}

void LudoTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_R && canRoll()) {
        roll();
        return;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_4 && seated()) {
        // Keys 1 to 4 stand for pieces 0 to 3. They act as taps, so pressing the same key twice
        // previews and then moves.
        const int piece = key - Qt::Key_1;
        if (interactive() && choiceFor(piece)) {
            tapPiece(piece);
            return;
        }
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && preview_ && interactive()) {
        move(*preview_);
        return;
    }
    // Escape is taken while there is a preview to drop; otherwise it goes on to the base class, as
    // does any key not used here.
    if (key == Qt::Key_Escape && preview_) {
        preview_.reset();
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kavo::ludo
