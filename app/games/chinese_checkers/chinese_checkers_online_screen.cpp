// The online Chinese checkers table: what its screen shows and the controls it offers.
#include "games/chinese_checkers/chinese_checkers_online_view.h"

#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_clock.h"
#include "games/chinese_checkers/chinese_checkers_local_game.h"
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"
#include "games/chinese_checkers/chinese_checkers_seat_fill.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_room_frame.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_clock_view.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_texts.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::chinese_checkers {
namespace {

GameTextArg screenCount(int value) { return GameTextArg(QStringLiteral("n"), value); }
GameTextArg screenName(const QString& name) { return GameTextArg(QStringLiteral("name"), name); }
const QString kDot = QStringLiteral(" · ");

bool listed(const std::vector<int>& seats, int seat) { return std::find(seats.begin(), seats.end(), seat) != seats.end(); }

} // namespace

QString CcOnlineView::label(int seat) const { return seatInfo(seat).label; }

// Resolves a seat's name in three steps. A bot at a non-legacy table gets a numbered label, any
// other seat takes its entry from the contract, and an index outside that list, negative ones
// included, falls back to the generic opponent text.
GameSeatInfo CcOnlineView::seatInfo(int seat) const
{
    // The bot test comes first, so a contract entry for the same seat is not used. Seats count
    // from 0 and labels from 1, so the bot in seat 2 is shown with the number 3.
    if (!v_.legacy() && botIn(v_, seat)) return GameSeatInfo{ccText(this, QStringLiteral("bot_n"), {screenCount(seat + 1)}), {}};
    if (seat >= 0 && std::size_t(seat) < contract_.seats.size()) return contract_.seats[std::size_t(seat)];
    return GameSeatInfo{gameText(this, QStringLiteral("opponent")), {}};
}

// Chooses between a bot figure, a drawn person that carries the label, and the seat's own picture.
// The color falls back to 0 when the view has no entry for the seat.
CcAvatar CcOnlineView::avatarOf(int seat) const
{
    const int color = seat >= 0 && std::size_t(seat) < v_.seatColors.size() ? v_.seatColors[std::size_t(seat)] : 0;
    if (!v_.legacy() && botIn(v_, seat)) return CcAvatar{CcAvatar::Kind::bot, color, {}};
    const GameSeatInfo info = seatInfo(seat);
    if (!info.avatar) return CcAvatar{CcAvatar::Kind::person, color, {}, info.label};
    // The room page's picture, drawn once per seat and label.
    auto& cached = pictures_[seat];
    // A fresh entry has an empty label and no picture. The label test alone would accept it for a
    // seat whose label is also empty, and the dereference below would then read an empty value.
    if (cached.first != info.label || !cached.second) cached = {info.label, ccAvatarOf(info, color)};
    return *cached.second;
}

// Gathers what one seat's bar or strip entry shows. The turn mark follows shownTurn(), which moves
// on as soon as the player has moved, while the countdown follows the turn the server last
// reported.
CcSeatData CcOnlineView::seatData(int seat) const
{
    const bool playing = v_.status == "playing";
    const std::optional<int> turn = shownTurn();
    const bool v3 = !v_.legacy();
    CcSeatData data;
    data.seat = seat;
    data.name = seat == contract_.mySeat ? gameText(this, QStringLiteral("you")) : label(seat);
    data.avatar = avatarOf(seat);
    data.color = seat >= 0 && std::size_t(seat) < v_.seatColors.size() ? v_.seatColors[std::size_t(seat)] : 0;
    if (seat >= 0 && std::size_t(seat) < v_.progress.size()) {
        data.home = v_.progress[std::size_t(seat)].inCamp;
        data.distance = v_.progress[std::size_t(seat)].distance;
    }
    // Comparing an optional with an int is false when the optional is empty, so no seat is marked
    // while nobody has the turn.
    data.turn = playing && turn == seat;
    // Only a bot or a trusted seat counts as thinking. A person on turn gets the turn mark alone.
    data.thinking = v3 && playing && turn == seat && (botIn(v_, seat) || trustedIn(v_, seat));
    data.trusted = v3 && trustedIn(v_, seat);
    data.retired = listed(v_.retired, seat);
    if (v3) data.rank = v_.finishRank(seat);
    // The time belongs to the seat in v_.turn. It is left out for the player's own seat while a
    // move awaits confirmation, because v_.turn still names that seat although the player has
    // already moved.
    if (countdown_ && v_.turn == seat && playing && !(seat == contract_.mySeat && pending_)) data.countdown = countdown_;
    if (seat == contract_.mySeat) data.colorName = ccText(this, ccColorKey(data.color));
    return data;
}

