// Chinese checkers against the computer: the entry and the page.
#include "games/chinese_checkers/chinese_checkers_ai_page.h"

#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_now.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace kavo::chinese_checkers {
namespace {

// Leads from the set-up sheet to a page that runs matches against the computer, one after another.
// The page owns the current match and listens to its change signal: changed() pushes the whole
// state into the board, seats, status line and buttons through refresh(), then schedules the toast
// and the result sheet on timers. Taps travel the other way, through callbacks into the match.
// game_ is null before the first match and briefly during a restart, so callbacks that may run
// late test both the page and the match before using them.
GameTextArg count(int value) { return GameTextArg(QStringLiteral("n"), value); }

} // namespace

QCoro::Task<void> openCcAi(QWidget* context, CcAiServices services)
{
    // The caller may be destroyed while the sheet is open, so it is held weakly and tested again
    // after the wait.
    const QPointer<QWidget> caller(context);
    const CcAiSetupChoice stored = readCcAiChoice(services.store);
    if (!caller) co_return;
    auto sheet = showCcAiSetup(context, stored, services.store);
    const std::optional<CcAiSetupChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    // Must come before the page is built, because the services, with the store opener in them, are
    // moved into it below.
    storeCcAiChoice(services.store, *chosen);
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new CcAiPage(chosen->players, chosen->level, std::move(services));
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("cc-ai"));
    (void)co_await std::move(pushed);
}

