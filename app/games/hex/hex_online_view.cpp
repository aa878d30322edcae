// The hex online view.
#include "games/hex/hex_online_view.h"

#include "base/clock.h"
#include "base/errors.h"
#include "games/core/room_reader.h"
#include "games/hex/hex_rules_sheet.h"
#include "games/hex/hex_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "model/json_values.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QVBoxLayout>

namespace kavo::hex {
namespace {

// Turns the server's room state into the hex board, status texts, notices and cues, and sends the
// user's stones and swaps back. A new revision passes through arrive(), which notes the old
// reading, lets readRoom() replace it, compares the two for sounds and toasts and then drops the
// pending stone or swap. refreshGame() draws the result, laying a pending stone on a copy of the
// cells. place() and swap() set the pending marks before they send, and myTurn(), colourOf(),
// shownStatus() and the bars read those marks, so the page shows a move before the server answers.
constexpr int kUnreadSize = 11;

// The seat that moves first; a malformed state reads as seat 0 (the view then shows the game unavailable).
int firstSeatOf(const Json& state)
{
    try {
        return games::roomFirstSeatByStones(state);
    } catch (const FormatError&) {
        return 0;
    }
}

BoardRoomLook hexLook()
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("hex");
    look.rules = showHexRules;
    // A hex board always fills up with a winner.
    look.offersDraw = false;
    look.shape = gameCompactBoardShape(140);
    look.shape.boardAspect = 0.75;
    look.resultDelay = std::chrono::milliseconds(450);
    // The winning chain glows a while before the sheet covers it.
    look.resultDelayFor = boardRoomDelayAfterMark<HexServerView>([](const HexServerView& reading) { return !reading.winningPath().empty(); },
                                                                 std::chrono::milliseconds(1100), std::chrono::milliseconds(450));
    look.text = hexText;
    look.firstSideKey = QStringLiteral("red");
    look.secondSideKey = QStringLiteral("blue");
    look.firstSeat = firstSeatOf;
    return look;
}

} // namespace

HexOnlineView::HexOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : BoardRoomReadingOf(contract, hexLook(), std::move(services), showHexSettings, kHexToastTimes, parent), fallback_(Json{{"size", kUnreadSize}})
{
    setObjectName(QStringLiteral("hex-online"));
    // Called here and not from the base constructor, because virtual calls such as readRoom()
    // reach this class only once the base is built, and readRoom() needs fallback_ to be set.
    start();
}

HexOnlineView::~HexOnlineView() = default;

// With seat colours {blue, red} in a swapped state the answer is 1, since the seat that swaps
// takes over red. Callers must tell "no swap" (nullopt) from "swapped, but no seat is red" (-1).
std::optional<int> HexOnlineView::guessSwapper(const HexServerView& reading)
{
    if (!reading.swapped()) return std::nullopt;
    for (int seat = 0; seat < 2; ++seat)
        if (reading.seatColours()[std::size_t(seat)] == kHexRed) return seat;
    return -1;
}

void HexOnlineView::readRoom()
{
    // Noted before parsing, so a malformed state counts as read too and arrive() does not parse it
    // and ask for a reload again on the same revision.
    readRevision_ = contract().revision;
    read_ = true;
    try {
        HexServerView reading = HexServerView::parse(state());
        // The getters read their keys on demand: a wrong type there is as malformed as one in the parse.
        (void)reading.turnSeat();
        (void)reading.winnerSeat();
        (void)reading.version();
        (void)reading.drawOffer();
        (void)reading.reason();
        // Reached only after the parse and the getters above have succeeded, so the fallback size
        // comes from a well-formed state.
        fallback_ = Json{{"size", reading.size()}};
        view_.emplace(reading);
        unavailable_ = false;
        swappedRead_ = view_->swapped();
        myTurnRead_ = !spectator() && view_->playing() && view_->turnSeat() == contract().mySeat;
    } catch (const FormatError&) {
        // One malformed state must not end the view: an empty board of the last known size stays and the
        // page reloads, once for this revision.
        view_.emplace(HexServerView::parse(fallback_));
        unavailable_ = true;
        myTurnRead_ = false;
        reloadMalformed();
    }
}

