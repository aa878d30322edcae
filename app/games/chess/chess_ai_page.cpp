// The chess set-up sheet, the opening of a match against the computer and its page.
#include "games/chess/chess_ai_page.h"

#include "games/chess/chess_board.h"
#include "games/chess/chess_look.h"
#include "games/chess/chess_online_view.h"
#include "games/chess/chess_rules_sheet.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_move_strip.h"
#include "games/shell/game_now.h"
#include "games/shell/game_services.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariant>

#include <algorithm>

namespace kavo::chess {
namespace {

QString text(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return gameText(context, QString::fromLatin1(key), args);
}

QString levelName(const QWidget* context, int level)
{
    return text(context, "level_n", {GameTextArg(QStringLiteral("n"), level)}) + QStringLiteral(" · ") +
           gameText(context, QStringLiteral("level_%1").arg(level));
}

// The round tile of a player's avatar with a glyph on it.
class AvatarTile final : public QWidget {
public:
    AvatarTile(VeradGlyph glyph, bool human, QWidget* parent) : QWidget(parent), human_(human)
    {
        setFixedSize(36, 36);
        auto* icon = new GameGlyph(glyph, 22, [human](const VeradTokens& t) { return human ? t.accent : t.inkSecondary; }, this);
        icon->setGeometry(7, 7, 22, 22);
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

ChessAiChoice readChessAiChoice(const GameAiRecord::StoreOpener& store)
{
    const GameAiChoice read = readGameAiChoice(store, kChessAiLevelKey, kChessAiSideKey, GameAiChoice{3, QStringLiteral("white")});
    return ChessAiChoice{read.level, read.side};
}

QCoro::Task<std::optional<ChessAiChoice>> showChessAiSetup(QWidget* context, ChessAiChoice initial,
                                                           GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("chess-ai-setup"));
    sheet->addTitle(text(context, "chess") + QStringLiteral(" · ") + text(context, "vs_ai"));
    sheet->addLabel(text(context, "difficulty"));
    auto* chips = gameAiLevelChips(context, initial.level, sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, [](const VeradTokens& t) { return t.inkSecondary; },
                                   Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("chess-ai-record"));
    sheet->column->addWidget(record);
    const auto loadRecord = [record, store](int level) {
        const ChessAiRecord::Counts counts = ChessAiRecord::get(store, level);
        record->setText(gameAiRecordLine(record, counts.wins, counts.losses, counts.draws));
    };
    loadRecord(initial.level);
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, loadRecord);
    sheet->addLabel(text(context, "play_as"));
    auto* random = new GameGlyph(VeradGlyph::help, 26, [](const VeradTokens& t) { return t.inkSecondary; });
    auto* tiles = new GameSideTiles({{QStringLiteral("white"), new ChessPieceIcon(6, 30), text(context, "white")},
                                     {QStringLiteral("random"), random, text(context, "random")},
                                     {QStringLiteral("black"), new ChessPieceIcon(14, 30), text(context, "black")}},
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
    co_return ChessAiChoice{values.value(0).toInt(), values.value(1).toString()};
}

QCoro::Task<void> openChessAi(QWidget* context, ChessAiServices services)
{
    const QPointer<QWidget> caller(context);
    const ChessAiChoice stored = readChessAiChoice(services.store);
    auto sheet = showChessAiSetup(context, stored, services.store);
    const std::optional<ChessAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeGameAiChoice(services.store, kChessAiLevelKey, kChessAiSideKey, GameAiChoice{chosen->level, chosen->side});
    int human = kWhite;
    if (chosen->side == QLatin1String("black")) human = kBlack;
    else if (chosen->side == QLatin1String("random")) human = gameAiCoinFlip(services.coin) ? kWhite : kBlack;
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new ChessAiPage(chosen->level, human, std::move(services));
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("chess-ai"));
    (void)co_await std::move(pushed);
}

ChessAiPage::ChessAiPage(int level, int humanSide, ChessAiServices services, QWidget* parent)
    : QWidget(parent), level_(level), humanSide_(humanSide == kBlack ? kBlack : kWhite), services_(std::move(services)),
      feedback_(services_.feedback != nullptr ? services_.feedback : new GameFeedback(gameClock(), std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      clock_(services_.clock != nullptr ? services_.clock : &gameClock()), orientation_(humanSide_),
      resultTimer_(std::make_unique<ClockTimer>(*clock_))
{
    setObjectName(QStringLiteral("chess-ai-page"));
    veradWatchScopes(this, [this] { update(); });
    setAutoFillBackground(false);
    layout_ = new GameBoardPageLayout({}, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<ChessAiPage> self(this);
    topBar_ = new GameTopBar(text(this, "chess"), text(this, "vs_ai"),
                             [self] { if (self) (void)showChessRules(self); },
                             [self] { if (self) (void)showGameSettings(self, *self->feedback_); });
    layout_->setTopBar(topBar_);
    tip_ = new GameCoachTip(QStringLiteral("chess"), text(this, "tip_chess"), services_.store);
    layout_->setTip(tip_);
    board_ = new ChessBoardView(feedback_);
    board_->setOnMove([self](Move move) {
        if (self && self->game_ != nullptr) self->game_->playHuman(move);
    });
    layout_->setBoard(board_);
    // The page's focus is the board, so the keys play at once.
    setFocusProxy(board_);
    for (const int side : {kWhite, kBlack}) {
        const bool human = side == humanSide_;
        bars_[side] = new GamePlayerBar(text(this, human ? "you" : "computer"),
                                        new AvatarTile(human ? VeradGlyph::person : VeradGlyph::device, human, nullptr));
        bars_[side]->setObjectName(human ? QStringLiteral("chess-bar-you") : QStringLiteral("chess-bar-computer"));
        if (!human) bars_[side]->setSubtitle(levelName(this, level_));
    }
    layout_->setPlayers(bars_[orientation_ ^ 1], bars_[orientation_]);
    strip_ = new GameMoveStrip;
    layout_->setStrip(strip_);
    actions_ = new GameActionBar({});
    layout_->setActions(actions_);
    (void)feedback_->load();
    newGame();
}

ChessAiPage::~ChessAiPage()
{
    if (game_ != nullptr) game_->dispose();
}

void ChessAiPage::newGame()
{
    LocalChessGame::Options options;
    options.humanSide = humanSide_;
    options.level = level_;
    options.feedback = feedback_;
    options.store = services_.store;
    options.moves = services_.moves;
    options.clock = clock_;
    options.start = services_.start;
    game_ = new LocalChessGame(std::move(options), this);
    connect(game_, &LocalChessGame::changed, this, &ChessAiPage::changed);
    resultShown_ = false;
    resultTimer_->stop();
    refresh();
    // The computer with white moves only once the page is on screen.
    const QPointer<LocalChessGame> started(game_);
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void ChessAiPage::rematch()
{
    if (game_ != nullptr) {
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    newGame();
}

void ChessAiPage::flip()
{
    orientation_ ^= 1;
    layout_->setPlayers(bars_[orientation_ ^ 1], bars_[orientation_]);
    board_->setOrientation(orientation_);
}

void ChessAiPage::changed()
{
    refresh();
    if (game_->end() != ChessEnd::none && !resultShown_) {
        resultShown_ = true;
        const QPointer<ChessAiPage> self(this);
        resultTimer_->start(kResultDelay, [self] {
            if (self) self->showResult();
        });
    }
    if (game_->end() == ChessEnd::none) resultShown_ = false;
}

void ChessAiPage::refresh()
{
    const LocalChessGame& game = *game_;
    board_->setPosition(game.position(), game.lastMove());
    board_->setOrientation(orientation_);
    board_->setMovable(game.humanToMove() ? std::optional<int>(humanSide_) : std::nullopt);
    const QString last = game.sanList().isEmpty() ? text(this, "none_yet") : game.sanList().back();
    board_->setSemanticLabel(text(this, "board_semantics",
                                  {GameTextArg(QStringLiteral("turn"), text(this, game.humanToMove() ? "your_move" : "their_move")),
                                   GameTextArg(QStringLiteral("last"), last)}));
    refreshBar(kWhite);
    refreshBar(kBlack);
    strip_->setMoves(game.sanList(), GameMoveNumbering{game.startMoveNumber(), game.startTurn() == kBlack});
    refreshActions();
}

QWidget* ChessAiPage::capturedRow(int side) const
{
    std::vector<Piece> captured = game_->capturedBy(side);
    const int balance = game_->materialFor(side);
    if (captured.empty() && balance <= 0) return nullptr;
    std::stable_sort(captured.begin(), captured.end(), [](Piece a, Piece b) { return pieceType(a) > pieceType(b); });
    if (captured.size() > 15) captured.resize(15);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 0);
    line->setSpacing(4);
    if (!captured.empty()) line->addWidget(new ChessCapturedStrip(captured, row));
    if (balance > 0) {
        auto* plus = new GameLineText(QStringLiteral(" +%1").arg(balance), 12, 700, [](const VeradTokens& t) { return t.inkMuted; }, row);
        plus->setObjectName(QStringLiteral("chess-balance"));
        line->addWidget(plus);
    }
    line->addStretch(1);
    return row;
}

void ChessAiPage::refreshBar(int side)
{
    const LocalChessGame& game = *game_;
    GamePlayerBar* bar = bars_[side];
    bar->setActive(game.end() == ChessEnd::none && game.position().turn() == side);
    bar->setThinking(side != humanSide_ && game.thinking());
    bar->setBelow(capturedRow(side));
}

void ChessAiPage::refreshActions()
{
    const LocalChessGame& game = *game_;
    const bool canUndo = game.canUndo();
    const bool over = game.end() != ChessEnd::none;
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2").arg(canUndo).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<ChessAiPage> self(this);
    GameMatchHandlers handlers;
    if (canUndo) handlers.undo = [self] { if (self && self->game_) self->game_->undo(); };
    handlers.flip = [self] { if (self) self->flip(); };
    handlers.resign = [self] { if (self) (void)self->resign(); };
    handlers.newGame = [self] { if (self) self->rematch(); };
    actions_->setActions(gameMatchActions(this, QStringLiteral("chess"), over, std::move(handlers)));
}

void ChessAiPage::showResult()
{
    if (game_ == nullptr || game_->end() == ChessEnd::none) return;
    const LocalChessGame& game = *game_;
    GameResultKind kind = GameResultKind::lose;
    if (!game.winner()) kind = GameResultKind::draw;
    else if (*game.winner() == humanSide_) kind = GameResultKind::win;
    feedback_->play(kind == GameResultKind::draw ? GameCue::draw : kind == GameResultKind::win ? GameCue::win : GameCue::lose);
    static constexpr const char* reasons[] = {"", "reason_checkmate", "reason_stalemate", "reason_insufficient",
                                              "reason_threefold", "reason_fifty", "reason_resign"};
    const QString reason = text(this, reasons[int(game.end())]);
    const QString detail = text(this, "moves_n", {GameTextArg(QStringLiteral("n"), int((game.moves().size() + 1) / 2))});
    const QPointer<ChessAiPage> self(this);
    (void)showGameResult(
        this, detail, kind, [self] { if (self) self->rematch(); },
        [self] { leaveGamePage(self); },
        text(this, "rematch"), reason, text(this, "back"));
}

QCoro::Task<void> ChessAiPage::resign()
{
    const QPointer<ChessAiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

void registerChessGame(GameServices& games, ChessAiServices services)
{
    if (services.feedback == nullptr) services.feedback = &games.feedback;
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openChessAi(context, services); };
    games.hallEntries.add(QStringLiteral("chess"), std::move(entry));
    games.rulesSheets.add(QStringLiteral("chess"), [](QWidget* context, GameRulesRequest) { return showChessRules(context); });
    registerChessOnlineView(games.onlineViews, BoardRoomFrame::Services{services.feedback, services.store});
}

} // namespace kavo::chess