// Finds the player's place from the best source at hand: the server's ranking, then the result of
// a finished legacy game, then the order of finishing. It is empty for spectators and for a player
// who has no place yet.
std::optional<int> CcOnlineView::myRank() const
{
    if (!seated()) return std::nullopt;
    const int me = contract_.mySeat;
    if (v_.ranking) {
        for (const CcRank& row : *v_.ranking) {
            if (row.seat == me) return row.place;
        }
    }
    // Legacy results carry just a winner or a draw, so the place is derived here: a draw or a win
    // gives 1, anything else gives 2.
    if (v_.legacy() && v_.status != "playing") {
        if (v_.status == "draw" || v_.winner == me) return 1;
        return 2;
    }
    // This also works in the middle of a game, where a player who has brought everything home has
    // a place while others still race.
    return v_.finishRank(me);
}

// Lists the opponents in turn order, starting after the player's own seat and wrapping round. With
// 6 players and own seat 4 the result is 5, 0, 1, 2, 3. A spectator has no own seat, so all seats
// are listed from 0.
std::vector<int> CcOnlineView::otherSeats() const
{
    std::vector<int> seats;
    if (seated()) {
        for (int step = 1; step < v_.players; ++step) seats.push_back((contract_.mySeat + step) % v_.players);
    } else {
        for (int s = 0; s < v_.players; ++s) seats.push_back(s);
    }
    return seats;
}

QString CcOnlineView::subtitle() const
{
    const QString title = ccText(this, QStringLiteral("title"));
    if (v_.legacy()) return title + kDot + ccText(this, QStringLiteral("classic_table"));
    QString text = title + kDot + ccText(this, QStringLiteral("players_n"), {screenCount(v_.players)});
    // The round number appears from the second round on, so a first game has no suffix.
    if (v_.round >= 2) text += QStringLiteral(" · #") + QString::number(v_.round);
    return text;
}

// Turns the server's reason into a sentence. Known reasons are matched first, even for a draw; a
// missing or unknown reason falls through to the draw text and then to the winner's text.
QString CcOnlineView::reasonText() const
{
    const std::string reason = v_.reason.value_or(std::string());
    // Shared by the "camp" reason and the final fallback. It returns an empty string when there is
    // no winner to name.
    const auto byWinner = [this]() -> QString {
        if (!v_.winner) return {};
        if (*v_.winner == contract_.mySeat && seated()) return ccText(this, QStringLiteral("reason_camp_you"));
        return ccText(this, QStringLiteral("reason_camp"), {screenName(label(*v_.winner))});
    };
    if (reason == "camp") return byWinner();
    if (reason == "forfeit") return ccText(this, QStringLiteral("reason_forfeit"));
    if (reason == "move_limit") return ccText(this, QStringLiteral("reason_move_limit"), {screenCount(v_.moveLimit)});
    if (reason == "resign") return gameText(this, QStringLiteral("reason_resign"));
    if (reason == "timeout") return gameText(this, QStringLiteral("reason_timeout"));
    if (reason == "agreement") return gameText(this, QStringLiteral("reason_agreement"));
    if (reason == "no_progress") return ccText(this, QStringLiteral("reason_no_progress"));
    if (v_.status == "draw") return gameText(this, QStringLiteral("draw"));
    return byWinner();
}

