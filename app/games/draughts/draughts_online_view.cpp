// The draughts online view.
#include "games/draughts/draughts_online_view.h"

#include "base/errors.h"
#include "games/core/room_reader.h"
#include "model/json_values.h"
#include "games/draughts/draughts_board_animation.h"
#include "games/draughts/draughts_move_match.h"
#include "games/draughts/draughts_movegen.h"
#include "games/draughts/draughts_online_moves.h"
#include "games/draughts/draughts_page_controls.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/draughts/draughts_page_texts.h"
#include "games/draughts/draughts_rules_sheet.h"
#include "games/draughts/draughts_settings.h"
#include "games/draughts/draughts_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kavo::draughts {
namespace {

// The contract's own variant wins; the game id decides only when the contract names none.
DraughtsVariant variantOf(const GameOnlineContract& contract)
{
    return contract.variant.value_or(draughtsVariantForGameId(contract.gameId.toStdString()));
}

// The first side is named after the colour that moves first in the variant, so its label changes
// with the rules and not with the seat.
BoardRoomLook draughtsLook(DraughtsVariant variant, std::function<std::chrono::milliseconds()> resultDelay)
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("draughts");
    look.shape.sideFraction = 0.40;
    look.shape.widthSlack = 12;
    look.shape.minSide = 200;
    look.shape.heightSlack = 206;
    look.resultDelay = DraughtsOnlineView::kResultAfter;
    look.text = draughtsText;
    const bool whiteFirst = DraughtsRules::of(variant).firstToMove == kWhite;
    look.firstSideKey = whiteFirst ? QStringLiteral("play_white") : QStringLiteral("play_black");
    look.secondSideKey = whiteFirst ? QStringLiteral("play_black") : QStringLiteral("play_white");
    look.firstSeat = games::roomFirstSeat;
    // The delay is worked out at each call and ignores the state passed in, so it can follow
    // whichever animation is set at that moment.
    look.resultDelayFor = [resultDelay = std::move(resultDelay)](const Json&) { return resultDelay(); };
    return look;
}

} // namespace

// The parameter `services` is moved into the frame before the members are built, so they must read
// `this->services()`; the plain name would reach the emptied parameter. The clock falls back to
// the system clock when the services bring none.
DraughtsOnlineView::DraughtsOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : BoardRoomFrame(contract, draughtsLook(variantOf(contract), [this] { return afterAnimation(kResultAfter, 400); }),
                     std::move(services), parent),
      variant_(variantOf(contract)),
      controller_(new DraughtsBoardController(this)),
      toast_(new BoardToastController(this->services().clock != nullptr ? *this->services().clock : systemClock(), kDraughtsToastTimes,
                                       kDraughtsToastAmber, this)),
      settings_(new DraughtsSettings(this->services().store, this))
{
    setObjectName(QStringLiteral("draughts-online"));
    Clock& clock = this->services().clock != nullptr ? *this->services().clock : systemClock();
    reloadTimer_ = std::make_unique<ClockTimer>(clock);
    crownTimer_ = std::make_unique<ClockTimer>(clock);
    turnCueTimer_ = std::make_unique<ClockTimer>(clock);
    // Settings are loaded before `changed` is connected, since a signal at this point would call
    // refresh() while view_ is still empty.
    settings_->load();
    connect(settings_, &GameSwitchSettings::changed, this, [this] { refresh(); });
    // The reading must come first: the lines below dereference view_ for the board, the last hop
    // and the turn.
    readRoom();
    shown_ = view_->board();
    // A game already over when the room opens shows its end without a sheet of its own.
    lastMove_ = hopAsMove(view_->last());
    // These two are the baseline for adoptRoom, so a game already running when the view opens is
    // not taken for one that has just begun.
    wasPlaying_ = view_->playing();
    oldTurn_ = view_->turnSeat();
    markOpponentStart();
    material_ = new DraughtsMaterialBar(this);
    start();
    // Read with the board, as on the page against the computer: between the board and the lower bar.
    pageLayout()->setUnderBoard(material_);
}

DraughtsOnlineView::~DraughtsOnlineView() = default;

