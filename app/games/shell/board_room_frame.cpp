// The two-seat room frame of the board games' online views.
#include "games/shell/board_room_frame.h"

#include "base/clock.h"
#include "base/errors.h"
#include "games/core/room_reader.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_clock_view.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "model/json_values.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <utility>

namespace kavo {
namespace {

using games::memberOrNull;
using games::numberAsInt64;

// A seat number of a two-seat room; anything else reads as no seat.
std::optional<int> twoSeatValue(const Json& value)
{
    const std::optional<std::int64_t> n = numberAsInt64(value);
    // The range is tested on the 64-bit value, before the cast, so a huge number cannot shrink
    // into a seat.
    if (!n || *n < 0 || *n > 1) return std::nullopt;
    return int(*n);
}

std::optional<int> seatUnder(const Json& state, const char* key) { return twoSeatValue(memberOrNull(state, key)); }

int moveCount(const Json& state)
{
    // -1 stands for no move list and differs from the 0 of an empty one, so setContract sees a
    // list that appears as a change.
    const Json& moves = memberOrNull(state, "moves");
    return moves.is_array() ? int(moves.size()) : -1;
}

// The value itself is not looked at: whatever is not null counts as a version.
bool versionPresent(const Json& state) { return !memberOrNull(state, "v").is_null(); }

// A look without a seat function reads "white_seat".
BoardRoomLook withSeatFunction(BoardRoomLook look)
{
    if (!look.firstSeat) look.firstSeat = games::roomFirstSeat;
    return look;
}

// A replaced strip or bar may be the sender of the click that replaced it: it goes once the click is over.
void retire(QWidget* widget)
{
    if (widget == nullptr) return;
    widget->hide();
    widget->setParent(nullptr); // out of the screen's tree at once
    widget->deleteLater();
}

} // namespace

// Sets up state only. The widgets are made in start(), and refresh() does nothing before that, so
// a call from the gate in between has no effect. Without a feedback service the frame makes its
// own and owns it as a child.
BoardRoomFrame::BoardRoomFrame(const GameOnlineContract& contract, BoardRoomLook look, Services services, QWidget* parent)
    : GameOnlineView(parent), contract_(contract), look_(withSeatFunction(std::move(look))), services_(std::move(services)),
      clock_(services_.clock != nullptr ? *services_.clock : systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback : new GameFeedback(clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      gate_([this] { refresh(); }), result_(clock_, look_.resultDelay, [this] { showResult(); }), receivedAt_(gameNow(clock_))
{
    setObjectName(look_.prefix + QStringLiteral("-online"));
    veradWatchScopes(this, [this] { update(); });
    // A view opened on a finished game shows no result sheet.
    if (!playing()) result_.markShown();
    (void)feedback_->load();
}

BoardRoomFrame::~BoardRoomFrame() = default;

// To be called once, after construction, as it makes the layout and everything in it. The room is
// read first, before the tip, the board and the strip are made.
void BoardRoomFrame::start()
{
    readRoom();
    layout_ = new GameBoardPageLayout(look_.shape, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    // The bar's callbacks hold a guarded pointer, so a click that arrives after the frame is gone
    // does nothing.
    const QPointer<BoardRoomFrame> self(this);
    topBar_ = new GameTopBar(contract_.title, QString(), [self] { if (self) self->openRules(); },
                             [self] { if (self) self->openSettings(); });
    layout_->setTopBar(topBar_);
    if (!spectator()) {
        tip_ = makeTip();
        if (tip_ != nullptr) layout_->setTip(tip_);
    }
    board_ = makeBoard();
    layout_->setBoard(board_);
    // The view's focus is the board, so the keys play at once.
    setFocusProxy(board_);
    layout_->setStrip(makeStrip());
    // The first refresh makes the player bars, the clocks and the actions, and a banner if there
    // is something to say.
    refresh();
}

QString BoardRoomFrame::barSubtitle(int colour) const
{
    // Only the viewer's own bar gets a word here; a spectator has no own bar.
    if (!spectator() && seatOf(colour) == contract().mySeat) return sharedWord("you");
    return {};
}

void BoardRoomFrame::openRules()
{
    if (look_.rules) (void)look_.rules(this);
}

void BoardRoomFrame::openSettings() { (void)showGameSettings(this, *feedback_); }

// Takes a new snapshot of the room and compares it with the one before. A changed position goes to
// the game through adoptRoom, ends the pending move and may sound the turn cue; the result and a
// new draw offer are looked at next, and the widgets are refreshed last.
void BoardRoomFrame::setContract(const GameOnlineContract& next)
{
    // The new contract is in place from here on, so playing(), firstSeat() and the like answer for
    // the new position, while old refers to the local copy.
    const GameOnlineContract previous = std::exchange(contract_, next);
    const Json& old = previous.position;
    const Json& now = contract_.position;
    // With the same revision and status, the receive time, a refusal and a pending move are all
    // kept.
    if (sameJsonValue(previous.revision, contract_.revision) &&
        sameJsonValue(memberOrNull(old, "status"), memberOrNull(now, "status"))) {
        // The title or the live flag may still have changed.
        refresh();
        return;
    }
    // The clocks count from this moment, so it moves only with a snapshot that passed the test
    // above.
    receivedAt_ = gameNow(clock_);
    // A new position answers what the refused move asked.
    moveRefused_ = false;
    // When the seats change colours, the board turns back to the viewer's side and a flip made
    // earlier is dropped. The game's own seat function is asked too, as it need not read
    // white_seat.
    if (!sameJsonValue(memberOrNull(old, "white_seat"), memberOrNull(now, "white_seat")) || look_.firstSeat(old) != firstSeat())
        orientation_ = viewColor();
    // Whether a move is pending has to be noted here, because the token is reset below before the
    // arrival is done with.
    BoardRoomArrival arrival{moveCount(old), moveCount(now),
                             games::textOrDump(memberOrNull(old, "board")) != games::textOrDump(memberOrNull(now, "board")),
                             pendingToken_.has_value()};
    if (arrival.oldCount != arrival.newCount || arrival.boardChanged) {
        // When adoptRoom returns true, the turn cue below stays silent.
        const bool echo = adoptRoom(arrival);
        // With the token gone, a refusal that reaches sendMove later no longer matches and takes
        // nothing back.
        pendingToken_.reset();
        dropPending();
        // The cue is for a seated player whose turn it now is. Before the first move it sounds
        // only in games whose look asks for that.
        if (!spectator() && playing() && shownSideToMove() == myColor() && !echo &&
            (look_.turnCueAtStart || arrival.newCount > 0))
            feedback_->play(GameCue::turn, std::nullopt, 0.5);
    }
    result_.observe(!playing(), look_.resultDelayFor ? std::optional(look_.resultDelayFor(state())) : std::nullopt);
    if (!spectator()) {
        // An offer that stands through several snapshots sounds once, and the player's own offer
        // makes no sound.
        const std::optional<int> offer = seatUnder(now, "draw_offer");
        if (offer && *offer != contract_.mySeat && offer != seatUnder(old, "draw_offer")) feedback_->play(GameCue::turn);
    }
    refresh();
}

int BoardRoomFrame::firstSeat() const { return look_.firstSeat(state()); }

bool boardRoomOffersSinceVersionTwo(const Json& state)
{
    try {
        // The default is 1, so a room without a version has no offers; one the reader rejects with
        // a FormatError has none either.
        return games::roomNumberOr(state, "v", 1) > 1;
    } catch (const FormatError&) {
        return false;
    }
}

// A game without its own rule goes by the mere presence of a version.
bool BoardRoomFrame::hasOffers() const { return look_.hasOffers ? look_.hasOffers(state()) : versionPresent(state()); }

// Colour 0 is the side of the first seat: with first seat 1, colour 0 sits on seat 1 and colour 1
// on seat 0.
int BoardRoomFrame::seatOf(int colour) const { return colour == 0 ? firstSeat() : 1 - firstSeat(); }

// Meaningful for a seated player only; viewColor, turnText and setContract test spectator() before
// they ask.
int BoardRoomFrame::myColor() const { return contract_.mySeat == firstSeat() ? 0 : 1; }

// A false answer also means that mySeat is 0 or 1, which code indexing by it relies on.
bool BoardRoomFrame::spectator() const { return contract_.mySeat < 0 || contract_.mySeat > 1; }

bool BoardRoomFrame::playing() const { return games::roomTextIs(state(), "status", "playing"); }

// With first seat 1, seat 0 plays colour 1, so a spectator's board gets orientation 1.
int BoardRoomFrame::viewColor() const
{
    // A spectator sees seat 0 at the bottom.
    if (spectator()) return firstSeat() != 0 ? 1 : 0;
    return myColor();
}

QString BoardRoomFrame::seatName(int seat) const
{
    // Without an entry for the seat, the name of its side stands in.
    if (seat >= 0 && seat < int(contract_.seats.size())) return contract_.seats[std::size_t(seat)].label;
    return look_.text(this, seat == firstSeat() ? look_.firstSideKey : look_.secondSideKey, {});
}

// For a seated player once the game is over: statusLine and showResult rule out a running game and
// a spectator before they ask.
GameResultKind BoardRoomFrame::resultKind() const
{
    if (games::roomTextIs(state(), "status", "draw")) return GameResultKind::draw;
    return seatUnder(state(), "winner") == contract_.mySeat ? GameResultKind::win : GameResultKind::lose;
}

// The mask keeps the index at 0 or 1.
GameClockView* BoardRoomFrame::clock(int colour) const { return clocks_[colour & 1]; }

// The token blocks a second move until the first is refused or a changed position arrives, which
// may be some time after the action itself was accepted.
bool BoardRoomFrame::mayMove() const { return !spectator() && playing() && !busy() && !pendingToken_; }

int BoardRoomFrame::orientation() const
{
    // Chosen on first use and then kept, so later snapshots do not turn the board unless the seats
    // change colours.
    if (!orientation_) orientation_ = viewColor();
    return *orientation_;
}

QString BoardRoomFrame::gameWord(const char* key, const GameTextArgs& args) const
{
    return look_.text(this, QString::fromLatin1(key), args);
}

QString BoardRoomFrame::sharedWord(const char* key, const GameTextArgs& args) const
{
    return gameText(this, QString::fromLatin1(key), args);
}

QString BoardRoomFrame::outcomeText() const
{
    const std::optional<int> winner = seatUnder(state(), "winner");
    if (!games::roomTextIs(state(), "status", "draw") && winner)
        return gameWord("seat_wins", {GameTextArg(QStringLiteral("name"), seatName(*winner))});
    return sharedWord("draw");
}

QString BoardRoomFrame::turnText() const
{
    if (spectator())
        return gameWord("seat_to_move", {GameTextArg(QStringLiteral("name"), seatName(seatOf(shownSideToMove())))});
    // Once the game is over this gives the other side's wording, so statusLine asks for it only
    // while playing.
    return sharedWord(playing() && shownSideToMove() == myColor() ? "your_move" : "their_move");
}

QString BoardRoomFrame::statusLine() const
{
    if (playing()) return turnText();
    QString head = outcomeText();
    if (!spectator()) {
        const GameResultKind kind = resultKind();
        // A player reads the result from their own side; the neutral line naming the winner stays
        // for spectators.
        head = sharedWord(kind == GameResultKind::win ? "you_won" : kind == GameResultKind::lose ? "you_lost" : "draw");
    }
    const QString reason = reasonText();
    return reason.isEmpty() ? head : head + QStringLiteral(" · ") + reason;
}

void BoardRoomFrame::flip()
{
    // Read through orientation(), so a side not chosen yet is chosen before it is turned; the XOR
    // swaps 0 and 1.
    orientation_ = orientation() ^ 1;
    refresh();
}

QCoro::Task<bool> BoardRoomFrame::act(Json action) { return gate_.act(contract_.onAction, std::move(action)); }

// Marks the move as pending, sends it and takes it back if it is refused. An accepted move stays
// pending here: setContract clears it when the changed position arrives.
QCoro::Task<void> BoardRoomFrame::sendMove(Json action)
{
    // Each move has its own number, so the answer to an earlier one cannot take back a later one.
    const std::uint64_t token = ++lastToken_;
    pendingToken_ = token;
    moveRefused_ = false;
    // Drawn before the wait, so the clocks stop as soon as the move is made.
    refresh();
    const QPointer<BoardRoomFrame> self(this);
    // The frame may be destroyed during this wait, so from here on members are reached through
    // self, after the test.
    const bool accepted = co_await act(std::move(action));
    // Taken back only while the refused move is still the pending one.
    if (accepted || !self || self->pendingToken_ != token) co_return;
    self->pendingToken_.reset();
    self->dropPending();
    self->feedback_->play(GameCue::illegal);
    // Taken back with a word: the person sees why the piece went home.
    self->moveRefused_ = true;
    self->refresh();
}

// A QCoro task starts when it is called, so dropping the result does not stop the action.
void BoardRoomFrame::send(const char* type) { (void)act(Json{{"type", type}}); }

QCoro::Task<void> BoardRoomFrame::resign()
{
    const QPointer<BoardRoomFrame> self(this);
    auto asked = confirmGameResign(this);
    // The frame may go while the question is open; then nothing is sent.
    const bool confirmed = co_await std::move(asked);
    if (confirmed && self) self->send("resign");
}

void BoardRoomFrame::refresh()
{
    // No layout means that start() has not run and there are no widgets to fill.
    if (layout_ == nullptr) return;
    topBar_->setTitle(contract_.title);
    // The game reads a new snapshot in refreshGame: the header's reason follows that reading.
    refreshGame();
    topBar_->setSubtitle(topSubtitle());
    refreshBar(0);
    refreshBar(1);
    // Comes after both bars are refreshed, since either may have been replaced by a new widget.
    placePlayers();
    refreshBanner();
    refreshActions();
}

void BoardRoomFrame::placePlayers()
{
    const int bottom = orientation();
    // The top bar is passed first: at orientation 1 that is bar 0, with bar 1 at the bottom.
    layout_->setPlayers(bars_[bottom ^ 1], bars_[bottom]);
}

void BoardRoomFrame::refreshBar(int colour)
{
    const int seat = seatOf(colour);
    const bool known = seat >= 0 && seat < int(contract_.seats.size());
    const QString name = known ? contract_.seats[std::size_t(seat)].label : sharedWord("opponent");
    // The prefix keeps a seated player whose name equals the word for an unknown opponent apart
    // from an empty seat, so the bar is rebuilt when such a player sits down.
    const QString key = (known ? QStringLiteral("seat:") : QStringLiteral("none:")) + name;
    // With the same key the bar stays, and only its subtitle, its mark and what is below it are
    // set again.
    if (bars_[colour] == nullptr || barKeys_[colour] != key) {
        // A seat without a picture (or nobody's yet) shows its initials in the bar.
        QWidget* avatar = nullptr;
        if (known && contract_.seats[std::size_t(seat)].avatar) avatar = contract_.seats[std::size_t(seat)].avatar(nullptr);
        auto* bar = new GamePlayerBar(name, avatar);
        bar->setObjectName(look_.prefix + QStringLiteral("-bar-%1").arg(colour));
        // The new bar takes the place before the old one is deleted, so bars_ never points at a
        // deleted widget. The first time there is nothing to delete.
        delete std::exchange(bars_[colour], bar);
        barKeys_[colour] = key;
    }
    GamePlayerBar* bar = bars_[colour];
    bar->setSubtitle(barSubtitle(colour));
    bar->setActive(playing() && colour == shownSideToMove());
    bar->setBelow(barBelow(colour));
    refreshClock(colour);
}

void BoardRoomFrame::refreshClock(int colour)
{
    const int seat = seatOf(colour);
    const Json& clock = memberOrNull(state(), "clock");
    const Json& left = memberOrNull(clock, "left");
    std::optional<std::int64_t> remaining;
    // Times are listed by seat, not colour: with first seat 1, the bar of colour 0 shows left[1].
    if (left.is_array() && seat >= 0 && seat < int(left.size())) remaining = numberAsInt64(left[std::size_t(seat)]);
    if (!remaining) {
        // A room that gives no time for the seat has its clock taken off the bar.
        if (clocks_[colour] != nullptr) bars_[colour]->setTrailing(nullptr);
        return;
    }
    GameClockState shown;
    shown.remainingMillis = *remaining;
    shown.reference = receivedAt_;
    // A clock the room calls running is still shown stopped while a move is pending or in flight.
    shown.running = playing() && twoSeatValue(memberOrNull(clock, "running")) == seat && !pendingToken_ && !moveInFlight();
    // Only the player's own clock gets the feedback; the opponent's and those a spectator sees get
    // none.
    shown.feedback = !spectator() && seat == contract_.mySeat ? feedback_ : nullptr;
    shown.lowTimeMillis = 10'000;
    if (clocks_[colour] != nullptr) {
        clocks_[colour]->setState(shown);
        return;
    }
    const QPointer<BoardRoomFrame> self(this);
    auto* view = new GameClockView(clock_, [self] {
        // The callback is looked up when it is needed, so a clock made long ago still uses the
        // newest contract.
        if (self && self->contract_.onReload) self->contract_.onReload();
    }, shown);
    view->setObjectName(look_.prefix + QStringLiteral("-clock-%1").arg(colour));
    bars_[colour]->setTrailing(view);
    clocks_[colour] = view;
}

void BoardRoomFrame::refreshBanner()
{
    struct Button {
        QString label;
        QString key;
        bool filled;
        const char* action;
    };
    QString message;
    std::vector<Button> buttons;
    const std::optional<int> offer = seatUnder(state(), "draw_offer");
    // One message at a time, the first that applies: a lost connection, a refused move, what a
    // spectator is told, the opponent's draw offer, then a rematch.
    if (!contract_.live) {
        message = sharedWord("reconnecting");
    } else if (moveRefused_ && playing()) {
        message = sharedWord("move_refused");
    } else if (spectator()) {
        if (playing() && offer) message = gameWord("seat_offers_draw", {GameTextArg(QStringLiteral("name"), seatName(*offer))});
    } else if (playing() && offer && *offer != contract_.mySeat) {
        message = sharedWord("opp_offers_draw");
        buttons.push_back({sharedWord("decline"), look_.prefix + QStringLiteral("-draw-decline"), false, "draw_decline"});
        buttons.push_back({sharedWord("accept"), look_.prefix + QStringLiteral("-draw-accept"), true, "draw_accept"});
    } else if (!playing()) {
        const Json& rematch = memberOrNull(state(), "rematch");
        if (rematch.is_array() && rematch.size() == 2) {
            // The spectator branch above leaves mySeat at 0 or 1 here, and the array has two
            // entries, so both indexes are in range.
            const bool mine = games::flagOf(rematch[std::size_t(contract_.mySeat)]);
            const bool theirs = games::flagOf(rematch[std::size_t(1 - contract_.mySeat)]);
            // If both or neither want a rematch, nothing is shown.
            if (mine && !theirs) message = sharedWord("rematch_wait");
            if (theirs && !mine) {
                message = sharedWord("opp_rematch");
                buttons.push_back({sharedWord("accept"), look_.prefix + QStringLiteral("-rematch-accept"), true, "rematch"});
            }
        }
    }
    // The busy flag is part of the key because the buttons are enabled by it. An equal key leaves
    // the banner as it is, with any focus in it.
    QString key = message + QChar(u'|') + QString::number(busy());
    for (const Button& button : buttons) key += QChar(u'|') + button.key;
    if (key == bannerKey_) return;
    bannerKey_ = key;
    // Stays null when there is no message, which removes the banner from the layout.
    BoardRoomBanner* shown = nullptr;
    if (!message.isEmpty()) {
        shown = new BoardRoomBanner(message);
        shown->setObjectName(look_.prefix + QStringLiteral("-banner"));
        const QPointer<BoardRoomFrame> self(this);
        for (const Button& button : buttons) {
            // Points at a string literal, which outlives the local list of buttons, so the click
            // may use it later.
            const char* action = button.action;
            QPushButton* made = shown->addButton(button.label, button.key, button.filled, [self, action] {
                if (self) self->send(action);
            });
            made->setEnabled(!busy());
        }
    }
    // The click on accept or decline can lead here through send() while its button is still the
    // sender, so the old banner is retired, not deleted.
    retire(std::exchange(banner_, shown));
    layout_->setBanner(shown);
}

void BoardRoomFrame::refreshActions()
{
    const bool watching = spectator();
    const bool over = !playing();
    const std::optional<int> offer = seatUnder(state(), "draw_offer");
    const bool ownOffer = offer && *offer == contract_.mySeat;
    const bool versioned = hasOffers();
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString key = QStringLiteral("%1%2%3%4%5").arg(watching).arg(over).arg(busy()).arg(ownOffer).arg(versioned);
    // For a player in a running game with offers, idle and without an own offer, the key is 00001;
    // becoming busy makes it 00101 and the bar is built anew.
    if (actions_ != nullptr && key == actionsKey_) return;
    actionsKey_ = key;
    const QPointer<BoardRoomFrame> self(this);
    const auto flipIt = [self] { if (self) self->flip(); };
    QWidget* made = nullptr;
    if (watching) {
        auto* flipButton = gameSpectatorAction(VeradGlyph::refresh, sharedWord("flip"), flipIt);
        flipButton->setObjectName(look_.prefix + QStringLiteral("-flip"));
        made = new GameSpectatorBar(gameWord("spectating"), {flipButton});
        made->setObjectName(look_.prefix + QStringLiteral("-spectator-bar"));
    } else {
        std::vector<GameAction> actions;
        actions.push_back({VeradGlyph::refresh, sharedWord("flip"), flipIt, false, look_.prefix + QStringLiteral("-flip")});
        if (!over) {
            if (look_.offersDraw) {
                // Left empty while busy, after an own offer or in a room without offers: the
                // action is still listed, but has nothing to run.
                std::function<void()> offerDraw;
                if (!busy() && !ownOffer && versioned) offerDraw = [self] { if (self) self->send("draw_offer"); };
                actions.push_back({VeradGlyph::people, sharedWord(ownOffer ? "draw_offered" : "offer_draw"), std::move(offerDraw),
                                   false, look_.prefix + QStringLiteral("-draw")});
            }
            std::function<void()> resignIt;
            if (!busy()) resignIt = [self] { if (self) (void)self->resign(); };
            actions.push_back({VeradGlyph::flag, sharedWord("resign"), std::move(resignIt), true, look_.prefix + QStringLiteral("-resign")});
        } else {
            std::function<void()> again;
            // A rematch depends on the same test of the room as a draw offer.
            if (!busy() && versioned) again = [self] { if (self) self->send("rematch"); };
            actions.push_back({VeradGlyph::play, sharedWord("rematch"), std::move(again), false, look_.prefix + QStringLiteral("-rematch")});
        }
        made = new GameActionBar(std::move(actions));
        made->setObjectName(look_.prefix + QStringLiteral("-actions"));
    }
    retire(std::exchange(actions_, made));
    layout_->setActions(made);
}

std::optional<QString> BoardRoomFrame::resultDetail() const
{
    const int moves = playedMoveCount();
    // No detail for a game without moves, nor for a count below zero.
    if (moves <= 0) return std::nullopt;
    // Two moves, one by each side, count as one, rounded up: 40 and 39 both give 20, 41 gives 21.
    return sharedWord("moves_n", {GameTextArg(QStringLiteral("n"), (moves + 1) / 2)});
}

void BoardRoomFrame::showResult()
{
    // Called by result_ after a delay, during which a snapshot of a running game may have arrived.
    if (playing()) return;
    const std::optional<QString> detail = resultDetail();
    // A copy, so leaving still works if the frame is gone when the sheet answers.
    const std::function<void()> onLeave = contract_.onLeave;
    const auto leave = [onLeave] { if (onLeave) onLeave(); };
    if (spectator()) {
        (void)showSpectatorResult(this, detail, games::roomTextIs(state(), "status", "draw"), sharedWord("back"), leave,
                                  reasonText(), outcomeText(), gameWord("keep_watching"));
        return;
    }
    // Spectators have returned above, so the kind and its sound are those of a seated player.
    const GameResultKind kind = resultKind();
    feedback_->play(kind == GameResultKind::win ? GameCue::win : kind == GameResultKind::lose ? GameCue::lose : GameCue::draw);
    const QPointer<BoardRoomFrame> self(this);
    // A game that tells which rules versions know rematches offers an older room's player only the way back;
    // otherwise the sheet's rematch is offered whatever the room's version says.
    if (look_.hasOffers && !look_.hasOffers(state())) {
        (void)showGameResult(this, detail, kind, leave, leave, sharedWord("back"), reasonText(), std::nullopt);
        return;
    }
    (void)showGameResult(this, detail, kind, [self] { if (self) self->send("rematch"); }, leave, sharedWord("rematch"),
                         reasonText(), resultOffersBack() ? std::optional<QString>(sharedWord("back")) : std::nullopt);
}

BoardRoomBanner::BoardRoomBanner(const QString& message, QWidget* parent) : QWidget(parent), message_(message)
{
    veradWatchScopes(this);
    row_ = new QHBoxLayout(this);
    // The box keeps off the page's edges; the row sits inside it.
    row_->setContentsMargins(kInset + 14, 12, kInset + 10, 12);
    row_->setSpacing(8);
    QLabel* text = gameSheetText(message, 14, 600, [](const VeradTokens& t) { return t.ink; }, Qt::AlignLeading | Qt::AlignVCenter, this);
    text->setObjectName(QStringLiteral("banner-message"));
    row_->addWidget(text, 1);
    setAccessibleName(message);
}

QPushButton* BoardRoomBanner::addButton(const QString& label, const QString& key, bool filled, std::function<void()> onClick)
{
    QPushButton* button = gameSheetButton(label, key, filled, this);
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::StrongFocus);
    // The banner is the context of the connection, so the callback goes with it.
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    row_->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

void BoardRoomBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    QPainterPath shape;
    // The same inset as in the row's margins, which leaves 14 pixels from the box's edge to the
    // text and 10 after the last button.
    shape.addRoundedRect(QRectF(rect()).adjusted(kInset, 4, -kInset, -4), 14, 14);
    painter.fillPath(shape, QColor::fromRgba(veradOver(t.accentSoft, t.surface)));
}

void BoardRoomFrame::reloadMalformed()
{
    // One reload for each revision: if the same malformed room comes back, it is not asked for
    // again, while a new revision gets its own try.
    if (!contract_.onReload || (reloadedRevision_ && sameJsonValue(*reloadedRevision_, contract_.revision))) return;
    // Stored before the call, so a reload that leads back here at once finds the revision already
    // tried.
    reloadedRevision_ = contract_.revision;
    contract_.onReload();
}

} // namespace kavo
