// The gomoku online view.
#include "games/gomoku/gomoku_online_view.h"

#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "games/core/room_reader.h"
#include "model/json_values.h"
#include "games/gomoku/gomoku_rules_sheet.h"
#include "games/gomoku/gomoku_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>

namespace kavo::gomoku {
namespace {

// Confirm moves, sound and vibration: move numbers belong to the page against the computer.
QCoro::Task<void> gomokuRoomSettings(QWidget* context, GameFeedback& feedback, GomokuSettings& settings)
{
    return showGomokuSettings(context, feedback, settings, false);
}

BoardRoomLook gomokuLook()
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("gomoku");
    look.rules = showGomokuRules;
    look.shape = gameCompactBoardShape(140);
    // The line glows a while before the sheet covers it.
    look.resultDelay = std::chrono::milliseconds(450);
    // The predicate receives the parsed state without the room's rule, so it asks for the line
    // under freestyle. A board with a line waits 800 ms, any other 450 ms.
    look.resultDelayFor = boardRoomDelayAfterMark<GomokuServerView>(
        [](const GomokuServerView& reading) { return !reading.winningLineFor(GomokuRule::freestyle).empty(); },
        std::chrono::milliseconds(800), std::chrono::milliseconds(450));
    look.text = gomokuText;
    look.firstSideKey = QStringLiteral("play_black");
    look.secondSideKey = QStringLiteral("play_white");
    look.firstSeat = games::roomFirstSeatByStones;
    return look;
}

GomokuRule ruleOf(const GameOnlineContract& contract)
{
    // The contract's own rule wins; the one derived from the game id is only the fallback, though
    // value_or evaluates it either way.
    return contract.rule.value_or(gomokuRuleForGameId(contract.gameId.toStdString()));
}

} // namespace

// start() is called from this body because a base constructor could not reach this class's
// overrides, and rule_ would still be unset.
GomokuOnlineView::GomokuOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : BoardRoomReadingOf(contract, gomokuLook(), std::move(services), gomokuRoomSettings, kGomokuToastTimes, parent), rule_(ruleOf(contract))
{
    setObjectName(QStringLiteral("gomoku-online"));
    start();
}

GomokuOnlineView::~GomokuOnlineView() = default;

// Reads the colour from the parsed state, so view_ must be filled first; readRoom() sees to that
// even when the first state is malformed.
int GomokuOnlineView::myStone() const { return view_->stoneOfSeat(contract().mySeat); }

void GomokuOnlineView::readRoom()
{
    // The cached points belong to the former stones; forbidden() works them out again when next
    // asked.
    forbidden_.reset();
    // Noted before the parse, so a state that fails to parse counts as read too.
    readRevision_ = contract().revision;
    try {
        // If parse() throws, the assignment does not happen and view_ keeps its former value.
        view_ = GomokuServerView::parse(state());
        unavailable_ = false;
    } catch (const FormatError&) {
        // One malformed state must not end the view: the last good reading stays and the page reloads.
        if (!view_) view_ = GomokuServerView::parse(Json::object());
        unavailable_ = true;
        // The flag is set before the callback, so a re-entrant call does not ask again. This
        // method never clears it, so a run of malformed states asks for one reload.
        if (!reloadAsked_ && contract().onReload) {
            reloadAsked_ = true;
            contract().onReload();
        }
    }
}

bool GomokuOnlineView::adoptRoom(const BoardRoomArrival& arrival)
{
    ++arrivals_;
    readRoom();
    const std::optional<int> last = view_->last();
    // An echo is the server's confirmation of the stone place() has already shown and sounded.
    // With point 112 pending, it needs 112 as the last move and the user's own stone on it.
    const bool echo = pending_ && last == pending_ && view_->cells()[std::size_t(*pending_)] == myStone();
    // boardChanged also lets through a state whose move count did not grow.
    const bool arrived = arrival.newCount > arrival.oldCount || arrival.boardChanged;
    // The echo stays silent, as its cue was played on placing. The last point must still hold a
    // stone, because its colour is what the four test is asked about.
    if (!echo && arrived && last && view_->cells()[std::size_t(*last)] != kGomokuEmpty) {
        const int stone = view_->cells()[std::size_t(*last)];
        feedback().play(gomokuMakesFour(view_->cells(), rule_, stone, *last) ? GameCue::check : GameCue::place);
    }
    controller_->clear();
    return echo;
}

