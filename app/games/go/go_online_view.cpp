// The go online view.
#include "games/go/go_online_view.h"

#include "base/clock.h"
#include "base/errors.h"
#include "games/core/ai_worker.h"
#include "games/core/room_reader.h"
#include "games/go/go_ai_async.h"
#include "games/go/go_marking.h"
#include "games/go/go_rules_sheet.h"
#include "games/go/go_scoring_countdown.h"
#include "games/go/go_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "model/json_values.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kavo::go {
namespace {

// Shows a go match held by a server and sends the user's actions to it. absorb() turns each
// arriving state into a reading, compares it with the previous one to choose sounds and notices,
// and then replaces it. refreshGame() and refreshStrip() draw from that reading, overlaid with
// what the user has done but the server has not yet confirmed. The action coroutines set such an
// overlay first and then send. A following good state clears the overlays, and a failed scoring
// action takes its own back.
const QString kGoJoin = QStringLiteral(" · ");

BoardRoomLook goLook()
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("go");
    look.rules = showGoRules;
    look.shape = GameBoardPageShape{1.15, 0.4, 400, 12, 8, 12, 156, 220, 1, false};
    // The end of a game shows on the board a moment before the sheet covers it.
    look.resultDelay = std::chrono::milliseconds(500);
    look.text = goText;
    // A seat nobody holds is named by its stones.
    look.firstSideKey = QStringLiteral("black_short");
    look.secondSideKey = QStringLiteral("white_short");
    // The stones of "seat_stones" come first, as the reader takes them.
    look.firstSeat = games::roomFirstSeatByStones;
    // Draw offers and rematches came with the second rules version; older rooms keep only the way back.
    look.hasOffers = boardRoomOffersSinceVersionTwo;
    return look;
}

// A missing or unsupported size falls back to 9, so a contract with 15 gives a 9x9 board. The
// state is parsed against this size, and points are split into row and column by it.
int sizeOf(const GameOnlineContract& contract)
{
    const int size = contract.boardSize.value_or(9);
    return size == 13 || size == 19 ? size : 9;
}

bool contains(const std::vector<int>& points, int point) { return std::find(points.begin(), points.end(), point) != points.end(); }

Clock& clockOf(const BoardRoomFrame::Services& services) { return services.clock != nullptr ? *services.clock : systemClock(); }

} // namespace

// The estimate function is settled before start(), which comes last so that the view's own members
// are ready by then. An empty function means the estimate runs on the workers from the services.
GoOnlineView::GoOnlineView(const GameOnlineContract& contract, Services services, GoBoardEstimateFunction estimate, QWidget* parent)
    : BoardRoomReadingOf(contract, goLook(), std::move(services), showGoSettings, kGoToastTimes, parent), size_(sizeOf(contract)), estimateOf_(std::move(estimate))
{
    setObjectName(QStringLiteral("go-online"));
    if (!estimateOf_) {
        // The parameter of the same name hides the method and has already been moved into the
        // base, so the services must be read through this.
        estimateOf_ = games::gameAiOn<GoBoardEstimateFunction>(this->services().workers, goEstimateBoard);
    }
    start();
}

GoOnlineView::~GoOnlineView() = default;

QString GoOnlineView::goWord(const char* key, const GameTextArgs& args) const { return goText(this, QString::fromLatin1(key), args); }

int GoOnlineView::myStone() const { return view_->stoneOfSeat(contract().mySeat); }

// Gives -1 when neither seat holds the stone, so callers must check before using the result as an
// index.
int GoOnlineView::seatOfStone(int stone) const
{
    if (view_->seatStones()[0] == stone) return 0;
    if (view_->seatStones()[1] == stone) return 1;
    return -1;
}

// Falls back to the colour's name when no seat holds the stone or the contract lists fewer seats.
QString GoOnlineView::stoneSeatName(int stone) const
{
    const int seat = seatOfStone(stone);
    if (seat >= 0 && seat < int(contract().seats.size())) return contract().seats[std::size_t(seat)].label;
    return goColourName(this, stone);
}