// Makes a move of one landing from the server's last hop, for marking on the board. A negative
// captured square means nothing was taken, and the crowning flag stays false even if the hop
// crowned.
std::optional<DraughtsMove> DraughtsOnlineView::hopAsMove(const std::optional<DraughtsLastHop>& hop)
{
    if (!hop) return std::nullopt;
    DraughtsMove move{hop->from, {hop->to}, {}, false};
    if (hop->captured >= 0) move.captured = {hop->captured};
    return move;
}

// Replaces view_ with a fresh reading of the room state. When the state cannot be parsed the
// previous reading stays, so after the first call view_ holds a value and the other methods use it
// unchecked.
void DraughtsOnlineView::readRoom()
{
    // The cached moves belong to the old reading. The revision is noted before parsing, so a state
    // that fails is not parsed again on every refresh.
    legalCache_.reset();
    readRevision_ = contract().revision;
    try {
        view_.emplace(DraughtsServerView::parse(state(), variant_));
    } catch (const FormatError&) {
        // The reading holds its state: an empty one that lives as long as the view.
        if (!view_) view_.emplace(DraughtsServerView::parse(emptyState_, variant_));
    }
}

// A spectator has a negative seat and is given the colour of seat 0, which also settles which way
// the board faces.
int DraughtsOnlineView::myColour() const { return view_->colorOfSeat(std::max(0, contract().mySeat)); }

// A pending move ends the player's turn at once, before the server has answered, so no second move
// can be started meanwhile.
bool DraughtsOnlineView::myTurn() const
{
    return contract().mySeat >= 0 && !spectator() && view_->playing() && view_->turnSeat() == contract().mySeat && !pending_;
}

// Worked out on first use and kept until readRoom or finishSend drops it. The result is a
// reference into that cache, so a caller must copy what it needs before either of them can run.
const std::vector<DraughtsMove>& DraughtsOnlineView::legal() const
{
    static const std::vector<DraughtsMove> none;
    if (!myTurn()) return none;
    if (!legalCache_) legalCache_ = draughtsOnlineMoves(*view_, variant_, myColour());
    return *legalCache_;
}

// Inside a chain the answer is always a capture, without asking the generator. Otherwise the
// generator works on a copy, because it needs a board it may change while it runs.
DraughtsNarrowing DraughtsOnlineView::narrowing() const
{
    if (!myTurn()) return DraughtsNarrowing::none;
    if (view_->chainAt() >= 0) return DraughtsNarrowing::capture;
    DraughtsBoard board = view_->board();
    return DraughtsMoveGen::of(variant_).narrowing(board, myColour(), legal());
}

// The serial rises with each call, so two animations of the same move on the same board can still
// be told apart. `startHop` is the number of hops already shown.
void DraughtsOnlineView::animate(DraughtsBoard before, DraughtsMove move, int startHop)
{
    animation_ = std::make_shared<const DraughtsAnimation>(DraughtsAnimation{++animSerial_, std::move(before), std::move(move), startHop});
}

