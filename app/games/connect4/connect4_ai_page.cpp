// Connect four against the computer: the entry, the set-up sheet and the page.
#include "games/connect4/connect4_ai_page.h"

#include "games/connect4/connect4_board_painter.h"
#include "games/connect4/connect4_rules_sheet.h"
#include "games/connect4/connect4_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::connect4 {
namespace {

QString levelWord(const QWidget* context, int level) { return gameText(context, QStringLiteral("level_%1").arg(level)); }

} // namespace

GameAiDescription connect4AiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("connect4");
    game.title = [](const QWidget* context) { return connect4Text(context, QStringLiteral("connect4")); };
    game.levels = {1, 6};
    game.defaultLevel = 3;
    game.sides = {{QStringLiteral("red"), {}, {}}, {QStringLiteral("random"), {}, {}}, {QStringLiteral("yellow"), {}, {}}};
    game.resultDelay = Connect4AiPage::kResultAfterLanding;
    game.shape = connect4PageShape(6, 7);
    return game;
}

GameAiChoice readConnect4AiChoice(const GameAiRecord::StoreOpener& store)
{
    GameAiChoice choice = readGameAiChoice(store, connect4AiDescription());
    choice.level = std::clamp(choice.level, 1, 6);
    if (choice.side != QLatin1String("red") && choice.side != QLatin1String("yellow") && choice.side != QLatin1String("random"))
        choice.side = QStringLiteral("red");
    return choice;
}

QCoro::Task<std::optional<GameAiChoice>> showConnect4AiSetup(QWidget* context, GameAiChoice initial, GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("connect4-ai-setup"));
    auto* titleRow = new QWidget(sheet->card);
    auto* row = new QHBoxLayout(titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new Connect4DiscIcon(kConnect4Red, 22, titleRow));
    row->addWidget(new Connect4DiscIcon(kConnect4Yellow, 22, titleRow));
    row->addSpacing(6);
    QLabel* title = sheet->addTitle(connect4Text(context, QStringLiteral("connect4")) + QStringLiteral(" · ") +
                                    gameText(context, QStringLiteral("vs_ai")));
    sheet->column->removeWidget(title);
    row->addWidget(title, 1);
    sheet->column->addWidget(titleRow);
    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    auto* chips = gameAiLevelChips(context, {1, 6}, std::clamp(initial.level, 1, 6), sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("connect4-ai-record"));
    sheet->column->addWidget(record);
    const auto reload = [record, chips, store] {
        const GameAiResults counts = Connect4AiRecord::get(store, chips->chosen());
        record->setText(gameAiRecordLine(record, counts.wins, counts.losses, counts.draws));
    };
    reload();
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, reload);
    sheet->addLabel(gameText(context, QStringLiteral("play_as")));
    auto* sides = new GameSideTiles({{QStringLiteral("red"), new Connect4DiscIcon(kConnect4Red, 30), connect4Text(context, QStringLiteral("red_short"))},
                                     {QStringLiteral("random"), new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary),
                                      gameText(context, QStringLiteral("random"))},
                                     {QStringLiteral("yellow"), new Connect4DiscIcon(kConnect4Yellow, 30),
                                      connect4Text(context, QStringLiteral("yellow_short"))}},
                                    initial.side, sheet->card);
    sides->setObjectName(QStringLiteral("connect4-ai-sides"));
    sheet->column->addWidget(sides);
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, chips, sides] {
        sheet->dismiss(QVariant(QVariantList{chips->chosen(), sides->chosen()}));
    });
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    const QVariantList values = result->toList();
    co_return GameAiChoice{std::clamp(values.value(0).toInt(), 1, 6), values.value(1).toString()};
}

QCoro::Task<void> openConnect4Ai(QWidget* context, Connect4AiServices services)
{
    const QPointer<QWidget> caller(context);
    const GameAiChoice stored = readConnect4AiChoice(services.store);
    auto sheet = showConnect4AiSetup(context, stored, services.store);
    const std::optional<GameAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeGameAiChoice(services.store, connect4AiDescription(), *chosen);
    int human = kConnect4Red;
    if (chosen->side == QLatin1String("yellow")) human = kConnect4Yellow;
    else if (chosen->side == QLatin1String("random")) human = gameAiCoinFlip(services.coin) ? kConnect4Red : kConnect4Yellow;
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new Connect4AiPage(chosen->level, human, services);
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("connect4-ai"));
    (void)co_await std::move(pushed);
}

