// The connect four online view.
#include "games/connect4/connect4_online_view.h"

#include "base/clock.h"
#include "base/errors.h"
#include "games/connect4/connect4_board_painter.h"
#include "games/connect4/connect4_rules_sheet.h"
#include "games/connect4/connect4_strings.h"
#include "games/core/room_reader.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "model/json_values.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QLabel>

namespace kavo::connect4 {
namespace {

// Shows a connect four room and sends the user's drops to it. Room state is parsed into view_,
// which refreshGame turns into board inputs, and a tap returns through drop as a placement. From
// then on pending_ holds the landing cell, so the board, status and side to move already count a
// disc that the reading lacks. Most methods dereference view_ unchecked, so readRoom must have run
// before them; it falls back to an empty 6 by 7 board when no reading has succeeded yet.
Json emptyClassicState() { return Json{{"rows", 6}, {"cols", 7}}; }

BoardRoomLook connect4Look()
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("connect4");
    look.rules = showConnect4Rules;
    look.shape = connect4PageShape(6, 7);
    look.resultDelay = Connect4OnlineView::kResultOtherwise;
    // The winning line draws itself before the sheet covers it.
    look.resultDelayFor = boardRoomDelayAfterMark<Connect4ServerView>(
        [](const Connect4ServerView& reading) { return !reading.winningLineOrComputed().empty(); }, Connect4OnlineView::kResultAfterLine,
        Connect4OnlineView::kResultOtherwise);
    look.text = connect4Text;
    look.firstSideKey = QStringLiteral("play_red");
    look.secondSideKey = QStringLiteral("play_yellow");
    // The discs of the seats come from "seat_stones" first, as the reader takes them.
    look.firstSeat = games::roomFirstSeatByStones;
    // Draw offers and rematches came with the second rules version; older rooms keep only the way back.
    look.hasOffers = boardRoomOffersSinceVersionTwo;
    return look;
}

// A small disc and its side's name under a player's name.
class Connect4SideLine final : public QWidget {
public:
    // The layout and both children belong to this widget through Qt's parent ownership, so nothing
    // is deleted by hand.
    Connect4SideLine(int disc, const QString& text)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // At 15 pixels wide the icon draws a disc of radius 0.44 * 15 = 6.6.
        row->addWidget(new Connect4DiscIcon(disc, 15, this));
        // In the secondary ink of the theme it is shown in, following a change of theme.
        auto* label = new GameLineText(text, 12, 400, gameInkSecondary, this);
        label->setMayElide(true);
        row->addWidget(label, 1);
    }
};

} // namespace

// The services parameter has been moved into the base by the time turnCue_ is made, so the clock
// is taken from this->services(), with the system clock when none was given. start() comes last,
// once the cue timer exists.
Connect4OnlineView::Connect4OnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : BoardRoomReadingOf(contract, connect4Look(), std::move(services), showConnect4Settings, kConnect4ToastTimes, parent),
      turnCue_(std::make_unique<ClockTimer>(this->services().clock != nullptr ? *this->services().clock : systemClock()))
{
    setObjectName(QStringLiteral("connect4-online"));
    start();
}

Connect4OnlineView::~Connect4OnlineView() = default;

int Connect4OnlineView::myDisc() const { return view_->discOfSeat(contract().mySeat); }

void Connect4OnlineView::readRoom()
{
    // Noted before parsing, so a revision whose state turns out malformed is recorded as well.
    readRevision_ = contract().revision;
    try {
        (void)Connect4ServerView::parse(state());
        // The parse above is a trial whose result is dropped: it throws before readState_ is
        // overwritten, so a malformed state leaves the old state and reading paired. The reading
        // that is kept is then made from the stored copy.
        readState_ = state();
        view_ = Connect4ServerView::parse(readState_);
        unavailable_ = false;
    } catch (const FormatError&) {
        // One malformed state must not end the view: the last good reading stays and the page reloads.
        if (!view_) {
            readState_ = emptyClassicState();
            view_ = Connect4ServerView::parse(readState_);
        }
        unavailable_ = true;
        reloadMalformed();
    }
}

bool Connect4OnlineView::adoptRoom(const BoardRoomArrival&)
{
    ++arrivals_;
    // Taken before readRoom replaces the reading, and view_ may still be empty on the first
    // arrival. Only a change from not the user's turn to the user's turn schedules the cue, so
    // another arrival within the same turn does not schedule it again.
    const bool wasMyTurn = view_ && view_->playing() && view_->turnSeat() == contract().mySeat;
    readRoom();
    controller_->clear();
    const bool nowMyTurn = !spectator() && view_->playing() && view_->turnSeat() == contract().mySeat;
    if (nowMyTurn && !wasMyTurn) scheduleTurnCue();
    // The view sounds the turn itself, once the last disc has landed: the frame's own cue is left out.
    return true;
}

// A last disc at index 17 on seven columns lies in row 2: its fall takes 120 + 70 * sqrt(4) = 260
// ms, and with the bounce the cue waits 380 ms. An empty board gives no wait.
void Connect4OnlineView::scheduleTurnCue()
{
    const std::optional<int> last = view_->last();
    const auto wait = last ? std::chrono::milliseconds(connect4FallMs(*last / view_->columns() + 1) + kConnect4BounceMs)
                           : std::chrono::milliseconds(0);
    const QPointer<Connect4OnlineView> self(this);
    turnCue_->start(wait, [self] {
        // The room may have changed while the disc fell, so the turn is tested again against the
        // current reading.
        if (self && !self->spectator() && self->view_->playing() && self->view_->turnSeat() == self->contract().mySeat)
            self->feedback().play(GameCue::turn, std::nullopt, 0.5);
    });
}

