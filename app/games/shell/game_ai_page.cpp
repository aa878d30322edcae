// The vs-computer template: the set-up sheet, the opening of a match and its page.
#include "games/shell/game_ai_page.h"

#include "base/clock.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_ai_way_in.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace kavo {

// Takes a game against the computer from the set-up sheet to the finished match. openGameAi shows
// the sheet with the stored choice, stores what was confirmed and hands the level and the resolved
// side to the page maker. A GameAiPage is built in two steps: the constructor sets its state, and
// start() makes the widgets and the first match. From then on the match's changed signal drives
// changed(), which redraws the bars and buttons and lets result_ schedule showResult(). A rematch
// swaps only the match; the widgets stay.
std::function<QString(const QWidget*)> gameWordOf(const char* key)
{
    // The lambda keeps the pointer and not a copy of the text, so key must outlive the returned
    // function, as a string literal does.
    return [key](const QWidget* context) { return gameText(context, QString::fromLatin1(key)); };
}

// The value must stay the very text that gameAiHumanSide compares with. The icon is a function
// because each sheet that opens needs a widget of its own.
GameAiSide gameAiRandomSide()
{
    return {QStringLiteral("random"),
            [] { return new GameGlyph(VeradGlyph::help, 26, [](const VeradTokens& t) { return t.inkSecondary; }); },
            gameWordOf("random")};
}

QCoro::Task<std::optional<GameAiChoice>> showGameAiSetup(QWidget* context, GameAiDescription game, GameAiChoice initial,
                                                         GameAiRecord::StoreOpener store)
{
    const auto text = [context](const char* key) { return gameText(context, QString::fromLatin1(key)); };
    auto* sheet = new GameAiSetupSheet(game.prefix + QStringLiteral("-ai-setup"));
    QLabel* title = sheet->addTitle(game.title(context) + QStringLiteral(" · ") + text("vs_ai"));
    if (game.titleMarks) {
        // The title's place is noted before it is taken out, so that the header row with the marks
        // and the title goes back to the same position in the column.
        const int at = sheet->column->indexOf(title);
        sheet->column->removeWidget(title);
        auto* header = new QWidget(sheet->card);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (QWidget* mark : game.titleMarks(header)) row->addWidget(mark);
        row->addSpacing(6);
        row->addWidget(title, 1);
        sheet->column->insertWidget(at, header);
    }
    sheet->addLabel(text("difficulty"));
    auto* chips = gameAiLevelChips(context, game.levels, initial.level, sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, [](const VeradTokens& t) { return t.inkSecondary; },
                                   Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(game.prefix + QStringLiteral("-ai-record"));
    sheet->column->addWidget(record);
    // The store and the game are captured by value, so a later change of level does not lean on
    // this function's own variables.
    const auto loadRecord = [record, store, game](int level) {
        const GameAiResults counts = readGameAiResults(store, game.recordKey(level));
        record->setText(gameAiRecordLine(record, counts.wins, counts.losses, counts.draws));
    };
    loadRecord(chips->chosen());
    // With the label as the connection's context, the connection ends with the label that the
    // lambda writes to through a plain pointer.
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, loadRecord);
    sheet->addLabel(text("play_as"));
    std::vector<GameSideTiles::Tile> tiles;
    for (const GameAiSide& side : game.sides) tiles.push_back({side.value, side.icon(), side.label(context)});
    auto* sides = new GameSideTiles(std::move(tiles), initial.side, sheet->card);
    sides->setObjectName(game.prefix + QStringLiteral("-ai-sides"));
    sheet->column->addWidget(sides);
    QPushButton* start = sheet->addStartButton(text("start"));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, chips, sides] {
        // The order is a contract with the lines after the wait, which read the level at 0 and the
        // side at 1: level 5 and "black" travel as {5, "black"}.
        sheet->dismiss(QVariant(QVariantList{chips->chosen(), sides->chosen()}));
    });
    auto opened = openGameAiSetup(context, sheet);
    const std::optional<QVariantList> values = co_await std::move(opened);
    // A sheet closed without values gives no choice, which is different from a choice of defaults.
    if (!values) co_return std::nullopt;
    co_return GameAiChoice{values->value(0).toInt(), values->value(1).toString()};
}

