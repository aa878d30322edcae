// The draughts set-up sheet and the page against the computer.
#include "games/draughts/draughts_ai_page.h"

#include "games/draughts/draughts_page_controls.h"
#include "games/draughts/draughts_page_texts.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/draughts/draughts_rules_sheet.h"
#include "games/draughts/draughts_settings.h"
#include "games/draughts/draughts_strings.h"
#include "games/shell/board_rejections.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_ai_way_in.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_match_actions.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace kavo::draughts {
namespace {

// Lets the player choose variant, level and side, remembers the choice and runs the match against
// the computer. openDraughtsAi joins reading, sheet and storing, and creates the page from the
// result. The page fills in the hooks of GameAiPage: makeMatch creates the game, the other make
// functions and layOut build the widgets, and refreshGame copies the game's state into them. Moves
// go the other way, from the board's onMove callback to playHuman. Board and status line share one
// controller, which is reset for a new match.
const QString kVariantKey = QStringLiteral("games.draughts.ai_variant");
const QString kLevelKey = QStringLiteral("games.draughts.ai_level");
const QString kSideKey = QStringLiteral("games.draughts.ai_side");

// A draughts text where the draughts table has the key, else the shared game text.
QString pageWord(const QWidget* context, const QString& key, const GameTextArgs& args = {})
{
    if (draughtsTexts().table().contains(key)) return draughtsText(context, key, args);
    return gameText(context, key, args);
}
QString pageWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return pageWord(context, QString::fromLatin1(key), args);
}

// This name goes into the preferences, the sheet's result and the tiles' object names, and
// draughtsVariantOfName reads it back. A stored name it no longer knows falls back to
// international.
QString variantNameOf(DraughtsVariant variant) { return QString::fromLatin1(draughtsVariantName(variant)); }

// A man (or king) on a small disc, the bars' avatar.
class DraughtsAvatar final : public QWidget {
public:
    DraughtsAvatar(std::uint8_t code, bool dark) : icon_(new DraughtsPieceIcon(code, 24, dark, this))
    {
        setFixedSize(32, 32);
        // Centres the 24-pixel icon in the 32-pixel square: 4 + 24 + 4.
        icon_->move(4, 4);
    }

private:
    DraughtsPieceIcon* icon_;
};

} // namespace

DraughtsVariantTile::DraughtsVariantTile(DraughtsVariant variant, QString label, QString sub, QWidget* parent)
    : VeradPaintedButton(parent, 0.97), variant_(variant), label_(std::move(label)), sub_(std::move(sub))
{
    setObjectName(QStringLiteral("draughts-variant-") + variantNameOf(variant));
    setSelectable(true);
    // The tile paints its own text, so assistive tools learn the label and the explanation only
    // from these two properties.
    setAccessibleName(label_);
    setAccessibleDescription(sub_);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(66);
    veradWatchScopes(this);
}

namespace {

constexpr double kLabelSize = 14;
constexpr double kLeastLabelSize = 11;

// The label's room: the tile less its border and padding.
double labelRoom(const QWidget& tile) { return tile.width() - 2 - 12 - 10; }

} // namespace

// Tries 14, 13.5, 13 and so on until the label fits, and stops at 11 even when it does not. The
// result depends on the current width, so it is worked out anew for each paint.
double DraughtsVariantTile::labelSize() const
{
    double size = kLabelSize;
    while (size > kLeastLabelSize && QFontMetricsF(veradPlainFont(size, 700)).horizontalAdvance(label_) > labelRoom(*this)) size -= 0.5;
    return size;
}

// False only when the label is too wide even at the smallest size, which is the case where
// paintButton cuts it with an ellipsis.
bool DraughtsVariantTile::showsLabelWhole() const
{
    return QFontMetricsF(veradPlainFont(labelSize(), 700)).horizontalAdvance(label_) <= labelRoom(*this);
}

