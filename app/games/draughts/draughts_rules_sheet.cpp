// The draughts rules sheet and its computed diagrams.
#include "games/draughts/draughts_rules_sheet.h"

#include "games/draughts/draughts_page_texts.h"
#include "games/draughts/draughts_position.h"
#include "games/draughts/draughts_strings.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_scroll_fade.h"
#include "games/shell/game_texts.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_style.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::draughts {
namespace {

// Builds the help sheet for one variant out of small example positions and texts chosen by the
// rules record. The diagrams ask the real move generator for their arrows and targets, so they
// follow a change in the rules without being redrawn. draughtsRulesPages joins diagrams and texts
// through the page keys, in the order draughtsRulePageKeys gives. showDraughtsRules puts a row of
// variant chips above those pages, and a tap on a chip rebuilds the pages for that variant.
constexpr std::uint8_t kWhiteKing = kWhite | kKingBit;
constexpr std::uint8_t kBlackKing = kBlack | kKingBit;

// A board of the variant's size holding the pieces given as (row, column, code).
struct DiagramBoard {
    int n;
    DraughtsBoard board;
    explicit DiagramBoard(int size) : n(size), board(std::size_t(size * size), 0) {}
    // Row 0 is the top, so n - 1 is White's back row.
    [[nodiscard]] int sq(int row, int col) const { return row * n + col; }
    // Returns the board itself so that placements can be chained.
    DiagramBoard& put(int row, int col, std::uint8_t code)
    {
        board[std::size_t(sq(row, col))] = code;
        return *this;
    }
};

// White's legal moves on the board under the variant's capture duty, those from the square when given.
std::vector<DraughtsMove> legalOn(DraughtsVariant variant, const DraughtsBoard& board, int from = -1)
{
    std::vector<DraughtsMove> moves = DraughtsPosition::from(variant, board).legalMoves();
    // Filtered only after the whole side's moves are known: a piece that must wait because another
    // one has to capture yields an empty list here.
    if (from >= 0) std::erase_if(moves, [from](const DraughtsMove& m) { return m.from != from; });
    return moves;
}

// Only the final squares count, and two routes to the same square give one entry.
std::set<int> landingsOf(const std::vector<DraughtsMove>& moves)
{
    std::set<int> ends;
    for (const DraughtsMove& m : moves) ends.insert(m.to());
    return ends;
}

// Only the visible part is cut down. The board is copied whole, so marks, targets and moves go on
// using full-board square numbers.
DraughtsRuleDiagram window(const DiagramBoard& b, int topRow, int bottomRow, int lastCol)
{
    DraughtsRuleDiagram d;
    d.board = b.board;
    d.topRow = topRow;
    d.bottomRow = bottomRow;
    d.lastCol = lastCol;
    return d;
}

QString ruleText(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return draughtsText(context, QString::fromLatin1(key), args);
}

} // namespace

// A new key needs a diagram entry in draughtsRuleDiagrams, or at() throws when the pages are
// built, and a branch in draughtsRulePageText, or the page shows the tips text.
const QStringList& draughtsRulePageKeys()
{
    static const QStringList keys{"goal", "move", "capture", "chain", "choice", "king", "draw", "tips"};
    return keys;
}