// Copies the state into held and parses that copy. The reading refers to it, so the caller must
// keep the two together. On a format error view is left empty and the result is false, while other
// exceptions pass through.
bool GoOnlineView::parsed(std::unique_ptr<Json>& held, std::optional<GoServerView>& view) const
{
    held = std::make_unique<Json>(state());
    try {
        view = GoServerView::parse(*held, size_);
        // The shared getters read their keys on demand: a wrong kind there fails the state as a whole.
        (void)view->playing();
        (void)view->turnSeat();
        (void)view->winnerSeat();
        (void)view->reason();
        (void)view->version();
        (void)view->drawOffer();
        (void)view->koPoint();
        return true;
    } catch (const FormatError&) {
        view.reset();
        return false;
    }
}

void GoOnlineView::readRoom() { (void)absorb(); }

// Returns true only when the new state merely brings back the user's own pending stone. The first
// reading and a malformed state both give false.
bool GoOnlineView::absorb()
{
    // Counted even for a malformed state. pass() compares this number to learn whether anything
    // arrived while it was waiting.
    ++arrivals_;
    receivedAt_ = gameNow(clockOf(services()));
    // Noted before parsing, so that refreshGame() does not read the same malformed state again on
    // every refresh.
    readRevision_ = contract().revision;
    readStatus_ = games::memberOrNull(state(), "status");
    std::unique_ptr<Json> held;
    std::optional<GoServerView> fresh;
    // The other methods dereference view_ without a check, so a failure before any good reading
    // puts one of an empty object in its place. All overlays are dropped too, since no state
    // confirmed them.
    if (!parsed(held, fresh)) {
        // One malformed state must not end the view: the last good reading stays and the page reloads.
        if (!view_) {
            held_ = std::make_unique<Json>(Json::object());
            view_ = GoServerView::parse(*held_, size_);
        }
        unavailable_ = true;
        read_ = true;
        pending_.reset();
        pendingBoard_.reset();
        passing_ = accepting_ = resuming_ = false;
        pendingDead_.reset();
        reloadMalformed();
        return false;
    }
    unavailable_ = false;
    // The first good reading has nothing to be compared with, so opening a room in mid-game plays
    // no cues for moves made earlier.
    if (!read_ || !view_) {
        read_ = true;
        held_ = std::move(held);
        view_ = std::move(fresh);
        return false;
    }
    // Both references end with the assignments near the bottom, so every comparison has to be made
    // above them.
    const GoServerView& old = *view_;
    const GoServerView& now = *fresh;
    const bool player = !spectator();
    const int seat = contract().mySeat;
    // A spectator gets 0, which matches neither colour, so the moves of both sides count as
    // someone else's below.
    const int mine = player ? now.stoneOfSeat(seat) : 0;
    const GoCells& board = now.board();

    // The own stone came back: no second cue.
    const bool echo = pending_ && board[std::size_t(*pending_)] == mine && now.stoneCount() <= old.stoneCount() + 1;
    if (!echo && now.lastPoint() && now.lastStone() != mine) {
        const auto at = std::size_t(*now.lastPoint());
        // The point must have been empty in the old reading. A state repeating the same last move
        // therefore stays silent and keeps the estimate.
        if (old.board()[at] == kGoEmpty && board[at] != kGoEmpty) {
            feedback().play(now.lastCaptured().empty() ? GameCue::place : GameCue::stoneCapture);
            estimate_.reset();
        }
    }

    // A state can arrive again while the last move is still the same pass. It counts as the same
    // one if passer, side to move and phase are all unchanged, which keeps the notice from showing
    // twice.
    const bool samePass = old.lastPass() && old.lastStone() == now.lastStone() && old.turnSeat() == now.turnSeat() &&
                          old.inScoring() == now.inScoring();
    const bool newPass = now.lastPass() && now.lastStone() != mine && now.lastStone() != 0 && !samePass;
    if (newPass && now.playing()) {
        feedback().play(GameCue::pass);
        if (!player) {
            const int passerSeat = now.seatStones()[0] == now.lastStone() ? 0 : now.seatStones()[1] == now.lastStone() ? 1 : -1;
            const QString name = passerSeat >= 0 && passerSeat < int(contract().seats.size())
                                     ? contract().seats[std::size_t(passerSeat)].label
                                     : goColourName(this, now.lastStone());
            toast_->show(goWord("seat_passed", {GameTextArg(QStringLiteral("name"), name)}), VeradGlyph::block, std::nullopt,
                         kGoNoticeAmber);
        } else {
            // The hint is left out when this pass opened the counting phase, as there is no longer
            // a move to answer with.
            toast_->show(goWord("opp_passed"), VeradGlyph::block,
                         now.inScoring() ? std::nullopt : std::optional<QString>(goWord("opp_passed_hint")), kGoNoticeAmber);
        }
    }
    if (!old.inScoring() && now.inScoring()) {
        // A new pass has just put up its own notice in this same call, and hiding the toast would
        // remove it at once.
        if (!newPass) toast_->hide();
        feedback().play(GameCue::scoring);
    }
    // resuming_ is set while the user's own request is under way, and then no notice is needed. It
    // must be read here, before the flags are cleared below.
    if (old.inScoring() && now.playing() && !now.inScoring() && !resuming_)
        toast_->show(goWord(player ? "opp_resumed" : "play_resumed"), VeradGlyph::play, std::nullopt, kGoNoticeAmber);
    if (player && now.inScoring()) {
        const auto other = std::size_t(1 - seat);
        if (now.accepted()[other] && !old.accepted()[other]) feedback().play(GameCue::select);
    }
    // Back to the own turn without a new move (the counting phase left): the frame plays no turn cue then.
    const bool oldOwnTurn = old.playing() && !old.inScoring() && old.turnSeat() == seat;
    if (player && now.playing() && !now.inScoring() && now.turnSeat() == seat && !oldOwnTurn && old.stoneCount() == now.stoneCount() &&
        old.lastPass() == now.lastPass() && old.inScoring())
        feedback().play(GameCue::turn, std::nullopt, 0.5);

    // The server's state now replaces whatever was shown ahead of it. This comes after the
    // comparisons because echo and the resume notice depend on these values.
    pending_.reset();
    pendingBoard_.reset();
    passing_ = accepting_ = resuming_ = false;
    pendingDead_.reset();
    if (!now.playing()) estimate_.reset();
    // The reading refers to its own copy of the state; the old one goes with the old reading.
    view_ = std::move(fresh);
    held_ = std::move(held);
    controller_->clear();
    return echo;
}