void DraughtsVariantTile::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    const bool chosen = isSelected();
    if (chosen) painter.fillPath(shape, QColor::fromRgba(veradOver(t.accentSoft, t.surface)));
    painter.setPen(QPen(QColor::fromRgba(chosen ? t.accent : t.line), chosen ? 1.5 : 1));
    painter.drawPath(shape);
    // The horizontal insets have to agree with labelRoom: 1 on each side for the border, then 12
    // on the left and 10 on the right. A tile 160 wide leaves 136 for the text in both places.
    const QRectF inner = box.adjusted(12, 9, -10, -8);
    painter.setFont(veradPlainFont(labelSize(), 700));
    painter.setPen(QColor::fromRgba(chosen ? t.accent : t.ink));
    // Measured at the full label size, not the shrunken one, so the explanation starts at the same
    // height on each tile, whatever size its label ended up with.
    const QFontMetricsF head(veradPlainFont(kLabelSize, 700));
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), head.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(label_, Qt::ElideRight, inner.width()));
    painter.setFont(veradPlainFont(12, 400));
    painter.setPen(QColor::fromRgba(t.inkSecondary));
    painter.drawText(QRectF(inner.left(), inner.top() + head.height() + 2, inner.width(), inner.height() - head.height() - 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, sub_);
    paintFocusRing(painter, shape);
}

// Without a store the defaults come back. Each key is read on its own, so a missing one leaves
// just its own field at the default.
DraughtsAiChoice readDraughtsAiChoice(const GameAiRecord::StoreOpener& store)
{
    DraughtsAiChoice choice;
    if (!store) return choice;
    try {
        Preferences& preferences = store();
        if (const std::optional<QString> name = preferences.getString(kVariantKey))
            choice.variant = draughtsVariantOfName(name->toStdString()).value_or(DraughtsVariant::international);
        // Clamped while still 64 bits wide, so that a huge stored number becomes 6 instead of
        // wrapping when it is narrowed to int.
        if (const std::optional<std::int64_t> level = preferences.getInt(kLevelKey)) choice.level = int(std::clamp<std::int64_t>(*level, 1, 6));
        if (const std::optional<QString> side = preferences.getString(kSideKey)) choice.side = *side;
    } catch (const std::exception&) {
        // What was read stays; the rest keeps its defaults.
    }
    return choice;
}

void storeDraughtsAiChoice(const GameAiRecord::StoreOpener& store, const DraughtsAiChoice& choice)
{
    if (!store) return;
    try {
        Preferences& preferences = store();
        // The order decides what a failure leaves behind: if writing the level throws, the new
        // variant is stored beside the old level and side. Reading copes with that, since the
        // three values do not depend on each other.
        preferences.setString(kVariantKey, variantNameOf(choice.variant));
        preferences.setInt(kLevelKey, std::clamp(choice.level, 1, 6));
        preferences.setString(kSideKey, choice.side);
    } catch (const std::exception&) {
        // The writes after a failing one are skipped; the match opens all the same.
    }
}

// Any text other than "black" or "random" means white, so an unknown stored side still gives a
// playable match. For "random", a true coin gives white.
int draughtsHumanColor(const QString& side, const std::function<bool()>& coin)
{
    if (side == QLatin1String("black")) return kBlack;
    if (side == QLatin1String("random")) return gameAiCoinFlip(coin) ? kWhite : kBlack;
    return kWhite;
}

// The entries carry draughtsGameId, not the name that variantNameOf puts into the preferences, so
// the two kinds of key are not interchangeable here.
std::vector<GameSheetVariant> draughtsVariants(const QWidget* context)
{
    std::vector<GameSheetVariant> variants;
    for (DraughtsVariant variant : kDraughtsVariants)
        variants.push_back({QString::fromLatin1(draughtsGameId(variant)), draughtsVariantLabel(context, variant)});
    return variants;
}