// Most positions are placed from the bottom edge, as n - k, so one layout serves both sizes: n - 6
// is row 2 on 8x8 and row 4 on 10x10. Both sizes are even, so the same columns stay dark.
std::map<QString, std::vector<DraughtsRuleDiagram>> draughtsRuleDiagrams(DraughtsVariant variant)
{
    const DraughtsRules& rules = DraughtsRules::of(variant);
    const int n = rules.size;
    std::map<QString, std::vector<DraughtsRuleDiagram>> pages;

    DiagramBoard start(n);
    start.board = draughtsStartBoard(variant);
    pages[QStringLiteral("goal")] = {window(start, 0, n - 1, n - 1)};

    DiagramBoard move(n);
    // The black man is three rows from the marked one, so no capture is due. A due capture
    // elsewhere would leave the marked man without targets.
    move.put(n - 3, 2, kWhite).put(n - 2, 5, kWhite).put(n - 6, 3, kBlack);
    DraughtsRuleDiagram moving = window(move, n - 6, n - 1, 5);
    moving.marked = {move.sq(n - 3, 2)};
    moving.targets = landingsOf(legalOn(variant, move.board, move.sq(n - 3, 2)));
    pages[QStringLiteral("move")] = {moving};

    DiagramBoard capture(n);
    // On 8x8 the man on (6, 1) jumps (5, 2) and lands on (4, 3). The other black man stays out of
    // reach, so this single jump is the whole capture.
    capture.put(n - 2, 1, kWhite).put(n - 2, 5, kWhite).put(n - 3, 2, kBlack).put(n - 6, 1, kBlack);
    DraughtsRuleDiagram capturing = window(capture, n - 6, n - 1, 6);
    capturing.moves = legalOn(variant, capture.board);
    const int idle = capture.sq(n - 2, 5);
    // The second white man has no legal move while the other must capture, so its plain steps are
    // asked of the generator directly and drawn as crossed out.
    for (int step : DraughtsMoveGen::of(variant).steps(capture.board, idle, kWhite, false))
        capturing.crossed.push_back(DraughtsMove{idle, {step}, {}, false});
    pages[QStringLiteral("capture")] = {capturing};

    DiagramBoard chain(n);
    // Three jumps in a row: on 8x8 from (7, 0) to (5, 2), (3, 4) and (1, 2). The chain ends one
    // row short of the far edge, which keeps crowning out of this page.
    chain.put(n - 1, 0, kWhite).put(n - 2, 1, kBlack).put(n - 4, 3, kBlack).put(n - 6, 3, kBlack);
    DraughtsRuleDiagram chaining = window(chain, n - 8, n - 1, 7);
    chaining.moves = legalOn(variant, chain.board);
    if (!chaining.moves.empty()) {
        const std::vector<int>& path = chaining.moves.front().path;
        // The path holds the landing squares without the start, so the first landing is labelled
        // 1.
        for (std::size_t i = 0; i < path.size(); ++i) chaining.labels[path[i]] = QString::number(i + 1);
    }
    pages[QStringLiteral("chain")] = {chaining};

    DiagramBoard choice(n);
    // The left man can take one piece, the right man two: on 8x8 over (5, 6) to (4, 5), then over
    // (3, 6) to (2, 7).
    choice.put(n - 2, 1, kWhite).put(n - 2, 7, kWhite).put(n - 3, 2, kBlack).put(n - 3, 6, kBlack).put(n - 5, 6, kBlack);
    DraughtsRuleDiagram choosing = window(choice, n - 7, n - 1, 7);
    choosing.moves = legalOn(variant, choice.board);
    // Where the largest capture is compulsory the generator leaves out the left man's jump, so it
    // is built by hand and crossed out. In the other variants both captures are among the legal
    // moves and nothing is crossed.
    if (rules.mustTakeMost)
        choosing.crossed = {DraughtsMove{choice.sq(n - 2, 1), {choice.sq(n - 4, 3)}, {choice.sq(n - 3, 2)}, false}};
    pages[QStringLiteral("choice")] = {choosing};

    DiagramBoard king(n);
    // The white man stands on the king's own diagonal and shows that a flying king stops before
    // its own piece. On 8x8 a flying king reaches 12 squares here, a stepping king four.
    king.put(n - 4, 3, kWhiteKing).put(n - 1, 0, kWhite);
    DraughtsRuleDiagram reach = window(king, n - 8, n - 1, 7);
    reach.marked = {king.sq(n - 4, 3)};
    reach.targets = landingsOf(legalOn(variant, king.board, king.sq(n - 4, 3)));
    DiagramBoard crown(n);
    // The man jumps (1, 4) and lands on the far row at (0, 3), with a second black man on (1, 2)
    // beside it. What happens next depends on the variant's crowning rule.
    crown.put(2, 5, kWhite).put(1, 4, kBlack).put(1, 2, kBlack);
    DraughtsRuleDiagram crowning = window(crown, 0, 4, 7);
    crowning.moves = legalOn(variant, crown.board);
    for (const DraughtsMove& m : crowning.moves) {
        if (!m.crowns) continue;
        // When a capture runs on beyond the far row, the crowning square lies inside the path and
        // not at its end, so every landing is looked at.
        for (int square : m.path)
            if (square / n == 0) crowning.crowned.insert(square);
    }
    pages[QStringLiteral("king")] = {reach, crowning};

    DiagramBoard draw(n);
    draw.put(n - 1, 4, kWhiteKing).put(n - 3, 6, kWhiteKing).put(0, 3, kBlackKing);
    pages[QStringLiteral("draw")] = {window(draw, 0, n - 1, n - 1)};

    DiagramBoard tips(n);
    DraughtsRuleDiagram tip;
    std::set<int> backRow;
    for (int col = 0; col < n; ++col) {
        // The bottom row is odd on both sizes, so its dark squares are the even columns: four men
        // on 8x8, five on 10x10.
        if ((n - 1 + col) % 2 == 0) continue;
        tips.put(n - 1, col, kWhite);
        backRow.insert(tips.sq(n - 1, col));
    }
    tips.put(n - 4, 3, kWhite).put(n - 4, 5, kWhite).put(n - 5, 4, kBlack);
    tip = window(tips, n - 5, n - 1, n - 1);
    tip.marked = backRow;
    pages[QStringLiteral("tips")] = {tip};
    return pages;
}

