// The xiangqi set-up sheet, the opening of a match against the computer and its page.
#include "games/xiangqi/xiangqi_ai_page.h"

#include "games/xiangqi/xiangqi_online_view.h"

#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_now.h"
#include "games/shell/game_services.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/xiangqi/xiangqi_rules_sheet.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "games/xiangqi/xiangqi_views.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace kavo::xiangqi {
namespace {

QString text(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return gameText(context, QString::fromLatin1(key), args);
}

QString xq(const QWidget* context, const char* key) { return xqText(context, QString::fromLatin1(key)); }

QString levelName(const QWidget* context, int level)
{
    return text(context, "level_n", {GameTextArg(QStringLiteral("n"), level)}) + QStringLiteral(" · ") +
           gameText(context, QStringLiteral("level_%1").arg(level));
}

QString sideName(const QWidget* context, Side side) { return xq(context, side == kRed ? "red" : "black"); }

// The round tile of a player's avatar with that side's king on it.
class KingTile final : public QWidget {
public:
    KingTile(Side side, bool human, QWidget* parent = nullptr) : QWidget(parent), human_(human)
    {
        setFixedSize(36, 36);
        auto* king = new XiangqiPieceIcon(makePiece(side, kKing), 30, this);
        king->move(3, 3);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(human_ ? veradOver(t.accentSoft, t.surface) : t.surfaceRaised));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool human_;
};

} // namespace

XiangqiAiChoice readXiangqiAiChoice(const GameAiRecord::StoreOpener& store)
{
    const GameAiChoice read = readGameAiChoice(store, kXiangqiAiLevelKey, kXiangqiAiSideKey, GameAiChoice{3, QStringLiteral("red")});
    return XiangqiAiChoice{read.level, read.side};
}

QCoro::Task<std::optional<XiangqiAiChoice>> showXiangqiAiSetup(QWidget* context, XiangqiAiChoice initial,
                                                               GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("xiangqi-ai-setup"));
    sheet->addTitle(xq(context, "title") + QStringLiteral(" · ") + text(context, "vs_ai"));
    sheet->addLabel(text(context, "difficulty"));
    auto* chips = gameAiLevelChips(context, initial.level, sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, [](const VeradTokens& t) { return t.inkSecondary; },
                                   Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("xiangqi-ai-record"));
    sheet->column->addWidget(record);
    const auto loadRecord = [record, store](int level) {
        const XiangqiAiRecord::Counts counts = XiangqiAiRecord::get(store, level);
        record->setText(gameAiRecordLine(record, counts.wins, counts.losses, counts.draws));
    };
    loadRecord(initial.level);
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, loadRecord);
    sheet->addLabel(text(context, "play_as"));
    auto* random = new GameGlyph(VeradGlyph::help, 26, [](const VeradTokens& t) { return t.inkSecondary; });
    auto* tiles = new GameSideTiles({{QStringLiteral("red"), new XiangqiPieceIcon(makePiece(kRed, kKing), 32), xq(context, "red")},
                                     {QStringLiteral("random"), random, text(context, "random")},
                                     {QStringLiteral("black"), new XiangqiPieceIcon(makePiece(kBlack, kKing), 32), xq(context, "black")}},
                                    initial.side, sheet->card);
    sheet->column->addWidget(tiles);
    QPushButton* start = sheet->addStartButton(text(context, "start"));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, chips, tiles] {
        sheet->dismiss(QVariant(QVariantList{chips->chosen(), tiles->chosen()}));
    });
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    const QVariantList values = result->toList();
    co_return XiangqiAiChoice{values.value(0).toInt(), values.value(1).toString()};
}

QCoro::Task<void> openXiangqiAi(QWidget* context, XiangqiAiServices services)
{
    const QPointer<QWidget> caller(context);
    const XiangqiAiChoice stored = readXiangqiAiChoice(services.store);
    auto sheet = showXiangqiAiSetup(context, stored, services.store);
    const std::optional<XiangqiAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeGameAiChoice(services.store, kXiangqiAiLevelKey, kXiangqiAiSideKey, GameAiChoice{chosen->level, chosen->side});
    Side human = kRed;
    if (chosen->side == QLatin1String("black")) human = kBlack;
    else if (chosen->side == QLatin1String("random")) human = gameAiCoinFlip(services.coin) ? kRed : kBlack;
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new XiangqiAiPage(chosen->level, human, std::move(services));
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("xiangqi-ai"));
    (void)co_await std::move(pushed);
}

