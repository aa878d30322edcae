// The reversi online view.
#include "games/reversi/reversi_online_view.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "games/core/room_reader.h"
#include "games/reversi/reversi_rules_sheet.h"
#include "games/reversi/reversi_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "model/json_values.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavo::reversi {
namespace {

// Shows one online reversi room by laying the user's own unanswered move over the last server
// state that read well. A state comes in through readRoom, which keeps a checked copy in good_
// with view_ reading from it; adoptRoom compares that reading with the one before to find passes.
// place records a point in pending_ before sending it, and shownBoard, shownCounts and
// shownSideToMove then answer as if it had been accepted. refreshGame hands these answers to the
// board, the status line, the score bar and the Pass button. These methods dereference view_, so a
// reading has to exist before they run.
BoardRoomLook reversiLook()
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("reversi");
    look.rules = showReversiRules;
    look.shape = gameCompactBoardShape(176);
    look.resultDelay = std::chrono::milliseconds(350);
    // The last flips turn a while before the sheet covers a counted end.
    look.resultDelayFor = [](const Json& state) {
        const Json& reason = games::memberOrNull(state, "reason");
        // A reason that is not a string is treated as a counted end and waits 950 ms; another
        // string, such as "resign", turns no last discs and waits 350 ms.
        const bool counted = !reason.is_string() || reason.get<std::string>() == "count";
        return std::chrono::milliseconds(counted ? 950 : 350);
    };
    look.text = reversiText;
    look.firstSideKey = QStringLiteral("play_black");
    look.secondSideKey = QStringLiteral("play_white");
    look.firstSeat = games::roomFirstSeatByStones;
    return look;
}

// Every getter the view asks, so a wrongly typed key fails here and not while painting.
void readAll(const ReversiServerView& view)
{
    (void)view.playing();
    (void)view.draw();
    (void)view.turnSeat();
    (void)view.winnerSeat();
    (void)view.reason();
    (void)view.version();
    (void)view.drawOffer();
    (void)view.canPass();
}

} // namespace

// The clock is read through this->services(), because the parameter of the same name has already
// been moved into the base. Without a clock in the services the pass notice runs on the system
// clock.
ReversiOnlineView::ReversiOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : BoardRoomReadingOf(contract, reversiLook(), std::move(services), showReversiSettings, kReversiToastTimes, parent),
      passTimer_(this->services().clock != nullptr ? *this->services().clock : systemClock())
{
    setObjectName(QStringLiteral("reversi-online"));
    // Called from this constructor and not from a base one, so that virtual calls made by it reach
    // the overrides here and passTimer_ already exists.
    start();
}

ReversiOnlineView::~ReversiOnlineView() = default;

int ReversiOnlineView::myDisc() const { return view_->discOfSeat(contract().mySeat); }

// Reads in two steps. The probe is parsed and asked everything first, so a bad state throws before
// good_ or view_ is touched; after that the state is copied and view_ is parsed again from the
// copy, since a reading refers to the Json it came from. Whenever good_ is assigned, view_ must be
// parsed anew at once.
void ReversiOnlineView::readRoom()
{
    // Set ahead of the try, so it holds for a malformed state as well.
    readRevision_ = contract().revision;
    try {
        const ReversiServerView probe = ReversiServerView::parse(state());
        readAll(probe);
        good_ = state();
        view_ = ReversiServerView::parse(good_);
        unavailable_ = false;
    } catch (const FormatError&) {
        // One malformed state must not end the view: the last good reading stays and the page reloads.
        if (!view_) {
            // With no earlier reading to keep, an empty object supplies one, so that later uses of
            // view_ have something to read.
            good_ = Json::object();
            view_ = ReversiServerView::parse(good_);
        }
        unavailable_ = true;
        reloadMalformed();
    }
}

bool ReversiOnlineView::adoptRoom(const BoardRoomArrival&)
{
    ++arrivals_;
    const bool before = view_.has_value();
    // The old turn and total are copied out now, because readRoom replaces view_.
    const std::int64_t oldTurn = before ? view_->turnSeat() : 0;
    const int oldTotal = before ? view_->discTotal() : 0;
    const bool ownLast = pending_.has_value() || oldTurn == contract().mySeat;
    const std::optional<int> sent = pending_;
    const ReversiBoard expected = shownBoard();
    readRoom();
    controller_->clear();
    if (!before || unavailable_ || !view_->playing()) return false;
    // A placement adds exactly one disc and flips leave the total alone, so the difference is the
    // number of moves since the last reading.
    const int added = view_->discTotal() - oldTotal;
    const std::int64_t newTurn = view_->turnSeat();
    if (spectator()) {
        if (added >= 1 && newTurn == oldTurn) {
            notifyPass(gameWord("seat_must_pass", {GameTextArg(QStringLiteral("name"), seatName(int(1 - newTurn)))}));
        }
    } else if (added > 0) {
        const std::int64_t mine = contract().mySeat;
        // One disc was added after the user's turn and the turn came back, so the opponent had no
        // move. With two added the opponent has already answered, and the user's turn is the
        // normal one.
        if (ownLast && newTurn == mine && added == 1) notifyPass(gameWord("pass_opp"));
        else if (!ownLast && oldTurn != mine && newTurn != mine) notifyPass(gameWord("pass_you"));
    }
    // True when the server's board equals the one already shown for the sent move. If the
    // opponent's reply came in the same state, the boards differ and the answer is false.
    return sent.has_value() && view_->board() == expected;
}