bool GoOnlineView::adoptRoom(const BoardRoomArrival&) { return absorb(); }

// Withdraws an unconfirmed stone or pass, so the board and the side to move follow the last
// reading again. Marks, acceptance and resuming are left alone, since their own coroutines take
// them back on failure.
void GoOnlineView::dropPending()
{
    pending_.reset();
    pendingBoard_.reset();
    passing_ = false;
}

// Gives 0 for black, 1 for white and -1 for nobody. An unconfirmed move already hands the turn
// over: black's pending stone turns 0 into 1.
int GoOnlineView::shownSideToMove() const
{
    // No bar is marked while counting.
    if (view_->inScoring()) return -1;
    const int turn = view_->turnStone() == kGoWhite ? 1 : 0;
    return pending_ || passing_ ? turn ^ 1 : turn;
}

int GoOnlineView::playedMoveCount() const
{
    if (view_->moveCount()) return int(*view_->moveCount());
    return view_->stoneCount();
}

// An unconfirmed stone or pass ends the turn at once, which keeps a second move from being sent
// before the server has answered the first.
bool GoOnlineView::myTurn() const
{
    return ownSeatToMove() && !view_->inScoring() && !pending_ && !passing_;
}

// True as soon as the user has accepted, even before the server confirms it. Spectators are turned
// away first because the seat is used as an index.
bool GoOnlineView::ownAccepted() const
{
    if (spectator()) return false;
    return view_->accepted()[std::size_t(contract().mySeat)] || accepting_;
}

// Marks exist only during the counting phase and in a counted result. The user's unconfirmed set
// takes the place of the server's.
std::vector<int> GoOnlineView::shownDead() const
{
    if (!view_->inScoring() && !view_->counted()) return {};
    return pendingDead_ ? *pendingDead_ : view_->dead();
}

// Scores with the same marks that shownDead() displays, so the territory and the stones agree even
// before the server answers. Marks that goScore refuses give no score instead of an error.
std::optional<GoScore> GoOnlineView::count() const
{
    if (!view_->inScoring() && !view_->counted()) return std::nullopt;
    try {
        return goScore(view_->board(), size_, pendingDead_ ? *pendingDead_ : view_->dead(), view_->komi());
    } catch (const ArgumentError&) {
        return std::nullopt;
    }
}

