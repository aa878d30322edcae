// Hex against the computer: the entry, the set-up sheet and the page.
#include "games/hex/hex_ai_page.h"

#include "base/clock.h"
#include "games/hex/hex_board_painter.h"
#include "games/hex/hex_rules_sheet.h"
#include "games/hex/hex_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_choice.h"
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

// Takes the user from the stored choice through the set-up sheet to a running hex match against
// the computer. openHexAi hands the shared sheet code three functions (read, show, store) and a
// factory that builds the page from the chosen values. From then on the local game holds the
// match, and refreshGame copies its state into the board, the avatars, the colour lines, the swap
// banner and the status line. Avatars and lines are indexed by seat; the colour of a seat is asked
// of the game at each refresh, because a swap can change it.
const QString kSizeKey = QStringLiteral("games.hex.ai_size");
// Both the sheet's tiles and the check of a size go by this list, so a size added here is offered
// and accepted at once. Its text key "size_" plus the number must exist too.
constexpr std::array<int, 4> kSizes{9, 11, 13, 19};

// Takes the stored 64-bit value whole, before any narrowing: 4294967305 would become 9 as a 32-bit
// int and pass as an offered size.
bool offeredSize(std::int64_t size) { return std::find(kSizes.begin(), kSizes.end(), size) != kSizes.end(); }
QString sizeText(const QWidget* context, int size) { return hexText(context, QStringLiteral("size_n"), {GameTextArg(QStringLiteral("n"), size)}); }

// A size card's face: "11 × 11" in bold across the whole card (the tile keeps its icons 30 wide).
class HexSizeFace final : public QWidget {
public:
    explicit HexSizeFace(QString text) : text_(std::move(text))
    {
        // The face covers the card, so presses have to fall through to the tile beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        veradWatchScopes(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Setting the geometry here sends a second resize event; the width test ends that loop. In
        // a tile 80 wide, a face laid out 30 wide is stretched to 80 from x = 0, and the nested
        // call finds 80 equal to 80 and does nothing. The y and the height stay as they were laid
        // out.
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

// Reading, storing and the page each build this description anew, so the prefix and the level
// range agree between them. The level range is written out again in showHexAiSetup and has to
// change with it.
GameAiDescription hexAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("hex");
    game.rules = showHexRules;
    game.title = [](const QWidget* context) { return hexText(context, QStringLiteral("hex")); };
    game.hint = [](const QWidget* context) { return hexText(context, QStringLiteral("hint")); };
    game.levels = {1, 6};
    game.defaultLevel = 3;
    // These ids are also the ids of the colour tiles in the set-up sheet, and openHexAi compares
    // the choice with "blue"; a renamed id must change in all three places.
    game.sides = {{QStringLiteral("red"), {}, {}}, {QStringLiteral("random"), {}, {}}, {QStringLiteral("blue"), {}, {}}};
    game.resultDelay = HexAiPage::kResultAfterResign;
    // Hex's rhombus lies wider than it is tall: the narrow board block takes a flatter box.
    game.shape = GameBoardPageShape{1.15, 0.4, 380, 12, 8, 12, 140, 220, 0.75, false};
    return game;
}

HexAiChoice readHexAiChoice(const GameAiRecord::StoreOpener& store)
{
    HexAiChoice choice;
    if (!store) return choice;
    try {
        Preferences& preferences = store();
        // Three cases follow: no key keeps 11 and reads on, an integer is checked against the
        // offered sizes, and a key without an integer ends the reading. A stored 15 gives 11, and
        // the level and side are still read.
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
        // The size goes first, so when this write throws, the level and the side stay unwritten as
        // well.
        store().setInt(kSizeKey, choice.size);
    } catch (const std::exception&) {
        // The writes after a failing one are skipped; the match opens all the same.
        return;
    }
    storeGameAiChoice(store, hexAiDescription(), GameAiChoice{choice.level, choice.side});
}

// The body runs at once up to the co_await, building the whole sheet. The context is not touched
// after that point, so the result depends only on the values the sheet hands back.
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
    // The id of a tile is its size as plain digits, which is what lets chosen().toInt() turn "11"
    // back into 11 for the record and the result.
    for (const int size : kSizes)
        sizeTiles.push_back({QString::number(size), new HexSizeFace(sizeText(context, size)), hexText(context, QStringLiteral("size_%1").arg(size))});
    auto* sizes = new GameSideTiles(std::move(sizeTiles), QString::number(initial.size), sheet->card);
    sizes->setObjectName(QStringLiteral("hex-ai-sizes"));
    sheet->column->addWidget(sizes);
    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    // The level given by the caller is brought into range before a chip is chosen: 0 becomes 1 and
    // 9 becomes 6.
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
    // The label was made empty and the signals below report only later changes, so the first
    // record has to be filled in by hand.
    reload();
    // The label is the context object of both connections: once it is destroyed, reload can no
    // longer run on it.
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
        // The list is untyped and read by position below: size, level, side, for example 11, 3,
        // "red". Both ends must keep the same order.
        sheet->dismiss(QVariant(QVariantList{sizes->chosen().toInt(), chips->chosen(), sides->chosen()}));
    });
    auto opened = openGameAiSetup(context, sheet);
    const std::optional<QVariantList> values = co_await std::move(opened);
    // No list means that the sheet was closed without a start, and nothing is returned for
    // storing.
    if (!values) co_return std::nullopt;
    HexAiChoice chosen;
    chosen.size = values->value(0).toInt();
    chosen.level = values->value(1).toInt();
    chosen.side = values->value(2).toString();
    co_return chosen;
}