// This is no coroutine itself: it returns the task of openGameAiFromSheet. The callbacks therefore
// capture copies, because the parameters are gone once this function returns while the sheet may
// still be open.
QCoro::Task<void> openGameAi(QWidget* context, GameAiDescription game, GameAiServices services, GameAiPageMaker make)
{
    const GameAiRecord::StoreOpener store = services.store;
    auto sheet = showGameAiSetup(context, game, readGameAiChoice(store, game), store);
    const QString route = game.prefix + QStringLiteral("-ai");
    // The first callback stores the side text unresolved and the second flips the coin. A stored
    // "random" thus stays "random" and is decided anew for the next page.
    return openGameAiFromSheet<GameAiChoice>(
        context, route, std::move(sheet), [store, game](const GameAiChoice& chosen) { storeGameAiChoice(store, game, chosen); },
        [game, coin = services.coin, make = std::move(make)](const GameAiChoice& chosen) {
            return make(chosen.level, gameAiHumanSide(game, chosen.side, coin));
        });
}

// Takes the icon as its child and centres it once, so the icon must already have its final size:
// one 22 wide lands at x = (36 - 22) / 2 = 7.
GameAvatarTile::GameAvatarTile(QWidget* icon, bool human, QWidget* parent) : QWidget(parent), human_(human)
{
    setFixedSize(36, 36);
    icon->setParent(this);
    icon->move((width() - icon->width()) / 2, (height() - icon->height()) / 2);
    veradWatchScopes(this);
}

void GameAvatarTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(human_ ? veradOver(t.accentSoft, t.surface) : t.surfaceRaised));
    painter.drawEllipse(QRectF(rect()));
}

// Centres its icon once, as GameAvatarTile does, but in a square of the given side.
GameAvatarSquare::GameAvatarSquare(QWidget* icon, int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    icon->setParent(this);
    icon->move((side - icon->width()) / 2, (side - icon->height()) / 2);
    veradWatchScopes(this);
}

void GameAvatarSquare::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(gameTokens(this).surfaceRaised));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

