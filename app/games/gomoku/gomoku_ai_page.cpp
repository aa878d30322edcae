// Gomoku against the computer: the entry, the set-up sheet and the page, and the pieces the online view
// shares with it.
#include "games/gomoku/gomoku_ai_page.h"

#include "games/gomoku/gomoku_board_painter.h"
#include "games/gomoku/gomoku_rules_sheet.h"
#include "games/gomoku/gomoku_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <random>

namespace kavo::gomoku {
namespace {

const QString kRuleKey = QStringLiteral("games.gomoku.ai_rule");

QString ruleName(GomokuRule rule) { return QString::fromLatin1(gomokuRuleName(rule).data(), qsizetype(gomokuRuleName(rule).size())); }
QString ruleTitle(const QWidget* context, GomokuRule rule)
{
    return gomokuText(context, rule == GomokuRule::renju ? QStringLiteral("rule_renju") : QStringLiteral("rule_freestyle"));
}
QString levelWord(const QWidget* context, int level) { return gameText(context, QStringLiteral("level_%1").arg(level)); }

// A stone on the small raised square of an avatar.
class GomokuAvatar final : public QWidget {
public:
    GomokuAvatar(int stone, QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(36, 36);
        auto* icon = new GomokuStoneIcon(stone, 24, this);
        icon->move(6, 6);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(gameTokens(this).surfaceRaised));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

} // namespace

GomokuStoneIcon::GomokuStoneIcon(int stone, int size, QWidget* parent) : QWidget(parent), stone_(stone)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GomokuStoneIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGomokuStoneIcon(painter, QSizeF(size()), stone_);
}

GomokuRejectionText gomokuRejectionText(const QWidget* context, GomokuTapRejection rejection, std::optional<GomokuForbidden> reason)
{
    switch (rejection) {
    case GomokuTapRejection::notYourTurn: return {gomokuText(context, QStringLiteral("not_your_turn")), std::nullopt};
    case GomokuTapRejection::occupied: return {gomokuText(context, QStringLiteral("occupied")), std::nullopt};
    case GomokuTapRejection::forbidden: break;
    }
    QString key = QStringLiteral("forbidden_33");
    if (reason == GomokuForbidden::doubleFour) key = QStringLiteral("forbidden_44");
    else if (reason == GomokuForbidden::overline) key = QStringLiteral("forbidden_long");
    return {gomokuText(context, key), gomokuText(context, key + QStringLiteral("_body"))};
}

BoardStatusLine* gomokuStatusLine(QWidget* context, GomokuBoardController* controller)
{
    BoardStatusTexts texts{[](int point) { return QString::fromStdString(gomokuPointName(point)); },
                           gomokuText(context, QStringLiteral("tap_again")), gomokuText(context, QStringLiteral("place"))};
    auto* line = new BoardStatusLine(controller, std::move(texts));
    line->setObjectName(QStringLiteral("gomoku-status"));
    return line;
}

GameCoachTip* gomokuFirstTip(QWidget* context, GomokuSettings* settings, GameAiRecord::StoreOpener store)
{
    GameCoachTip::Look look;
    look.preference = QStringLiteral("games.gomoku.tip_seen");
    // The glyph set has no touch icon: the pointing "select" stands for it.
    look.glyph = VeradGlyph::select;
    look.gotIt = gomokuText(context, QStringLiteral("got_it"));
    look.card = true;
    look.title = gomokuText(context, QStringLiteral("first_tip_title"));
    const QPointer<GomokuSettings> held(settings);
    look.onDismiss = [held] {
        if (held) held->markTipSeen();
    };
    auto* tip = new GameCoachTip(std::move(look), gomokuText(context, QStringLiteral("first_tip")), std::move(store));
    tip->setObjectName(QStringLiteral("gomoku-first-tip"));
    return tip;
}

QCoro::Task<void> showGomokuSettings(QWidget* context, GameFeedback& feedback, GomokuSettings& settings, bool numbers)
{
    const QPointer<GomokuSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::select, gomokuText(context, QStringLiteral("confirm_moves")),
                    gomokuText(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("gomoku-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    if (numbers) {
        rows.push_back({VeradGlyph::type, gomokuText(context, QStringLiteral("move_numbers")), std::nullopt,
                        QStringLiteral("gomoku-numbers-switch"), [held] { return held && held->moveNumbers(); },
                        [held](bool on) {
                            if (held) held->setMoveNumbers(on);
                        }});
    }
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

GameAiDescription gomokuAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("gomoku");
    game.title = [](const QWidget* context) { return gomokuText(context, QStringLiteral("gomoku")); };
    game.levels = {1, 8};
    game.defaultLevel = 3;
    game.sides = {{QStringLiteral("black"), {}, {}}, {QStringLiteral("random"), {}, {}}, {QStringLiteral("white"), {}, {}}};
    game.resultDelay = GomokuAiPage::kResultOtherwise;
    return game;
}

GomokuAiChoice readGomokuAiChoice(const GameAiRecord::StoreOpener& store)
{
    GomokuAiChoice choice;
    if (!store) return choice;
    try {
        if (const std::optional<QString> rule = store().getString(kRuleKey))
            choice.rule = *rule == QLatin1String("renju") ? GomokuRule::renju : GomokuRule::freestyle;
    } catch (const std::exception&) {
        // A failing store stops the reading: the level and side keep their defaults.
        return choice;
    }
    // The level (clamped into 1..8) and the side as every game's stored choice reads them.
    const GameAiChoice stored = readGameAiChoice(store, gomokuAiDescription());
    choice.level = stored.level;
    choice.side = stored.side;
    return choice;
}

void storeGomokuAiChoice(const GameAiRecord::StoreOpener& store, const GomokuAiChoice& choice)
{
    if (!store) return;
    try {
        store().setString(kRuleKey, ruleName(choice.rule));
    } catch (const std::exception&) {
        // The writes after a failing one are skipped; the match opens all the same.
        return;
    }
    storeGameAiChoice(store, gomokuAiDescription(), GameAiChoice{choice.level, choice.side});
}

QCoro::Task<std::optional<GomokuAiChoice>> showGomokuAiSetup(QWidget* context, GomokuAiChoice initial, GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("gomoku-ai-setup"));
    sheet->addTitle(gomokuText(context, QStringLiteral("gomoku")) + QStringLiteral(" · ") + gameText(context, QStringLiteral("vs_ai")));
    sheet->addLabel(gomokuText(context, QStringLiteral("rule_set")));
    auto* rules = new GameSideTiles({{QStringLiteral("freestyle"), new GomokuStoneIcon(kGomokuBlack, 30), ruleTitle(context, GomokuRule::freestyle)},
                                     {QStringLiteral("renju"), new GomokuStoneIcon(kGomokuWhite, 30), ruleTitle(context, GomokuRule::renju)}},
                                    ruleName(initial.rule), sheet->card);
    rules->setObjectName(QStringLiteral("gomoku-ai-rules"));
    sheet->column->addWidget(rules);
    QLabel* hint = gameSheetText(QString(), 12, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    hint->setWordWrap(true);
    sheet->column->addWidget(hint);
    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    auto* chips = gameAiLevelChips(context, {1, 8}, std::clamp(initial.level, 1, 8), sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("gomoku-ai-record"));
    sheet->column->addWidget(record);
    const auto reload = [record, hint, rules, chips, store] {
        const GomokuRule rule = rules->chosen() == QLatin1String("renju") ? GomokuRule::renju : GomokuRule::freestyle;
        hint->setText(gomokuText(hint, QStringLiteral("rule_%1_hint").arg(ruleName(rule))));
        const GameAiResults counts = GomokuAiRecord::get(store, rule, chips->chosen());
        record->setText(gameText(record, QStringLiteral("record")) + QStringLiteral(": ") +
                        gameText(record, QStringLiteral("record_line"),
                                 {GameTextArg(QStringLiteral("w"), counts.wins), GameTextArg(QStringLiteral("l"), counts.losses),
                                  GameTextArg(QStringLiteral("d"), counts.draws)}));
    };
    reload();
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, reload);
    QObject::connect(rules, &GameSideTiles::chosenChanged, record, reload);
    sheet->addLabel(gameText(context, QStringLiteral("play_as")));
    // The tiles are narrow: the short colour names stand for "play black" and "play white".
    auto* sides = new GameSideTiles({{QStringLiteral("black"), new GomokuStoneIcon(kGomokuBlack, 30), gomokuText(context, QStringLiteral("black_short"))},
                                     {QStringLiteral("random"), new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary),
                                      gameText(context, QStringLiteral("random"))},
                                     {QStringLiteral("white"), new GomokuStoneIcon(kGomokuWhite, 30), gomokuText(context, QStringLiteral("white_short"))}},
                                    initial.side, sheet->card);
    sheet->column->addWidget(sides);
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, rules, chips, sides] {
        sheet->dismiss(QVariant(QVariantList{rules->chosen(), chips->chosen(), sides->chosen()}));
    });
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    const QVariantList values = result->toList();
    GomokuAiChoice chosen;
    chosen.rule = values.value(0).toString() == QLatin1String("renju") ? GomokuRule::renju : GomokuRule::freestyle;
    chosen.level = values.value(1).toInt();
    chosen.side = values.value(2).toString();
    co_return chosen;
}