// Both adoptRoom() and refreshGame() come here; whichever is second for a revision returns at the
// first check, so cues and toasts play once. The old cells are taken from view_, which must
// therefore hold a reading by then. The result is true when the own pending stone came back with
// no other stone.
bool HexOnlineView::arrive(bool fromFrame)
{
    if (read_ && sameJsonValue(readRevision_, contract().revision)) return false;
    ++arrivals_;
    const std::vector<std::uint8_t> oldCells = view_->cells();
    const int oldStones = view_->stoneCount();
    const bool oldSwapped = swappedRead_;
    // Has to be asked before readRoom() and before the pending marks are cleared, because it is
    // the colour the pending stone was shown in.
    const int oldMine = spectator() ? 0 : colourOf(contract().mySeat);
    // The old reading's getters already read the new state: what they said is kept at each reading.
    const bool oldMyTurn = myTurnRead_;
    readRoom();
    const std::vector<std::uint8_t>& cells = view_->cells();
    // With 10 stones before and an own stone pending, a state of 11 holding that stone is the
    // echo, already heard in place(). A state of 12 also carries the opponent's answer, so it is
    // no echo and the loop below sounds the new stone.
    const bool echo = pending_ && std::size_t(*pending_) < cells.size() && cells[std::size_t(*pending_)] == oldMine &&
                      view_->stoneCount() <= oldStones + 1;
    if (!echo) {
        const std::size_t shared = std::min(oldCells.size(), cells.size());
        for (std::size_t cell = 0; cell < shared; ++cell) {
            // Counts only cells that went from empty to filled, and skips the own pending cell;
            // the break keeps it to one cue however many stones arrived.
            if (oldCells[cell] != kHexEmpty || cells[cell] == kHexEmpty || (pending_ && int(cell) == *pending_)) continue;
            feedback().play(GameCue::place);
            break;
        }
    }
    const bool swappedNow = !unavailable_ && view_->swapped() && !oldSwapped;
    // Blue after a swap means the other seat took red. An own swap is left out, as swap() has
    // already played its cue and toast.
    if (swappedNow && !spectator() && !swapPending_ && view_->colourOfSeat(contract().mySeat) == kHexBlue) {
        ++swapTick_;
        feedback().play(GameCue::swap);
        toast_->show(gameWord("opp_swapped"), VeradGlyph::refresh, std::nullopt, kHexSwapToastColor);
    } else if (swappedNow && spectator()) {
        ++swapTick_;
        feedback().play(GameCue::swap);
        const std::optional<int> red = guessSwapper(*view_);
        // With no red seat to name (-1), seat 1 stands in, so seatLabel() gets a seat index that
        // is not negative.
        const int named = red && *red >= 0 ? *red : 1;
        toast_->show(gameWord("seat_swapped", {GameTextArg(QStringLiteral("name"), seatLabel(named))}), VeradGlyph::refresh, std::nullopt,
                     kHexSwapToastColor);
    }
    guessedSwapper_ = guessSwapper(*view_);
    // The new state settles whatever was pending, accepted or not. This must come after the echo
    // and swap checks above, which still need both marks.
    pending_.reset();
    swapPending_ = false;
    controller_->clear();
    // A swap moves no stone, so the frame plays no turn cue for it.
    if (!fromFrame && myTurnRead_ && !oldMyTurn)
        feedback().play(GameCue::turn, std::nullopt, 0.5);
    return echo;
}

bool HexOnlineView::adoptRoom(const BoardRoomArrival&) { return arrive(true); }

void HexOnlineView::dropPending()
{
    pending_.reset();
    swapPending_ = false;
}

// While the own swap is pending the server's colours are ignored: the own seat is red and any
// other seat blue. Otherwise the reading decides.
int HexOnlineView::colourOf(int seat) const
{
    // The seat that swaps takes over red.
    if (swapPending_) return seat == contract().mySeat ? kHexRed : kHexBlue;
    return view_->colourOfSeat(seat);
}

bool HexOnlineView::myTurn() const
{
    return ownSeatToMove() && !pending_ && !swapPending_;
}

int HexOnlineView::shownSideToMove() const
{
    // A pending move has already passed the turn on, so the other side is shown: 0 becomes 1 and 1
    // becomes 0.
    if (pending_ || swapPending_) return myColor() ^ 1;
    if (unavailable_) return 0;
    return view_->turnSeat() == firstSeat() ? 0 : 1;
}

// A seat outside the contract's list is named by its colour instead.
QString HexOnlineView::seatLabel(int seat) const
{
    if (seat >= 0 && seat < int(contract().seats.size())) return contract().seats[std::size_t(seat)].label;
    return gameWord(view_->colourOfSeat(seat) == kHexRed ? "red" : "blue");
}