// Builds the whole sheet before the first suspension and then waits for it to close. None comes
// back when it closes without a result. After the wait only the returned values are used and
// neither context nor the sheet's widgets, which may be gone by then.
QCoro::Task<std::optional<DraughtsAiChoice>> showDraughtsAiSetup(QWidget* context, DraughtsAiChoice initial,
                                                                 GameAiRecord::StoreOpener store)
{
    const bool dark = gameTokens(context).isDark();
    auto* sheet = new GameAiSetupSheet(QStringLiteral("draughts-ai-setup"));
    auto* heading = new QWidget(sheet->card);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    headingRow->addWidget(new DraughtsPieceIcon(kWhite | kKingBit, 28, dark, heading));
    headingRow->addWidget(new DraughtsPieceIcon(kBlack, 28, dark, heading));
    headingRow->addWidget(gameSheetText(pageWord(context, "ai_title"), 20, 800, gameInk, Qt::AlignLeading | Qt::AlignVCenter, heading), 1);
    sheet->column->addWidget(heading);

    // Shared by the rules button, the tiles, the record line and the start button, whose handlers
    // run after this block of code has passed. A plain copy in each would stay at the initial
    // variant.
    auto chosenVariant = std::make_shared<DraughtsVariant>(initial.variant);
    std::vector<DraughtsVariantTile*> tiles;
    // Captures by reference, which holds because it is called only in the lines below, before the
    // coroutine suspends. It also collects the tiles across both rows, so that choosing one can
    // clear the others.
    const auto tileRow = [&](std::initializer_list<DraughtsVariant> variants) {
        auto* row = new QWidget(sheet->card);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        for (DraughtsVariant variant : variants) {
            auto* tile = new DraughtsVariantTile(variant, draughtsVariantLabel(context, variant), draughtsVariantSub(context, variant), row);
            tile->setSelected(variant == initial.variant);
            line->addWidget(tile, 1);
            tiles.push_back(tile);
        }
        sheet->column->addWidget(row);
    };
    sheet->addLabel(pageWord(context, "rule_set"));
    tileRow({DraughtsVariant::international, DraughtsVariant::english});
    sheet->addLabel(pageWord(context, "more_rules"));
    tileRow({DraughtsVariant::russian, DraughtsVariant::brazilian});

    // Created only now, but placed at the end of the heading row. The variant is looked up at the
    // click, so the rules shown are those of the tile chosen at that moment.
    auto* rules = new GameIconButton(VeradGlyph::help, gameText(context, QStringLiteral("rules")), gameInkSecondary,
                                     [chosenVariant, sheet] { (void)showDraughtsRules(sheet, *chosenVariant); }, heading);
    rules->setObjectName(QStringLiteral("draughts-ai-rules"));
    headingRow->addWidget(rules);

    sheet->addLabel(gameText(context, QStringLiteral("difficulty")));
    // DraughtsAiChoice does not limit its level, so a caller's value is brought into the range of
    // the chips here.
    auto* chips = gameAiLevelChips(context, {1, 6}, std::clamp(initial.level, 1, 6), sheet->card);
    sheet->column->addWidget(chips);
    QLabel* record = gameSheetText(QString(), 13, 500, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, sheet->card);
    record->setObjectName(QStringLiteral("draughts-ai-record"));
    sheet->column->addWidget(record);

    auto* playAs = new QWidget(sheet->card);
    auto* playRow = new QHBoxLayout(playAs);
    playRow->setContentsMargins(0, 8, 0, 0);
    playRow->addWidget(gameSheetText(gameText(context, QStringLiteral("play_as")), 13, 600, gameInkSecondary,
                                     Qt::AlignLeading | Qt::AlignVCenter, playAs), 1);
    QLabel* first = gameSheetText(QString(), 13, 500, gameInkMuted, Qt::AlignTrailing | Qt::AlignVCenter, playAs);
    first->setObjectName(QStringLiteral("draughts-ai-moves-first"));
    playRow->addWidget(first);
    sheet->column->addWidget(playAs);

    // Both lines depend on the variant: results are kept per variant and level, and the side that
    // moves first comes from the variant's rules. The handlers must therefore update chosenVariant
    // before they call this.
    const auto reload = [record, first, chips, store, chosenVariant] {
        const GameAiResults counts = DraughtsAiRecord::get(store, *chosenVariant, chips->chosen());
        record->setText(gameText(record, QStringLiteral("record")) + QStringLiteral(": ") +
                        gameText(record, QStringLiteral("record_line"),
                                 {GameTextArg(QStringLiteral("w"), counts.wins), GameTextArg(QStringLiteral("l"), counts.losses),
                                  GameTextArg(QStringLiteral("d"), counts.draws)}));
        first->setText(draughtsText(first, QStringLiteral("moves_first"),
                                    {{QStringLiteral("side"), draughtsColorName(first, DraughtsRules::of(*chosenVariant).firstToMove)}}));
    };
    // The two labels were created empty; this fills them for the initial choice.
    reload();
    for (DraughtsVariantTile* tile : tiles) {
        // The record label is the connection's context object, so the handler is disconnected when
        // the label is destroyed and reload cannot run on it afterwards. The list of tiles is
        // copied into the handler, because the local vector does not last as long as the sheet.
        QObject::connect(tile, &QAbstractButton::clicked, record, [tile, tiles, chosenVariant, reload] {
            *chosenVariant = tile->variant();
            for (DraughtsVariantTile* other : tiles) other->setSelected(other == tile);
            reload();
        });
    }
    QObject::connect(chips, &GameLevelChips::chosenChanged, record, reload);

    // The keys "white", "random" and "black" are what chosen() hands back, what gets stored and
    // what draughtsHumanColor compares, so they have to stay the same in all of these places.
    auto* sides = new GameSideTiles({{QStringLiteral("white"), new DraughtsPieceIcon(kWhite, 30, dark), pageWord(context, "play_white")},
                                     {QStringLiteral("random"), new GameGlyph(VeradGlyph::refresh, 26, gameInkSecondary),
                                      gameText(context, QStringLiteral("random"))},
                                     {QStringLiteral("black"), new DraughtsPieceIcon(kBlack, 30, dark), pageWord(context, "play_black")}},
                                    initial.side, sheet->card);
    sides->setObjectName(QStringLiteral("draughts-ai-sides"));
    sheet->column->addWidget(sides);
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, chosenVariant, chips, sides] {
        // The result is a bare list read back by position after the wait: 0 the variant name, 1
        // the level, 2 the side.
        sheet->dismiss(QVariant(QVariantList{variantNameOf(*chosenVariant), chips->chosen(), sides->chosen()}));
    });
    // The task is a named local because g++ 12 mishandles a temporary inside the co_await.
    auto opened = openGameAiSetup(context, sheet);
    const std::optional<QVariantList> values = co_await std::move(opened);
    if (!values) co_return std::nullopt;
    DraughtsAiChoice chosen;
    // An entry that is missing or has the wrong type does not fail: value() and the conversions
    // give empty or zero values, so the variant becomes international and a level of 0 is raised
    // to 1.
    chosen.variant = draughtsVariantOfName(values->value(0).toString().toStdString()).value_or(DraughtsVariant::international);
    chosen.level = std::clamp(values->value(1).toInt(), 1, 6);
    chosen.side = values->value(2).toString();
    co_return chosen;
}