// Seat counts other than 3, 4 and 6 become 2, so 5 opens a two-seat race, and the level is clamped
// to 1..4. The initialisers lean on the order of the fields in the class: services_ before clock_,
// and both before feedback_, the toast, the ticker and the timers that use them. A feedback object
// made here is a child of the page.
CcAiPage::CcAiPage(int players, int level, CcAiServices services, QWidget* parent)
    : QWidget(parent), players_(players == 3 || players == 4 || players == 6 ? players : 2), level_(std::clamp(level, 1, 4)),
      services_(std::move(services)), clock_(services_.clock != nullptr ? services_.clock : &systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback
                                              : new GameFeedback(*clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      controller_(new CcBoardController(this)), toast_(new CcToastController(*clock_, this)),
      settings_(new CcSettings(services_.store, this)), ticker_(new CcTicker(gameNow(*clock_), this)),
      result_(new CcResultNotifier(this)), resultTimer_(*clock_), toastTimer_(*clock_)
{
    setObjectName(QStringLiteral("cc-ai-page"));
    // A match handed in decides the seat count over the argument, since the loops over seats must
    // fit its camps.
    if (services_.from) players_ = services_.from->players();
    // refresh() dereferences the match, so a scope change that arrives while there is none is
    // skipped; newGame() refreshes anyway.
    veradWatchScopes(this, [this] {
        if (game_ != nullptr) refresh();
    });
    layout_ = new CcLayout(this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<CcAiPage> self(this);
    topBar_ = new GameTopBar(ccText(this, QStringLiteral("title")),
                             gameText(this, QStringLiteral("vs_ai")) + QStringLiteral(" · ") +
                                 ccText(this, QStringLiteral("players_n"), {count(players_)}) + QStringLiteral(" · ") +
                                 ccLevelName(this, level_),
                             [self] { if (self) (void)showCcRules(self); },
                             [self] { if (self) (void)showCcSettings(self, *self->feedback_, *self->settings_); });
    board_ = new CcBoardView(CcBoardInputs{});
    board_->setObjectName(QStringLiteral("cc-board"));
    QWidget* area = ccBoardArea(board_, toast_, this);
    setFocusProxy(board_);
    CcSeatData mine;
    me_ = new CcMyBar(mine, ticker_);
    me_->setObjectName(QStringLiteral("cc-seat-0"));
    status_ = new CcStatusLine(QString(), controller_, false);
    actions_ = new GameActionBar({});
    tip_ = new GameCoachTip(QStringLiteral("chinese_checkers"), ccText(this, QStringLiteral("tip")), services_.store);
    tip_->setObjectName(QStringLiteral("cc-tip"));
    // The layout asks this function for the seats' widget in its wide or narrow form. A new widget
    // is filled at once when a match is running; during construction there is none yet, and the
    // refresh in newGame() fills it. Both forms are kept in weak pointers, so refresh() updates
    // whichever still exists.
    layout_->setParts(topBar_, area, me_, status_, actions_, [self](bool wide) -> QWidget* {
        if (!self) return nullptr;
        if (wide) {
            auto* list = new CcSeatList({}, self->ticker_);
            list->setObjectName(QStringLiteral("cc-seat-list"));
            self->list_ = list;
            if (self->game_ != nullptr) list->setSeats(self->others());
            return list;
        }
        auto* strip = new CcSeatStrip({}, self->ticker_);
        strip->setObjectName(QStringLiteral("cc-seat-strip"));
        self->strip_ = strip;
        if (self->game_ != nullptr) strip->setSeats(self->others());
        return strip;
    }, nullptr, tip_);
    setTabOrder(board_, status_);
    // Connected before the settings are loaded, so changed() can run before the first match
    // exists; it returns early in that case.
    connect(settings_, &GameSwitchSettings::changed, this, &CcAiPage::changed);
    (void)feedback_->load();
    settings_->load();
    newGame();
}

CcAiPage::~CcAiPage()
{
    // The match is a child object, which the QWidget destructor would delete only after this
    // class's own fields are gone. Disposing of it here ends it while they still exist.
    if (game_ != nullptr) game_->dispose();
}

// Expects that no match is held: the constructor calls it first, and restart() clears the old one
// before calling it. The seat count, level and services stay the same from match to match.
void CcAiPage::newGame()
{
    LocalCcOptions options;
    options.feedback = feedback_;
    // The first move passes round the table from match to match: with three seats the starters are
    // 0, 1, 2 and then 0 again.
    options.first = gamesStarted_ % players_;
    options.level = level_;
    options.players = players_;
    options.ai = services_.ai;
    options.clock = clock_;
    options.store = services_.store;
    options.workers = services_.workers;
    // The position handed in serves the first match alone; a rematch begins at the opening.
    if (gamesStarted_ == 0) options.from = services_.from;
    game_ = new LocalCcGame(std::move(options), this);
    connect(game_, &LocalCcGame::changed, this, &CcAiPage::changed);
    resultScheduled_ = false;
    lastCelebration_ = -1;
    // Both timers may still hold a toast or result of the match before, which must not appear over
    // the new one.
    resultTimer_.stop();
    toastTimer_.stop();
    // An empty key differs from the three-digit one refreshActions() builds, so the buttons are
    // rebuilt for the new match.
    actionsShown_.clear();
    refresh();
    const QPointer<LocalCcGame> started(game_);
    // Play starts after the next frame, not inside the constructor. By then the match may have
    // been replaced: the weak pointer covers a deleted one, and disposed() covers one that
    // restart() has ended but that still waits for its deferred deletion.
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void CcAiPage::restart()
{
    if (game_ != nullptr) {
        // Disposed of at once but deleted later, so a call from the old match that is still on the
        // stack can return. Clearing the pointer makes the guarded callbacks do nothing until
        // newGame() sets it again.
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    controller_->cancel();
    controller_->set();
    // Counted before newGame(), which derives the starting seat from it and uses zero to recognise
    // the first match.
    ++gamesStarted_;
    newGame();
}

QString CcAiPage::name(int seat) const
{
    if (seat == 0) return gameText(this, QStringLiteral("you"));
    if (players_ == 2) return gameText(this, QStringLiteral("computer"));
    // Seat 0 is the player, so the computers' seat numbers serve as their shown numbers, from 1
    // up.
    return ccText(this, QStringLiteral("computer_n"), {count(seat)});
}

CcSeatData CcAiPage::seat(int seat) const
{
    const CcGame& game = game_->game();
    CcSeatData data;
    data.seat = seat;
    // Camp index and marble colour are the same number here, which is why the camp is also used
    // for the avatar and the colour name.
    data.color = game.seatCamps()[std::size_t(seat)];
    data.home = game.inCamp(seat);
    data.distance = game.distance(seat);
    data.name = name(seat);
    data.avatar = seat == 0 ? CcAvatar{} : CcAvatar{CcAvatar::Kind::bot, data.color, {}};
    // turn() is optional, and an empty one equals no seat, so nobody is marked when there is no
    // turn.
    data.turn = game.status() == "playing" && game.turn() == seat;
    data.thinking = game.turn() == seat && game_->thinking();
    data.retired = std::find(game.retired().begin(), game.retired().end(), seat) != game.retired().end();
    data.rank = game.finishRank(seat);
    if (seat == 0) data.colorName = ccText(this, ccColorKey(data.color));
    return data;
}

std::vector<CcSeatData> CcAiPage::others() const
{
    std::vector<CcSeatData> seats;
    // Starts at 1 because seat 0 has its own bar.
    for (int s = 1; s < players_; ++s) seats.push_back(seat(s));
    return seats;
}

QString CcAiPage::reason() const
{
    const CcGame& game = game_->game();
    // Resigning is tested first, so it wins over whatever reason the rules recorded.
    if (game_->resigned()) return gameText(this, QStringLiteral("reason_resign"));
    const std::string why = game.reason().value_or(std::string());
    if (why == "camp") {
        if (game.winner() == 0) return ccText(this, QStringLiteral("reason_camp_you"));
        return ccText(this, QStringLiteral("reason_camp"), {GameTextArg(QStringLiteral("name"), name(game.winner().value_or(0)))});
    }
    if (why == "forfeit") return ccText(this, QStringLiteral("reason_forfeit"));
    // The number shown is 150 moves for each seat: 300 with two seats, 900 with six.
    if (why == "move_limit") return ccText(this, QStringLiteral("reason_move_limit"), {count(players_ * 150)});
    return {};
}

QString CcAiPage::statusText() const
{
    const CcGame& game = game_->game();
    if (game_->finished()) {
        // First place reads as a win. A missing rank is shown as the last place, so a four-seat
        // match without one reads as place 4.
        const std::optional<int> rank = game_->humanRank();
        if (rank == 1) return gameText(this, QStringLiteral("you_won")) + QStringLiteral(" · ") + reason();
        return ccText(this, QStringLiteral("placed_n"), {count(rank.value_or(players_))}) + QStringLiteral(" · ") + reason();
    }
    // No turn counts as seat 0, so the lines for the player below serve that case too.
    const int turn = game.turn().value_or(0);
    if (turn != 0) {
        return ccText(this, QStringLiteral("turn_of"), {GameTextArg(QStringLiteral("name"), name(turn))}) + QStringLiteral(" · ") +
               gameText(this, QStringLiteral("thinking"));
    }
    if (const std::optional<CcMove>& hint = game_->hint()) {
        // The hop count is named only for a hop that carries its path; other hints read as one
        // step.
        const QString what = hint->isHop() && !hint->path.empty() ? ccText(this, QStringLiteral("hops_n"), {count(hint->hops())})
                                                                   : ccText(this, QStringLiteral("one_step"));
        return ccText(this, QStringLiteral("hint")) + QStringLiteral(": ") + what;
    }
    // moves() counts the moves made, so the one about to be played is one more: 0 made shows move
    // 1.
    return gameText(this, QStringLiteral("your_move")) + QStringLiteral(" · ") + ccText(this, QStringLiteral("move_n"), {count(game.moves() + 1)});
}

// Rebuilds the inputs from the match and settings each time instead of patching them, so no widget
// depends on what was shown before. Needs a match; the callers check for one or have just made it.
void CcAiPage::refresh()
{
    const LocalCcGame& match = *game_;
    const CcGame& game = match.game();
    const int home = game.seatCamps()[0];
    CcBoardInputs inputs;
    inputs.cells = match.cells();
    // Turns the board by sixths so that home plus rotation is 3 modulo 6. Home 1 gives 2; home 4
    // gives -1, and because % keeps the minus sign in C++, the added 6 and second % make it 5.
    // With rotation switched off it is 0.
    inputs.rotation = settings_->rotate() ? ((3 - home) % 6 + 6) % 6 : 0;
    inputs.campColors = {0, 1, 2, 3, 4, 5};
    inputs.activeCamps = std::set<int>(game.seatCamps().begin(), game.seatCamps().end());
    // The goal is the camp straight across, three of the six further on: home 4 gives (4 + 3) % 6
    // = 1.
    inputs.goalCamp = (home + 3) % 6;
    // Without a turn the two turn fields keep their defaults, as there is no seat to index the
    // camps with.
    if (const std::optional<int> turn = game.turn()) {
        inputs.turnCamp = game.seatCamps()[std::size_t(*turn)];
        inputs.turnColor = inputs.turnCamp;
    }
    inputs.legal = match.legal();
    inputs.myColor = home;
    inputs.myTurn = match.humanToMove();
    inputs.last = game.last();
    inputs.animation = match.animation();
    inputs.hint = match.hint();
    inputs.celebration = match.celebration();
    inputs.previewChains = settings_->previewChains();
    inputs.showTargets = settings_->showTargets();
    inputs.controller = controller_;
    const QPointer<CcAiPage> self(this);
    inputs.onMove = [self](int from, int to) {
        if (!self || self->game_ == nullptr) return;
        // playHuman() reports false when it does not take the move; the sound is then the answer
        // to the player.
        if (!self->game_->playHuman(from, to)) self->feedback_->play(GameCue::illegal);
    };
    inputs.onReject = boardRejections(this, &CcAiPage::rejected);
    inputs.feedback = feedback_;
    inputs.dark = gameTokens(this).isDark();
    // Built once, as the board's accessible label and the status line must say the same.
    const QString status = statusText();
    inputs.semanticLabel = ccText(this, QStringLiteral("board_label"), {count(players_), GameTextArg(QStringLiteral("turn"), status)});
    board_->setInputs(std::move(inputs));
    me_->setData(seat(0));
    // Only the form the layout has built so far is there to be updated.
    if (strip_) strip_->setSeats(others());
    if (list_) list_->setSeats(others());
    status_->set(status, match.humanToMove());
    refreshActions();
}

void CcAiPage::refreshActions()
{
    const bool canUndo = game_->canUndo();
    const bool canHint = game_->humanToMove() && !game_->hinting();
    const bool over = game_->finished();
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2%3").arg(canUndo).arg(canHint).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<CcAiPage> self(this);
    std::vector<GameAction> actions;
    GameAction undo{VeradGlyph::back, gameText(this, QStringLiteral("undo")), {}, false, QStringLiteral("cc-undo")};
    // When undo is not possible the entry stays in the row without an action, so the order of the
    // buttons does not shift. Hint works the same way.
    if (canUndo) undo.action = [self] { if (self && self->game_) self->game_->undo(); };
    actions.push_back(std::move(undo));
    GameAction hint{VeradGlyph::help, ccText(this, QStringLiteral("hint")), {}, false, QStringLiteral("cc-hint")};
    if (canHint) hint.action = [self] { if (self && self->game_) (void)self->game_->requestHint(); };
    actions.push_back(std::move(hint));
    // Play again takes the place of Resign once the match is over, so the row keeps three entries.
    if (over) actions.push_back({VeradGlyph::refresh, gameText(this, QStringLiteral("rematch")), [self] { if (self) self->restart(); }, false, QStringLiteral("cc-rematch-action")});
    else actions.push_back({VeradGlyph::flag, gameText(this, QStringLiteral("resign")), [self] { if (self) (void)self->resign(); }, true, QStringLiteral("cc-resign")});
    actions_->setActions(std::move(actions));
}

void CcAiPage::changed()
{
    if (game_ == nullptr) return;
    refresh();
    // The length of the move now being animated. The toast and the result wait for it, so neither
    // tells the outcome before the marble has arrived.
    const int m = game_->animation() ? ccAnimationMs(*game_->animation()) : 0;
    const auto& finished = game_->justFinished();
    const auto& celebration = game_->celebration();
    const QPointer<CcAiPage> self(this);
    // The match can signal several changes while the same celebration is still set; comparing its
    // id lets the toast be started once.
    if (finished && celebration && celebration->id != lastCelebration_) {
        lastCelebration_ = celebration->id;
        // Seat and place are copied, because the reference into the match may no longer hold them
        // when the timer fires.
        const int s = finished->first;
        const int place = finished->second;
        toastTimer_.start(std::chrono::milliseconds(m), [self, s, place] {
            if (!self || self->game_ == nullptr) return;
            const QString title = s == 0 ? ccText(self, QStringLiteral("you_finished"), {count(place)})
                                         : ccText(self, QStringLiteral("seat_finished"),
                                                  {GameTextArg(QStringLiteral("name"), self->name(s)), count(place)});
            self->toast_->show(title, VeradGlyph::crown, std::nullopt, ccMarbleColor(self->game_->game().seatCamps()[std::size_t(s)]));
        });
    }
    // The flag stays set until newGame() clears it, so later changes to a finished match do not
    // open the sheet again.
    if (game_->finished() && !resultScheduled_) {
        resultScheduled_ = true;
        // A resignation waits 300 ms flat. Otherwise the wait is the animation plus 650 ms: a move
        // of 400 ms brings the sheet after 1050 ms.
        resultTimer_.start(game_->resigned() ? kResultAfterResign : std::chrono::milliseconds(m) + kResultAfterAnimation, [self] {
            if (self) self->showResult();
        });
    }
}

void CcAiPage::rejected(int, CcTapRejection rejection)
{
    // A tap out of turn is answered only while a computer is thinking; at other times, such as
    // after the end, the remark would have no sense. Other rejections are shown as they come.
    if (rejection == CcTapRejection::notYourTurn && !game_->thinking()) return;
    toast_->show(ccRejectionText(this, rejection));
}

CcResultData CcAiPage::resultData() const
{
    const CcGame& game = game_->game();
    CcResultData data;
    // The ranking is optional; without one the sheet gets no rows but still has its reason and
    // details.
    if (const auto& ranking = game.ranking()) {
        for (const CcRank& rank : *ranking) {
            data.rows.push_back(CcResultRow{rank.seat, rank.place, game.seatCamps()[std::size_t(rank.seat)], rank.inCamp, rank.distance,
                                            name(rank.seat), QString::fromStdString(rank.state), rank.seat == 0});
        }
    }
    data.reason = reason();
    data.details = ccText(this, QStringLiteral("moves_total"), {count(game.moves())}) + QStringLiteral(" · ") +
                   ccText(this, QStringLiteral("players_n"), {count(players_)}) + QStringLiteral(" · ") + ccLevelName(this, level_);
    data.myPlace = game_->humanRank();
    return data;
}

void CcAiPage::showResult()
{
    // Runs from a timer, so the match is tested again rather than taken to be as it was when
    // scheduled.
    if (game_ == nullptr || !game_->finished()) return;
    // Only first place gets the winning sound; second of six hears the losing one.
    feedback_->play(game_->humanRank() == 1 ? GameCue::win : GameCue::lose);
    // Filled before the sheet is opened, since the sheet reads its content through this notifier.
    result_->set(resultData());
    const QPointer<CcAiPage> self(this);
    (void)showCcResult(
        this, result_, [self] { leaveGamePage(self); },
        [self] {
            if (self) self->restart();
        },
        true);
}

QCoro::Task<void> CcAiPage::resign()
{
    const QPointer<CcAiPage> self(this);
    auto asked = showGameConfirm(this,
                                 ccText(this, players_ == 2 ? QStringLiteral("resign_body_2p") : QStringLiteral("resign_body")),
                                 gameText(this, QStringLiteral("resign")), ccText(this, QStringLiteral("resign_title")), true);
    const bool confirmed = co_await std::move(asked);
    // The page can be closed while the question is open, so from here on it is reached through the
    // weak pointer and not through this. The match is also read afresh.
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

} // namespace kavo::chinese_checkers