QCoro::Task<void> openHexAi(QWidget* context, HexAiServices services)
{
    const GameAiSheet<HexAiChoice> sheet{readHexAiChoice, showHexAiSetup, storeHexAiChoice};
    // The factory holds its own copy of the services, since it may run long after this function
    // has returned its task. Red moves first, so the user plays red exactly when not playing
    // second; the coin is passed along for the side that is left to chance.
    return openGameAiSheet(context, QStringLiteral("hex-ai"), services.store, sheet, [services](const HexAiChoice& chosen) {
        return new HexAiPage(chosen.size, chosen.level, !gameAiPlaysSecond(chosen.side, QLatin1String("blue"), services.coin), services);
    });
}

namespace {

LocalHexOptions matchOptions(int size, bool humanPlaysRed, HexAiMoveFunction aiMove)
{
    LocalHexOptions options;
    options.size = size;
    options.humanPlaysRed = humanPlaysRed;
    options.aiMove = std::move(aiMove);
    return options;
}

// Used for the match options and for size_ alike. The two must agree, because cell names and the
// board are worked out from size_ while the cells come from the match.
int sizeOrDefault(int size) { return offeredSize(size) ? size : 11; }

} // namespace

HexAiPage::HexAiPage(int size, int level, bool humanPlaysRed, HexAiServices services, QWidget* parent)
    : GameInputsAiPageOf(hexAiDescription(), level, LocalHexGame::kHuman,
                         services.shared(),
                         matchOptions(sizeOrDefault(size), humanPlaysRed, std::move(services.aiMove)), showHexSettings, kHexToastTimes, parent),
      size_(sizeOrDefault(size))
{
    // The lines must exist before start(), as barBelow hands them out and refreshGame writes to
    // them without a null check.
    for (const int seat : {LocalHexGame::kHuman, LocalHexGame::kComputer}) {
        lines_[seat] = new HexColourLine;
        lines_[seat]->setObjectName(seat == LocalHexGame::kHuman ? QStringLiteral("hex-colour-you") : QStringLiteral("hex-colour-computer"));
    }
    // Comes last: calls from the base constructor would not reach the overrides of this class, and
    // those overrides read size_ and lines_, which are set only by now.
    start();
}