// The callback keeps its own copy of services, since the page is created after this function has
// returned. The coin for "random" is tossed there, when the page is made, so the choice itself
// keeps the word "random".
QCoro::Task<void> openDraughtsAi(QWidget* context, DraughtsAiServices services)
{
    const GameAiSheet<DraughtsAiChoice> sheet{readDraughtsAiChoice, showDraughtsAiSetup, storeDraughtsAiChoice};
    return openGameAiSheet(context, QStringLiteral("draughts-ai"), services.store, sheet, [services](const DraughtsAiChoice& chosen) {
        return new DraughtsAiPage(chosen.variant, chosen.level, draughtsHumanColor(chosen.side, services.coin), services);
    });
}

namespace {

// The page base counts sides as 0 and 1 while the draughts code uses colours. The constructor does
// the reverse mapping, and the two have to agree.
int colorOf(int side) { return side == 1 ? kBlack : kWhite; }

} // namespace

GameAiDescription draughtsAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("draughts");
    game.title = [](const QWidget* context) { return pageWord(context, "draughts"); };
    // The same 1 to 6 is written out in the set-up sheet's chips and in the clamps for reading and
    // storing, so a change of range has to reach all of them.
    game.levels = {1, 6};
    game.defaultLevel = 2;
    // The set-up sheet is draughts' own (variants, who moves first): no side tiles here.
    game.resultDelay = DraughtsAiPage::kResultDelay;
    return game;
}