// Returns nothing for a legal point. A point off the board is reported as occupied before it can
// be used as an index.
std::optional<GoIllegal> GoOnlineView::illegal(int point) const
{
    const GoCells& board = view_->board();
    if (point < 0 || point >= int(board.size())) return GoIllegal::occupied;
    if (board[std::size_t(point)] != kGoEmpty) return GoIllegal::occupied;
    const std::optional<int> ko = view_->koPoint();
    const std::optional<std::vector<int>>& choices = view_->choices();
    // A non-empty list from the server decides alone, and a point outside it is called ko or
    // suicide only to give a reason. With a missing or empty list the rules are tried locally.
    if (choices && !choices->empty()) {
        if (contains(*choices, point)) return std::nullopt;
        return ko == point ? GoIllegal::ko : GoIllegal::suicide;
    }
    if (ko == point) return GoIllegal::ko;
    // goPlayOn changes the cells it is given, so the move is tried on a copy.
    GoCells copy = board;
    if (!goPlayOn(copy, size_, point, spectator() ? view_->turnStone() : myStone())) return GoIllegal::suicide;
    return std::nullopt;
}

// The draw is tested first because it can carry a reason of its own. A finished game with an
// unrecognised reason still gets a plain won or lost text, and a running game gets an empty
// string.
QString GoOnlineView::reasonText() const
{
    const std::optional<std::string> reason = view_->reason();
    if (view_->draw()) return sharedWord(reason == "agreement" ? "reason_agreement" : "draw");
    if (reason == "territory") return goWord(view_->scoringResult() == "timeout" ? "reason_score_timeout" : "reason_score");
    if (reason == "resign") return sharedWord("reason_resign");
    if (reason == "timeout") return sharedWord("reason_timeout");
    if (!view_->playing()) return sharedWord(view_->winnerSeat() == contract().mySeat ? "you_won" : "you_lost");
    return {};
}

std::optional<QString> GoOnlineView::resultDetail() const
{
    const std::optional<GoScore> score = count();
    if (!score) return std::nullopt;
    return goScoreLine(this, *score) + kGoJoin + goWinByText(this, *score);
}

// The first matching case wins, so the order sets the priority. For a player in a running game an
// estimate hides the turn text, and an unconfirmed stone already reads as the opponent's move.
QString GoOnlineView::shownStatus() const
{
    if (unavailable_) return sharedWord("game_unavailable");
    const GoServerView& v = *view_;
    const std::optional<GoScore> score = count();
    const auto finishedTail = [&] {
        // When the counting ended by timeout the margin is passed over and the reason is shown.
        if (score && v.scoringResult() != "timeout") return goWinByText(this, *score);
        return reasonText();
    };
    const auto joined = [](const QString& head, const QString& tail) { return tail.isEmpty() ? head : head + kGoJoin + tail; };
    if (!spectator()) {
        if (!v.playing()) {
            const GameResultKind kind = resultKind();
            return joined(sharedWord(kind == GameResultKind::win ? "you_won" : kind == GameResultKind::lose ? "you_lost" : "draw"),
                          finishedTail());
        }
        if (v.inScoring()) return goWord("scoring_hint");
        if (estimate_) return goWord("estimate") + kGoJoin + goLeadText(this, estimate_->lead);
        if (estimating_) return goWord("estimating");
        if (passing_) return goWord("you_passed");
        if (!pending_ && v.turnSeat() == contract().mySeat) {
            // The sum of both colours less the own one is the opponent's colour.
            if (v.lastPass() && v.lastStone() == kGoBlack + kGoWhite - myStone())
                return goWord("opp_passed") + kGoJoin + goWord("opp_passed_hint");
            return sharedWord("your_move");
        }
        if (v.lastPass() && v.lastStone() == myStone()) return goWord("you_passed") + kGoJoin + sharedWord("their_move");
        return sharedWord("their_move");
    }
    if (!v.playing()) return joined(outcomeText(), finishedTail());
    if (v.inScoring()) return goWord("scoring_watch");
    if (estimate_) return goWord("estimate") + kGoJoin + goLeadText(this, estimate_->lead);
    if (estimating_) return goWord("estimating");
    const QString toMove = goWord("seat_to_move", {GameTextArg(QStringLiteral("name"), seatName(int(v.turnSeat())))});
    if (v.lastPass() && seatOfStone(v.lastStone()) >= 0)
        return goWord("seat_passed", {GameTextArg(QStringLiteral("name"), stoneSeatName(v.lastStone()))}) + kGoJoin + toMove;
    return toMove;
}