int Connect4OnlineView::shownSideToMove() const
{
    const int turn = view_->turnSeat() == firstSeat() ? 0 : 1;
    // The reading does not include the pending disc yet, so the side is flipped: 0 becomes 1 and 1
    // becomes 0.
    return pending_ ? turn ^ 1 : turn;
}

bool Connect4OnlineView::myTurn() const
{
    // A pending drop ends the turn locally, which keeps a second drop from being sent before the
    // reading catches up.
    return ownSeatToMove() && !pending_;
}

QString Connect4OnlineView::shownStatus() const
{
    if (unavailable_) return sharedWord("game_unavailable");
    if (!playing()) return statusLine();
    // With 8 discs in the reading the next move is number 9, or 10 while the user's own ninth disc
    // is pending.
    const QString move = gameWord("move_n", {GameTextArg(QStringLiteral("n"), view_->discCount() + 1 + (pending_ ? 1 : 0))});
    return statusLine() + QStringLiteral(" · ") + move;
}

QString Connect4OnlineView::boardSubtitle() const
{
    return gameWord(view_->rows() == 6 ? "connect4" : "classic_board");
}

QString Connect4OnlineView::reasonText() const
{
    const std::optional<std::string> reason = view_->reason();
    const std::optional<QString> why = reason ? std::optional<QString>(QString::fromStdString(*reason)) : std::nullopt;
    return connect4ReasonText(this, view_->draw(), !view_->winningLineOrComputed().empty(), why);
}

std::optional<QString> Connect4OnlineView::resultDetail() const
{
    const int discs = view_->discCount();
    // A game that ended before the first drop gets no detail line instead of a count of zero.
    if (discs <= 0) return std::nullopt;
    return gameWord("discs_n", {GameTextArg(QStringLiteral("n"), discs)});
}

QRect Connect4OnlineView::toastKeepsOff() const { return board_->boardRect().toAlignedRect(); }

QWidget* Connect4OnlineView::makeStrip()
{
    // Kept for refreshGame, which skips the status line while this is null.
    status_ = connect4StatusLine(this, controller_);
    return status_;
}

QWidget* Connect4OnlineView::makeTip() { return connect4Tip(this, services().store); }

void Connect4OnlineView::refreshGame()
{
    // Comes first because the inputs below are filled from view_.
    followRevision();
    if (board_ == nullptr) return;
    Connect4BoardInputs inputs;
    inputs.cells = view_->cells();
    inputs.rows = view_->rows();
    inputs.cols = view_->columns();
    inputs.lastMove = view_->last();
    // The pending disc is laid over a copy of the cells and marked as the last move, leaving the
    // reading untouched. The bound is checked because the index was computed from an earlier
    // reading, which may have had another size.
    if (pending_ && std::size_t(*pending_) < inputs.cells.size()) {
        inputs.cells[std::size_t(*pending_)] = std::uint8_t(myDisc());
        inputs.lastMove = pending_;
    }
    inputs.winningLine = view_->winningLineOrComputed();
    // toPlay stays unset when it is not the user's turn, a drop is pending or the view is busy.
    if (myTurn() && !busy()) inputs.toPlay = myDisc();
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.controller = controller_;
    const QPointer<Connect4OnlineView> self(this);
    // The board keeps this callback, so it goes through a QPointer and does nothing once the view
    // is gone.
    inputs.onPlace = [self](int column) {
        if (self) (void)self->drop(column);
    };
    inputs.onRejected = boardRejections(this, &Connect4OnlineView::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    board_->setInputs(std::move(inputs));
    if (status_ != nullptr) {
        status_->setText(shownStatus());
        // The aimed column shows only under confirm-moves; a press in immediate mode keeps the status.
        status_->setActive(myTurn() && !busy() && settings_->confirmMoves());
    }
}

QWidget* Connect4OnlineView::barBelow(int colour) const
{
    // The name follows the disc of the seat, not the colour index passed in, because the room can
    // assign discs to seats.
    const int disc = view_->discOfSeat(seatOf(colour));
    return new Connect4SideLine(disc, gameWord(disc == kConnect4Red ? "play_red" : "play_yellow"));
}

QCoro::Task<void> Connect4OnlineView::drop(int column)
{
    if (!myTurn() || busy()) co_return;
    const std::optional<int> landing = view_->landingFor(column);
    // A full column has no landing cell: the user gets the sound and the toast, and nothing is
    // sent.
    if (!landing) {
        feedback().play(GameCue::illegal);
        toast_->show(gameWord("column_full"), VeradGlyph::block);
        co_return;
    }
    // Set before sending, so myTurn() is already false while the placement is on its way. Landing
    // 38 on seven columns is sent as row 5 with column 3.
    pending_ = landing;
    auto sent = sendPlacement(Json{{"type", "place"}, {"row", *landing / view_->columns()}, {"col", column}});
    co_await std::move(sent);
}

void Connect4OnlineView::rejected(int, Connect4TapRejection rejection)
{
    if (toldWatching()) return;
    // Tapping after the game has ended or while the user's own drop is pending stays silent; other
    // rejections are explained in a toast.
    if (rejection == Connect4TapRejection::notYourTurn && (!view_->playing() || pending_)) return;
    toast_->show(connect4RejectionText(this, rejection));
}

void registerConnect4OnlineView(GameOnlineViews& views, BoardRoomFrame::Services services)
{
    // The lambda holds its own copy of services, since it runs after this function has returned,
    // and hands a copy to each view it makes.
    views.add(QStringLiteral("connect_four"), [services](const GameOnlineContract& contract, QWidget* parent) {
        return new Connect4OnlineView(contract, services, parent);
    });
}

} // namespace kavo::connect4