// Builds the status line, which refresh() also puts in the board's accessible label. The tests run
// from the most specific state to the most general, so their order decides which text wins.
QString CcOnlineView::statusText() const
{
    const int me = contract_.mySeat;
    const bool v3 = !v_.legacy();
    // v_.moves counts the moves already made, so the one being waited for is one higher: after 12
    // moves the line speaks of move 13.
    const QString nextMove = ccText(this, QStringLiteral("move_n"), {screenCount(v_.moves + 1)});
    if (v_.status == "playing") {
        // The player's own finish or departure is tested before the turn, since the game goes on
        // for the others and their turns would otherwise hide it.
        if (seated() && v_.finishRank(me)) {
            return ccText(this, QStringLiteral("finished_rank"), {screenCount(*v_.finishRank(me))}) + kDot +
                   ccText(this, QStringLiteral("you_done_wait"));
        }
        if (seated() && listed(v_.retired, me)) return ccText(this, QStringLiteral("you_left_wait"));
        // This must come before the turn is read. Until the server answers, v_.turn still names
        // the player, and the line would ask for a move that has already been made.
        if (pending_) return gameText(this, QStringLiteral("their_move"));
        if (!v_.turn) return {};
        const int turn = *v_.turn;
        if (seated() && turn == me) {
            // A trusted player keeps the turn but does not move by hand, so the line explains that
            // instead of asking for a move.
            if (v3 && trustedIn(v_, me)) return ccText(this, QStringLiteral("trusted_banner"));
            if (!v3) return gameText(this, QStringLiteral("your_move"));
            return gameText(this, QStringLiteral("your_move")) + kDot + nextMove;
        }
        const QString name = label(turn);
        if (v3 && (botIn(v_, turn) || trustedIn(v_, turn)))
            return ccText(this, QStringLiteral("turn_of"), {screenName(name)}) + kDot + ccText(this, QStringLiteral("thinking_bot"));
        if (seated()) return ccText(this, QStringLiteral("wait_turn"), {screenName(name)});
        if (!v3) return ccText(this, QStringLiteral("turn_of"), {screenName(name)});
        return ccText(this, QStringLiteral("turn_of"), {screenName(name)}) + kDot + nextMove;
    }
    QString headline;
    if (seated()) {
        // A game that is over without a known place counts the player as last: at a table of four,
        // a missing rank reads as place 4.
        const std::optional<int> place = myRank();
        if (v_.status == "draw") headline = gameText(this, QStringLiteral("draw"));
        else if (place == 1) headline = gameText(this, QStringLiteral("you_won"));
        else headline = ccText(this, QStringLiteral("placed_n"), {screenCount(place.value_or(v_.players))});
    } else if (!v_.winner || v_.status == "draw") {
        // A spectator sees this neutral heading when there is no single winner to name.
        headline = ccText(this, QStringLiteral("ranking"));
    } else {
        headline = ccText(this, QStringLiteral("seat_wins"), {screenName(label(*v_.winner))});
    }
    return headline + kDot + reasonText();
}

// Counts the seats that have yet to agree to a rematch. Bots of a non-legacy table are skipped,
// and a seat without an entry counts as not agreed. With four players, a bot in seat 3 and
// agreement from seats 0 and 2, the result is 1.
int CcOnlineView::rematchWaiting() const
{
    int waiting = 0;
    for (int s = 0; s < v_.players; ++s) {
        if (!v_.legacy() && botIn(v_, s)) continue;
        if (!(std::size_t(s) < v_.rematch.size() && v_.rematch[std::size_t(s)])) ++waiting;
    }
    return waiting;
}