int GomokuOnlineView::shownSideToMove() const
{
    // Turns stones into the page's side indexes: White is 1, anything else 0. While a stone is
    // pending the index is flipped, as if the server had already accepted it.
    const int turn = view_->turnStone() == kGomokuWhite ? 1 : 0;
    return pending_ ? turn ^ 1 : turn;
}

const std::set<int>& GomokuOnlineView::forbidden() const
{
    // Computed at most once per reading. The returned reference stays good only until readRoom()
    // resets the cache.
    if (forbidden_) return *forbidden_;
    if (rule_ != GomokuRule::renju || !view_->playing() || view_->turnStone() != kGomokuBlack) {
        // An empty set is stored rather than leaving the optional unset, so "none" is remembered
        // as well.
        forbidden_.emplace();
    } else {
        const std::vector<int> points = view_->forbiddenPoints(rule_);
        forbidden_ = std::set<int>(points.begin(), points.end());
    }
    return *forbidden_;
}

bool GomokuOnlineView::myTurn() const
{
    // A pending stone ends the turn locally, which blocks a second placement before the server has
    // answered.
    return ownSeatToMove() && !pending_;
}

QString GomokuOnlineView::shownStatus() const
{
    if (unavailable_) return sharedWord("game_unavailable");
    // The pass text needs a list of choices that is present and empty; when the list is absent the
    // ordinary status line is shown, even if passing is allowed.
    if (myTurn() && view_->canPass() && view_->choices() && view_->choices()->empty()) return gameWord("must_pass");
    return statusLine();
}

QString GomokuOnlineView::reasonText() const
{
    const std::optional<std::string>& reason = view_->reason();
    if (!reason) return {};
    if (*reason == "line") return gameWord("reason_five");
    if (*reason == "full") return gameWord("reason_full");
    if (*reason == "blocked") return gameWord("reason_no_moves");
    if (*reason == "resign") return sharedWord("reason_resign");
    if (*reason == "timeout") return sharedWord("reason_timeout");
    if (*reason == "agreement") return sharedWord("reason_agreement");
    // A code not listed above gives an empty text rather than showing the raw code.
    return {};
}

std::optional<QString> GomokuOnlineView::resultDetail() const
{
    const int stones = view_->stoneCount();
    if (stones <= 0) return std::nullopt;
    return gameWord("stones_n", {GameTextArg(QStringLiteral("n"), stones)});
}

QWidget* GomokuOnlineView::makeStrip()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(0);
    status_ = gomokuStatusLine(this, controller_);
    row->addWidget(status_, 1);
    pass_ = new BoardPlaceButton(gameWord("pass"), strip);
    pass_->setCheckMark(false); // it confirms nothing
    pass_->setObjectName(QStringLiteral("gomoku-pass"));
    // Hidden at first; refreshGame() shows it when a pass is on offer.
    pass_->setVisible(false);
    row->addWidget(pass_, 0, Qt::AlignVCenter);
    const QPointer<GomokuOnlineView> self(this);
    connect(pass_, &QAbstractButton::clicked, this, [self] {
        // The turn is tested again at the click, since the state may have changed after the button
        // was last refreshed.
        if (self && self->myTurn() && !self->busy()) (void)self->act(Json{{"type", "pass"}});
    });
    return strip;
}

QWidget* GomokuOnlineView::makeTip()
{
    // Once the tip has been seen, tip_ is left untouched and null tells the caller there is
    // nothing to show.
    if (settings_->tipSeen()) return nullptr;
    tip_ = gomokuFirstTip(this, settings_, services().store);
    return tip_;
}