// Shows the whole move at once and then sends it hop by hop, each after the last was accepted. On
// a board 10 wide, 12-34-56 becomes two messages: (1,2) to (3,4), then (3,4) to (5,6). Afterwards
// the server's board is compared with the one shown, and the move is settled, left waiting or
// taken back.
QCoro::Task<void> DraughtsOnlineView::play(DraughtsMove move)
{
    const auto& moves = legal();
    const auto found = std::find(moves.begin(), moves.end(), move);
    if (!myTurn() || busy() || found == moves.end()) {
        feedback().play(GameCue::illegal);
        co_return;
    }
    // The listed move replaces the one passed in and is a copy, since the list may be dropped
    // while the hops are being sent.
    move = *found;
    const DraughtsBoard before = shown_;
    // From here myTurn() is false and legal() is empty, and adoptRoom treats arriving states as
    // answers to this move and not as the opponent's play.
    pending_ = move;
    sentHops_ = 0;
    shown_ = draughtsAfterHops(variant_, before, move, int(move.path.size()));
    animate(before, move, 0);
    lastMove_ = move;
    if (move.crowns) announceCrown(move, true, myColour());
    refresh();
    const int n = view_->n();
    const QPointer<DraughtsOnlineView> self(this);
    bool accepted = true;
    int from = move.from;
    for (int to : move.path) {
        auto sent = act(Json{{"type", "move"}, {"from_row", from / n}, {"from_col", from % n}, {"row", to / n}, {"col", to % n}});
        const bool ok = co_await std::move(sent);
        // The view may be destroyed during the wait, so no member may be touched before this
        // check.
        if (!self) co_return;
        // A refused hop ends the sending, as the next one would start from a square the piece
        // never reached.
        if (!ok) {
            accepted = false;
            break;
        }
        // Counts accepted hops only. The status line shows the progress from it, and adoptRoom
        // needs it to know that the whole path has been sent.
        ++sentHops_;
        refresh();
        from = to;
    }
    // A state that arrived during the waits may have settled this move or begun a new game, and
    // another move may even be pending by now; then nothing is left to do here.
    if (!pending_ || !(*pending_ == move)) co_return;
    readRoom();
    if (accepted) {
        // Equal boards are not enough: while the server still has this player in a chain, the move
        // is not over there.
        const bool caughtUp = view_->board() == shown_ && !(view_->playing() && view_->turnSeat() == contract().mySeat && view_->chainAt() >= 0);
        if (!caughtUp) {
            // The server's state may simply be late, so a reload is asked for only after a pause,
            // and only if this same move is still pending.
            reloadTimer_->start(kReloadAfter, [self, move] {
                if (self && self->pending_ && *self->pending_ == move && self->contract().onReload) self->contract().onReload();
            });
        } else {
            finishSend();
        }
    } else {
        pending_.reset();
        animation_.reset();
        shown_ = view_->board();
        // The tried move never happened: the board marks the server's last hop again.
        lastMove_ = hopAsMove(view_->last());
        feedback().play(GameCue::illegal);
        toast_->show(draughtsText(this, QStringLiteral("move_failed")), VeradGlyph::block);
        // Earlier hops of the chain may have been accepted before one failed, so the room is
        // fetched again to learn where the piece really stands.
        if (contract().onReload) contract().onReload();
    }
    refresh();
}

// Settles the sent move against the server's reading. When both boards agree the running animation
// is kept; when they differ the server's board is shown at once.
void DraughtsOnlineView::finishSend()
{
    reloadTimer_->stop();
    pending_.reset();
    legalCache_.reset();
    if (shown_ != view_->board()) {
        animation_.reset();
        shown_ = view_->board();
    }
    markOpponentStart();
}

// Remembers the board on which the other side's turn began, so that its hops can later be matched
// as parts of one move. For a spectator either side counts as the other.
void DraughtsOnlineView::markOpponentStart()
{
    const bool other = spectator() || view_->turnSeat() != contract().mySeat;
    // During the other side's chain neither branch runs: the start board and the count of hops
    // shown must survive until the chain ends. They are cleared when the game stops or the turn
    // comes to this player.
    if (view_->playing() && other && view_->chainAt() < 0) {
        oppStart_ = view_->board();
        oppHops_ = 0;
        oppColor_ = view_->turnColor();
    } else if (!(view_->playing() && other)) {
        oppStart_.reset();
    }
}

// Cuts a move to its first q hops, with one captured piece for each. A full-length request returns
// the move unchanged, with its own crowning flag.
DraughtsMove DraughtsOnlineView::prefix(const DraughtsMove& move, int q) const
{
    if (q >= int(move.path.size())) return move;
    DraughtsMove part{move.from, {move.path.begin(), move.path.begin() + q}, {}, false};
    if (move.isCapture()) part.captured.assign(move.captured.begin(), move.captured.begin() + std::min<std::size_t>(q, move.captured.size()));
    const std::uint8_t piece = oppStart_ ? (*oppStart_)[std::size_t(move.from)] : 0;
    // A cut move can have crowned only where the variant lets a capture go on after crowning. Any
    // landing on the crown row then counts: for black on 8 rows that is row 7, so square 58
    // qualifies as 58 / 8 = 7.
    if (piece != 0 && !draughtsIsKing(piece) && DraughtsRules::of(variant_).crown == DraughtsCrown::continues) {
        const int n = view_->n();
        for (int square : part.path)
            if (square / n == draughtsCrownRow(draughtsColorOf(piece), n)) part.crowns = true;
    }
    return part;
}