// Out-of-range arguments are corrected here: with levels 1..8 a level of 12 becomes 8, and a side
// other than 1 becomes 0. Members initialise in the order the class declares them, so services_
// must be declared before clock_, game_ before level_, humanSide_ before orientation_, and clock_
// before feedback_ and result_.
GameAiPage::GameAiPage(GameAiDescription game, int level, int humanSide, GameAiServices services, QWidget* parent)
    : QWidget(parent), game_(std::move(game)), level_(game_.levels.clamp(level)), humanSide_(humanSide == 1 ? 1 : 0),
      services_(std::move(services)),
      clock_(services_.clock != nullptr ? services_.clock : &systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback : new GameFeedback(*clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      orientation_(humanSide_),
      result_(std::make_unique<GameResultOnce>(*clock_, game_.resultDelay, [this] { showResult(); }))
{
    setObjectName(game_.prefix + QStringLiteral("-ai-page"));
    veradWatchScopes(this, [this] {
        // The scopes can change between construction and start(), when there is no match to redraw
        // yet.
        if (match_ != nullptr) scopeChanged();
        update();
    });
}

GameAiPage::~GameAiPage()
{
    if (match_ != nullptr) match_->dispose();
}

// Must run before anything that refreshes the page, since the bars, the action bar and the layout
// are made here.
void GameAiPage::start()
{
    const QPointer<GameAiPage> self(this);
    GameAiPageParts parts;
    topBar_ = new GameTopBar(game_.title(this), topBarSubtitle(), [self] { if (self) self->openRules(); },
                             [self] { if (self) self->openSettings(); });
    parts.topBar = topBar_;
    parts.tip = makeTip();
    parts.board = makeBoard();
    for (const int side : {0, 1}) {
        const bool human = side == humanSide_;
        bars_[side] = new GamePlayerBar(barName(side, human), makeAvatar(side, human));
        bars_[side]->setObjectName(game_.prefix + (human ? QStringLiteral("-bar-you") : QStringLiteral("-bar-computer")));
    }
    // orientation_ is the side shown at the bottom, and ^ 1 gives the other one. A user on side 1
    // starts with bars_[1] below and bars_[0] above.
    parts.upper = bars_[orientation_ ^ 1];
    parts.lower = bars_[orientation_];
    parts.strip = makeStrip();
    // Starts empty; refreshActions() fills it during newGame().
    actions_ = new GameActionBar({});
    parts.actions = actionsArea(actions_);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layOut(parts));
    // The page's focus is the board, so the keys play at once.
    setFocusProxy(parts.board);
    (void)feedback_->load();
    // Comes last because its refresh() writes to the bars and the action bar made above.
    newGame();
}

// Sets layout_, without which placePlayers() and flip() do nothing.
QWidget* GameAiPage::layOut(const GameAiPageParts& parts)
{
    layout_ = new GameBoardPageLayout(game_.shape, this);
    layout_->setTopBar(parts.topBar);
    layout_->setTip(parts.tip);
    layout_->setBoard(parts.board);
    layout_->setPlayers(parts.upper, parts.lower);
    layout_->setStrip(parts.strip);
    layout_->setActions(parts.actions);
    return layout_;
}

QString GameAiPage::word(const char* key) const { return gameText(this, QString::fromLatin1(key)); }

QString GameAiPage::levelName() const
{
    return gameText(this, QStringLiteral("level_n"), {GameTextArg(QStringLiteral("n"), level_)}) + QStringLiteral(" · ") + levelWord();
}

// The key is built from the number, so level 3 looks up "level_3" and each level in the game's
// range needs a text of its own.
QString GameAiPage::levelWord() const { return gameText(this, QStringLiteral("level_%1").arg(level_)); }

QWidget* GameAiPage::makeAvatar(int side, bool human) { return new GameAvatarTile(avatarIcon(side, human), human); }

QWidget* GameAiPage::avatarIcon(int, bool human) const
{
    auto* icon = new GameGlyph(human ? VeradGlyph::person : VeradGlyph::device, 22,
                               [human](const VeradTokens& t) { return human ? t.accent : t.inkSecondary; });
    // The computer is a processor chip of the icon face (the monitor stays where the face cannot be read).
    if (!human) icon->setFacePoint(kVeradChipPoint);
    return icon;
}

QString GameAiPage::barName(int, bool human) const { return word(human ? "you" : "computer"); }

QString GameAiPage::barSubtitle(int, bool human) const { return human ? QString() : levelName(); }

QString GameAiPage::topBarSubtitle() const { return word("vs_ai"); }

void GameAiPage::openRules()
{
    // Dropping a QCoro task does not cancel it: the sheet's coroutine runs on by itself.
    if (game_.rules) (void)game_.rules(this);
}

void GameAiPage::openSettings() { (void)showGameSettings(this, *feedback_); }

std::vector<GameAction> GameAiPage::makeActions(bool over, GameMatchHandlers handlers)
{
    return gameMatchActions(this, game_.prefix, over, std::move(handlers));
}

QString GameAiPage::boardLabel(const QString& lastMove) const
{
    return gameText(this, QStringLiteral("board_semantics"),
                    {GameTextArg(QStringLiteral("turn"), word(match_->humanToMove() ? "your_move" : "their_move")),
                     GameTextArg(QStringLiteral("last"), lastMove.isEmpty() ? word("none_yet") : lastMove)});
}

QString GameAiPage::resultDetail() const
{
    // Counts pairs of moves, with a half pair rounded up: 7 moves give 4 and 8 moves also give 4.
    return gameText(this, QStringLiteral("moves_n"), {GameTextArg(QStringLiteral("n"), (match_->movesPlayed() + 1) / 2)});
}

// Expects that no earlier match is left in match_, as it overwrites the pointer without disposing
// of the old one; rematch() clears it first.
void GameAiPage::newGame()
{
    GameLocalMatchOptions options;
    options.humanSide = humanSide_;
    options.level = level_;
    options.feedback = feedback_;
    options.store = services_.store;
    options.moves = services_.moves;
    options.clock = clock_;
    options.start = services_.start;
    options.workers = services_.workers;
    match_ = makeMatch(std::move(options));
    connect(match_, &GameAiMatch::changed, this, &GameAiPage::changed);
    // Stops a result sheet still waiting from the previous game and clears its mark, so that the
    // end of this game can schedule one again.
    result_->reset();
    matchStarted();
    refresh();
    // The computer moving first moves only once the page is on screen.
    const QPointer<GameAiMatch> started(match_);
    // The pointer follows this one match and not match_. If a rematch comes before the next frame,
    // the old match is gone or disposed and is not started.
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

// The old match is disposed at once but deleted only from the event loop, so a call still running
// inside it can return. orientation_ is not reset here, so a flipped board stays flipped in the
// new game.
void GameAiPage::rematch()
{
    if (match_ != nullptr) {
        match_->dispose();
        match_->deleteLater();
        match_ = nullptr;
    }
    newGame();
}

void GameAiPage::placePlayers()
{
    if (layout_ != nullptr) layout_->setPlayers(bars_[orientation_ ^ 1], bars_[orientation_]);
}

// Changes only the view: humanSide_ stays, so the user keeps the same side while the bars trade
// places.
void GameAiPage::flip()
{
    if (layout_ == nullptr) return;
    orientation_ ^= 1;
    placePlayers();
    orientBoard(orientation_);
}

void GameAiPage::changed()
{
    refresh();
    matchChanged();
    // Told of each change, not just of the end: a change while the game is in play clears the
    // mark, and repeated changes after the end schedule nothing more. An empty endDelay() falls
    // back to the game's resultDelay.
    result_->observe(match_->over(), match_->over() ? endDelay() : std::nullopt);
}

void GameAiPage::refresh()
{
    refreshGame();
    refreshBar(0);
    refreshBar(1);
    refreshActions();
}

void GameAiPage::refreshBar(int side)
{
    GamePlayerBar* bar = bars_[side];
    // Once the game is over neither bar is active, whichever side would be next.
    bar->setActive(!match_->over() && match_->sideToMove() == side);
    bar->setThinking(side != humanSide_ && match_->thinking());
    bar->setBelow(barBelow(side));
    const QString subtitle = barSubtitle(side, side == humanSide_);
    // An empty subtitle is not written, so the bar keeps what it has; barSubtitle() gives an empty
    // one for the user's side.
    if (!subtitle.isEmpty()) bar->setSubtitle(subtitle);
}

void GameAiPage::refreshActions()
{
    const bool canUndo = match_->canUndo();
    const bool over = match_->over();
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2").arg(canUndo).arg(over) + actionsState();
    // The text is the state the buttons were built from: undo possible and game in play gives
    // "10", followed by actionsState(). Whatever else makeActions() depends on has to show in
    // actionsState(), or the old buttons stay.
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<GameAiPage> self(this);
    GameMatchHandlers handlers;
    // The handlers look up match_ when pressed and do not capture the match. This matters because
    // actionsShown_ outlives a rematch: if the state text is the same, the old buttons stay and
    // must act on the new match. Without an undo the handler is left empty.
    if (canUndo) handlers.undo = [self] { if (self && self->match_) self->match_->undo(); };
    handlers.flip = [self] { if (self) self->flip(); };
    handlers.resign = [self] { if (self) (void)self->resign(); };
    handlers.newGame = [self] { if (self) self->rematch(); };
    actions_->setActions(makeActions(over, std::move(handlers)));
}

void GameAiPage::showResult()
{
    // The timer runs some time after the end, and observe() does not stop it when play goes on, so
    // the state is checked again here.
    if (match_ == nullptr || !match_->over()) return;
    GameResultKind kind = GameResultKind::lose;
    // No winning side means a draw. Otherwise the winner is compared with the user's side: with
    // humanSide_ 1, a winning side of 1 is a win and 0 a loss.
    if (!match_->winningSide()) kind = GameResultKind::draw;
    else if (*match_->winningSide() == humanSide_) kind = GameResultKind::win;
    feedback_->play(kind == GameResultKind::draw ? GameCue::draw : kind == GameResultKind::win ? GameCue::win : GameCue::lose);
    const QPointer<GameAiPage> self(this);
    (void)showGameResult(
        this, resultDetail(), kind, [self] { if (self) self->rematch(); }, [self] { leaveGamePage(self); },
        word("rematch"), reasonText(), word("back"));
}

QCoro::Task<void> GameAiPage::resign()
{
    const QPointer<GameAiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    // The page may be destroyed while the question is open, so after the wait its members are
    // reached only through self, and match_ is checked again.
    if (!confirmed || !self || self->match_ == nullptr) co_return;
    self->match_->resign();
}

} // namespace kavo