// The base is initialised first, so services.shared() runs before board and aiMove are moved out
// of the parameter. start() comes last because the overridden hooks use the controller, toast,
// settings and timer, which exist only after the initialiser list; during the base's constructor a
// virtual call would not reach these overrides. The settings are loaded before it, and their
// handler does nothing while there is no match.
DraughtsAiPage::DraughtsAiPage(DraughtsVariant variant, int level, int humanColor, DraughtsAiServices services, QWidget* parent)
    : GameAiPage(draughtsAiDescription(), level, humanColor == kBlack ? 1 : 0, services.shared(), parent), variant_(variant),
      start_(std::move(services.board)), aiMove_(std::move(services.aiMove)), controller_(new DraughtsBoardController(this)),
      toast_(new BoardToastController(clock(), kDraughtsToastTimes, kDraughtsToastAmber, this)), settings_(new DraughtsSettings(this->services().store, this)),
      crownTimer_(clock())
{
    connect(settings_, &GameSwitchSettings::changed, this, [this] {
        if (match() != nullptr) refresh();
    });
    settings_->load();
    start();
}

int DraughtsAiPage::humanColor() const { return colorOf(humanSide()); }

GameAiMatch* DraughtsAiPage::makeMatch(GameLocalMatchOptions shared)
{
    LocalDraughtsOptions options;
    options.feedback = shared.feedback;
    options.human = humanColor();
    options.level = shared.level;
    options.variant = variant_;
    options.aiMove = aiMove_;
    options.clock = shared.clock;
    options.store = std::move(shared.store);
    options.workers = shared.workers;
    // The starting board and the move function are copied, not moved, so that makeMatch can be
    // called again and begin from the same position.
    options.board = start_;
    return new LocalDraughtsGame(std::move(options), this);
}

QWidget* DraughtsAiPage::makeBoard()
{
    // Starts with empty parameters; the position, the legal moves and the callbacks arrive with
    // setParams in refreshGame.
    board_ = new DraughtsBoardView(&feedback(), DraughtsBoardParams{});
    board_->setObjectName(QStringLiteral("draughts-board"));
    return board_;
}

QWidget* DraughtsAiPage::makeStrip()
{
    status_ = new DraughtsStatusLine(controller_, variant_);
    return status_;
}

QWidget* DraughtsAiPage::makeTip()
{
    auto* tip = new GameCoachTip(QStringLiteral("draughts"), pageWord(this, "tip"), services().store);
    tip->setObjectName(QStringLiteral("draughts-tip"));
    return tip;
}

// A colour by itself is the piece code of a man; a king's code would add kKingBit.
QWidget* DraughtsAiPage::makeAvatar(int side, bool) { return new DraughtsAvatar(std::uint8_t(colorOf(side)), gameTokens(this).isDark()); }

QWidget* DraughtsAiPage::layOut(const GameAiPageParts& parts)
{
    material_ = new DraughtsMaterialBar;
    layout_ = new DraughtsLayout({parts.topBar, draughtsBoardArea(parts.board, toast_, this), parts.upper, parts.lower, material_, parts.strip,
                                  parts.actions, nullptr, parts.tip},
                                 this);
    return layout_;
}

QString DraughtsAiPage::topBarSubtitle() const
{
    return word("vs_ai") + QStringLiteral(" · ") + draughtsVariantLabel(this, variant_) + QStringLiteral(" · ") + levelWord();
}

// Clears what belongs to the previous match. Without stopping the timer, a crowning from the old
// game could still be announced over the new board, and a remembered animation id could make
// matchChanged skip a move that carries the same id.
void DraughtsAiPage::matchStarted()
{
    seenAnimation_ = 0;
    crownTimer_.stop();
    controller_->cancel();
    controller_->set({std::optional<int>(), draughtsNoRoutes(), std::nullopt, true});
}

// Announces a crowning once per move. The id is noted before the other tests, so further changes
// of the match during the same animation neither repeat the toast nor restart the timer.
void DraughtsAiPage::matchChanged()
{
    const std::shared_ptr<const DraughtsAnimation>& animation = game()->animation();
    if (animation == nullptr || animation->id == seenAnimation_) return;
    seenAnimation_ = animation->id;
    const DraughtsMove& move = animation->move;
    const std::uint8_t landed = game()->position().board()[std::size_t(move.to())];
    // An empty landing square means the position no longer shows this move's piece, so there is no
    // colour to read and nothing to announce.
    if (!move.crowns || landed == 0) return;
    const bool mine = draughtsColorOf(landed) == humanColor();
    const QPointer<DraughtsAiPage> self(this);
    // The wait equals the length of the move's animation, so the toast appears as the piece
    // arrives. The page may be destroyed in the meantime, hence the guarded pointer.
    crownTimer_.start(std::chrono::milliseconds(draughtsMoveMs(move, DraughtsRules::of(variant_).size)), [self, mine] {
        if (!self) return;
        const QString title = draughtsText(self, mine ? QStringLiteral("crowned") : QStringLiteral("opp_crowned"));
        self->toast_->show(title, VeradGlyph::crown, std::nullopt, kCrownAmber);
    });
}