// Texts follow the fields of the rules record, not the variant itself. The draw page is the
// exception: its key ends in the variant's name, as in "r_draw_russian", so each variant needs its
// own entry.
std::pair<QString, QString> draughtsRulePageText(const QWidget* context, DraughtsVariant variant, const QString& key)
{
    const DraughtsRules& rules = DraughtsRules::of(variant);
    if (key == u"goal") {
        // The side to move first only matters for the 8x8 setups; the 10x10 board has a single
        // text.
        const char* setup = rules.size == 10 ? "r_setup_10" : rules.firstToMove == kBlack ? "r_setup_8b" : "r_setup_8w";
        return {ruleText(context, "r_goal_t"), ruleText(context, "r_goal_b", {{QStringLiteral("setup"), ruleText(context, setup)}})};
    }
    if (key == u"move") return {ruleText(context, "r_move_t"), ruleText(context, "r_move_b")};
    if (key == u"capture") {
        const QString back = ruleText(context, rules.menCaptureBackwards ? "r_back_yes" : "r_back_no");
        return {ruleText(context, "r_capture_t"), ruleText(context, "r_capture_b", {{QStringLiteral("back"), back}})};
    }
    if (key == u"chain") return {ruleText(context, "r_chain_t"), ruleText(context, "r_chain_b")};
    if (key == u"choice")
        return rules.mustTakeMost ? std::pair(ruleText(context, "r_most_t"), ruleText(context, "r_most_b"))
                                  : std::pair(ruleText(context, "r_free_t"), ruleText(context, "r_free_b"));
    if (key == u"king") {
        const char* crown = rules.crown == DraughtsCrown::passes      ? "r_crown_passes"
                            : rules.crown == DraughtsCrown::continues ? "r_crown_continues"
                                                                      : "r_crown_stops";
        return {ruleText(context, "r_king_t"),
                ruleText(context, rules.flyingKings ? "r_king_fly" : "r_king_step") + QStringLiteral("\n\n") + ruleText(context, crown)};
    }
    if (key == u"draw")
        return {ruleText(context, "r_draw_t"),
                ruleText(context, "r_draw_common") + QLatin1Char('\n') +
                    draughtsText(context, QStringLiteral("r_draw_") + QString::fromLatin1(draughtsVariantName(variant)))};
    return {ruleText(context, "r_tips_t"), ruleText(context, "r_tips_b")};
}

RulesSheetOptions draughtsRulesOptions()
{
    RulesSheetOptions options;
    // A window 700 high gives a card of 602, while one 500 high gives 430, which the minimum lifts
    // to 480.
    options.heightFactor = 0.86;
    options.minHeight = 480;
    options.maxHeight = 760;
    return options;
}

// A window 360 wide gives 292; one 240 wide would give 172 and is held at 200.
double draughtsDiagramWidth(int windowWidth) { return std::clamp(double(windowWidth) - 68, 200.0, 330.0); }

namespace {

// The page's diagrams one under the other, each centred.
QWidget* diagramColumn(DraughtsVariant variant, const std::vector<DraughtsRuleDiagram>& diagrams, double width, bool dark)
{
    // Made without a parent; it travels in the RulesPage to the frame that shows it.
    auto* column = new QWidget;
    // Mouse events pass through the column and its diagrams to what lies beneath.
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Two diagrams share one page, so each shrinks: 330 becomes about 284.
    const double each = diagrams.size() > 1 ? 0.86 * width : width;
    for (const DraughtsRuleDiagram& diagram : diagrams)
        layout->addWidget(new DraughtsDiagram(variant, diagram, each, dark, column), 0, Qt::AlignHCenter);
    return column;
}

} // namespace

