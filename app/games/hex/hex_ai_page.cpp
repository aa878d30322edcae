// Hex against the computer: the entry, the set-up sheet and the page.
#include "games/hex/hex_ai_page.h"

#include "base/clock.h"
#include "games/hex/hex_board_painter.h"
#include "games/hex/hex_rules_sheet.h"
#include "games/hex/hex_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_choice.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_page_layout.h"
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
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace kavo::hex {
namespace {

const QString kSizeKey = QStringLiteral("games.hex.ai_size");
constexpr std::array<int, 4> kSizes{9, 11, 13, 19};

bool offeredSize(std::int64_t size) { return std::find(kSizes.begin(), kSizes.end(), size) != kSizes.end(); }
QString levelWord(const QWidget* context, int level) { return gameText(context, QStringLiteral("level_%1").arg(level)); }
QString sizeText(const QWidget* context, int size) { return hexText(context, QStringLiteral("size_n"), {GameTextArg(QStringLiteral("n"), size)}); }

// The stone of a seat's colour on the small raised square of an avatar.
class HexAvatar final : public QWidget {
public:
    explicit HexAvatar(HexStoneIcon*& icon, int stone)
    {
        setFixedSize(36, 36);
        icon = new HexStoneIcon(stone, 24, this);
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

// A size card's face: "11 × 11" in bold across the whole card (the tile keeps its icons 30 wide).
class HexSizeFace final : public QWidget {
public:
    explicit HexSizeFace(QString text) : text_(std::move(text))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        veradWatchScopes(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (parentWidget() != nullptr && width() != parentWidget()->width())
            setGeometry(0, geometry().y(), parentWidget()->width(), height());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(veradPlainFont(15, 800));
        painter.setPen(QColor::fromRgba(gameTokens(this).ink));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

} // namespace

GameAiDescription hexAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("hex");
    game.title = [](const QWidget* context) { return hexText(context, QStringLiteral("hex")); };
    game.levels = {1, 6};
    game.defaultLevel = 3;
    game.sides = {{QStringLiteral("red"), {}, {}}, {QStringLiteral("random"), {}, {}}, {QStringLiteral("blue"), {}, {}}};
    game.resultDelay = HexAiPage::kResultAfterResign;
    return game;
}

HexAiChoice readHexAiChoice(const GameAiRecord::StoreOpener& store)
{
    HexAiChoice choice;
    if (!store) return choice;
    try {
        Preferences& preferences = store();
        const std::optional<std::int64_t> size = preferences.getInt(kSizeKey);
        // A size of another type stops the reading like a failing store: the level and side keep their defaults.
        if (!size && preferences.contains(kSizeKey)) return choice;
        if (size) choice.size = offeredSize(*size) ? int(*size) : 11;
    } catch (const std::exception&) {
        return choice;
    }
    // The level (clamped into hex's 1..6) and the side as every game's stored choice reads them.
    const GameAiChoice stored = readGameAiChoice(store, hexAiDescription());
    choice.level = stored.level;
    choice.side = stored.side;
    return choice;
}

void storeHexAiChoice(const GameAiRecord::StoreOpener& store, const HexAiChoice& choice)
{
    if (!store) return;
    try {
        store().setInt(kSizeKey, choice.size);
    } catch (const std::exception&) {
        // The writes after a failing one are skipped; the match opens all the same.
        return;
    }
    storeGameAiChoice(store, hexAiDescription(), GameAiChoice{choice.level, choice.side});
}

QCoro::Task<std::optional<HexAiChoice>> showHexAiSetup(QWidget* context, HexAiChoice initial, GameAiRecord::StoreOpener store)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("hex-ai-setup"));
    sheet->addTitle(hexText(context, QStringLiteral("hex")) + QStringLiteral(" · ") + gameText(context, QStringLiteral("vs_ai")));
    QLabel* tagline = gameSheetText(hexText(context, QStringLiteral("tagline")), 13, 400, gameInkSecondary,
                                    Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    tagline->setWordWrap(true);
    sheet->column->addWidget(tagline);
    sheet->addLabel(hexText(context, QStringLiteral("board_size")));
    std::vector<GameSideTiles::Tile> sizeTiles;
    for (const int size : kSizes)
        sizeTiles.push_back({QString::number(size), new HexSizeFace(sizeText(context, size)), hexText(context, QStringLiteral("size_%1").arg(size))});
    auto* sizes = new GameSideTiles(std::move(sizeTiles), QString::number(initial.size), sheet->card);
    sizes->setObjectName(QStringLiteral("hex-ai-sizes"));
    sheet->column->addWidget(sizes);
    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    auto* chips = gameAiLevelChips(context, {1, 6}, std::clamp(initial.level, 1, 6), sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("hex-ai-record"));
    sheet->column->addWidget(record);
    // The record follows the size and the level, never the side.
    const auto reload = [record, sizes, chips, store] {
        const GameAiResults counts = HexAiRecord::get(store, sizes->chosen().toInt(), chips->chosen());
        record->setText(gameText(record, QStringLiteral("record")) + QStringLiteral(": ") +
                        hexText(record, QStringLiteral("record_wl"),
                                {GameTextArg(QStringLiteral("w"), counts.wins), GameTextArg(QStringLiteral("l"), counts.losses)}));
    };
    reload();
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, reload);
    QObject::connect(sizes, &GameSideTiles::chosenChanged, record, reload);
    sheet->addLabel(gameText(context, QStringLiteral("play_as")));
    // The tiles are narrow: the short colour names stand for "Red · moves first" and "Blue · moves second".
    auto* sides = new GameSideTiles({{QStringLiteral("red"), new HexStoneIcon(kHexRed, 30), hexText(context, QStringLiteral("red_short"))},
                                     {QStringLiteral("random"), new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary),
                                      gameText(context, QStringLiteral("random"))},
                                     {QStringLiteral("blue"), new HexStoneIcon(kHexBlue, 30), hexText(context, QStringLiteral("blue_short"))}},
                                    initial.side, sheet->card);
    sides->setObjectName(QStringLiteral("hex-ai-sides"));
    sheet->column->addWidget(sides);
    auto* note = new QWidget(sheet->card);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 4, 0, 4);
    noteRow->setSpacing(8);
    noteRow->addWidget(new GameGlyph(VeradGlyph::refresh, 18, gameInkMuted, note), 0, Qt::AlignTop);
    QLabel* swapNote = gameSheetText(hexText(context, QStringLiteral("swap_rule")) + QStringLiteral(": ") +
                                         hexText(context, QStringLiteral("swap_rule_hint")),
                                     12, 400, gameInkMuted, Qt::AlignLeading | Qt::AlignVCenter, note);
    swapNote->setWordWrap(true);
    swapNote->setObjectName(QStringLiteral("hex-ai-swap-note"));
    noteRow->addWidget(swapNote, 1);
    sheet->column->addWidget(note);
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, sizes, chips, sides] {
        sheet->dismiss(QVariant(QVariantList{sizes->chosen().toInt(), chips->chosen(), sides->chosen()}));
    });
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    const QVariantList values = result->toList();
    HexAiChoice chosen;
    chosen.size = values.value(0).toInt();
    chosen.level = values.value(1).toInt();
    chosen.side = values.value(2).toString();
    co_return chosen;
}