QString GoOnlineView::subtitle() const
{
    const GoServerView& v = *view_;
    QStringList parts{goSizeText(this, size_)};
    if (v.handicap() >= 1) parts << goHandicapLabel(this, int(v.handicap()));
    parts << goKomiText(this, v.komi());
    if (v.inScoring()) parts << goWord("scoring");
    else if (v.moveCount() && v.playing()) parts << goWord("move_n", {GameTextArg(QStringLiteral("n"), int(*v.moveCount() + 1))});
    return parts.join(kGoJoin);
}

QWidget* GoOnlineView::makeStrip()
{
    auto* strip = new QWidget;
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* rowHolder = new QWidget(strip);
    auto* row = new QHBoxLayout(rowHolder);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(6);
    status_ = goStatusLine(this, controller_, size_);
    row->addWidget(status_, 1);
    // The click handlers start coroutines on the view, so they go through a guarded pointer that
    // turns null when the view is destroyed.
    const QPointer<GoOnlineView> self(this);
    pass_ = new BoardPlaceButton(goWord("pass"), rowHolder);
    pass_->setCheckMark(false); // it confirms nothing
    pass_->setObjectName(QStringLiteral("go-pass"));
    pass_->setAccessibleName(goWord("pass"));
    pass_->setFocusPolicy(Qt::StrongFocus);
    // Faded in once the state offers it.
    pass_->setVisible(false);
    row->addWidget(pass_, 0, Qt::AlignVCenter);
    connect(pass_, &QAbstractButton::clicked, this, [self] { if (self) (void)self->pass(); });
    estimateButton_ = new BoardPlaceButton(goWord("estimate"), rowHolder);
    estimateButton_->setCheckMark(false); // it confirms nothing
    estimateButton_->setObjectName(QStringLiteral("go-estimate"));
    estimateButton_->setAccessibleName(goWord("estimate"));
    estimateButton_->setFocusPolicy(Qt::StrongFocus);
    estimateButton_->setVisible(false);
    row->addWidget(estimateButton_, 0, Qt::AlignVCenter);
    connect(estimateButton_, &QAbstractButton::clicked, this, [self] { if (self) (void)self->toggleEstimate(); });
    column->addWidget(rowHolder);
    scoring_ = new GoScoringPanel(strip);
    scoring_->hide();
    column->addWidget(scoring_);
    return strip;
}

// Gives no widget once the tip has been seen, so tip_ may stay null and refreshGame() checks it.
QWidget* GoOnlineView::makeTip()
{
    if (settings_->tipSeen()) return nullptr;
    tip_ = goFirstTip(this, settings_, services().store);
    return tip_;
}

// For a player the own acceptance is named before the opponent's. The timeout note shows only
// while neither has accepted.
std::optional<QString> GoOnlineView::scoringNote() const
{
    const std::array<bool, 2>& accepted = view_->accepted();
    if (spectator()) {
        QStringList names;
        for (int seat = 0; seat < 2; ++seat)
            if (accepted[std::size_t(seat)]) names << goWord("seat_accepted", {GameTextArg(QStringLiteral("name"), seatName(seat))});
        return names.isEmpty() ? goWord("scoring_timeout_note") : names.join(kGoJoin);
    }
    if (ownAccepted()) return goWord("you_accepted");
    if (accepted[std::size_t(1 - contract().mySeat)]) return goWord("opp_accepted");
    return goWord("scoring_timeout_note");
}