Connect4AiPage::Connect4AiPage(int level, int humanDisc, Connect4AiServices services, QWidget* parent)
    : QWidget(parent), level_(std::clamp(level, 1, 6)), human_(humanDisc == kConnect4Yellow ? kConnect4Yellow : kConnect4Red),
      services_(std::move(services)), clock_(services_.clock != nullptr ? services_.clock : &systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback
                                              : new GameFeedback(*clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      controller_(new Connect4BoardController(this)), toast_(new Connect4ToastController(*clock_, this)),
      settings_(new Connect4Settings(services_.store, this)), resultTimer_(*clock_)
{
    setObjectName(QStringLiteral("connect4-ai-page"));
    veradWatchScopes(this, [this] {
        if (game_ != nullptr) refresh();
    });
    layout_ = new GameBoardPageLayout(connect4PageShape(6, 7), this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<Connect4AiPage> self(this);
    topBar_ = new GameTopBar(connect4Word("connect4"), word("vs_ai") + QStringLiteral(" · ") + levelWord(this, level_),
                             [self] { if (self) (void)showConnect4Rules(self); },
                             [self] { if (self) (void)showConnect4Settings(self, *self->feedback_, *self->settings_); });
    layout_->setTopBar(topBar_);
    board_ = new Connect4BoardView(Connect4BoardInputs{});
    board_->setObjectName(QStringLiteral("connect4-board"));
    layout_->setBoard(board_);
    setFocusProxy(board_);
    toastView_ = new BoardToast(toast_, board_);
    connect(toast_, &BoardToastController::changed, this, [this] {
        toastView_->move((board_->width() - toastView_->width()) / 2, int(board_->boardRect().top()) + 4);
        toastView_->raise();
    });
    for (const int disc : {kConnect4Red, kConnect4Yellow}) {
        const bool human = disc == human_;
        auto* bar = new GamePlayerBar(word(human ? "you" : "computer"), new Connect4Avatar(disc));
        bar->setObjectName(human ? QStringLiteral("connect4-bar-you") : QStringLiteral("connect4-bar-computer"));
        bar->setSubtitle(human ? connect4Word(disc == kConnect4Red ? "play_red" : "play_yellow")
                               : gameText(this, QStringLiteral("level_n"), {GameTextArg(QStringLiteral("n"), level_)}) +
                                     QStringLiteral(" · ") + levelWord(this, level_) + QStringLiteral(" · ") +
                                     connect4Word(disc == kConnect4Red ? "red_short" : "yellow_short"));
        bars_[disc == kConnect4Yellow ? 1 : 0] = bar;
    }
    layout_->setPlayers(bar(3 - human_), bar(human_));
    tip_ = connect4Tip(this, services_.store);
    layout_->setTip(tip_);
    status_ = connect4StatusLine(this, controller_);
    layout_->setStrip(status_);
    actions_ = new GameActionBar({});
    layout_->setActions(actions_);
    connect(settings_, &GameSwitchSettings::changed, this, &Connect4AiPage::changed);
    (void)feedback_->load();
    settings_->load();
    newGame();
}

Connect4AiPage::~Connect4AiPage()
{
    if (game_ != nullptr) game_->dispose();
}

QString Connect4AiPage::word(const char* key) const { return gameText(this, QString::fromLatin1(key)); }
QString Connect4AiPage::connect4Word(const char* key) const { return connect4Text(this, QString::fromLatin1(key)); }

void Connect4AiPage::newGame()
{
    LocalConnect4Options options;
    options.feedback = feedback_;
    options.human = human_;
    options.level = level_;
    options.aiMove = services_.aiMove;
    options.clock = clock_;
    options.store = services_.store;
    game_ = new LocalConnect4Game(std::move(options), this);
    connect(game_, &LocalConnect4Game::changed, this, &Connect4AiPage::changed);
    resultShown_ = false;
    resultTimer_.stop();
    controller_->clear();
    actionsShown_.clear();
    refresh();
    const QPointer<LocalConnect4Game> started(game_);
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void Connect4AiPage::restart()
{
    if (game_ != nullptr) {
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    newGame();
}

std::chrono::milliseconds Connect4AiPage::resultDelay() const
{
    if (game_->end() == Connect4End::resign) return kResultAfterResign;
    return connect4LandedAfter(game_->position()) + kResultAfterLanding;
}

void Connect4AiPage::changed()
{
    if (game_ == nullptr) return;
    refresh();
    if (game_->end() != Connect4End::none && !resultShown_) {
        resultShown_ = true;
        const QPointer<Connect4AiPage> self(this);
        resultTimer_.start(resultDelay(), [self] {
            if (self) self->showResult();
        });
    } else if (game_->end() == Connect4End::none) {
        resultShown_ = false;
        resultTimer_.stop();
    }
}

QString Connect4AiPage::reason() const
{
    switch (game_->end()) {
    case Connect4End::four: return connect4ReasonText(this, false, true, QStringLiteral("line"));
    case Connect4End::full: return connect4ReasonText(this, true, false, QStringLiteral("full"));
    case Connect4End::resign: return connect4ReasonText(this, false, false, QStringLiteral("resign"));
    case Connect4End::none: break;
    }
    return {};
}

QString Connect4AiPage::statusText() const
{
    if (game_->end() == Connect4End::none) {
        return word(game_->thinking() ? "thinking" : "your_move") + QStringLiteral(" · ") +
               connect4Text(this, QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), game_->position().count() + 1)});
    }
    const char* verdict = game_->winner() == 0 ? "draw" : game_->winner() == human_ ? "you_won" : "you_lost";
    return word(verdict) + QStringLiteral(" · ") + reason();
}

void Connect4AiPage::refresh()
{
    const LocalConnect4Game& game = *game_;
    const Connect4Position& position = game.position();
    Connect4BoardInputs inputs;
    inputs.cells = position.cells();
    inputs.rows = position.rows();
    inputs.cols = position.cols();
    inputs.lastMove = position.lastMove();
    inputs.winningLine = position.winningLine();
    if (game.humanToMove()) inputs.myDisc = human_;
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.controller = controller_;
    const QPointer<Connect4AiPage> self(this);
    inputs.onDrop = [self](int column) {
        if (!self || self->game_ == nullptr) return;
        if (!self->game_->playHuman(column)) self->feedback_->play(GameCue::illegal);
    };
    inputs.onRejected = [self](int column, Connect4TapRejection rejection) {
        if (self) self->rejected(column, rejection);
    };
    inputs.feedback = feedback_;
    inputs.dark = gameTokens(this).isDark();
    inputs.hint = game.hint();
    board_->setInputs(std::move(inputs));
    const bool running = game.end() == Connect4End::none;
    for (const int disc : {kConnect4Red, kConnect4Yellow}) {
        bar(disc)->setActive(running && position.turn() == disc);
        bar(disc)->setThinking(disc != human_ && game.thinking());
    }
    status_->setText(statusText());
    // The aimed column shows only under confirm-moves; a press in immediate mode keeps the status.
    status_->setActive(game.humanToMove() && settings_->confirmMoves());
    refreshActions();
}

void Connect4AiPage::refreshActions()
{
    const bool canUndo = game_->canUndo();
    const bool canHint = game_->humanToMove() && !game_->hinting();
    const bool over = game_->end() != Connect4End::none;
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2%3").arg(canUndo).arg(canHint).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<Connect4AiPage> self(this);
    std::vector<GameAction> actions;
    GameAction undo{VeradGlyph::back, word("undo"), {}, false, QStringLiteral("connect4-undo")};
    if (canUndo) undo.action = [self] { if (self && self->game_) self->game_->undo(); };
    actions.push_back(std::move(undo));
    GameAction hint{VeradGlyph::help, connect4Word("hint"), {}, false, QStringLiteral("connect4-hint")};
    if (canHint) hint.action = [self] { if (self && self->game_) (void)self->game_->requestHint(); };
    actions.push_back(std::move(hint));
    if (over) actions.push_back({VeradGlyph::refresh, word("new_game"), [self] { if (self) self->restart(); }, false, QStringLiteral("connect4-new-game")});
    else actions.push_back({VeradGlyph::flag, word("resign"), [self] { if (self) (void)self->resign(); }, true, QStringLiteral("connect4-resign")});
    actions_->setActions(std::move(actions));
}

void Connect4AiPage::rejected(int column, Connect4TapRejection rejection)
{
    (void)column;
    if (rejection == Connect4TapRejection::notYourTurn && !(game_->end() == Connect4End::none && game_->thinking())) return;
    const Connect4RejectionText text = connect4RejectionText(this, rejection);
    toast_->show(text.title, rejection == Connect4TapRejection::full ? VeradGlyph::block : VeradGlyph::info, text.body);
}

void Connect4AiPage::showResult()
{
    if (game_ == nullptr || game_->end() == Connect4End::none) return;
    GameResultKind kind = GameResultKind::lose;
    if (game_->winner() == 0) kind = GameResultKind::draw;
    else if (game_->winner() == human_) kind = GameResultKind::win;
    feedback_->play(kind == GameResultKind::draw ? GameCue::draw : kind == GameResultKind::win ? GameCue::win : GameCue::lose);
    const QString title = connect4Text(this, QStringLiteral("discs_n"), {GameTextArg(QStringLiteral("n"), game_->position().count())}) +
                          QStringLiteral(" · ") + levelWord(this, level_);
    const QPointer<Connect4AiPage> self(this);
    (void)showGameResult(
        this, title, kind, [self] { if (self) self->restart(); }, [self] { leaveGamePage(self); }, word("rematch"), reason(),
        word("back"));
}

QCoro::Task<void> Connect4AiPage::resign()
{
    const QPointer<Connect4AiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

} // namespace kavo::connect4