XiangqiAiPage::XiangqiAiPage(int level, Side humanSide, XiangqiAiServices services, QWidget* parent)
    : QWidget(parent), level_(level), humanSide_(humanSide == kBlack ? kBlack : kRed), services_(std::move(services)),
      feedback_(services_.feedback != nullptr ? services_.feedback : new GameFeedback(gameClock(), std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      clock_(services_.clock != nullptr ? services_.clock : &gameClock()), orientation_(humanSide_),
      resultTimer_(std::make_unique<ClockTimer>(*clock_))
{
    setObjectName(QStringLiteral("xiangqi-ai-page"));
    veradWatchScopes(this, [this] { update(); });
    GameBoardPageShape shape;
    shape.sideFraction = 0.40;
    shape.widthSlack = 12;
    shape.minSide = 220;
    shape.gap = 6;
    shape.boardAspect = 109.0 / 93.0;
    layout_ = new GameBoardPageLayout(shape, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<XiangqiAiPage> self(this);
    topBar_ = new GameTopBar(xq(this, "title"), text(this, "vs_ai"), [self] { if (self) (void)showXiangqiRules(self); },
                             [self] { if (self) (void)showGameSettings(self, *self->feedback_); });
    layout_->setTopBar(topBar_);
    board_ = new XiangqiBoardView(feedback_);
    board_->setOnMove([self](Move move) {
        if (self && self->game_ != nullptr) self->game_->playHuman(move);
    });
    layout_->setBoard(board_);
    // The page's focus is the board, so the keys play at once.
    setFocusProxy(board_);
    for (const Side side : {kRed, kBlack}) {
        const bool human = side == humanSide_;
        bars_[side] = new GamePlayerBar(text(this, human ? "you" : "computer"), new KingTile(side, human));
        bars_[side]->setObjectName(human ? QStringLiteral("xiangqi-bar-you") : QStringLiteral("xiangqi-bar-computer"));
        bars_[side]->setSubtitle(human ? sideName(this, side) : sideName(this, side) + QStringLiteral(" · ") + levelName(this, level_));
    }
    layout_->setPlayers(bars_[orientation_ ^ 1], bars_[orientation_]);
    moveList_ = new XiangqiMoveList;
    layout_->setStrip(moveList_);
    actions_ = new GameActionBar({});
    layout_->setActions(actions_);
    (void)feedback_->load();
    hint_ = new XiangqiFirstHint(false, services_.store, this);
    layout_->setTip(hint_);
    newGame();
}

XiangqiAiPage::~XiangqiAiPage()
{
    if (game_ != nullptr) game_->dispose();
}

void XiangqiAiPage::newGame()
{
    LocalXiangqiGame::Options options;
    options.humanSide = humanSide_;
    options.level = level_;
    options.feedback = feedback_;
    options.store = services_.store;
    options.moves = services_.moves;
    options.clock = clock_;
    options.start = services_.start;
    game_ = new LocalXiangqiGame(std::move(options), this);
    connect(game_, &LocalXiangqiGame::changed, this, &XiangqiAiPage::changed);
    resultShown_ = false;
    resultTimer_->stop();
    refresh();
    // The computer with red moves only once the page is on screen.
    const QPointer<LocalXiangqiGame> started(game_);
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void XiangqiAiPage::restart()
{
    if (game_ != nullptr) {
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    newGame();
}

void XiangqiAiPage::flip()
{
    orientation_ ^= 1;
    layout_->setPlayers(bars_[orientation_ ^ 1], bars_[orientation_]);
    board_->setOrientation(orientation_);
}

bool XiangqiAiPage::userHasMoved() const
{
    // The user's own first move, after the computer's when it moved first.
    const bool computerFirst = game_->startSide() != humanSide_;
    return int(game_->moves().size()) >= (computerFirst ? 2 : 1);
}

std::optional<QString> XiangqiAiPage::waitText() const
{
    if (game_ == nullptr || game_->end() != XiangqiLocalEnd::none) return std::nullopt;
    if (game_->thinking()) return text(this, "thinking");
    return xq(this, "wait_turn");
}

void XiangqiAiPage::changed()
{
    refresh();
    if (game_->end() != XiangqiLocalEnd::none && !resultShown_) {
        resultShown_ = true;
        const QPointer<XiangqiAiPage> self(this);
        resultTimer_->start(kResultDelay, [self] {
            if (self) self->showResult();
        });
    }
    if (game_->end() == XiangqiLocalEnd::none) resultShown_ = false;
}

void XiangqiAiPage::refresh()
{
    const LocalXiangqiGame& game = *game_;
    board_->setPosition(game.position(), game.lastMove());
    board_->setOrientation(orientation_);
    board_->setSide(game.humanToMove() ? std::optional<Side>(humanSide_) : std::nullopt);
    board_->setWaitText(waitText());
    const QStringList& moves = xiangqiUsesChineseNotation(this) ? game.chineseTexts() : game.wxfTexts();
    const QString last = moves.isEmpty() ? text(this, "none_yet") : moves.back();
    board_->setSemanticLabel(text(this, "board_semantics",
                                  {GameTextArg(QStringLiteral("turn"), text(this, game.humanToMove() ? "your_move" : "their_move")),
                                   GameTextArg(QStringLiteral("last"), last)}));
    if (userHasMoved()) hint_->setDone(true);
    refreshBar(kRed);
    refreshBar(kBlack);
    moveList_->setTexts(game.chineseTexts(), game.wxfTexts());
    refreshActions();
}

void XiangqiAiPage::refreshBar(Side side)
{
    const LocalXiangqiGame& game = *game_;
    GamePlayerBar* bar = bars_[side];
    bar->setActive(game.end() == XiangqiLocalEnd::none && game.position().sideToMove() == side);
    bar->setThinking(side != humanSide_ && game.thinking());
    std::vector<Piece> captured = game.capturedBy(side);
    bar->setBelow(captured.empty() ? nullptr : new XiangqiCapturedTray(std::move(captured)));
}

void XiangqiAiPage::refreshActions()
{
    const LocalXiangqiGame& game = *game_;
    const bool canUndo = game.canUndo();
    const bool over = game.end() != XiangqiLocalEnd::none;
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2").arg(canUndo).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<XiangqiAiPage> self(this);
    GameMatchHandlers handlers;
    if (canUndo) handlers.undo = [self] { if (self && self->game_) self->game_->undo(); };
    handlers.flip = [self] { if (self) self->flip(); };
    handlers.resign = [self] { if (self) (void)self->resign(); };
    handlers.newGame = [self] { if (self) self->restart(); };
    actions_->setActions(gameMatchActions(this, QStringLiteral("xiangqi"), over, std::move(handlers)));
}

void XiangqiAiPage::showResult()
{
    if (game_ == nullptr || game_->end() == XiangqiLocalEnd::none) return;
    const LocalXiangqiGame& game = *game_;
    GameResultKind kind = GameResultKind::lose;
    if (!game.winner()) kind = GameResultKind::draw;
    else if (*game.winner() == humanSide_) kind = GameResultKind::win;
    feedback_->play(kind == GameResultKind::draw ? GameCue::draw : kind == GameResultKind::win ? GameCue::win : GameCue::lose);
    QString reason;
    switch (game.end()) {
    case XiangqiLocalEnd::checkmate: reason = xq(this, "reason_mate"); break;
    case XiangqiLocalEnd::stalemate: reason = xq(this, "reason_stalemate"); break;
    case XiangqiLocalEnd::perpetual: reason = xq(this, "reason_perpetual"); break;
    case XiangqiLocalEnd::insufficient: reason = xq(this, "reason_insufficient"); break;
    case XiangqiLocalEnd::threefold: reason = xq(this, "reason_threefold"); break;
    case XiangqiLocalEnd::fifty: reason = xq(this, "reason_fifty"); break;
    case XiangqiLocalEnd::resign: reason = text(this, "reason_resign"); break;
    case XiangqiLocalEnd::none: break;
    }
    const QString detail = text(this, "moves_n", {GameTextArg(QStringLiteral("n"), int((game.moves().size() + 1) / 2))}) +
                           QStringLiteral(" · ") + levelName(this, level_);
    const QPointer<XiangqiAiPage> self(this);
    (void)showGameResult(
        this, detail, kind, [self] { if (self) self->restart(); },
        [self] { leaveGamePage(self); },
        text(this, "rematch"), reason, text(this, "back"));
}

QCoro::Task<void> XiangqiAiPage::resign()
{
    const QPointer<XiangqiAiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

void registerXiangqiGame(GameServices& games, XiangqiAiServices services)
{
    if (services.feedback == nullptr) services.feedback = &games.feedback;
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openXiangqiAi(context, services); };
    games.hallEntries.add(QStringLiteral("xiangqi"), std::move(entry));
    games.rulesSheets.add(QStringLiteral("xiangqi"), [](QWidget* context, GameRulesRequest) { return showXiangqiRules(context); });
    registerXiangqiOnlineView(games.onlineViews, BoardRoomFrame::Services{services.feedback, services.store});
}

} // namespace kavo::xiangqi