// Finds a move that explains the new board, to animate it and not just swap the pieces. It first
// looks for a move from the start of the turn, then tries the server's last hop alone, and failing
// both shows the board without animation.
void DraughtsOnlineView::showServerChange()
{
    // A spectator's mover is the colour noted when the turn began, because the new reading may
    // already have passed the turn on.
    const int mover = spectator() ? (oppColor_ != 0 ? oppColor_ : view_->turnColor()) : draughtsOther(myColour());
    const DraughtsBoard& now = view_->board();
    if (oppStart_) {
        // Hops already shown are not played again: with one shown, 2 is passed here and the
        // animation starts at hop 1. oppHops_ must be read by animate before it is updated.
        if (const std::optional<DraughtsMatch> match = draughtsMatchMove(variant_, *oppStart_, mover, now, oppHops_ + 1)) {
            const DraughtsMove shownPart = prefix(match->move, match->hops);
            animate(*oppStart_, shownPart, oppHops_);
            oppHops_ = match->hops;
            lastMove_ = shownPart;
            shown_ = now;
            // A crowning is announced only once the last hop has been matched, so a chain still
            // under way does not announce it early.
            if (match->hops >= int(match->move.path.size()) && match->move.crowns) announceCrown(shownPart, false, mover);
            return;
        }
    }
    const std::optional<DraughtsLastHop>& hop = view_->last();
    if (hop && hop->color == mover && now[std::size_t(hop->to)] != 0) {
        // Takes the last hop back on a copy: the piece returns to its start, loses the king bit if
        // this hop crowned it, and a captured piece reappears with its former rank.
        DraughtsBoard before = now;
        std::uint8_t piece = before[std::size_t(hop->to)];
        before[std::size_t(hop->to)] = 0;
        if (hop->crowned) piece = std::uint8_t(piece & ~kKingBit);
        before[std::size_t(hop->from)] = piece;
        if (hop->captured >= 0)
            before[std::size_t(hop->captured)] = std::uint8_t(draughtsOther(mover) | (hop->capturedWasKing ? kKingBit : 0));
        // Only if the rebuilt board is the one on screen does this hop explain the whole change.
        // Otherwise more than one hop has passed, and the animation would start from a position
        // that was not being shown.
        if (before == shown_) {
            DraughtsMove single{hop->from, {hop->to}, {}, hop->crowned};
            if (hop->captured >= 0) single.captured = {hop->captured};
            animate(before, single, 0);
            lastMove_ = single;
            shown_ = now;
            return;
        }
    }
    animation_.reset();
    if (hop) lastMove_ = hopAsMove(hop);
    shown_ = now;
}

// With an animation set, the wait is the length of its hops from startHop on plus the slack;
// otherwise it is the plain time.
std::chrono::milliseconds DraughtsOnlineView::afterAnimation(std::chrono::milliseconds plain, int slack) const
{
    if (!animation_) return plain;
    return std::chrono::milliseconds(draughtsMoveMs(animation_->move, view_->n(), animation_->startHop) + slack);
}

void DraughtsOnlineView::cueTurnLater()
{
    const QPointer<DraughtsOnlineView> self(this);
    // The turn is checked again when the timer fires, since the game may have ended or moved on
    // during the wait.
    turnCueTimer_->start(afterAnimation(kTurnCueAfter, 80), [self] {
        if (self && self->view_->playing() && self->view_->turnSeat() == self->contract().mySeat)
            self->feedback().play(GameCue::turn, std::nullopt, 0.5);
    });
}