void GoOnlineView::refreshGame()
{
    // The frame hands over every new snapshot; a state without new stones is read here.
    if (!sameJsonValue(readRevision_, contract().revision) || !sameJsonValue(readStatus_, games::memberOrNull(state(), "status")))
        (void)absorb();
    // A refresh can come before the board widget exists. The state has been absorbed by then, so
    // only the drawing is skipped.
    if (board_ == nullptr) return;
    const GoServerView& v = *view_;
    const QPointer<GoOnlineView> self(this);
    GoBoardInputs inputs;
    inputs.size = size_;
    inputs.board = pendingBoard_ ? *pendingBoard_ : v.board();
    inputs.lastMove = pending_ ? pending_ : v.lastPoint();
    // The ko point belongs to the position before the pending stone, so it is not shown together
    // with that stone.
    if (!pending_) inputs.ko = v.koPoint();
    // Left unset when the user may not move, whether it is the other side's turn, the counting
    // phase or a send under way.
    if (myTurn() && !busy()) inputs.toPlay = myStone();
    inputs.illegalReason = [self](int point) -> std::optional<GoIllegal> {
        if (!self) return std::nullopt;
        return self->illegal(point);
    };
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.coordinates = settings_->coordinates();
    inputs.controller = controller_;
    inputs.onPlace = [self](int point) {
        if (self) (void)self->place(point);
    };
    inputs.onRejected = boardRejections(this, &GoOnlineView::rejected);
    inputs.scoring = v.inScoring();
    const std::vector<int> dead = shownDead();
    inputs.deadMarks = std::set<int>(dead.begin(), dead.end());
    if (!spectator()) {
        // Only players get this handler.
        inputs.onToggleDead = [self](int point) {
            if (self) (void)self->toggleDead(point);
        };
    }
    if (const std::optional<GoScore> score = count()) inputs.territory = std::make_shared<const GoCells>(score->owner);
    if (estimate_)
        inputs.ownership = std::make_shared<const std::vector<double>>(estimate_->ownership.begin(), estimate_->ownership.end());
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.finished = !view_->playing();
    board_->setInputs(std::move(inputs));
    if (tip_ != nullptr && settings_->tipSeen()) tip_->setDone(true);
    refreshStrip();
}

// Brings the strip in line with the reading. The page is laid out again only when something
// appeared, vanished or was replaced, not on every change of text.
void GoOnlineView::refreshStrip()
{
    const GoServerView& v = *view_;
    const bool scoring = v.inScoring();
    const bool normal = v.playing() && !scoring;
    const bool player = !spectator();
    status_->setText(shownStatus());
    status_->setActive(myTurn() && !busy());
    bool relayout = false;
    // The status line is left out while counting: the panel speaks.
    const bool statusHidden = scoring;
    if (status_->isHidden() != statusHidden) {
        status_->setHidden(statusHidden);
        relayout = true;
    }
    const bool passShown = player && normal;
    // isHidden() is compared with the wish to show, so equal values mean a mismatch: hidden and
    // wanted are both true, and the button must appear. The estimate button and the panel are
    // tested the same way.
    if (pass_->isHidden() == passShown) {
        pass_->setShown(passShown);
        relayout = true;
    }
    pass_->setEnabled(myTurn() && !busy());
    if (estimateButton_->isHidden() == normal) {
        estimateButton_->setShown(normal);
        relayout = true;
    }
    // A spectator's estimate stays pressable while it runs (and then does nothing).
    estimateButton_->setEnabled(!(player && estimating_));
    if (scoring_->isHidden() == scoring) {
        scoring_->setVisible(scoring);
        relayout = true;
    }
    if (scoring) {
        const QPointer<GoOnlineView> self(this);
        GoScoringInputs panel;
        panel.score = count();
        panel.note = scoringNote();
        panel.busy = false;
        if (player) {
            panel.mayAct = true;
            // Without this callback the panel has nothing to accept with, so a user who has
            // already accepted cannot send it twice.
            if (!ownAccepted()) panel.onAccept = [self] { if (self) (void)self->accept(); };
            panel.onResume = [self] { if (self) (void)self->resume(); };
            panel.region = regionMode_;
            panel.onRegion = [self](bool on) { if (self) self->setRegionMode(on); };
            panel.waiting = busy();
        } else {
            panel.mayAct = false;
        }
        scoring_->setInputs(std::move(panel));
    }
    const bool timed = scoring && v.deadlineAt();
    if (timed && countdown_ == nullptr) {
        const QPointer<GoOnlineView> self(this);
        // When the time runs out the room is reloaded, so the outcome comes from the server and is
        // not decided here.
        countdown_ = new GoScoringCountdown(clockOf(services()), [self] {
            if (self && self->contract().onReload) self->contract().onReload();
        });
        // Index 1 lies between the button row and the scoring panel, which makeStrip() adds in
        // that order.
        if (auto* column = qobject_cast<QVBoxLayout*>(scoring_->parentWidget()->layout())) column->insertWidget(1, countdown_, 0, Qt::AlignHCenter);
        relayout = true;
    } else if (!timed && countdown_ != nullptr) {
        // deleteLater() acts only once control is back in the event loop. Hiding the widget first
        // takes it out of the layout that is recomputed below.
        countdown_->hide();
        countdown_->deleteLater();
        countdown_ = nullptr;
        relayout = true;
    }
    // After the two branches above a countdown exists only if timed is true, so the deadline is
    // known to be set here.
    if (countdown_ != nullptr) countdown_->set(*v.deadlineAt(), v.serverNow(), receivedAt_);
    if (relayout) pageLayout()->relayout();
}