QString HexAiPage::hexWord(const char* key) const { return hexText(this, QString::fromLatin1(key)); }

QWidget* HexAiPage::makeStrip()
{
    status_ = hexStatusLine(this, controller(), size_);
    return status_;
}

QWidget* HexAiPage::makeTip()
{
    // Once the tip has been seen tip_ stays null, which is why refreshGame tests it before use.
    if (settings()->tipSeen()) return nullptr;
    tip_ = new HexFirstTip(this, settings(), services().store);
    return tip_;
}

QWidget* HexAiPage::makeAvatar(int side, bool)
{
    // Red is only a starting value for either seat; refreshGame sets the real colour through
    // setStone.
    avatars_[side == 1 ? 1 : 0] = new HexStoneIcon(kHexRed, 24);
    return new GameAvatarSquare(avatars_[side == 1 ? 1 : 0], 36);
}

QString HexAiPage::topBarSubtitle() const { return word("vs_ai") + QStringLiteral(" · ") + sizeText(this, size_); }

void HexAiPage::matchStarted()
{
    GameInputsAiPageOf::matchStarted();
    // Without the reset, a match with one swap would leave 1 here, and the first swap of the next
    // match, also counted as 1, would pass without its toast.
    seenSwaps_ = 0;
}

void HexAiPage::matchChanged()
{
    const LocalHexGame& game = *this->game();
    // This runs after every change of the match, so the remembered count keeps the toast to one
    // per swap. A change of the count that leaves the position unswapped is noted without a toast.
    if (game.swapCount() != seenSwaps_) {
        seenSwaps_ = game.swapCount();
        if (game.position().swapped())
            toast()->show(hexWord(game.lastSwapSeat() == LocalHexGame::kComputer ? "ai_swapped" : "you_swapped"), VeradGlyph::refresh,
                          std::nullopt, kHexSwapToastColor);
    }
}

std::optional<std::chrono::milliseconds> HexAiPage::endDelay() const
{
    // The board draws the winning path in 850 ms, so 1100 ms leave the finished path in view for
    // about 250 ms before the result. A resignation has no path to wait for.
    return game()->end() == HexEnd::connection ? kResultAfterConnection : kResultAfterResign;
}

QString HexAiPage::reasonText() const
{
    switch (game()->end()) {
    case HexEnd::resign: return word("reason_resign");
    case HexEnd::connection: return hexWord("reason_connection");
    case HexEnd::none: break;
    }
    return {};
}

// The order of the tests matters: an ended match comes before the thinking and swap texts, and the
// plain "your move" is what remains. The board's accessible label uses this text too.
QString HexAiPage::statusText() const
{
    const LocalHexGame& game = *this->game();
    if (game.end() != HexEnd::none)
        return word(game.winnerSeat() == LocalHexGame::kHuman ? "you_won" : "you_lost") + QStringLiteral(" · ") + reasonText();
    // Counts the stone about to be placed: an empty board gives 1, four stones give 5.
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
    // Both conditions are needed, so that a swap hint is not shown once the offer itself has
    // passed.
    if (game()->hintSwap() && game()->humanCanSwap()) return hexWord("hint_swap");
    return statusText();
}