// The checks run from the strongest state down: unavailable, finished, watching, own turn, then
// waiting. The swap wordings need the rule on, no swap yet and exactly one stone on the board.
QString HexOnlineView::shownStatus() const
{
    if (unavailable_) return sharedWord("game_unavailable");
    const HexServerView& v = *view_;
    if (!v.playing()) return statusLine();
    const bool swapOpen = v.hasSwapRule() && !v.swapped();
    if (spectator()) {
        const QString name = seatLabel(int(v.turnSeat()));
        if (swapOpen && v.stoneCount() == 1) return gameWord("seat_may_swap", {GameTextArg(QStringLiteral("name"), name)});
        return gameWord("seat_to_move", {GameTextArg(QStringLiteral("name"), name)}) + QStringLiteral(" · ") +
               gameWord("move_n", {GameTextArg(QStringLiteral("n"), v.stoneCount() + 1)});
    }
    // Counts the pending stone as played: with 4 stones on the board and an own fifth pending, the
    // line reads as the opponent's move 6. An own opening stone makes the count 1 at once, so the
    // opponent's swap choice is announced before the server confirms the stone.
    const int count = v.stoneCount() + (pending_ ? 1 : 0);
    const QString move = gameWord("move_n", {GameTextArg(QStringLiteral("n"), count + 1)});
    if (!pending_ && !swapPending_ && v.turnSeat() == contract().mySeat) {
        if (canSwap()) return gameWord("swap_or_place");
        return sharedWord("your_move") + QStringLiteral(" · ") + move;
    }
    // The own seat must be red, the colour of the lone opening stone, for the choice to swap to be
    // the opponent's.
    if (swapOpen && !swapPending_ && count == 1 && v.colourOfSeat(contract().mySeat) == kHexRed) return gameWord("opp_may_swap");
    return sharedWord("their_move") + QStringLiteral(" · ") + move;
}

QString HexOnlineView::subtitle() const
{
    QString text = gameWord("size_n", {GameTextArg(QStringLiteral("n"), view_->size())});
    if (!unavailable_ && view_->hasSwapRule()) text += QStringLiteral(" · ") + gameWord("swap_rule");
    return text;
}

QString HexOnlineView::reasonText() const
{
    if (unavailable_) return {};
    const std::optional<std::string> reason = view_->reason();
    // A missing reason with a winning chain on the board still counts as a win by connection. A
    // missing or unknown reason without one falls through to the draw and winner checks.
    if (reason == "connection" || (!reason && !view_->winningPath().empty())) return gameWord("reason_connection");
    if (reason == "resign") return sharedWord("reason_resign");
    if (reason == "timeout") return sharedWord("reason_timeout");
    if (reason == "agreement") return sharedWord("reason_agreement");
    if (view_->draw()) return sharedWord("draw");
    return sharedWord(!spectator() && view_->winnerSeat() == contract().mySeat ? "you_won" : "you_lost");
}

QWidget* HexOnlineView::makeStrip()
{
    status_ = hexStatusLine(this, controller_, view_->size());
    return status_;
}

QWidget* HexOnlineView::makeTip()
{
    // The player's notes above the board: the first-play tip until it was seen, and the swap offer.
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("hex-online-notes"));
    auto* column = new QVBoxLayout(notes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!settings_->tipSeen()) {
        tip_ = new HexFirstTip(this, settings_, services().store);
        column->addWidget(tip_);
    }
    // The banner's callback holds a guarded pointer, so a click after the view is gone does
    // nothing.
    const QPointer<HexOnlineView> self(this);
    banner_ = new HexSwapBanner([self] {
        if (self) (void)self->swap();
    });
    // Starts hidden; refreshGame() shows it once canSwap() holds in a live room.
    banner_->hide();
    column->addWidget(banner_);
    return notes;
}