QCoro::Task<void> openHexAi(QWidget* context, HexAiServices services)
{
    const QPointer<QWidget> caller(context);
    const HexAiChoice stored = readHexAiChoice(services.store);
    auto sheet = showHexAiSetup(context, stored, services.store);
    const std::optional<HexAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeHexAiChoice(services.store, *chosen);
    bool red = true;
    if (chosen->side == QLatin1String("blue")) red = false;
    else if (chosen->side == QLatin1String("random")) red = gameAiCoinFlip(services.coin);
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    auto* page = new HexAiPage(chosen->size, chosen->level, red, services);
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("hex-ai"));
    (void)co_await std::move(pushed);
}

HexAiPage::HexAiPage(int size, int level, bool humanPlaysRed, HexAiServices services, QWidget* parent)
    : QWidget(parent), size_(offeredSize(size) ? size : 11), level_(std::clamp(level, 1, 6)), humanPlaysRed_(humanPlaysRed),
      services_(std::move(services)), clock_(services_.clock != nullptr ? services_.clock : &systemClock()),
      feedback_(services_.feedback != nullptr ? services_.feedback
                                              : new GameFeedback(*clock_, std::make_shared<MethodChannelGameSoundPlayer>(), this)),
      controller_(new HexBoardController(this)), toast_(new HexToastController(*clock_, this)),
      settings_(new HexSettings(services_.store, this)), resultTimer_(std::make_unique<ClockTimer>(*clock_))
{
    setObjectName(QStringLiteral("hex-ai-page"));
    veradWatchScopes(this, [this] {
        if (game_ != nullptr) refresh();
    });
    // Hex's rhombus lies wider than it is tall: the narrow board block takes a flatter box.
    layout_ = new GameBoardPageLayout(GameBoardPageShape{1.15, 0.4, 380, 12, 8, 12, 140, 220, 0.75, false}, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(layout_);
    const QPointer<HexAiPage> self(this);
    topBar_ = new GameTopBar(hexWord("hex"), word("vs_ai") + QStringLiteral(" · ") + sizeText(this, size_),
                             [self] { if (self) (void)showHexRules(self); },
                             [self] { if (self) (void)showHexSettings(self, *self->feedback_, *self->settings_); });
    layout_->setTopBar(topBar_);
    board_ = new HexBoardView(HexBoardInputs{});
    board_->setObjectName(QStringLiteral("hex-board"));
    layout_->setBoard(board_);
    setFocusProxy(board_);
    toastView_ = new BoardToast(toast_, board_);
    connect(toast_, &BoardToastController::changed, this, [this] {
        toastView_->move((board_->width() - toastView_->width()) / 2, 10);
        toastView_->raise();
    });
    for (const int seat : {LocalHexGame::kHuman, LocalHexGame::kComputer}) {
        const bool human = seat == LocalHexGame::kHuman;
        auto* bar = new GamePlayerBar(word(human ? "you" : "computer"), new HexAvatar(avatars_[seat], kHexRed));
        bar->setObjectName(human ? QStringLiteral("hex-bar-you") : QStringLiteral("hex-bar-computer"));
        if (!human)
            bar->setSubtitle(gameText(this, QStringLiteral("level_n"), {GameTextArg(QStringLiteral("n"), level_)}) + QStringLiteral(" · ") +
                             levelWord(this, level_));
        lines_[seat] = new HexColourLine;
        lines_[seat]->setObjectName(human ? QStringLiteral("hex-colour-you") : QStringLiteral("hex-colour-computer"));
        bar->setBelow(lines_[seat]);
        bars_[seat] = bar;
    }
    layout_->setPlayers(bars_[LocalHexGame::kComputer], bars_[LocalHexGame::kHuman]);
    status_ = hexStatusLine(this, controller_, size_);
    layout_->setStrip(status_);
    actions_ = new GameActionBar({});
    layout_->setActions(actions_);
    connect(settings_, &GameSwitchSettings::changed, this, &HexAiPage::changed);
    (void)feedback_->load();
    settings_->load();
    settingsLoaded_ = true;
    if (!settings_->tipSeen()) {
        tip_ = new HexFirstTip(this, settings_, services_.store);
        layout_->setTip(tip_);
    }
    newGame();
}

HexAiPage::~HexAiPage()
{
    if (game_ != nullptr) game_->dispose();
}

QString HexAiPage::word(const char* key) const { return gameText(this, QString::fromLatin1(key)); }
QString HexAiPage::hexWord(const char* key) const { return hexText(this, QString::fromLatin1(key)); }

void HexAiPage::newGame()
{
    LocalHexOptions options;
    options.feedback = feedback_;
    options.size = size_;
    options.level = level_;
    options.humanPlaysRed = humanPlaysRed_;
    options.aiMove = services_.aiMove;
    options.clock = clock_;
    options.store = services_.store;
    game_ = new LocalHexGame(std::move(options), this);
    connect(game_, &LocalHexGame::changed, this, &HexAiPage::changed);
    resultScheduled_ = false;
    resultTimer_->stop();
    seenSwaps_ = 0;
    controller_->clear();
    actionsShown_.clear();
    refresh();
    const QPointer<LocalHexGame> started(game_);
    VeradFrames::afterNextFrame(this, [started] {
        if (started && !started->disposed()) started->start();
    });
}

void HexAiPage::restart()
{
    if (game_ != nullptr) {
        game_->dispose();
        game_->deleteLater();
        game_ = nullptr;
    }
    newGame();
}

void HexAiPage::changed()
{
    if (game_ == nullptr) return;
    refresh();
    if (game_->swapCount() != seenSwaps_) {
        seenSwaps_ = game_->swapCount();
        if (game_->position().swapped())
            toast_->show(hexWord(game_->lastSwapSeat() == LocalHexGame::kComputer ? "ai_swapped" : "you_swapped"), VeradGlyph::refresh,
                         std::nullopt, kHexSwapToastColor);
    }
    if (game_->end() != HexEnd::none && !resultScheduled_) {
        resultScheduled_ = true;
        const QPointer<HexAiPage> self(this);
        resultTimer_->start(game_->end() == HexEnd::connection ? kResultAfterConnection : kResultAfterResign, [self] {
            if (self) self->showResult();
        });
    } else if (game_->end() == HexEnd::none) {
        resultScheduled_ = false;
        resultTimer_->stop();
    }
}

QString HexAiPage::reason() const
{
    switch (game_->end()) {
    case HexEnd::resign: return word("reason_resign");
    case HexEnd::connection: return hexWord("reason_connection");
    case HexEnd::none: break;
    }
    return {};
}

QString HexAiPage::statusText() const
{
    const LocalHexGame& game = *game_;
    if (game.end() != HexEnd::none)
        return word(game.winnerSeat() == LocalHexGame::kHuman ? "you_won" : "you_lost") + QStringLiteral(" · ") + reason();
    const QString move = hexText(this, QStringLiteral("move_n"), {GameTextArg(QStringLiteral("n"), game.position().stones() + 1)});
    if (game.thinking()) {
        // The computer weighs the swap.
        if (game.position().canSwap()) return hexWord("opp_may_swap");
        return word("thinking") + QStringLiteral(" · ") + move;
    }
    if (game.humanCanSwap()) return hexWord("swap_or_place");
    return word("your_move") + QStringLiteral(" · ") + move;
}

QString HexAiPage::shownStatus() const
{
    if (game_->hintSwap() && game_->humanCanSwap()) return hexWord("hint_swap");
    return statusText();
}

void HexAiPage::refresh()
{
    const LocalHexGame& game = *game_;
    const HexPosition& position = game.position();
    HexBoardInputs inputs;
    inputs.size = size_;
    inputs.cells = position.cells();
    inputs.lastMove = game.lastStone();
    inputs.winningPath = position.winningPath();
    if (game.humanToMove()) inputs.turnStone = game.humanColour();
    inputs.confirmMoves = settings_->confirmMoves();
    inputs.coordinates = settings_->coordinates();
    inputs.controller = controller_;
    const QPointer<HexAiPage> self(this);
    inputs.onPlace = [self](int cell) {
        if (!self || self->game_ == nullptr) return;
        if (!self->game_->playHuman(cell)) self->feedback_->play(GameCue::illegal);
    };
    inputs.onRejected = [self](int cell, HexTapRejection rejection) {
        if (self) self->rejected(cell, rejection);
    };
    inputs.feedback = feedback_;
    inputs.dark = gameTokens(this).isDark();
    inputs.hintCell = game.hintCell();
    inputs.swapCount = game.swapCount();
    inputs.swapCell = game.openingStone();
    const QString last = inputs.lastMove ? QString::fromStdString(hexCellName(size_, *inputs.lastMove)) : word("none_yet");
    inputs.semanticLabel = hexText(this, QStringLiteral("board_semantics"),
                                   {GameTextArg(QStringLiteral("size"), size_), GameTextArg(QStringLiteral("turn"), statusText()),
                                    GameTextArg(QStringLiteral("last"), last)});
    board_->setInputs(std::move(inputs));
    const bool running = game.end() == HexEnd::none;
    for (const int seat : {LocalHexGame::kHuman, LocalHexGame::kComputer}) {
        const int colour = game.colourOfSeat(seat);
        bars_[seat]->setActive(running && position.toMove() == colour);
        bars_[seat]->setThinking(seat == LocalHexGame::kComputer && game.thinking());
        avatars_[seat]->setStone(colour);
        lines_[seat]->setLook(colour, position.swapped() && game.lastSwapSeat() == seat);
    }
    const bool offer = game.humanCanSwap();
    if (offer && banner_ == nullptr) {
        banner_ = new HexSwapBanner([self] {
            if (self) (void)self->swap();
        });
        layout_->setBanner(banner_);
    } else if (!offer && banner_ != nullptr) {
        // The banner may be the sender of the click that ended the offer: it goes once the click is over.
        HexSwapBanner* gone = std::exchange(banner_, nullptr);
        layout_->setBanner(nullptr);
        gone->hide();
        gone->deleteLater();
    }
    if (banner_ != nullptr) banner_->setHighlighted(game.hintSwap());
    status_->setText(shownStatus());
    status_->setActive(game.humanToMove());
    if (tip_ != nullptr && settings_->tipSeen()) tip_->setDone(true);
    refreshActions();
}

void HexAiPage::refreshActions()
{
    const bool canUndo = game_->canUndo();
    const bool canHint = game_->humanToMove() && !game_->hinting();
    const bool over = game_->end() != HexEnd::none;
    // Rebuilt only when something on it changes, so a focused button keeps the focus.
    const QString shown = QStringLiteral("%1%2%3").arg(canUndo).arg(canHint).arg(over);
    if (shown == actionsShown_) return;
    actionsShown_ = shown;
    const QPointer<HexAiPage> self(this);
    std::vector<GameAction> actions;
    GameAction undo{VeradGlyph::back, word("undo"), {}, false, QStringLiteral("hex-undo")};
    if (canUndo) undo.action = [self] { if (self && self->game_) self->game_->undo(); };
    actions.push_back(std::move(undo));
    GameAction hint{VeradGlyph::help, hexWord("hint"), {}, false, QStringLiteral("hex-hint")};
    if (canHint) hint.action = [self] { if (self && self->game_) (void)self->game_->requestHint(); };
    actions.push_back(std::move(hint));
    if (over) actions.push_back({VeradGlyph::refresh, word("new_game"), [self] { if (self) self->restart(); }, false, QStringLiteral("hex-new-game")});
    else actions.push_back({VeradGlyph::flag, word("resign"), [self] { if (self) (void)self->resign(); }, true, QStringLiteral("hex-resign")});
    actions_->setActions(std::move(actions));
}

void HexAiPage::rejected(int, HexTapRejection rejection)
{
    if (rejection == HexTapRejection::notYourTurn && !(game_->end() == HexEnd::none && game_->thinking())) return;
    toast_->show(hexRejectionText(this, rejection), VeradGlyph::info);
}

void HexAiPage::showResult()
{
    if (game_ == nullptr || game_->end() == HexEnd::none) return;
    const GameResultKind kind = game_->winnerSeat() == LocalHexGame::kHuman ? GameResultKind::win : GameResultKind::lose;
    feedback_->play(kind == GameResultKind::win ? GameCue::win : GameCue::lose);
    QStringList parts;
    const std::vector<int>& path = game_->position().winningPath();
    if (!path.empty()) parts << hexText(this, QStringLiteral("path_n"), {GameTextArg(QStringLiteral("n"), int(path.size()))});
    parts << hexText(this, QStringLiteral("stones_n"), {GameTextArg(QStringLiteral("n"), game_->position().stones())});
    parts << sizeText(this, size_) << levelWord(this, level_);
    const QPointer<HexAiPage> self(this);
    (void)showGameResult(
        this, parts.join(QStringLiteral(" · ")), kind, [self] { if (self) self->restart(); }, [self] { leaveGamePage(self); },
        word("rematch"), reason(), word("back"));
}

QCoro::Task<void> HexAiPage::resign()
{
    const QPointer<HexAiPage> self(this);
    auto asked = confirmGameResign(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    self->game_->resign();
}

QCoro::Task<void> HexAiPage::swap()
{
    if (game_ == nullptr || !game_->humanCanSwap()) co_return;
    const QPointer<HexAiPage> self(this);
    auto asked = confirmHexSwap(this);
    const bool confirmed = co_await std::move(asked);
    if (!confirmed || !self || self->game_ == nullptr) co_return;
    (void)self->game_->swapHuman();
}

} // namespace kavo::hex