// The message waits for the length of the whole move, so it does not tell of the crown before the
// piece has arrived.
void DraughtsOnlineView::announceCrown(const DraughtsMove& move, bool mine, int colour)
{
    const QPointer<DraughtsOnlineView> self(this);
    crownTimer_->start(std::chrono::milliseconds(draughtsMoveMs(move, view_->n())), [self, mine, colour] {
        if (!self) return;
        // A spectator learns whose king it is.
        const int seat = self->view_->colorOfSeat(0) == colour ? 0 : 1;
        // With colour 0 no seat can be named, so even a spectator gets the general text.
        const QString text = self->spectator() && colour != 0
                                 ? draughtsText(self, QStringLiteral("seat_crowned"), {{QStringLiteral("name"), self->seatName(seat)}})
                                 : draughtsText(self, mine ? QStringLiteral("crowned") : QStringLiteral("opp_crowned"));
        self->toast_->show(text, VeradGlyph::crown, std::nullopt, 0xFFFFD54F);
    });
}

// Clears what the last game left on screen. Dropping pending_ also stops a play() that is still
// waiting for an answer, as its check for the pending move then fails.
void DraughtsOnlineView::startNewGame()
{
    shown_ = view_->board();
    animation_.reset();
    lastMove_.reset();
    pending_.reset();
    controller_->cancel();
    markOpponentStart();
    // Only a seated player who has the first turn hears the start cue.
    if ((contract().mySeat == 0 || contract().mySeat == 1) && view_->turnSeat() == contract().mySeat) feedback().play(GameCue::start);
}

// Takes in a new room state in one of three ways: a game that has just begun resets the view, a
// pending move is checked for completion, and any other change is shown as the other side's play.
bool DraughtsOnlineView::adoptRoom(const BoardRoomArrival&)
{
    readRoom();
    const int s = std::max(0, contract().mySeat);
    const bool player = contract().mySeat == 0 || contract().mySeat == 1;
    if (!wasPlaying_ && view_->playing()) {
        startNewGame();
    } else if (pending_) {
        // States that arrive between the hops of a pending move leave the board on screen alone.
        // The move is settled once every hop was accepted and the server no longer has this player
        // inside a chain.
        if (sentHops_ >= int(pending_->path.size()) &&
            (!view_->playing() || view_->turnSeat() != s || view_->chainAt() < 0))
            finishSend();
    } else {
        // The change must be shown before the start is marked again: showServerChange matches
        // against the old start board and hop count, which markOpponentStart may overwrite or
        // clear.
        if (shown_ != view_->board()) showServerChange();
        markOpponentStart();
        // The turn is told once the opponent's move has been seen.
        if (player && view_->playing() && view_->turnSeat() == s && (!wasPlaying_ || oldTurn_ != s)) cueTurnLater();
    }
    // Updated last, because the branches above compare the new state with these earlier values.
    wasPlaying_ = view_->playing();
    oldTurn_ = view_->turnSeat();
    // The view tells the turn itself, not the frame at once.
    return true;
}

// Gives 0 for the colour that moves first in the variant and 1 for the other. While a move is
// pending the turn is shown as passed already, in line with the board on screen.
int DraughtsOnlineView::shownSideToMove() const
{
    const int first = DraughtsRules::of(variant_).firstToMove;
    const int turn = pending_ ? draughtsOther(myColour()) : view_->turnColor();
    return turn == first ? 0 : 1;
}

// A missing list, or a value that is not an array, counts as no moves.
int DraughtsOnlineView::playedMoveCount() const
{
    const Json* moves = jsonMember(state(), "moves");
    return moves != nullptr && moves->is_array() ? int(moves->size()) : 0;
}

QString DraughtsOnlineView::reasonText() const
{
    const QString code = QString::fromStdString(view_->reason().value_or(std::string()));
    const std::optional<std::int64_t> winner = view_->winnerSeat();
    // A loser without men or kings was wiped out; one who still has pieces may have lost for want
    // of a move, and the texts keep the two apart.
    bool wipeout = false;
    if (winner) {
        const DraughtsCount left = view_->countOf(draughtsOther(view_->colorOfSeat(*winner)));
        wipeout = left.kings == 0 && left.men == 0;
    }
    const bool special = code == u"resign" || code == u"timeout" || code == u"agreement" || code == u"no_progress" ||
                         code == u"repetition" || code == u"endgame";
    // A spectator is told which seat lost: with winner 0 the name is that of seat 1 - 0 = 1. Draws
    // and the listed special endings use the common text instead.
    if (spectator() && winner && !special && !view_->draw())
        return draughtsText(this, wipeout ? QStringLiteral("reason_wipeout_seat") : QStringLiteral("reason_blocked_seat"),
                            {{QStringLiteral("name"), seatName(1 - int(*winner))}});
    return draughtsReasonText(this, view_->draw(), code, variant_, wipeout, winner && *winner == contract().mySeat);
}