// Collects everything the result sheet shows. It is read when the sheet opens and again by
// setContract() while the sheet stays open, so rematch answers appear in it.
CcResultData CcOnlineView::resultData() const
{
    CcResultData data;
    const auto colorOf = [this](int seat) { return seat >= 0 && std::size_t(seat) < v_.seatColors.size() ? v_.seatColors[std::size_t(seat)] : 0; };
    // With a server ranking the rows keep its order and places. Without one the table is treated
    // as a two-seat game and the rows are worked out from the winner.
    if (v_.ranking) {
        for (const CcRank& rank : *v_.ranking) {
            data.rows.push_back(CcResultRow{rank.seat, rank.place, colorOf(rank.seat), rank.inCamp, rank.distance, label(rank.seat),
                                            QString::fromStdString(rank.state), seated() && rank.seat == contract_.mySeat});
        }
    } else {
        const bool draw = v_.status == "draw";
        // The winner comes first. Seat 1 leads only if it won; a draw, a win by seat 0 or no
        // winner at all keeps the order 0, 1.
        const std::vector<int> order = v_.winner == 1 ? std::vector<int>{1, 0} : std::vector<int>{0, 1};
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int seat = order[i];
            const CcProgress progress = std::size_t(seat) < v_.progress.size() ? v_.progress[std::size_t(seat)] : CcProgress{};
            QString state = QStringLiteral("active");
            // Having finished takes precedence over resignation. The seat that did not win a
            // resigned game is shown as retired, and any other seat stays active.
            if (listed(v_.finished, seat)) state = QStringLiteral("finished");
            else if (v_.reason == "resign" && v_.winner != seat) state = QStringLiteral("retired");
            // In a draw both rows get place 1. Otherwise the position in the list gives the place,
            // so index 1 becomes place 2.
            data.rows.push_back(CcResultRow{seat, draw ? 1 : int(i) + 1, colorOf(seat), progress.inCamp, progress.distance, label(seat), state,
                                            seated() && seat == contract_.mySeat});
        }
    }
    data.reason = reasonText();
    if (v_.legacy()) data.details = ccText(this, QStringLiteral("classic_table"));
    else data.details = ccText(this, QStringLiteral("moves_total"), {screenCount(v_.moves)}) + kDot +
                        ccText(this, QStringLiteral("players_n"), {screenCount(v_.players)});
    data.myPlace = myRank();
    data.draw = v_.status == "draw";
    // The winner's name is filled in for spectators; a seated player is told the own place
    // instead.
    if (!seated() && v_.winner) data.winnerName = label(*v_.winner);
    data.canRematch = seated() && v_.version > 1;
    // At a non-legacy table one retired seat is enough to block the rematch. refreshBanner() and
    // refreshActions() apply the same condition, so the three must change together.
    data.rematchBlocked = !v_.legacy() && !v_.retired.empty();
    data.rematchWaiting = rematchWaiting();
    data.rematchAsked = seated() && std::size_t(contract_.mySeat) < v_.rematch.size() && v_.rematch[std::size_t(contract_.mySeat)];
    return data;
}

// Opens the result sheet, from the delayed showResult() or from the result button. resultOpen_
// stays true until the sheet's task ends, which prevents a second sheet on top of the first.
void CcOnlineView::openResult()
{
    if (resultOpen_) return;
    resultOpen_ = true;
    // The notifier is filled before the sheet is created, so the sheet starts with this game's
    // data and not with what the notifier held before.
    result_->set(resultData());
    const QPointer<CcOnlineView> self(this);
    const LifeGuard::Watch alive = life_.watch();
    // The coroutine takes its values as parameters because those are copied into its frame.
    // Captures would live in the temporary lambda object, which is gone by the time the sheet
    // closes and the coroutine resumes.
    [](QPointer<CcOnlineView> view, LifeGuard::Watch watch, QCoro::Task<void> sheet) -> QCoro::Task<void> {
        co_await std::move(sheet);
        // The sheet can outlast this view, so both checks run before the flag is written.
        if (watch.alive() && view) view->resultOpen_ = false;
    }(self, alive,
      showCcResult(
          this, result_, [self] { if (self && self->contract_.onLeave) self->contract_.onLeave(); },
          [self] { if (self) (void)self->send(Json{{"type", "rematch"}}); }));
}

// Shows the result at the end of a game and plays the matching sound. A spectator hears none, and
// opening the sheet from a button goes straight to openResult() without one.
void CcOnlineView::showResult()
{
    // The call arrives after a delay. By then a new game may have started, or the player may have
    // opened the sheet by hand.
    if (v_.status == "playing" || resultOpen_) return;
    if (seated()) {
        if (v_.status == "draw") feedback_->play(GameCue::draw);
        else feedback_->play(myRank() == 1 ? GameCue::win : GameCue::lose);
    }
    openResult();
}