// Hands the board a complete new description each time. The board compares it with the previous
// one to decide which animations to start, so this may be called as often as needed without
// replaying them.
void HexAiPage::refreshGame()
{
    const LocalHexGame& game = *this->game();
    const HexPosition& position = game.position();
    HexBoardInputs inputs;
    inputs.size = size_;
    inputs.cells = position.cells();
    inputs.lastMove = game.lastStone();
    inputs.winningPath = position.winningPath();
    // Left empty while the user is not to move; the board then has no colour to place.
    if (game.humanToMove()) inputs.toPlay = game.humanColour();
    inputs.confirmMoves = settings()->confirmMoves();
    inputs.coordinates = settings()->coordinates();
    inputs.controller = controller();
    const QPointer<HexAiPage> self(this);
    inputs.onPlace = humanMove();
    inputs.onRejected = boardRejections(this, &HexAiPage::rejected);
    inputs.feedback = &feedback();
    inputs.dark = gameTokens(this).isDark();
    inputs.hint = game.hintCell();
    inputs.finished = game.over();
    // A changed count is what starts the swap effect on the board, and the cell of the opening
    // stone tells it where.
    inputs.swapCount = game.swapCount();
    inputs.swapCell = game.openingStone();
    const QString last = inputs.lastMove ? QString::fromStdString(hexCellName(size_, *inputs.lastMove)) : word("none_yet");
    inputs.semanticLabel = hexText(this, QStringLiteral("board_semantics"),
                                   {GameTextArg(QStringLiteral("size"), size_), GameTextArg(QStringLiteral("turn"), statusText()),
                                    GameTextArg(QStringLiteral("last"), last)});
    board_->setInputs(std::move(inputs));
    for (const int seat : {LocalHexGame::kHuman, LocalHexGame::kComputer}) {
        const int colour = game.colourOfSeat(seat);
        avatars_[seat]->setStone(colour);
        // The swapped tag goes to the seat that made the swap, and only while the position counts
        // as swapped.
        lines_[seat]->setLook(colour, position.swapped() && game.lastSwapSeat() == seat);
    }
    const bool offer = game.humanCanSwap();
    // A null banner_ means that none is shown, so repeated refreshes during one offer neither
    // build a second banner nor disturb the first.
    if (offer && banner_ == nullptr) {
        banner_ = new HexSwapBanner([self] {
            // The guarded pointer covers a click that arrives when the page is already gone. The
            // task is not awaited; swap() checks the state for itself.
            if (self) (void)self->swap();
        });
        pageLayout()->setBanner(banner_);
    } else if (!offer && banner_ != nullptr) {
        // The banner may be the sender of the click that ended the offer: it goes once the click is over.
        HexSwapBanner* gone = std::exchange(banner_, nullptr);
        pageLayout()->setBanner(nullptr);
        gone->hide();
        gone->deleteLater();
    }
    if (banner_ != nullptr) banner_->setHighlighted(game.hintSwap());
    status_->setText(shownStatus());
    status_->setActive(game.humanToMove());
    if (tip_ != nullptr && settings()->tipSeen()) tip_->setDone(true);
}

void HexAiPage::rejected(HexTapRejection rejection)
{
    // A tap out of turn is answered only while the computer is thinking in a running match; after
    // the end it passes silently. A tap on a taken cell gets its toast in either case.
    if (rejection == HexTapRejection::notYourTurn && !(game()->end() == HexEnd::none && game()->thinking())) return;
    toast()->show(hexRejectionText(this, rejection), VeradGlyph::info);
}

QString HexAiPage::resultDetail() const
{
    QStringList parts;
    const std::vector<int>& path = game()->position().winningPath();
    // A match ended by resignation has no winning path, and its detail then begins with the number
    // of stones.
    if (!path.empty()) parts << hexText(this, QStringLiteral("path_n"), {GameTextArg(QStringLiteral("n"), int(path.size()))});
    parts << hexText(this, QStringLiteral("stones_n"), {GameTextArg(QStringLiteral("n"), game()->position().stones())});
    parts << sizeText(this, size_) << levelWord();
    return parts.join(QStringLiteral(" · "));
}

QCoro::Task<void> HexAiPage::swap()
{
    // The offer may have ended between the click and this call.
    if (game() == nullptr || !game()->humanCanSwap()) co_return;
    const QPointer<HexAiPage> self(this);
    auto asked = confirmHexSwap(this);
    const bool confirmed = co_await std::move(asked);
    // The question can stay open for any length of time, during which the page may be closed or
    // its match dropped; nothing of the page may be touched before self is tested.
    if (!confirmed || !self || self->game() == nullptr) co_return;
    (void)self->game()->swapHuman();
}

} // namespace kavo::hex