// The board starts with empty parameters; refreshGame fills them in and does nothing to the board
// while board_ is still null.
QWidget* DraughtsOnlineView::makeBoard()
{
    board_ = new DraughtsBoardView(&feedback(), DraughtsBoardParams{});
    board_->setObjectName(QStringLiteral("draughts-online-board"));
    return draughtsBoardArea(board_, toast_, this);
}

QWidget* DraughtsOnlineView::makeStrip()
{
    status_ = new DraughtsStatusLine(controller_, variant_);
    return status_;
}

// The order of the cases matters: a finished game comes first, then the spectator's texts, a chain
// being sent, the player's own turn and last the opponent's.
QString DraughtsOnlineView::shownStatus() const
{
    if (!view_->playing()) return statusLine();
    const QString last = lastMove_ ? QStringLiteral(" · ") + draughtsText(this, QStringLiteral("last_move"),
                                                                          {{QStringLiteral("m"), draughtsMoveName(variant_, *lastMove_)}})
                                   : QString();
    const int turn = int(view_->turnSeat());
    const bool chain = view_->chainAt() >= 0;
    if (spectator()) {
        const GameTextArgs name{{QStringLiteral("name"), seatName(turn)}};
        return chain ? draughtsText(this, QStringLiteral("seat_capturing"), name) : gameWord("seat_to_move", name) + last;
    }
    // A pending move of a single hop skips this and reads as the opponent's turn, because the
    // board already shows it as played.
    if (pending_ && pending_->path.size() > 1) {
        const int hops = int(pending_->path.size());
        // The number is that of the hop being sent, held within the path: after both hops of two
        // are accepted, 2 + 1 is cut back to 2.
        return draughtsText(this, QStringLiteral("sending_chain"),
                            {{QStringLiteral("i"), std::clamp(sentHops_ + 1, 1, hops)}, {QStringLiteral("n"), hops}});
    }
    if (!pending_ && turn == contract().mySeat) {
        const QString yours = gameText(this, QStringLiteral("your_move"));
        if (const std::optional<QString> duty = draughtsDutyText(this, legal(), narrowing(), chain))
            return yours + QStringLiteral(" · ") + *duty;
        return yours + last;
    }
    const QString theirs = gameText(this, QStringLiteral("their_move"));
    // The seat is compared again because this player's own pending chain can reach this line, and
    // it must not read as the opponent capturing.
    if (chain && turn != contract().mySeat) return theirs + QStringLiteral(" · ") + draughtsText(this, QStringLiteral("opp_capturing"));
    return theirs + last;
}