// ---- the screen -----------------------------------------------------------------------------------------

QWidget* CcOnlineView::legacyClock(int seat)
{
    const QPointer<CcOnlineView> self(this);
    auto* clock = new GameClockView(clock_, [self] { if (self && self->contract_.onReload) self->contract_.onReload(); }, GameClockState{});
    clock->setObjectName(QStringLiteral("cc-clock-%1").arg(seat));
    // Registering the clock first matters, because updateClock() looks it up in this map. That
    // call then replaces the default state, so the clock never shows an empty reading.
    clocks_[seat] = clock;
    updateClock(seat);
    return clock;
}

// Pushes the server's time for one seat into its clock widget. It does nothing for a seat without
// a clock, and it hides the clock when the server gives no time for the seat.
void CcOnlineView::updateClock(int seat)
{
    const auto found = clocks_.find(seat);
    if (found == clocks_.end() || !found->second) return;
    GameClockView* clock = found->second;
    const std::optional<std::int64_t> left = ccClockLeft(v_.clock, seat);
    clock->setVisible(left.has_value());
    if (!left) return;
    GameClockState state;
    state.remainingMillis = *left;
    // The remaining time was true at anchor_, the moment the update was taken in. The clock needs
    // both values to work out the current reading.
    state.reference = anchor_;
    // The player's own clock stops as soon as a move is made, without waiting for the server to
    // confirm it.
    state.running = v_.status == "playing" && ccClockRunning(v_.clock) == seat && !(seat == contract_.mySeat && pending_);
    // Only the player's own clock gets the feedback object; the opponent's clock receives none.
    state.feedback = seat == contract_.mySeat ? feedback_ : nullptr;
    state.lowTimeMillis = 10'000;
    clock->setState(state);
}

// Brings every widget in line with the current state. It is called after each change of contract,
// setting, scope or gate, so it must stay cheap to repeat: the seat, banner and action parts
// rebuild their widgets only if needed.
void CcOnlineView::refresh()
{
    // The constructor connects this method to the settings before the board exists, so an early
    // signal has to end here.
    if (board_ == nullptr) return;
    const int me = contract_.mySeat;
    const bool playing = v_.status == "playing";
    const std::optional<int> turn = shownTurn();
    topBar_->setTitle(contract_.title);
    topBar_->setSubtitle(subtitle());

    CcBoardInputs inputs;
    inputs.cells = shown_;
    // The camp the board is turned towards: the player's own, or that of seat 0 for a spectator.
    // It stays empty when the view lists no camp for that seat, and the board is then not rotated.
    std::optional<int> reference;
    if (seated() && std::size_t(me) < v_.seatCamps.size()) reference = v_.seatCamps[std::size_t(me)];
    else if (!seated() && !v_.seatCamps.empty()) reference = v_.seatCamps[0];
    inputs.rotation = settings_->rotate() && reference ? ccRotationFor(*reference) : 0;
    // A legacy table uses two opposite camps, 0 and 3, with colors 6 and 7 of their own. Otherwise
    // each camp has the color of its own index.
    if (v_.legacy()) inputs.campColors = {6, std::nullopt, std::nullopt, 7, std::nullopt, std::nullopt};
    else inputs.campColors = {0, 1, 2, 3, 4, 5};
    inputs.activeCamps = std::set<int>(v_.seatCamps.begin(), v_.seatCamps.end());
    if (seated() && reference) inputs.goalCamp = ccTargetCamp(*reference);
    // The turn here is the shown one, so the highlight moves to the next seat while the player's
    // move is still on its way.
    if (playing && turn && std::size_t(*turn) < v_.seatCamps.size()) {
        inputs.turnCamp = v_.seatCamps[std::size_t(*turn)];
        inputs.turnColor = std::size_t(*turn) < v_.seatColors.size() ? std::optional(v_.seatColors[std::size_t(*turn)]) : std::nullopt;
    }
    inputs.legal = legal();
    if (seated() && std::size_t(me) < v_.seatColors.size()) inputs.myColor = v_.seatColors[std::size_t(me)];
    inputs.myTurn = myTurn();
    inputs.last = last_;
    inputs.animation = animation_;
    inputs.celebration = celebration_;
    inputs.previewChains = settings_->previewChains();
    inputs.showTargets = settings_->showTargets();
    inputs.controller = controller_;
    // The board keeps these callbacks, so they hold a guarded pointer that becomes null if the
    // view is destroyed.
    const QPointer<CcOnlineView> self(this);
    inputs.onMove = [self](int from, int to) {
        if (self) (void)self->play(from, to);
    };
    inputs.onReject = boardRejections(this, &CcOnlineView::rejected);
    inputs.feedback = feedback_;
    inputs.dark = gameTokens(this).isDark();
    const QString status = statusText();
    inputs.semanticLabel = ccText(this, QStringLiteral("board_label"), {screenCount(v_.players), GameTextArg(QStringLiteral("turn"), status)});
    // The inputs are moved into the board, so nothing below may read them.
    board_->setInputs(std::move(inputs));

    me_->setVisible(seated());
    if (seated()) me_->setData(seatData(me));
    // The tip is created only if the player was seated when the view was built; for a spectator
    // the pointer stays null.
    if (tip_ != nullptr) tip_->setVisible(seated());
    for (const auto& [seat, clock] : clocks_) updateClock(seat);
    status_->set(status, myTurn());
    refreshSeats();
    refreshBanner();
    refreshActions();
}