// Colour 0 is black and 1 is white. The komi stands on white's line, and the own seat reads as
// accepted while the acceptance is still on its way.
QWidget* GoOnlineView::barBelow(int colour) const
{
    const int stone = colour == 0 ? kGoBlack : kGoWhite;
    // The seat may fall outside the two entries of accepted(), which is why it is range-checked
    // before use.
    const int seat = seatOf(colour);
    std::optional<int> captures;
    if (const std::optional<GoServerCaptures>& taken = view_->captures())
        captures = int(stone == kGoBlack ? taken->black : taken->white);
    QStringList extra;
    if (stone == kGoWhite) extra << goKomiText(this, view_->komi());
    const bool seatAccepted = seat >= 0 && seat < 2 && view_->accepted()[std::size_t(seat)];
    if (view_->inScoring() && (seatAccepted || (!spectator() && seat == contract().mySeat && accepting_))) extra << goWord("accepted");
    auto* line = new GoSeatLine(stone, captures, extra.isEmpty() ? std::nullopt : std::optional<QString>(extra.join(kGoJoin)));
    line->setObjectName(QStringLiteral("go-seat-%1").arg(colour));
    return line;
}

void GoOnlineView::failed()
{
    feedback().play(GameCue::illegal);
    toast_->show(goWord("move_failed"), VeradGlyph::block);
}

QCoro::Task<void> GoOnlineView::place(int point)
{
    if (!myTurn() || busy()) co_return;
    // The move is played on a copy that then becomes the pending board, so captured stones vanish
    // at once. An illegal move yields no capture list, and nothing is sent.
    GoCells copy = view_->board();
    const std::optional<std::vector<int>> captured = goPlayOn(copy, size_, point, myStone());
    if (!captured) co_return;
    pending_ = point;
    pendingBoard_ = std::move(copy);
    estimate_.reset();
    feedback().play(captured->empty() ? GameCue::place : GameCue::capture);
    // Points run row by row: on a 19x19 board point 23 is row 1, column 4.
    auto sent = sendPlacement(Json{{"type", "place"}, {"row", point / size_}, {"col", point % size_}});
    // Nothing after the wait touches the view, so no guarded pointer is needed here.
    co_await std::move(sent);
}

void GoOnlineView::rejected(int, GoTapRejection rejection)
{
    if (toldWatching()) return;
    // A tap out of turn gets no message when the game is over, the stones are being counted or the
    // own move is still unconfirmed.
    if (rejection == GoTapRejection::notYourTurn && (!view_->playing() || view_->inScoring() || pending_ || passing_)) return;
    toast_->show(goRejectionText(this, rejection));
}

QCoro::Task<void> GoOnlineView::pass()
{
    if (!myTurn() || busy()) co_return;
    // The opponent must have made the previous pass. The question then depends on whether the room
    // has a counting phase.
    const bool afterPass = view_->lastPass() && view_->lastStone() != myStone() && view_->lastStone() != 0;
    const char* body = !afterPass ? "pass_body" : view_->scoringRule() ? "pass_body_scoring" : "pass_body_auto";
    const QPointer<GoOnlineView> self(this);
    auto asked = showGameConfirm(this, goWord(body), goWord("pass"), goWord("pass_confirm"));
    const bool confirmed = co_await std::move(asked);
    // The view may be gone or the turn may have passed while the dialog was open, so both are
    // checked again before anything is sent.
    if (!confirmed || !self || !self->myTurn()) co_return;
    self->controller_->clear();
    self->passing_ = true;
    self->feedback().play(GameCue::turn, std::nullopt, 0.6);
    const int before = self->arrivals_;
    auto sent = self->sendMove(Json{{"type", "pass"}});
    co_await std::move(sent);
    // absorb() clears passing_ as well, so the flag alone does not show a failure. If the count
    // was 7 and still is, no state came and the pass was withdrawn. At 8 an answer arrived and no
    // notice is due.
    if (self && !self->passing_ && self->arrivals_ == before && !self->hasPendingMove())
        self->toast_->show(self->goWord("move_failed"), VeradGlyph::block);
}