void HexOnlineView::refreshGame()
{
    // The frame hands over every new snapshot; the reading follows each revision, moved stones or not.
    (void)arrive(false);
    if (board_ == nullptr) return;
    const int n = view_->size();
    const int mine = spectator() ? kHexRed : colourOf(contract().mySeat);
    HexBoardInputs inputs;
    inputs.size = n;
    inputs.cells = view_->cells();
    inputs.lastMove = view_->last();
    if (pending_) {
        // Written to the inputs' copy, so view_ keeps the server's cells and a refused stone
        // vanishes once pending_ is reset.
        inputs.cells[std::size_t(*pending_)] = std::uint8_t(mine);
        inputs.lastMove = pending_;
    }
    inputs.winningPath = view_->playing() ? std::vector<int>{} : view_->winningPath();
    // Left unset when it is not the user's turn or a request is running.
    if (myTurn() && !busy()) inputs.toPlay = mine;
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.coordinates = settings_->coordinates();
    inputs.controller = controller_;
    const QPointer<HexOnlineView> self(this);
    inputs.onPlace = [self](int cell) {
        if (self) (void)self->place(cell);
    };
    inputs.onRejected = boardRejections(this, &HexOnlineView::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.finished = !view_->playing();
    // The board gets a counter and not a flag, so two refreshes with the same tick are not two
    // swaps.
    inputs.swapCount = swapTick_;
    inputs.swapCell = view_->last();
    const QString last = inputs.lastMove ? QString::fromStdString(hexCellName(n, *inputs.lastMove)) : sharedWord("none_yet");
    inputs.semanticLabel = gameWord("board_semantics", {GameTextArg(QStringLiteral("size"), n), GameTextArg(QStringLiteral("turn"), shownStatus()),
                                                        GameTextArg(QStringLiteral("last"), last)});
    board_->setInputs(std::move(inputs));
    if (status_ != nullptr) {
        status_->setText(shownStatus());
        status_->setActive(myTurn() && !busy());
    }
    if (banner_ != nullptr) {
        const bool offered = canSwap() && contract().live;
        if (offered != banner_->isVisible()) banner_->setVisible(offered);
        banner_->setBusy(busy());
    }
    if (tip_ != nullptr && settings_->tipSeen()) tip_->setDone(true);
}

QWidget* HexOnlineView::barBelow(int colour) const
{
    const int seat = seatOf(colour);
    // During an own pending swap the mark sits on the own seat, afterwards on the guessed swapper.
    // The default -2 is neither a seat nor the -1 of guessSwapper(), so an unset guess marks no
    // seat.
    const bool mark = (view_->swapped() || swapPending_) && seat == (swapPending_ ? contract().mySeat : guessedSwapper_.value_or(-2));
    auto* line = new HexColourLine;
    line->setObjectName(QStringLiteral("hex-colour-%1").arg(colour));
    line->setLook(colourOf(seat), mark);
    return line;
}

std::optional<QString> HexOnlineView::resultDetail() const
{
    QStringList parts;
    if (const std::vector<int> path = view_->winningPath(); !path.empty())
        parts << gameWord("path_n", {GameTextArg(QStringLiteral("n"), int(path.size()))});
    if (const int stones = view_->stoneCount(); stones > 0) parts << gameWord("stones_n", {GameTextArg(QStringLiteral("n"), stones)});
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QCoro::Task<void> HexOnlineView::place(int cell)
{
    if (!myTurn() || busy()) co_return;
    const int n = view_->size();
    // Set before sending: myTurn() turns false at once, which stops a second tap from placing
    // another stone. arrive() and dropPending() clear it.
    pending_ = cell;
    feedback().play(GameCue::place);
    // On a board of size 11, cell 38 is sent as row 3, column 5.
    auto sent = sendPlacement(Json{{"type", "place"}, {"row", cell / n}, {"col", cell % n}});
    co_await std::move(sent);
}

QCoro::Task<void> HexOnlineView::swap()
{
    if (!canSwap() || busy()) co_return;
    const QPointer<HexOnlineView> self(this);
    auto asked = confirmHexSwap(this);
    const bool confirmed = co_await std::move(asked);
    // The room may have changed, or the view may be gone, while the question was open, so
    // everything is checked again. From here on members are reached through self, as the view can
    // also be destroyed during the next wait.
    if (!confirmed || !self || !self->canSwap() || self->busy()) co_return;
    self->swapPending_ = true;
    ++self->swapTick_;
    self->feedback().play(GameCue::swap);
    self->toast_->show(self->gameWord("you_swapped"), VeradGlyph::refresh, std::nullopt, kHexSwapToastColor);
    self->refresh();
    const int before = self->arrivals_;
    auto sent = self->act(Json{{"type", "swap"}});
    const bool accepted = co_await std::move(sent);
    // The swap is rolled back only if it was refused and is still pending with no state read
    // since; an arrival has already settled the colours. After an accepted swap the mark stays
    // until arrive() clears it.
    if (accepted || !self || !self->swapPending_ || self->arrivals_ != before) co_return;
    // Refused: the colours go back; the swap tick stays, so the board does not replay its effect.
    self->swapPending_ = false;
    self->feedback().play(GameCue::illegal);
    self->toast_->show(self->gameWord("swap_failed"), VeradGlyph::block);
    self->refresh();
}

void HexOnlineView::rejected(int, HexTapRejection rejection)
{
    if (toldWatching()) return;
    // A tap out of turn gets no message once the game is over or while the own move is on its way.
    if (rejection == HexTapRejection::notYourTurn && (!view_->playing() || pending_ || swapPending_)) return;
    toast_->show(hexRejectionText(this, rejection), VeradGlyph::info);
}

void registerHexOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services)
{
    // Captures the services by value, so the factory does not depend on the caller's object and
    // gives each new view a copy.
    views.add(QStringLiteral("hex"), [services](const GameOnlineContract& contract, QWidget* parent) {
        return new HexOnlineView(contract, services, parent);
    });
}

} // namespace kavo::hex