// Shows the other seats either as one compact strip or as a column of bars. Existing widgets are
// updated in place when the layout and the seats are unchanged, and rebuilt otherwise.
void CcOnlineView::refreshSeats()
{
    // The holder does not exist until the layout has called the builder passed to setParts().
    if (!seats_) return;
    std::vector<CcSeatData> data;
    for (const int seat : otherSeats()) data.push_back(seatData(seat));
    // A narrow layout uses the strip unless there is exactly one other seat, which has room for a
    // full bar. A wide layout uses bars for any number.
    const bool asStrip = !wide_ && data.size() != 1;
    if (asStrip) {
        if (!strip_) {
            // fillSlot() is about to discard the bars, so the list must not keep pointing at them.
            seatBars_.clear();
            auto* strip = new CcSeatStrip({}, ticker_);
            strip->setObjectName(QStringLiteral("cc-seat-strip"));
            strip_ = strip;
            fillSlot(seats_, strip);
        }
        strip_->setSeats(std::move(data));
        return;
    }
    // Bars can be reused if they show the same seats in the same order. The sizes are compared
    // first because this form of std::equal reads as many items from data as there are bars.
    const bool same = seatBars_.size() == data.size() &&
                      std::equal(seatBars_.begin(), seatBars_.end(), data.begin(), [](CcMyBar* bar, const CcSeatData& d) { return bar->data().seat == d.seat; });
    // A strip that is still present means the layout has just changed to bars, so the column is
    // built anew.
    if (!same || strip_) {
        strip_.clear();
        seatBars_.clear();
        auto* column = new QWidget;
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        for (const CcSeatData& d : data) {
            auto* bar = new CcMyBar(d, ticker_, v_.legacy() ? legacyClock(d.seat) : nullptr);
            bar->setObjectName(QStringLiteral("cc-seat-%1").arg(d.seat));
            rows->addWidget(bar);
            seatBars_.push_back(bar);
        }
        fillSlot(seats_, column);
        return;
    }
    for (std::size_t i = 0; i < data.size(); ++i) seatBars_[i]->setData(data[i]);
}