// The notice waits kPassNotice, and the guarded pointer makes it do nothing if the view is gone by
// then.
void ReversiOnlineView::notifyPass(const QString& text)
{
    const QPointer<ReversiOnlineView> self(this);
    passTimer_.start(kPassNotice, [self, text] {
        if (self) self->toast_->show(text, VeradGlyph::block, std::nullopt, kReversiPassColor);
    });
}

ReversiBoard ReversiOnlineView::shownBoard() const
{
    ReversiBoard board = view_->board();
    if (!pending_) return board;
    const int disc = myDisc();
    // The flips are worked out once, before the loop changes the copy, and while the pending point
    // is still empty; setting the disc first would give no flips. Black pending at 19 on the start
    // board flips 27, so the counts go from 2 : 2 to 4 : 1.
    for (const int flipped : reversiFlips(board, disc, *pending_)) board[std::size_t(flipped)] = std::uint8_t(disc);
    board[std::size_t(*pending_)] = std::uint8_t(disc);
    return board;
}

std::array<int, 2> ReversiOnlineView::shownCounts() const
{
    if (!pending_) return view_->counts();
    const ReversiBoard board = shownBoard();
    std::array<int, 2> counts{0, 0};
    for (const std::uint8_t square : board) {
        if (square == kReversiBlack) ++counts[0];
        else if (square == kReversiWhite) ++counts[1];
    }
    return counts;
}

// The game starts with four discs, which gives 2 + 2 - 3 = 1 for the first move. Passes add no
// disc and so do not raise the number.
int ReversiOnlineView::moveNumber() const
{
    const std::array<int, 2> counts = shownCounts();
    return counts[0] + counts[1] - 3;
}

// Side 0 is Black and 1 is White, one less than the disc. A pending move simply switches the side;
// whether the opponent must pass shows only with the server's next state.
int ReversiOnlineView::shownSideToMove() const
{
    const int turn = view_->turnDisc() == kReversiWhite ? 1 : 0;
    return pending_ ? turn ^ 1 : turn;
}

// Does not look at busy(), so what sends a move or opens the board for play tests that as well.
bool ReversiOnlineView::myTurn() const
{
    return ownSeatToMove() && !pending_;
}

std::set<int> ReversiOnlineView::legal() const
{
    if (!myTurn()) return {};
    if (const std::optional<std::vector<int>>& choices = view_->choices()) return {choices->begin(), choices->end()};
    // The server's board is the right one to scan, as myTurn() has ruled out a pending move.
    const std::vector<int> moves = reversiLegalMoves(view_->board(), myDisc());
    return {moves.begin(), moves.end()};
}

QString ReversiOnlineView::shownStatus() const
{
    // Tested first, because view_ then still holds an older or empty reading whose turn or result
    // would mislead.
    if (unavailable_) return sharedWord("game_unavailable");
    const QString moveN = gameWord("move_n", {GameTextArg(QStringLiteral("n"), moveNumber())});
    if (view_->playing()) {
        if (myTurn() && view_->canPass() && legal().empty()) return gameWord("pass_you");
        return turnText() + QStringLiteral(" · ") + moveN;
    }
    const std::array<int, 2> counts = view_->counts();
    return statusLine() + QStringLiteral(" · ") + QString::number(counts[0]) + QStringLiteral(" : ") + QString::number(counts[1]);
}

QString ReversiOnlineView::reasonText() const
{
    std::optional<QString> reason;
    if (const std::optional<std::string> given = view_->reason()) reason = QString::fromStdString(*given);
    return reversiReasonText(this, view_->counts(), view_->draw(), reason);
}