QCoro::Task<void> openGomokuAi(QWidget* context, GomokuAiServices services)
{
    const QPointer<QWidget> caller(context);
    const GomokuAiChoice stored = readGomokuAiChoice(services.store);
    auto sheet = showGomokuAiSetup(context, stored, services.store);
    const std::optional<GomokuAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeGomokuAiChoice(services.store, *chosen);
    int human = kGomokuBlack;
    if (chosen->side == QLatin1String("white")) human = kGomokuWhite;
    else if (chosen->side == QLatin1String("random")) human = gameAiCoinFlip(services.coin) ? kGomokuBlack : kGomokuWhite;
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new GomokuAiPage(chosen->rule, chosen->level, human, services);
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("gomoku-ai"));
    (void)co_await std::move(pushed);
}

GomokuAiPage::GomokuAiPage(GomokuRule rule, int level, int humanStone, GomokuAiServices services, QWidget* parent)
    : QWidget(parent), rule_(rule), level_(std::clamp(level, 1, 8)), human_(humanStone == kGomokuWhite ? kGomokuWhite : kGomokuBlack),
      services_(std::move(services)), clock_(services_.clock != nullptr ? services_.clock : &systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback
                                              : new GameFeedback(*clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      controller_(new GomokuBoardController(this)), toast_(new GomokuToastController(*clock_, this)),
      settings_(new GomokuSettings(services_.store, this)), resultTimer_(*clock_)
{
    setObjectName(QStringLiteral("gomoku-ai-page"));
    veradWatchScopes(this, [this] {
        if (game_ != nullptr) refresh();
    });
    layout_ = new GameBoardPageLayout(GameBoardPageShape{1.15, 0.4, 380, 12, 8, 12, 140, 220, 1, false}, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<GomokuAiPage> self(this);
    topBar_ = new GameTopBar(gomokuWord("gomoku"), word("vs_ai") + QStringLiteral(" · ") + ruleTitle(this, rule_),
                             [self] { if (self) (void)showGomokuRules(self); },
                             [self] { if (self) (void)showGomokuSettings(self, *self->feedback_, *self->settings_); });
    layout_->setTopBar(topBar_);
    board_ = new GomokuBoardView(GomokuBoardInputs{});
    board_->setObjectName(QStringLiteral("gomoku-board"));
    layout_->setBoard(board_);
    setFocusProxy(board_);
    toastView_ = new BoardToast(toast_, board_);
    connect(toast_, &BoardToastController::changed, this, [this] {
        toastView_->move((board_->width() - toastView_->width()) / 2, 10);
        toastView_->raise();
    });
    for (const int stone : {kGomokuBlack, kGomokuWhite}) {
        const bool human = stone == human_;
        auto* bar = new GamePlayerBar(word(human ? "you" : "computer"), new GomokuAvatar(stone));
        bar->setObjectName(human ? QStringLiteral("gomoku-bar-you") : QStringLiteral("gomoku-bar-computer"));
        bar->setSubtitle(human ? gomokuWord(stone == kGomokuBlack ? "play_black" : "play_white")
                               : gameText(this, QStringLiteral("level_n"), {GameTextArg(QStringLiteral("n"), level_)}) +
                                     QStringLiteral(" · ") + levelWord(this, level_) + QStringLiteral(" · ") +
                                     gomokuWord(stone == kGomokuBlack ? "black_short" : "white_short"));
        bars_[stone == kGomokuWhite ? 1 : 0] = bar;
    }
    layout_->setPlayers(bar(3 - human_), bar(human_));
    status_ = gomokuStatusLine(this, controller_);
    layout_->setStrip(status_);
    actions_ = new GameActionBar({});
    layout_->setActions(actions_);
    connect(settings_, &GameSwitchSettings::changed, this, &GomokuAiPage::changed);
    (void)feedback_->load();
    settings_->load();
    if (!settings_->tipSeen()) {
        tip_ = gomokuFirstTip(this, settings_, services_.store);
        layout_->setTip(tip_);
    }
    newGame();
}

GomokuAiPage::~GomokuAiPage()
{
    if (game_ != nullptr) game_->dispose();
}

QString GomokuAiPage::word(const char* key) const { return gameText(this, QString::fromLatin1(key)); }
QString GomokuAiPage::gomokuWord(const char* key) const { return gomokuText(this, QString::fromLatin1(key)); }

void GomokuAiPage::newGame()
{
    LocalGomokuOptions options;
    options.feedback = feedback_;
    options.human = human_;
    options.level = level_;
    options.rule = rule_;
    options.aiMove = services_.aiMove;
    options.clock = clock_;
    options.store = services_.store;
    options.record = services_.record;
    game_ = new LocalGomokuGame(std::move(options), this);
    connect(game_, &LocalGomokuGame::changed, this, &GomokuAiPage::changed);
    resultShown_ = false;
    resultTimer_.stop();
    passNotice_.reset();
    controller_->clear();
    actionsShown_.clear();
    refresh();
    const QPointer<LocalGomokuGame> started(game_);
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void GomokuAiPage::restart()
{
    if (game_ != nullptr) {
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    newGame();
}

void GomokuAiPage::changed()
{
    if (game_ == nullptr) return;
    refresh();
    if (game_->passed() && passNotice_ != game_->position().moves().size()) {
        passNotice_ = game_->position().moves().size();
        toast_->show(gomokuWord("must_pass"), VeradGlyph::block);
    }
    if (game_->end() != GomokuEnd::none && !resultShown_) {
        resultShown_ = true;
        const QPointer<GomokuAiPage> self(this);
        resultTimer_.start(game_->end() == GomokuEnd::five ? kResultAfterFive : kResultOtherwise, [self] {
            if (self) self->showResult();
        });
    } else if (game_->end() == GomokuEnd::none) {
        resultShown_ = false;
        resultTimer_.stop();
    }
}

QString GomokuAiPage::reason() const
{
    switch (game_->end()) {
    case GomokuEnd::five: return gomokuWord("reason_five");
    case GomokuEnd::full: return gomokuWord("reason_full");
    case GomokuEnd::passes: return gomokuWord("reason_no_moves");
    case GomokuEnd::resign: return word("reason_resign");
    case GomokuEnd::none: break;
    }
    return {};
}

QString GomokuAiPage::statusText() const
{
    if (game_->end() == GomokuEnd::none) {
        return word(game_->thinking() ? "thinking" : "your_move") + QStringLiteral(" · ") +
               gomokuText(this, QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), game_->position().stones() + 1)});
    }
    const char* verdict = game_->winner() == 0 ? "draw" : game_->winner() == human_ ? "you_won" : "you_lost";
    return word(verdict) + QStringLiteral(" · ") + reason();
}

void GomokuAiPage::refresh()
{
    const LocalGomokuGame& game = *game_;
    const GomokuPosition& position = game.position();
    GomokuBoardInputs inputs;
    inputs.board = position.board();
    inputs.lastMove = position.lastMove();
    inputs.moveNumbers = game.moveNumbers();
    inputs.showNumbers = settings_->moveNumbers();
    inputs.winLine = position.winLine();
    inputs.forbidden = game.forbidden();
    if (game.humanToMove()) inputs.toPlay = human_;
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.controller = controller_;
    const QPointer<GomokuAiPage> self(this);
    inputs.onPlace = [self](int point) {
        if (!self || self->game_ == nullptr) return;
        if (!self->game_->playHuman(point)) self->feedback_->play(GameCue::illegal);
    };
    inputs.onRejected = [self](int point, GomokuTapRejection rejection) {
        if (self) self->rejected(point, rejection);
    };
    inputs.feedback = feedback_;
    inputs.dark = gameTokens(this).isDark();
    inputs.hint = game.hint();
    board_->setInputs(std::move(inputs));
    const bool running = game.end() == GomokuEnd::none;
    for (const int stone : {kGomokuBlack, kGomokuWhite}) {
        bar(stone)->setActive(running && position.toMove() == stone);
        bar(stone)->setThinking(stone != human_ && game.thinking());
    }
    status_->setText(statusText());
    status_->setActive(game.humanToMove());
    if (tip_ != nullptr && settings_->tipSeen()) tip_->setDone(true);
    refreshActions();
}

void GomokuAiPage::refreshActions()
{
    const bool canUndo = game_->canUndo();
    const bool canHint = game_->humanToMove() && !game_->hinting();
    const bool over = game_->end() != GomokuEnd::none;
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2%3").arg(canUndo).arg(canHint).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<GomokuAiPage> self(this);
    std::vector<GameAction> actions;
    GameAction undo{VeradGlyph::back, word("undo"), {}, false, QStringLiteral("gomoku-undo")};
    if (canUndo) undo.action = [self] { if (self && self->game_) self->game_->undo(); };
    actions.push_back(std::move(undo));
    GameAction hint{VeradGlyph::help, gomokuWord("hint"), {}, false, QStringLiteral("gomoku-hint")};
    if (canHint) hint.action = [self] { if (self && self->game_) (void)self->game_->requestHint(); };
    actions.push_back(std::move(hint));
    if (over) actions.push_back({VeradGlyph::refresh, word("new_game"), [self] { if (self) self->restart(); }, false, QStringLiteral("gomoku-new-game")});
    else actions.push_back({VeradGlyph::flag, word("resign"), [self] { if (self) (void)self->resign(); }, true, QStringLiteral("gomoku-resign")});
    actions_->setActions(std::move(actions));
}

void GomokuAiPage::rejected(int point, GomokuTapRejection rejection)
{
    if (rejection == GomokuTapRejection::notYourTurn && !(game_->end() == GomokuEnd::none && game_->thinking())) return;
    std::optional<GomokuForbidden> why;
    if (rejection == GomokuTapRejection::forbidden) why = game_->position().forbiddenReason(point);
    const GomokuRejectionText text = gomokuRejectionText(this, rejection, why);
    toast_->show(text.title, rejection == GomokuTapRejection::forbidden ? VeradGlyph::block : VeradGlyph::info, text.body);
}

void GomokuAiPage::showResult()
{
    if (game_ == nullptr || game_->end() == GomokuEnd::none) return;
    GameResultKind kind = GameResultKind::lose;
    if (game_->winner() == 0) kind = GameResultKind::draw;
    else if (game_->winner() == human_) kind = GameResultKind::win;
    feedback_->play(kind == GameResultKind::draw ? GameCue::draw : kind == GameResultKind::win ? GameCue::win : GameCue::lose);
    const QString detail = gomokuText(this, QStringLiteral("stones_n"), {GameTextArg(QStringLiteral("n"), game_->position().stones())}) +
                           QStringLiteral(" · ") + ruleTitle(this, rule_) + QStringLiteral(" · ") + levelWord(this, level_);
    const QPointer<GomokuAiPage> self(this);
    (void)showGameResult(
        this, detail, kind, [self] { if (self) self->restart(); }, [self] { leaveGamePage(self); }, word("rematch"), reason(),
        word("back"));
}

QCoro::Task<void> GomokuAiPage::resign()
{
    const QPointer<GomokuAiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

} // namespace kavo::gomoku
