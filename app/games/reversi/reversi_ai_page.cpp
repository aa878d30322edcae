// Reversi against the computer: the entry, the set-up sheet and the page, and the pieces the online view
// shares with it.
#include "games/reversi/reversi_ai_page.h"

#include "games/reversi/reversi_board_painter.h"
#include "games/reversi/reversi_rules_sheet.h"
#include "games/reversi/reversi_strings.h"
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
#include "verad/verad_animation.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::reversi {
namespace {

QString levelWord(const QWidget* context, int level) { return gameText(context, QStringLiteral("level_%1").arg(level)); }

// A disc on the small raised square of an avatar.
class ReversiAvatar final : public QWidget {
public:
    explicit ReversiAvatar(int disc, QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(32, 32);
        auto* icon = new ReversiDiscIcon(disc, 24, this);
        icon->move(4, 4);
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

ReversiDiscIcon::ReversiDiscIcon(int disc, int size, QWidget* parent) : QWidget(parent), disc_(disc)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReversiDiscIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintReversiDiscIcon(painter, QSizeF(size()), disc_);
}

ReversiScoreBar::ReversiScoreBar(QWidget* parent) : QWidget(parent), share_(new VeradAnimation(this, 0.5))
{
    setObjectName(QStringLiteral("reversi-score"));
    setFixedHeight(28);
    setAccessibleName(reversiText(this, QStringLiteral("score_label")));
    veradWatchScopes(this);
}

double ReversiScoreBar::share() const { return black_ + white_ == 0 ? 0.5 : double(black_) / double(black_ + white_); }

double ReversiScoreBar::shownShare() const { return share_->value(); }

void ReversiScoreBar::setScore(int black, int white, std::optional<int> turn)
{
    const bool moved = black != black_ || white != white_;
    black_ = black;
    white_ = white;
    turn_ = turn;
    if (moved) share_->animateTo(share(), kShareChange, QEasingCurve(QEasingCurve::OutCubic));
    setAccessibleName(reversiText(this, QStringLiteral("score_label")) + QStringLiteral(": ") +
                      reversiText(this, QStringLiteral("final_count"), {GameTextArg(QStringLiteral("b"), black), GameTextArg(QStringLiteral("w"), white)}));
    update();
}

void ReversiScoreBar::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The counts line up with the status text beneath, 16 points in from either side.
    painter.translate(kInset, 0);
    const double side = width() - 2.0 * kInset;
    const double mid = height() / 2.0;
    const auto countFont = [this](int disc) {
        QFont font = this->font();
        font.setPixelSize(17);
        font.setWeight(turn_ == disc ? QFont::Black : QFont::Bold);
        return font;
    };
    const auto inkFor = [&](int disc) { return QColor::fromRgba(turn_ == disc ? tokens.ink : tokens.inkSecondary); };
    const QString blackText = QString::number(black_);
    const QString whiteText = QString::number(white_);
    const QFontMetricsF blackMetrics(countFont(kReversiBlack));
    const QFontMetricsF whiteMetrics(countFont(kReversiWhite));
    double x = 0;
    painter.save();
    painter.translate(x, mid - 10);
    paintReversiDiscIcon(painter, QSizeF(20, 20), kReversiBlack);
    painter.restore();
    x += 26;
    painter.setFont(countFont(kReversiBlack));
    painter.setPen(inkFor(kReversiBlack));
    painter.drawText(QRectF(x, 0, blackMetrics.horizontalAdvance(blackText) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, blackText);
    x += blackMetrics.horizontalAdvance(blackText) + 10;
    const double right = side - 26 - whiteMetrics.horizontalAdvance(whiteText) - 10;
    if (right > x) {
        painter.save();
        painter.translate(x, mid - 7);
        paintReversiScoreTrack(painter, QSizeF(right - x, 14), share_->value(), QColor::fromRgba(tokens.line), QColor::fromRgba(tokens.accent));
        painter.restore();
    }
    painter.setFont(countFont(kReversiWhite));
    painter.setPen(inkFor(kReversiWhite));
    const double whiteX = side - 26 - whiteMetrics.horizontalAdvance(whiteText);
    painter.drawText(QRectF(whiteX, 0, whiteMetrics.horizontalAdvance(whiteText) + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, whiteText);
    painter.translate(side - 20, mid - 10);
    paintReversiDiscIcon(painter, QSizeF(20, 20), kReversiWhite);
}

ReversiRejectionText reversiRejectionText(const QWidget* context, ReversiTapRejection rejection)
{
    switch (rejection) {
    case ReversiTapRejection::occupied: return {reversiText(context, QStringLiteral("occupied")), std::nullopt};
    case ReversiTapRejection::noFlip:
        return {reversiText(context, QStringLiteral("no_flip")), reversiText(context, QStringLiteral("no_flip_body"))};
    case ReversiTapRejection::notYourTurn: break;
    }
    return {reversiText(context, QStringLiteral("not_your_turn")), std::nullopt};
}

QString reversiReasonText(const QWidget* context, const std::array<int, 2>& counts, bool draw, const std::optional<QString>& reason)
{
    if (reason == QLatin1String("resign")) return gameText(context, QStringLiteral("reason_resign"));
    if (reason == QLatin1String("timeout")) return gameText(context, QStringLiteral("reason_timeout"));
    if (reason == QLatin1String("agreement")) return gameText(context, QStringLiteral("reason_agreement"));
    if (draw) return reversiText(context, QStringLiteral("reason_count_draw"));
    if (counts[0] > 0 && counts[1] > 0) return reversiText(context, QStringLiteral("reason_count"));
    return reversiText(context, QStringLiteral("reason_wipeout"));
}

BoardStatusLine* reversiStatusLine(QWidget* context, ReversiBoardController* controller, std::function<int(int point)> flips)
{
    const QString flipsWord = reversiText(context, QStringLiteral("flips_n"), {GameTextArg(QStringLiteral("n"), QStringLiteral("%1"))});
    BoardStatusTexts texts{[flips = std::move(flips), flipsWord](int point) {
                               QString name = QString::fromStdString(reversiPointName(point)).toUpper();
                               if (flips) name += QStringLiteral(" · ") + flipsWord.arg(flips(point));
                               return name;
                           },
                           reversiText(context, QStringLiteral("tap_again")), reversiText(context, QStringLiteral("place"))};
    auto* line = new BoardStatusLine(controller, std::move(texts));
    line->setObjectName(QStringLiteral("reversi-status"));
    return line;
}

QCoro::Task<void> showReversiSettings(QWidget* context, GameFeedback& feedback, ReversiSettings& settings)
{
    const QPointer<ReversiSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::circle, reversiText(context, QStringLiteral("show_hints")),
                    reversiText(context, QStringLiteral("show_hints_hint")), QStringLiteral("reversi-hints-switch"),
                    [held] { return held && held->showHints(); },
                    [held](bool on) {
                        if (held) held->setShowHints(on);
                    }});
    rows.push_back({VeradGlyph::select, reversiText(context, QStringLiteral("confirm_moves")),
                    reversiText(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("reversi-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

GameAiDescription reversiAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("reversi");
    game.title = [](const QWidget* context) { return reversiText(context, QStringLiteral("reversi")); };
    game.levels = {1, 6};
    game.defaultLevel = 3;
    game.sides = {{QStringLiteral("black"), {}, {}}, {QStringLiteral("random"), {}, {}}, {QStringLiteral("white"), {}, {}}};
    game.resultDelay = ReversiAiPage::kResultAfterCount;
    return game;
}

GameAiChoice readReversiAiChoice(const GameAiRecord::StoreOpener& store)
{
    return readGameAiChoice(store, reversiAiDescription());
}

QCoro::Task<std::optional<GameAiChoice>> showReversiAiSetup(QWidget* context, GameAiChoice initial, GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("reversi-ai-setup"));
    QLabel* title = sheet->addTitle(reversiText(context, QStringLiteral("reversi")) + QStringLiteral(" · ") + gameText(context, QStringLiteral("vs_ai")));
    // The title stands after a black and a white disc.
    const int at = sheet->column->indexOf(title);
    sheet->column->removeWidget(title);
    auto* header = new QWidget(sheet->card);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new ReversiDiscIcon(kReversiBlack, 26, header));
    row->addWidget(new ReversiDiscIcon(kReversiWhite, 26, header));
    row->addSpacing(6);
    row->addWidget(title, 1);
    sheet->column->insertWidget(at, header);
    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    auto* chips = gameAiLevelChips(context, {1, 6}, std::clamp(initial.level, 1, 6), sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkMuted, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("reversi-ai-record"));
    sheet->column->addWidget(record);
    const auto reload = [record, chips, store] {
        const GameAiResults counts = ReversiAiRecord::get(store, chips->chosen());
        record->setText(gameText(record, QStringLiteral("record")) + QStringLiteral(": ") +
                        gameText(record, QStringLiteral("record_line"),
                                 {GameTextArg(QStringLiteral("w"), counts.wins), GameTextArg(QStringLiteral("l"), counts.losses),
                                  GameTextArg(QStringLiteral("d"), counts.draws)}));
    };
    reload();
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, reload);
    sheet->addLabel(gameText(context, QStringLiteral("play_as")));
    // The tiles are narrow: the short colour names stand for "play black" and "play white".
    auto* sides = new GameSideTiles({{QStringLiteral("black"), new ReversiDiscIcon(kReversiBlack, 30), reversiText(context, QStringLiteral("black_short"))},
                                     {QStringLiteral("random"), new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary),
                                      gameText(context, QStringLiteral("random"))},
                                     {QStringLiteral("white"), new ReversiDiscIcon(kReversiWhite, 30), reversiText(context, QStringLiteral("white_short"))}},
                                    initial.side, sheet->card);
    sides->setObjectName(QStringLiteral("reversi-ai-sides"));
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

QCoro::Task<void> openReversiAi(QWidget* context, ReversiAiServices services)
{
    const QPointer<QWidget> caller(context);
    const GameAiChoice stored = readReversiAiChoice(services.store);
    auto sheet = showReversiAiSetup(context, stored, services.store);
    const std::optional<GameAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeGameAiChoice(services.store, reversiAiDescription(), *chosen);
    int human = kReversiBlack;
    if (chosen->side == QLatin1String("white")) human = kReversiWhite;
    else if (chosen->side == QLatin1String("random")) human = gameAiCoinFlip(services.coin) ? kReversiBlack : kReversiWhite;
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new ReversiAiPage(chosen->level, human, services);
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("reversi-ai"));
    (void)co_await std::move(pushed);
}

ReversiAiPage::ReversiAiPage(int level, int humanDisc, ReversiAiServices services, QWidget* parent)
    : QWidget(parent), level_(std::clamp(level, 1, 6)), human_(humanDisc == kReversiWhite ? kReversiWhite : kReversiBlack),
      services_(std::move(services)), clock_(services_.clock != nullptr ? services_.clock : &systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback
                                              : new GameFeedback(*clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      controller_(new ReversiBoardController(this)), toast_(new ReversiToastController(*clock_, this)),
      settings_(new ReversiSettings(services_.store, this)), resultTimer_(*clock_), passTimer_(*clock_)
{
    setObjectName(QStringLiteral("reversi-ai-page"));
    veradWatchScopes(this, [this] {
        if (game_ != nullptr) refresh();
    });
    layout_ = new GameBoardPageLayout(GameBoardPageShape{1.15, 0.4, 380, 12, 8, 12, 176, 220, 1, false}, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<ReversiAiPage> self(this);
    topBar_ = new GameTopBar(reversiWord("reversi"), word("vs_ai") + QStringLiteral(" · ") + levelWord(this, level_),
                             [self] { if (self) (void)showReversiRules(self); },
                             [self] { if (self) (void)showReversiSettings(self, *self->feedback_, *self->settings_); });
    layout_->setTopBar(topBar_);
    board_ = new ReversiBoardView(ReversiBoardInputs{});
    board_->setObjectName(QStringLiteral("reversi-board"));
    layout_->setBoard(board_);
    setFocusProxy(board_);
    toastView_ = new BoardToast(toast_, board_);
    connect(toast_, &BoardToastController::changed, this, [this] {
        toastView_->move((board_->width() - toastView_->width()) / 2, 10);
        toastView_->raise();
    });
    for (const int disc : {kReversiBlack, kReversiWhite}) {
        const bool human = disc == human_;
        auto* bar = new GamePlayerBar(word(human ? "you" : "computer"), new ReversiAvatar(disc));
        bar->setObjectName(human ? QStringLiteral("reversi-bar-you") : QStringLiteral("reversi-bar-computer"));
        bars_[disc == kReversiWhite ? 1 : 0] = bar;
    }
    layout_->setPlayers(bar(3 - human_), bar(human_));
    // The score bar stands over the status line.
    auto* strip = new QWidget;
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    score_ = new ReversiScoreBar(strip);
    column->addWidget(score_);
    status_ = reversiStatusLine(this, controller_, [self](int point) {
        return self && self->game_ != nullptr ? int(self->game_->position().flipsFor(point).size()) : 0;
    });
    column->addWidget(status_);
    layout_->setStrip(strip);
    actions_ = new GameActionBar({});
    layout_->setActions(actions_);
    connect(settings_, &GameSwitchSettings::changed, this, [this] {
        if (game_ != nullptr) refresh();
    });
    (void)feedback_->load();
    settings_->load();
    tip_ = new GameCoachTip(QStringLiteral("reversi"), reversiWord("tip"), services_.store);
    tip_->setObjectName(QStringLiteral("reversi-tip"));
    layout_->setTip(tip_);
    newGame();
}

ReversiAiPage::~ReversiAiPage()
{
    if (game_ != nullptr) game_->dispose();
}

QString ReversiAiPage::word(const char* key, const GameTextArgs& args) const { return gameText(this, QString::fromLatin1(key), args); }
QString ReversiAiPage::reversiWord(const char* key, const GameTextArgs& args) const
{
    return reversiText(this, QString::fromLatin1(key), args);
}

void ReversiAiPage::newGame()
{
    LocalReversiOptions options;
    options.feedback = feedback_;
    options.human = human_;
    options.level = level_;
    options.aiMove = services_.aiMove;
    options.clock = clock_;
    options.store = services_.store;
    game_ = new LocalReversiGame(std::move(options), this);
    connect(game_, &LocalReversiGame::changed, this, &ReversiAiPage::changed);
    resultShown_ = false;
    resultTimer_.stop();
    passTimer_.stop();
    seenPasses_ = 0;
    controller_->clear();
    actionsShown_.clear();
    refresh();
    const QPointer<LocalReversiGame> started(game_);
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void ReversiAiPage::restart()
{
    if (game_ != nullptr) {
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    newGame();
}

void ReversiAiPage::changed()
{
    if (game_ == nullptr) return;
    refresh();
    if (game_->passedSide() && game_->passes() != seenPasses_) {
        seenPasses_ = game_->passes();
        const bool mine = *game_->passedSide() == human_;
        const QPointer<ReversiAiPage> self(this);
        passTimer_.start(kPassNotice, [self, mine] {
            if (self) self->toast_->show(self->reversiWord(mine ? "pass_you" : "pass_ai"), VeradGlyph::block, std::nullopt, kReversiPassColor);
        });
    }
    if (game_->end() != ReversiEnd::none && !resultShown_) {
        resultShown_ = true;
        const QPointer<ReversiAiPage> self(this);
        resultTimer_.start(game_->end() == ReversiEnd::count ? kResultAfterCount : kResultAfterResign, [self] {
            if (self) self->showResult();
        });
    } else if (game_->end() == ReversiEnd::none) {
        resultShown_ = false;
        resultTimer_.stop();
    }
}

QString ReversiAiPage::reason() const
{
    const ReversiPosition& position = game_->position();
    const bool resigned = game_->end() == ReversiEnd::resign;
    return reversiReasonText(this, {position.count(kReversiBlack), position.count(kReversiWhite)},
                             game_->end() == ReversiEnd::count && game_->winner() == 0,
                             resigned ? std::optional<QString>(QStringLiteral("resign")) : std::nullopt);
}

QString ReversiAiPage::statusText() const
{
    const ReversiPosition& position = game_->position();
    if (game_->end() == ReversiEnd::none) {
        return word(game_->thinking() ? "thinking" : "your_move") + QStringLiteral(" · ") +
               reversiWord("move_n", {GameTextArg(QStringLiteral("n"), int(position.history().size()) + 1)});
    }
    const char* verdict = game_->winner() == 0 ? "draw" : game_->winner() == human_ ? "you_won" : "you_lost";
    return word(verdict) + QStringLiteral(" · ") +
           reversiWord("final_count", {GameTextArg(QStringLiteral("b"), position.count(kReversiBlack)),
                                       GameTextArg(QStringLiteral("w"), position.count(kReversiWhite))});
}

QString ReversiAiPage::resultDetail() const
{
    const ReversiPosition& position = game_->position();
    QString detail = reversiWord("final_count", {GameTextArg(QStringLiteral("b"), position.count(kReversiBlack)),
                                                 GameTextArg(QStringLiteral("w"), position.count(kReversiWhite))});
    if (game_->end() == ReversiEnd::count && position.empties() > 0) detail += QStringLiteral(" · ") + reversiWord("ended_early");
    return detail + QStringLiteral(" · ") + levelWord(this, level_);
}

QString ReversiAiPage::barSubtitle(int disc) const
{
    const QString discs = reversiWord("discs_n", {GameTextArg(QStringLiteral("n"), game_->position().count(disc))});
    if (disc == human_) return reversiWord(disc == kReversiBlack ? "play_black" : "play_white") + QStringLiteral(" · ") + discs;
    return word("level_n", {GameTextArg(QStringLiteral("n"), level_)}) + QStringLiteral(" · ") + levelWord(this, level_) +
           QStringLiteral(" · ") + reversiWord(disc == kReversiBlack ? "black_short" : "white_short") + QStringLiteral(" · ") + discs;
}

void ReversiAiPage::refresh()
{
    const LocalReversiGame& game = *game_;
    const ReversiPosition& position = game.position();
    ReversiBoardInputs inputs;
    inputs.board = position.board();
    inputs.lastMove = position.lastMove();
    if (game.humanToMove()) inputs.toPlay = human_;
    inputs.legal = game.legal();
    inputs.showHints = settings_->showHints();
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.controller = controller_;
    const QPointer<ReversiAiPage> self(this);
    inputs.onPlace = [self](int point) {
        if (!self || self->game_ == nullptr) return;
        if (!self->game_->playHuman(point)) self->feedback_->play(GameCue::illegal);
    };
    inputs.onRejected = [self](int, ReversiTapRejection rejection) {
        if (self) self->rejected(rejection);
    };
    inputs.feedback = feedback_;
    inputs.dark = gameTokens(this).isDark();
    inputs.hint = game.hint();
    board_->setInputs(std::move(inputs));
    const bool running = game.end() == ReversiEnd::none;
    for (const int disc : {kReversiBlack, kReversiWhite}) {
        bar(disc)->setSubtitle(barSubtitle(disc));
        bar(disc)->setActive(running && position.toMove() == disc);
        bar(disc)->setThinking(disc != human_ && game.thinking());
    }
    score_->setScore(position.count(kReversiBlack), position.count(kReversiWhite),
                     running ? std::optional<int>(position.toMove()) : std::nullopt);
    status_->setConfirm(settings_->confirmMoves());
    status_->setText(statusText());
    status_->setActive(game.humanToMove());
    refreshActions();
}

void ReversiAiPage::refreshActions()
{
    const bool canUndo = game_->canUndo();
    const bool canHint = game_->humanToMove() && !game_->hinting();
    const bool over = game_->end() != ReversiEnd::none;
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2%3").arg(canUndo).arg(canHint).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<ReversiAiPage> self(this);
    std::vector<GameAction> actions;
    GameAction undo{VeradGlyph::back, word("undo"), {}, false, QStringLiteral("reversi-undo")};
    if (canUndo) undo.action = [self] { if (self && self->game_) self->game_->undo(); };
    actions.push_back(std::move(undo));
    GameAction hint{VeradGlyph::help, reversiWord("hint"), {}, false, QStringLiteral("reversi-hint")};
    if (canHint) hint.action = [self] { if (self && self->game_) (void)self->game_->requestHint(); };
    actions.push_back(std::move(hint));
    if (over) actions.push_back({VeradGlyph::refresh, word("new_game"), [self] { if (self) self->restart(); }, false, QStringLiteral("reversi-new-game")});
    else actions.push_back({VeradGlyph::flag, word("resign"), [self] { if (self) (void)self->resign(); }, true, QStringLiteral("reversi-resign")});
    actions_->setActions(std::move(actions));
}

void ReversiAiPage::rejected(ReversiTapRejection rejection)
{
    if (rejection == ReversiTapRejection::notYourTurn && !(game_->end() == ReversiEnd::none && game_->thinking())) return;
    const ReversiRejectionText text = reversiRejectionText(this, rejection);
    toast_->show(text.title, rejection == ReversiTapRejection::noFlip ? VeradGlyph::block : VeradGlyph::info, text.body);
}

void ReversiAiPage::showResult()
{
    if (game_ == nullptr || game_->end() == ReversiEnd::none) return;
    GameResultKind kind = GameResultKind::lose;
    if (game_->winner() == 0) kind = GameResultKind::draw;
    else if (game_->winner() == human_) kind = GameResultKind::win;
    feedback_->play(kind == GameResultKind::draw ? GameCue::draw : kind == GameResultKind::win ? GameCue::win : GameCue::lose);
    const QPointer<ReversiAiPage> self(this);
    (void)showGameResult(
        this, resultDetail(), kind, [self] { if (self) self->restart(); }, [self] { leaveGamePage(self); }, word("rematch"), reason(),
        word("back"));
}

QCoro::Task<void> ReversiAiPage::resign()
{
    const QPointer<ReversiAiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

} // namespace kavo::reversi