std::optional<std::chrono::milliseconds> DraughtsAiPage::endDelay() const
{
    // A win by the rules waits for the last move's animation.
    const std::shared_ptr<const DraughtsAnimation>& animation = game()->animation();
    // The end must come from the rules as well: after a resignation the animation still belongs to
    // some earlier move, and there is no reason to wait for it.
    if (game()->end() != DraughtsEnd::rules || animation == nullptr) return std::nullopt;
    return std::chrono::milliseconds(draughtsMoveMs(animation->move, DraughtsRules::of(variant_).size)) + kResultAfterAnimation;
}

// Tells a loser without pieces from one who still has some but lost all the same. A draw leaves
// first, because there is no loser whose pieces could be counted.
bool DraughtsAiPage::wipeout() const
{
    const int winner = game()->winner();
    if (winner == 0) return false;
    const DraughtsCount left = game()->position().countOf(draughtsOther(winner));
    return left.kings == 0 && left.men == 0;
}

QString DraughtsAiPage::reasonText() const
{
    // A resignation is an end of the match and not of the position, so it is answered before the
    // position is asked for its reason.
    if (game()->end() == DraughtsEnd::resign) return word("reason_resign");
    const QString code = QString::fromStdString(game()->position().reason().value_or(std::string()));
    return draughtsReasonText(this, game()->winner() == 0, code, variant_, wipeout(), game()->winner() == humanColor());
}

QString DraughtsAiPage::statusText() const
{
    const LocalDraughtsGame& game = *this->game();
    // Numbers the move about to be made: with 6 moves played it reads 7.
    const QString moveN = draughtsText(this, QStringLiteral("move_n"), {{QStringLiteral("n"), game.movesPlayed() + 1}});
    if (game.end() == DraughtsEnd::none) {
        // Any time the human is not to move counts as thinking, which also covers moments when no
        // search is running yet. After that the most useful text wins: a duty first, then the last
        // move, then the move number.
        if (game.thinking() || !game.humanToMove()) return word("thinking") + QStringLiteral(" · ") + moveN;
        const QString yours = word("your_move") + QStringLiteral(" · ");
        if (const std::optional<QString> duty = draughtsDutyText(this, game.legal(), game.narrowing())) return yours + *duty;
        if (game.lastMove())
            return yours + draughtsText(this, QStringLiteral("last_move"), {{QStringLiteral("m"), draughtsMoveName(variant_, *game.lastMove())}});
        return yours + moveN;
    }
    const char* verdict = game.winner() == 0 ? "draw" : game.winner() == humanColor() ? "you_won" : "you_lost";
    return word(verdict) + QStringLiteral(" · ") + reasonText();
}

QString DraughtsAiPage::barSubtitle(int side, bool human) const
{
    const int color = colorOf(side);
    const DraughtsCount count = game()->position().countOf(color);
    const QString colour = pageWord(this, color == kWhite ? "play_white" : "play_black");
    const QString pieces = draughtsMenKings(this, count.men, count.kings);
    if (human) return colour + QStringLiteral(" · ") + pieces;
    return levelWord() + QStringLiteral(" · ") + colour + QStringLiteral(" · ") + pieces;
}