// Shows at most one banner. The branches are ordered by urgency: a lost connection hides
// everything else, then come trusted play, a draw offer and a rematch request.
void CcOnlineView::refreshBanner()
{
    const int me = contract_.mySeat;
    const bool playing = v_.status == "playing";
    const bool v3 = !v_.legacy();
    const bool busyNow = gate_.busy();
    struct Button {
        QString label;
        QString key;
        bool filled;
        Json action;
    };
    QString message;
    std::vector<Button> buttons;
    if (!contract_.live) {
        message = gameText(this, QStringLiteral("reconnecting"));
    } else if (v3 && seated() && playing && trustedIn(v_, me) && v_.racing(me)) {
        message = ccText(this, QStringLiteral("trusted_banner"));
        buttons.push_back({ccText(this, QStringLiteral("untrust")), QStringLiteral("cc-untrust"), true, Json{{"type", "untrust"}}});
    } else if (!v3 && playing && seated() && v_.drawOffer && *v_.drawOffer != me) {
        message = gameText(this, QStringLiteral("opp_offers_draw"));
        buttons.push_back({gameText(this, QStringLiteral("decline")), QStringLiteral("cc-decline-draw"), false, Json{{"type", "draw_decline"}}});
        buttons.push_back({gameText(this, QStringLiteral("accept")), QStringLiteral("cc-accept-draw"), true, Json{{"type", "draw_accept"}}});
    } else if (!playing && seated() && v_.version > 1 && !(v3 && !v_.retired.empty())) {
        // Counts the other people who want a rematch, leaving out the player and the bots. The
        // banner is meant for someone who has not answered yet, so it stays away once the player
        // has asked too.
        int asked = 0;
        for (int s = 0; s < v_.players; ++s) {
            if (s == me || (v3 && botIn(v_, s))) continue;
            if (std::size_t(s) < v_.rematch.size() && v_.rematch[std::size_t(s)]) ++asked;
        }
        const bool mine = std::size_t(me) < v_.rematch.size() && v_.rematch[std::size_t(me)];
        if (!mine && asked > 0) {
            message = gameText(this, QStringLiteral("opp_rematch"));
            buttons.push_back({gameText(this, QStringLiteral("accept")), QStringLiteral("cc-accept-rematch"), true, Json{{"type", "rematch"}}});
        }
    }
    // The busy flag is part of the key because the buttons are enabled or disabled when they are
    // made. Without it they would keep the old state after a request ends.
    QString key = message + QString::number(busyNow);
    for (const Button& b : buttons) key += b.key;
    // An unchanged key is not enough by itself: a banner that should be visible must also still
    // exist.
    if (key == bannerShown_ && (banner_ || message.isEmpty())) return;
    bannerShown_ = key;
    if (message.isEmpty()) {
        banner_.clear();
        fillSlot(bannerSlot_, nullptr);
        return;
    }
    auto* shown = new BoardRoomBanner(message);
    shown->setObjectName(QStringLiteral("cc-banner"));
    const QPointer<CcOnlineView> self(this);
    for (const Button& b : buttons) {
        // Each callback copies its action, since the list of buttons ends with this method.
        QPushButton* made = shown->addButton(b.label, b.key, b.filled, [self, action = b.action] {
            if (self) (void)self->send(action);
        });
        made->setEnabled(!busyNow);
    }
    banner_ = shown;
    fillSlot(bannerSlot_, shown);
}