// Works as a switch: a shown estimate is removed, otherwise one is started. Only one search runs
// at a time, and none starts during the counting phase or after the end.
QCoro::Task<void> GoOnlineView::toggleEstimate()
{
    if (estimate_) {
        estimate_.reset();
        refresh();
        co_return;
    }
    if (estimating_ || !view_->playing() || view_->inScoring()) co_return;
    estimating_ = true;
    refresh();
    // Copied, because the contract may move on to a newer revision while the search runs.
    const Json revision = contract().revision;
    const GoServerView& v = *view_;
    const QPointer<GoOnlineView> self(this);
    std::optional<GoEstimate> result;
    try {
        auto running = estimateOf_(v.board(), v.koPoint().value_or(-1), size_, v.turnStone(), v.komi());
        result = co_await std::move(running);
    } catch (const std::exception&) {
        // A refused board (or any failure of the search) leaves no estimate.
        result.reset();
    }
    if (!self) co_return;
    // Cleared whatever the outcome, since a search that failed or came too late would otherwise
    // block the next one.
    self->estimating_ = false;
    // The estimate fits only the position it was started from. It is dropped if the revision has
    // changed, the game has ended or counting has begun.
    if (result && sameJsonValue(self->contract().revision, revision) && self->view_->playing() && !self->view_->inScoring()) {
        self->estimate_ = std::move(result);
        self->feedback().play(GameCue::select);
    }
    self->refresh();
}

QCoro::Task<void> GoOnlineView::toggleDead(int point)
{
    if (spectator() || !view_->inScoring() || busy()) co_return;
    // Builds on the marks currently shown, including unconfirmed ones.
    const std::vector<int> base = pendingDead_ ? *pendingDead_ : view_->dead();
    pendingDead_ = regionMode_ ? goMarkDead(base, goRegionStones(view_->board(), size_, point))
                               : goToggleDead(view_->board(), size_, base, point);
    // The user's unconfirmed acceptance was for the earlier marks, so it no longer stands.
    accepting_ = false;
    // Only the tapped point and the scope are sent, not the resulting set. The local set is for
    // display until the next state brings the server's marks.
    Json action{{"type", "toggle_dead"}, {"row", point / size_}, {"col", point % size_}};
    if (regionMode_) action["scope"] = "region";
    const QPointer<GoOnlineView> self(this);
    auto sent = act(std::move(action));
    const bool ok = co_await std::move(sent);
    if (ok || !self) co_return;
    // Without the unconfirmed set the marks of the last reading show again.
    self->pendingDead_.reset();
    self->failed();
    self->refresh();
}

// On success accepting_ stays set until absorb() clears it, which bridges the gap before the
// server's own flag arrives. Only a failure clears it here.
QCoro::Task<void> GoOnlineView::accept()
{
    if (spectator() || !view_->inScoring() || busy() || ownAccepted()) co_return;
    accepting_ = true;
    feedback().play(GameCue::select);
    const QPointer<GoOnlineView> self(this);
    auto sent = act(Json{{"type", "accept_score"}});
    const bool ok = co_await std::move(sent);
    if (ok || !self) co_return;
    self->accepting_ = false;
    self->failed();
    self->refresh();
}

QCoro::Task<void> GoOnlineView::resume()
{
    if (spectator() || !view_->inScoring() || busy()) co_return;
    // Set before sending, so that absorb() does not announce the return to play as the opponent's
    // doing.
    resuming_ = true;
    const QPointer<GoOnlineView> self(this);
    auto sent = act(Json{{"type", "resume"}});
    const bool ok = co_await std::move(sent);
    if (ok || !self) co_return;
    self->resuming_ = false;
    self->failed();
    self->refresh();
}

void GoOnlineView::setRegionMode(bool on)
{
    // Affects only later taps; marks already set stay as they are. The refresh passes the new mode
    // to the panel.
    regionMode_ = on;
    refresh();
}

void registerGoOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services, GoBoardEstimateFunction estimate)
{
    // The services and the estimate function are captured by value because the factory is kept and
    // called after this function has returned. The board size comes from the contract, not from
    // the key.
    views.add(QStringLiteral("go_9"), [services, estimate](const GameOnlineContract& contract, QWidget* parent) {
        return new GoOnlineView(contract, services, estimate, parent);
    });
}

} // namespace kavo::go