std::vector<RulesPage> draughtsRulesPages(QWidget* context, DraughtsVariant variant)
{
    const QWidget* host = context != nullptr ? context->window() : nullptr;
    // Without a window to measure, 400 is assumed, which gives the widest diagram, 330.
    const double width = draughtsDiagramWidth(host != nullptr ? host->width() : 400);
    const bool dark = gameTokens(context).isDark();
    const auto diagrams = draughtsRuleDiagrams(variant);
    std::vector<RulesPage> pages;
    for (const QString& key : draughtsRulePageKeys()) {
        auto [title, body] = draughtsRulePageText(context, variant, key);
        pages.push_back(RulesPage{std::move(title), diagramColumn(variant, diagrams.at(key), width, dark), std::move(body)});
    }
    return pages;
}

DraughtsRulesChips::DraughtsRulesChips(DraughtsVariant shown, QWidget* parent) : QWidget(parent), shown_(shown)
{
    setObjectName(QStringLiteral("draughts-rules-chips"));
    setFixedHeight(40);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    VeradStyle::applyToScrollBars(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette clear = scroll->palette();
    // The scroll area's palette and the automatic fill of viewport and strip all have to be
    // cleared, or a plain background would cover the sheet behind the chips.
    clear.setColor(QPalette::Window, Qt::transparent);
    scroll->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 2, 10, 2);
    row->setSpacing(8);
    for (DraughtsVariant variant : kDraughtsVariants) {
        auto* chip = new GameChoiceChip(draughtsVariantLabel(this, variant), strip);
        chip->setObjectName(QStringLiteral("draughts-rules-") + QString::fromLatin1(draughtsVariantName(variant)));
        chip->setSelected(variant == shown_);
        // A tap only reports the variant. The selection moves when the receiver calls choose().
        connect(chip, &GameChoiceChip::clicked, this, [this, variant] { emit chosen(variant); });
        row->addWidget(chip);
        // Kept in the order of kDraughtsVariants, on which choose() and reveal() rely to match
        // chips by index.
        chips_.push_back(chip);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    // The four chips are wider than a phone: the ends where more lies aside fade out, not cut hard.
    new GameScrollFade(scroll, GameScrollFade::Edge::left);
    new GameScrollFade(scroll, GameScrollFade::Edge::right);
}

// Emits nothing, so it can be called from a handler of chosen() without starting a loop.
void DraughtsRulesChips::choose(DraughtsVariant variant)
{
    shown_ = variant;
    for (std::size_t i = 0; i < chips_.size(); ++i)
        static_cast<GameChoiceChip*>(chips_[i])->setSelected(kDraughtsVariants[i] == variant);
    reveal();
}

// Scrolling has to wait for real sizes, so it is repeated when the row is shown and after each
// resize.
void DraughtsRulesChips::showEvent(QShowEvent*) { reveal(); }

void DraughtsRulesChips::resizeEvent(QResizeEvent*) { reveal(); }

void DraughtsRulesChips::reveal()
{
    // The chosen chip scrolls into view, as when the sheet opens on the third or fourth variant, clear of
    // the fades.
    scroll_->ensureWidgetVisible(chips_.at(std::size_t(draughtsVariantIndex(shown_))), GameScrollFade::kDepth + 4, 0);
}

QCoro::Task<void> showDraughtsRules(QWidget* context, DraughtsVariant variant)
{
    RulesSheetOptions options = draughtsRulesOptions();
    auto* chips = new DraughtsRulesChips(variant);
    // The header must be in the options before they are moved into the frame.
    options.header = chips;
    auto* sheet = new RulesSheetFrame(context, draughtsRulesPages(context, variant), std::move(options));
    // The context may be destroyed while the sheet is open; the pages are then built with the
    // sheet itself as their context.
    const QPointer<QWidget> where(context);
    // With the sheet as the receiver, Qt drops the connection when the sheet is destroyed, so the
    // handler cannot run with a dangling sheet pointer.
    QObject::connect(chips, &DraughtsRulesChips::chosen, sheet, [sheet, chips, where](DraughtsVariant chosen) {
        chips->choose(chosen);
        sheet->setPages(draughtsRulesPages(where ? where.data() : sheet, chosen));
    });
    auto task = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(task);
}

} // namespace kavo::draughts