QWidget* ReversiOnlineView::makeStrip()
{
    auto* strip = new QWidget;
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    score_ = new ReversiScoreBar(strip);
    column->addWidget(score_);
    auto* line = new QWidget(strip);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(0);
    const QPointer<ReversiOnlineView> self(this);
    status_ = reversiStatusLine(this, controller_, [self](int point) {
        return self && self->view_ ? int(reversiFlips(self->view_->board(), self->myDisc(), point).size()) : 0;
    });
    row->addWidget(status_, 1);
    pass_ = new BoardPlaceButton(gameWord("pass"), line);
    pass_->setCheckMark(false); // it confirms nothing
    pass_->setObjectName(QStringLiteral("reversi-pass"));
    pass_->setVisible(false);
    row->addWidget(pass_, 0, Qt::AlignVCenter);
    // The turn and busy() are tested again at the click, as they may have changed since the button
    // was last refreshed.
    connect(pass_, &QAbstractButton::clicked, this, [self] {
        if (self && self->myTurn() && !self->busy()) (void)self->act(Json{{"type", "pass"}});
    });
    column->addWidget(line);
    return strip;
}

QWidget* ReversiOnlineView::makeTip()
{
    auto* tip = new GameCoachTip(QStringLiteral("reversi"), gameWord("tip"), services().store);
    tip->setObjectName(QStringLiteral("reversi-tip"));
    return tip;
}

void ReversiOnlineView::refreshGame()
{
    followRevision();
    if (board_ == nullptr) return;
    ReversiBoardInputs inputs;
    inputs.board = shownBoard();
    inputs.lastMove = pending_ ? pending_ : view_->last();
    // While a request runs toPlay stays unset, although legal() may still list points.
    if (myTurn() && !busy()) inputs.toPlay = myDisc();
    inputs.legal = legal();
    inputs.showHints = settings_->showHints();
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.controller = controller_;
    const QPointer<ReversiOnlineView> self(this);
    inputs.onPlace = [self](int point) {
        if (self) (void)self->place(point);
    };
    inputs.onRejected = boardRejections(this, &ReversiOnlineView::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.finished = !view_->playing();
    board_->setInputs(std::move(inputs));
    if (status_ != nullptr) {
        status_->setConfirm(settings_->confirmMoves());
        status_->setText(shownStatus());
        status_->setActive(myTurn() && !busy());
    }
    if (score_ != nullptr) {
        const std::array<int, 2> counts = shownCounts();
        const bool on = view_->playing() && !unavailable_;
        // The bar wants a disc, 1 or 2, hence the + 1. After the end or without a readable state
        // no side is marked.
        score_->setScore(counts[0], counts[1], on ? std::optional<int>(shownSideToMove() + 1) : std::nullopt);
    }
    if (pass_ != nullptr) {
        const bool offered = myTurn() && view_->canPass();
        if (offered != pass_->isVisible()) pass_->setShown(offered);
        pass_->setEnabled(!busy());
    }
}

// colour is 0 for Black or 1 for White and indexes the counts directly; the disc value is one
// higher.
QWidget* ReversiOnlineView::barBelow(int colour) const
{
    const int disc = colour + 1;
    const std::array<int, 2> counts = shownCounts();
    const QString text = gameWord(disc == kReversiBlack ? "play_black" : "play_white") + QStringLiteral(" · ") +
                         gameWord("discs_n", {GameTextArg(QStringLiteral("n"), counts[std::size_t(colour)])});
    return gamePlayerPieceLine(new ReversiDiscIcon(disc, 15), text, prefix() + QStringLiteral("-bar-detail-%1").arg(colour));
}

QString ReversiOnlineView::topSubtitle() const { return gameWord("reversi"); }

std::optional<QString> ReversiOnlineView::resultDetail() const
{
    const std::array<int, 2> counts = view_->counts();
    return gameWord("final_count", {GameTextArg(QStringLiteral("b"), counts[0]), GameTextArg(QStringLiteral("w"), counts[1])});
}

QCoro::Task<void> ReversiOnlineView::place(int point)
{
    if (!myTurn() || busy()) co_return;
    // Tested by the flips on the server's board and not by the server's own choices, so a refusal
    // here costs no request.
    if (reversiFlips(view_->board(), myDisc(), point).empty()) {
        feedback().play(GameCue::illegal);
        co_return;
    }
    // Set before sending, so the board shows the move at once and a second tap already fails at
    // myTurn(). Point 19 is sent as row 2, column 3.
    pending_ = point;
    auto sent = sendPlacement(Json{{"type", "place"}, {"row", point / 8}, {"col", point % 8}});
    co_await std::move(sent);
}

void ReversiOnlineView::rejected(ReversiTapRejection rejection)
{
    if (toldWatching()) return;
    // A tap after the end, or while the own move is on its way, gets no message.
    if (rejection == ReversiTapRejection::notYourTurn && (!view_->playing() || pending_)) return;
    toast_->show(reversiRejectionText(this, rejection));
}

void registerReversiOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services)
{
    // The services are captured by value, since the factory is called after this function has
    // returned and each view needs its own copy.
    views.add(QStringLiteral("reversi"), [services](const GameOnlineContract& contract, QWidget* parent) {
        return new ReversiOnlineView(contract, services, parent);
    });
}

} // namespace kavo::reversi