void GomokuOnlineView::refreshGame()
{
    followRevision();
    if (board_ == nullptr) return;
    GomokuBoardInputs inputs;
    inputs.board = view_->cells();
    inputs.lastMove = view_->last();
    if (pending_) {
        // The pending stone is laid over the copy in `inputs` only; view_ keeps the server's
        // stones, which adoptRoom() compares with.
        inputs.board[std::size_t(*pending_)] = std::uint8_t(myStone());
        inputs.lastMove = pending_;
    }
    inputs.winLine = view_->playing() ? std::vector<int>{} : view_->winningLineFor(rule_);
    inputs.forbidden = forbidden();
    // Left unset when it is not the user's turn or a request is running, so the board is given no
    // stone to play.
    if (myTurn() && !busy()) inputs.toPlay = myStone();
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.controller = controller_;
    // The board keeps these callbacks, so they hold a guarded pointer that turns null if the view
    // is destroyed.
    const QPointer<GomokuOnlineView> self(this);
    inputs.onPlace = [self](int point) {
        if (self) (void)self->place(point);
    };
    inputs.onRejected = boardRejections(this, &GomokuOnlineView::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.finished = !view_->playing();
    board_->setInputs(std::move(inputs));
    if (status_ != nullptr) {
        status_->setText(shownStatus());
        status_->setActive(myTurn() && !busy());
    }
    if (pass_ != nullptr) {
        // busy() is left out on purpose of visibility: while a request runs the button stays in
        // place and is only disabled.
        const bool offered = myTurn() && view_->canPass();
        if (offered != pass_->isVisible()) pass_->setShown(offered);
        pass_->setEnabled(!busy());
    }
}

QWidget* GomokuOnlineView::barBelow(int colour) const
{
    // `colour` is a side index, 0 or 1, not a stone value: 1 gives the White icon and the name
    // suffix "-bar-detail-1".
    const int stone = colour == 0 ? kGomokuBlack : kGomokuWhite;
    return gamePlayerPieceLine(new GomokuStoneIcon(stone, 15), gameWord(colour == 0 ? "play_black" : "play_white"),
                               prefix() + QStringLiteral("-bar-detail-%1").arg(colour));
}

QString GomokuOnlineView::topSubtitle() const
{
    return gameWord(rule_ == GomokuRule::renju ? "rule_renju" : "rule_freestyle");
}

QCoro::Task<void> GomokuOnlineView::place(int point)
{
    if (!myTurn() || busy()) co_return;
    // Set before sending, so myTurn() turns false at once and adoptRoom() can recognise the echo.
    // This method does not clear it.
    pending_ = point;
    GomokuBoard cells = view_->cells();
    // view_ does not hold the new stone yet, so the four test runs on a copy that does.
    cells[std::size_t(point)] = std::uint8_t(myStone());
    feedback().play(gomokuMakesFour(cells, rule_, myStone(), point) ? GameCue::check : GameCue::place);
    auto sent = sendPlacement(Json{{"type", "place"}, {"row", gomokuRow(point)}, {"col", gomokuCol(point)}});
    co_await std::move(sent);
}

void GomokuOnlineView::rejected(int point, GomokuTapRejection rejection)
{
    if (toldWatching()) return;
    // A tap after the end, or while the user's own stone is on its way, gets no message.
    if (rejection == GomokuTapRejection::notYourTurn && (!view_->playing() || pending_)) return;
    std::optional<GomokuForbidden> reason;
    if (rejection == GomokuTapRejection::forbidden) {
        GomokuBoard cells = view_->cells();
        // Rule and colour are fixed because only Black under renju has forbidden points; the test
        // is run again here just to name the reason.
        reason = gomokuForbiddenAt(cells, GomokuRule::renju, kGomokuBlack, point);
    }
    toast_->show(gomokuRejectionText(this, rejection, reason));
}

void registerGomokuOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services)
{
    // The closure holds its own copy of the services, so it can build views long after this call
    // has returned.
    views.add(QStringLiteral("gomoku"), [services](const GameOnlineContract& contract, QWidget* parent) {
        return new GomokuOnlineView(contract, services, parent);
    });
}

} // namespace kavo::gomoku