// Builds the bar at the bottom for four situations: watching, still racing, finished or retired
// while others play, and game over.
void CcOnlineView::refreshActions()
{
    const int me = contract_.mySeat;
    const bool playing = v_.status == "playing";
    const bool v3 = !v_.legacy();
    const bool busyNow = gate_.busy();
    const bool racing = seated() && v_.racing(me);
    const bool trusted = trustedIn(v_, me);
    const bool ownOffer = v_.drawOffer && *v_.drawOffer == me;
    const bool asked = seated() && std::size_t(me) < v_.rematch.size() && v_.rematch[std::size_t(me)];
    const bool rematchOpen = v_.version > 1 && !(v3 && !v_.retired.empty());
    const int waiting = rematchWaiting();
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(seated()).arg(playing).arg(busyNow).arg(racing).arg(trusted).arg(ownOffer).arg(asked)
                            .arg(rematchOpen).arg(waiting) + QString::number(v_.version);
    // The key must cover every value that affects a label or a button. A value used below but
    // missing from it would leave the old bar on screen.
    if (actions_ && key == actionsShown_) return;
    actionsShown_ = key;
    const QPointer<CcOnlineView> self(this);
    const auto results = [self] { if (self) self->openResult(); };
    if (!seated()) {
        std::vector<QWidget*> trailing;
        if (!playing) {
            GameIconButton* button = gameSpectatorAction(VeradGlyph::crown, ccText(this, QStringLiteral("show_result")), results);
            button->setObjectName(QStringLiteral("cc-show-result"));
            trailing.push_back(button);
        }
        auto* bar = new GameSpectatorBar(ccText(this, QStringLiteral("spectating")), trailing);
        bar->setObjectName(QStringLiteral("cc-spectator-bar"));
        actions_ = bar;
        fillSlot(actionsSlot_, bar);
        return;
    }
    std::vector<GameAction> actions;
    // Returns an empty function while a request is running. The end of the request triggers a
    // refresh through the gate, and the changed key then rebuilds the bar with working actions.
    const auto sending = [self, busyNow](Json action) -> std::function<void()> {
        if (busyNow) return {};
        return [self, action] { if (self) (void)self->send(action); };
    };
    if (playing && racing) {
        if (!v3) {
            GameAction offer{VeradGlyph::people, gameText(this, ownOffer ? QStringLiteral("draw_offered") : QStringLiteral("offer_draw")), {}, false,
                             QStringLiteral("cc-offer-draw")};
            // The offer button stays visible in every case but gets its action only when no
            // request is running, no own offer is open and the version is at least 2.
            if (!busyNow && !ownOffer && v_.version >= 2) offer.action = sending(Json{{"type", "draw_offer"}});
            actions.push_back(std::move(offer));
        } else if (!trusted) {
            actions.push_back({VeradGlyph::device, ccText(this, QStringLiteral("trust")), sending(Json{{"type", "trust"}}), false, QStringLiteral("cc-trust"),
                               kVeradRobotPoint});
        } else {
            actions.push_back({VeradGlyph::person, ccText(this, QStringLiteral("untrust")), sending(Json{{"type", "untrust"}}), false,
                               QStringLiteral("cc-untrust-action")});
        }
        GameAction resign{VeradGlyph::flag, gameText(this, QStringLiteral("resign")), {}, true, QStringLiteral("cc-resign")};
        // Resigning goes through resign(), which asks for confirmation first, and not directly
        // through send().
        if (!busyNow) resign.action = [self] { if (self) (void)self->resign(); };
        actions.push_back(std::move(resign));
    } else if (playing) {
        // The player has finished or retired while others continue. There is nothing left to play,
        // so the bar offers the rules and the way out.
        actions.push_back({VeradGlyph::help, gameText(this, QStringLiteral("rules")), [self] { if (self) (void)showCcRules(self); }, false,
                           QStringLiteral("cc-rules")});
        actions.push_back({VeradGlyph::leave, ccText(this, QStringLiteral("leave_now")),
                           [self] { if (self && self->contract_.onLeave) self->contract_.onLeave(); }, false, QStringLiteral("cc-leave")});
    } else {
        actions.push_back({VeradGlyph::crown, ccText(this, QStringLiteral("show_result")), results, false, QStringLiteral("cc-show-result")});
        if (rematchOpen) {
            // Once the player has asked, the button turns into a waiting note with the number of
            // open answers and gets no action, so the request is not sent twice.
            GameAction again{VeradGlyph::refresh,
                             asked ? ccText(this, QStringLiteral("rematch_wait_n"), {screenCount(waiting)}) : gameText(this, QStringLiteral("rematch")),
                             {}, false, QStringLiteral("cc-rematch")};
            if (!busyNow && !asked) again.action = sending(Json{{"type", "rematch"}});
            actions.push_back(std::move(again));
        }
        actions.push_back({VeradGlyph::leave, gameText(this, QStringLiteral("back")),
                           [self] { if (self && self->contract_.onLeave) self->contract_.onLeave(); }, false, QStringLiteral("cc-back")});
    }
    auto* bar = new GameActionBar(std::move(actions));
    bar->setObjectName(QStringLiteral("cc-actions"));
    actions_ = bar;
    fillSlot(actionsSlot_, bar);
}

} // namespace kavo::chinese_checkers