// Brings the reading up to date if its revision has changed, then hands the whole position to the
// board, the material bar and the status line. The board gets a complete new set of parameters
// each time.
void DraughtsOnlineView::refreshGame()
{
    // The frame hands over every new snapshot; the reading follows each revision, moved pieces or not.
    if (!sameJsonValue(readRevision_, contract().revision)) {
        readRoom();
        // A rematch on the board the last game ended with brings no new board to adopt: it starts here.
        if (!wasPlaying_ && view_->playing()) startNewGame();
        // Without this the next revision would look like another new game and clear the screen
        // again.
        wasPlaying_ = view_->playing();
        oldTurn_ = view_->turnSeat();
    }
    if (board_ == nullptr) return;
    DraughtsBoardParams params;
    params.board = shown_;
    params.variant = variant_;
    params.flipped = myColour() == kBlack;
    // While the view is busy the list stays empty, so the board is offered no moves to play.
    if (!busy()) params.legalMoves = legal();
    params.narrowing = narrowing();
    params.myColor = myColour();
    params.chainLocked = view_->chainAt() >= 0 && myTurn();
    params.lastMove = lastMove_;
    params.animation = animation_;
    params.showHints = settings_->showHints();
    params.confirmMoves = settings_->confirmMoves();
    params.showNames = settings_->showNames();
    params.controller = controller_;
    const QPointer<DraughtsOnlineView> self(this);
    // The board keeps this callback, so it holds a guarded pointer and does nothing once the view
    // is gone. The task is not awaited; play() reports its own failures.
    params.onMove = [self](const DraughtsMove& move) {
        if (self) (void)self->play(move);
    };
    params.onRejected = boardRejections(this, &DraughtsOnlineView::rejected);
    params.dark = gameTokens(this).isDark();
    const QString status = shownStatus();
    params.semanticLabel = draughtsText(this, QStringLiteral("board_label"),
                                        {{QStringLiteral("variant"), draughtsVariantLabel(this, variant_)}, {QStringLiteral("turn"), status}});
    board_->setParams(std::move(params));
    if (material_ != nullptr)
        material_->setPosition(shown_, myColour(), view_->playing() ? std::optional<int>(view_->turnColor()) : std::nullopt);
    if (status_ != nullptr) {
        status_->setText(status);
        status_->setEmphasised(myTurn() && !legal().empty() && legal().front().isCapture());
    }
}

// Side 0 is the colour that moves first, as in shownSideToMove, so it is white only in variants
// where white begins.
QWidget* DraughtsOnlineView::barBelow(int side) const
{
    const int first = DraughtsRules::of(variant_).firstToMove;
    const int colour = side == 0 ? first : draughtsOther(first);
    // The board on screen: a pending capture's pieces are gone already.
    const DraughtsCount count = draughtsCountOn(shown_, colour);
    const QString line = draughtsText(this, colour == kWhite ? QStringLiteral("play_white") : QStringLiteral("play_black")) +
                         QStringLiteral(" · ") + draughtsMenKings(this, count.men, count.kings);
    auto* icon = new DraughtsPieceIcon(std::uint8_t(colour), 15, gameTokens(this).isDark());
    return gamePlayerPieceLine(icon, line, QStringLiteral("draughts-bar-detail-%1").arg(side));
}

// Counts come from the server's reading and not from the board on screen. Men and kings are added
// together: 3 men and 2 kings give 5.
std::optional<QString> DraughtsOnlineView::resultDetail() const
{
    const DraughtsCount white = view_->countOf(kWhite);
    const DraughtsCount black = view_->countOf(kBlack);
    return draughtsText(this, QStringLiteral("final_count"),
                        {{QStringLiteral("w"), white.men + white.kings}, {QStringLiteral("b"), black.men + black.kings}}) +
           QStringLiteral(" · ") + draughtsVariantLabel(this, variant_);
}

QString DraughtsOnlineView::topSubtitle() const
{
    return draughtsText(this, QStringLiteral("draughts")) + QStringLiteral(" · ") + draughtsVariantLabel(this, variant_);
}

void DraughtsOnlineView::openRules() { (void)showDraughtsRules(this, variant_); }

void DraughtsOnlineView::openSettings() { (void)showDraughtsSettings(this, feedback(), *settings_); }

// The spectator's case comes first, since the reasons for a refused tap speak of moves and a
// spectator has none.
void DraughtsOnlineView::rejected(int, DraughtsTapRejection rejection)
{
    if (spectator()) {
        toast_->show(draughtsText(this, QStringLiteral("watch_only")), VeradGlyph::eye);
        return;
    }
    const BoardRejectionText text = draughtsRejectionText(this, rejection, draughtsMostTaken(legal()));
    toast_->show(text);
}

// The services are captured by value, because the factory is called after this function has
// returned; each view then receives its own copy.
void registerDraughtsOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services)
{
    views.add(QStringLiteral("draughts_10"), [services](const GameOnlineContract& contract, QWidget* parent) {
        return new DraughtsOnlineView(contract, services, parent);
    });
}

} // namespace kavo::draughts