// Hands the complete state to the widgets each time instead of tracking what changed. It uses
// board_, status_ and material_ without a test, so makeBoard, makeStrip and layOut must have run
// before it.
void DraughtsAiPage::refreshGame()
{
    const LocalDraughtsGame& game = *this->game();
    const DraughtsPosition& position = game.position();
    const bool running = game.end() == DraughtsEnd::none;
    DraughtsBoardParams params;
    params.board = position.board();
    params.variant = variant_;
    params.flipped = flipped();
    params.legalMoves = game.legal();
    params.narrowing = game.narrowing();
    params.myColor = humanColor();
    params.chainLocked = false;
    params.lastMove = game.lastMove();
    params.animation = game.animation();
    params.showHints = settings_->showHints();
    params.confirmMoves = settings_->confirmMoves();
    params.showNames = settings_->showNames();
    params.controller = controller_;
    const QPointer<DraughtsAiPage> self(this);
    // The board keeps this callback, so it checks that the page and its match still exist. A move
    // that playHuman refuses is answered with a sound only.
    params.onMove = [self](const DraughtsMove& move) {
        if (!self || self->game() == nullptr) return;
        if (!self->game()->playHuman(move)) self->feedback().play(GameCue::illegal);
    };
    params.onRejected = boardRejections(this, &DraughtsAiPage::rejected);
    params.dark = gameTokens(this).isDark();
    params.hint = game.hint();
    const QString turn = !running ? QString() : word(game.humanToMove() ? "your_move" : "thinking");
    params.semanticLabel = draughtsText(this, QStringLiteral("board_label"),
                                        {{QStringLiteral("variant"), draughtsVariantLabel(this, variant_)}, {QStringLiteral("turn"), turn}});
    board_->setParams(std::move(params));
    // No turn is passed once the game is over, so the bar has no side to show as moving.
    material_->setPosition(position.board(), humanColor(), running ? std::optional<int>(position.turn()) : std::nullopt);
    status_->setText(statusText());
    const std::vector<DraughtsMove>& legal = game.legal();
    // Looking at the first move is enough: capturing is compulsory in draughts, so the legal moves
    // are either all captures or all quiet moves. The emptiness test has to come before front().
    status_->setEmphasised(game.humanToMove() && !legal.empty() && legal.front().isCapture());
}

bool DraughtsAiPage::canHint() const { return game()->humanToMove() && !game()->hinting(); }

// Condenses what makeActions takes from the game into "1" or "0". If the buttons come to depend on
// something else, it has to show up in this text too.
QString DraughtsAiPage::actionsState() const { return QString::number(int(canHint())); }

std::vector<GameAction> DraughtsAiPage::makeActions(bool over, GameMatchHandlers handlers)
{
    const QPointer<DraughtsAiPage> self(this);
    std::function<void()> hint;
    // The function stays empty when no hint can be asked for. When it is set, it checks the page
    // and the match again, because the press comes later than the building of the buttons.
    if (canHint()) hint = [self] { if (self && self->game()) (void)self->game()->requestHint(); };
    return gameHintActions(this, QStringLiteral("draughts"), over, pageWord(this, "hint"), std::move(hint), std::move(handlers));
}

void DraughtsAiPage::rejected(int, DraughtsTapRejection rejection)
{
    if (game() == nullptr) return;
    // A tap out of turn is explained only while the computer is thinking. In other cases, such as
    // after the end of the game, it is passed over in silence.
    if (rejection == DraughtsTapRejection::notYourTurn && !game()->thinking()) return;
    const BoardRejectionText text = draughtsRejectionText(this, rejection, draughtsMostTaken(game()->legal()));
    toast_->show(text);
}

// Men and kings are added together for each side, so 3 men and 2 kings count as 5. The text of the
// base class follows on the second line, with the variant and the level behind it.
QString DraughtsAiPage::resultDetail() const
{
    const DraughtsCount white = game()->position().countOf(kWhite);
    const DraughtsCount black = game()->position().countOf(kBlack);
    return draughtsText(this, QStringLiteral("final_count"),
                        {{QStringLiteral("w"), white.men + white.kings}, {QStringLiteral("b"), black.men + black.kings}}) +
           QLatin1Char('\n') + GameAiPage::resultDetail() + QStringLiteral(" · ") + draughtsVariantName(this, variant_) +
           QStringLiteral(" · ") + levelWord();
}

void DraughtsAiPage::openRules() { (void)showDraughtsRules(this, variant_); }

void DraughtsAiPage::openSettings() { (void)showDraughtsSettings(this, feedback(), *settings_); }

} // namespace kavo::draughts
