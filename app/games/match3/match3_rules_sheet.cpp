// The match-3 rules sheet, its diagrams and illustrations.
#include "games/match3/match3_rules_sheet.h"

#include "games/shell/board_rules_pages.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_text_table.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::match3 {
namespace {

// Builds the rules sheet's pages, each made of a title, an illustration and a body text found by
// the page's key. Sample boards are written as rows of letters with overlays keyed by cell number,
// and are held in one constant map. Match3RuleDiagram turns the rows into tile codes and a mask,
// which paintMatch3Diagram() draws layer by layer. Pages without a board get chain chips with
// stars, or two sample player cards. showMatch3Rules() gathers pages and options and awaits the
// sheet.
constexpr QRgb kRulesTrophyGold = 0xFFE08A00;

// Sets the parts the swap examples share; specials, jelly and ice keep their defaults for the
// caller to fill in.
Match3RuleDiagram ruleDiagram(std::vector<QString> rows, std::pair<int, int> swap, std::set<int> highlight)
{
    Match3RuleDiagram diagram;
    diagram.rows = std::move(rows);
    diagram.swap = swap;
    diagram.highlight = std::move(highlight);
    return diagram;
}

// Cells are numbered row by row from 0, so on these boards of five columns cell 12 is row 2,
// column 2. The swap pair and the highlight have to agree with the letters, as nothing checks
// them.
std::map<QString, Match3RuleDiagram> buildRuleDiagrams()
{
    std::map<QString, Match3RuleDiagram> diagrams;
    // Cell 7 holds b and cell 12 holds y; swapping them turns row 2 into b b b r g, so cells 10 to
    // 12 are highlighted.
    diagrams[QStringLiteral("match")] = ruleDiagram({"rygpr", "gpbcy", "bbyrg", "yrcpr"}, {7, 12}, {10, 11, 12});
    // The r of cell 12 moves up to cell 7 and completes four in a row, cells 6 to 9.
    diagrams[QStringLiteral("make")] = ruleDiagram({"ygbpc", "grbrr", "cpryg", "bgpcy"}, {12, 7}, {6, 7, 8, 9});
    Match3RuleDiagram fire = ruleDiagram({"pcgby", "yrrgb", "bpyrc", "cbgpr"}, {13, 8}, {6, 7, 8});
    // Cell 7 shows tile 8 in place of its letter; the r coming up from cell 13 completes the row
    // around it.
    fire.specials = {{7, 8}};
    diagrams[QStringLiteral("fire")] = fire;
    Match3RuleDiagram combo = ruleDiagram({"ygbpc", "cbrgy", "gpybr", "bcgpy"}, {6, 7}, {});
    combo.specials = {{6, 32}, {7, 27}};
    diagrams[QStringLiteral("combo")] = combo;
    Match3RuleDiagram block;
    // A '#' is a gap in the board, while a '.' is a real cell without a gem. The two '.' cells, 7
    // and 12, are the ones that carry ice below. No swap is set, so no arrow is drawn.
    block.rows = {"ygb#c", "cb.gy", "gp.br", "brrgy"};
    block.jelly = {{15, 1}, {16, 2}, {17, 2}, {18, 1}};
    block.ice = {{7, 1}, {12, 3}};
    diagrams[QStringLiteral("block")] = block;
    return diagrams;
}

QColor withAlpha(QRgb rgb, double alpha)
{
    QColor colour = QColor::fromRgba(rgb);
    colour.setAlphaF(float(alpha));
    return colour;
}

// Mixes each channel, alpha included, on its own. t is not clamped, so it has to lie in 0..1 for
// the channels to stay in range.
QRgb lerpRgb(QRgb a, QRgb b, double t)
{
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)), mix(qAlpha(a), qAlpha(b)));
}

// Draws a double-headed arrow between two cell centres; c is the cell size that all its measures
// scale with.
void paintArrow(QPainter& p, QPointF a, QPointF b, double c)
{
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    // Equal points have no direction and would divide by zero below; written this way, the test
    // also rejects NaN.
    if (!(length > 0)) return;
    const QPointF u((b.x() - a.x()) / length, (b.y() - a.y()) / length);
    const QPointF n(-u.y(), u.x());
    // Both ends are drawn in from the centres: for neighbours 50 px apart the shaft is 32 px long.
    const QPointF from = a + 0.18 * c * u;
    const QPointF to = b - 0.18 * c * u;
    // back is the unit vector from the tip towards the shaft. The point lies slightly ahead of the
    // tip, and the base 0.2 of a cell behind it and 0.14 to either side.
    const auto head = [&](QPointF tip, QPointF back) {
        QPainterPath path(tip + 0.02 * c * back * -1);
        path.lineTo(tip + 0.2 * c * back + 0.14 * c * n);
        path.lineTo(tip + 0.2 * c * back - 0.14 * c * n);
        path.closeSubpath();
        return path;
    };
    const QPainterPath far = head(to, -u);
    const QPainterPath near = head(from, u);
    const QColor outline = QColor::fromRgba(0xFF3B2F7A);
    p.setBrush(Qt::NoBrush);
    // All dark strokes come before any white, so the outline of a head cannot cut across the white
    // shaft. The 0.17 line under the 0.1 line leaves a rim of 0.035 of a cell on each side.
    p.setPen(QPen(outline, 0.17 * c, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(outline, 0.07 * c, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(far);
    p.drawPath(near);
    p.setPen(QPen(Qt::white, 0.1 * c, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(far);
    p.drawPath(near);
}

// A column that keeps the gem pictures its icons show.
class RulesIllustration final : public QWidget {
public:
    // The layout adds no gaps of its own; the code filling the column inserts them.
    RulesIllustration() { column = new QVBoxLayout(this); column->setContentsMargins(0, 0, 0, 0); column->setSpacing(0); }
    M3GemArt gems;
    QVBoxLayout* column;
};

// "×i" on its gradient pill.
class ChainChip final : public QWidget {
public:
    explicit ChainChip(int chain, QWidget* parent) : QWidget(parent), chain_(chain) { setFixedSize(sizeHint()); }
    [[nodiscard]] QSize sizeHint() const override { return {44, 32}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps chains 1 to 5 onto 0 to 1: chain 3 gives 0.5, which turns a red of 139 at the left
        // edge into 197 on its way to 255. A chain above 5 would push lerpRgb() past its end
        // colours.
        const double t = (chain_ - 1) / 4.0;
        QLinearGradient fill(QPointF(0, 0), QPointF(width(), 0));
        fill.setColorAt(0, QColor::fromRgba(lerpRgb(0xFF8B7CFF, 0xFFFF6FB0, t)));
        fill.setColorAt(1, QColor::fromRgba(lerpRgb(0xFF5B45E0, 0xFFE5484D, t)));
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(pill, fill);
        QFont font = p.font();
        font.setPixelSize(16);
        font.setWeight(QFont::Black);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("×%1").arg(chain_));
    }

private:
    int chain_;
};

// A disc of the player's colour with the letter in white.
class PlayerDisc final : public QWidget {
public:
    PlayerDisc(QString letter, QRgb colour, QWidget* parent) : QWidget(parent), letter_(std::move(letter)), colour_(colour)
    {
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(colour_));
        p.drawEllipse(QRectF(rect()));
        QFont font = p.font();
        font.setPixelSize(16);
        font.setWeight(QFont::ExtraBold);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, letter_);
    }

private:
    QString letter_;
    QRgb colour_;
};

// A sample player card of the challenge page, on the raised surface with a line border.
class SampleCard final : public QWidget {
public:
    SampleCard(const QString& letter, const QString& score, QRgb colour, M3GemArt& gems, QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(18, 12, 18, 12);
        column->setSpacing(0);
        column->addWidget(new PlayerDisc(letter, colour, this), 0, Qt::AlignHCenter);
        column->addSpacing(6);
        column->addWidget(new M3GemIcon(gems, 3, 30, 0, this), 0, Qt::AlignHCenter);
        column->addSpacing(4);
        auto* points = new GameLineText(score, 15, QFont::ExtraBold, gameInk, this);
        points->setAlignment(Qt::AlignCenter);
        column->addWidget(points, 0, Qt::AlignHCenter);
        // The letter is painted and not a label of its own, so the card names both itself, as in
        // "A, 14,010".
        setAccessibleName(letter + QStringLiteral(", ") + score);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        p.setPen(QPen(QColor::fromRgba(t.line), 1));
        p.setBrush(QColor::fromRgba(t.surfaceRaised));
        // The half-pixel inset puts the 1 px border on pixel centres, so it stays sharp and inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// One line of the form recipe, arrow, result, centred by the stretches. The icons are given the
// box's gem pictures, and the row is a child of that box.
QWidget* legendRow(RulesIllustration& box, std::vector<int> recipe, const QString& shape, int result)
{
    auto* row = new QWidget(&box);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(0);
    line->addStretch(1);
    for (const int tile : recipe) line->addWidget(new M3GemIcon(box.gems, tile, 26, 0, row));
    // An empty shape leaves the text out altogether, so no blank label takes up space.
    if (!shape.isEmpty()) line->addWidget(new GameLineText(shape, 13, QFont::ExtraBold, gameInkSecondary, row));
    line->addSpacing(8);
    auto* arrow = new GemIcon(GemIconData::fromGlyph(VeradGlyph::forward), row);
    arrow->setIconSize(18);
    arrow->setColor(gameTokens(&box).inkMuted);
    line->addWidget(arrow);
    line->addSpacing(8);
    line->addWidget(new M3GemIcon(box.gems, result, 32, 0, row));
    line->addStretch(1);
    return row;
}

} // namespace

// Returns one code per cell in the same order as mask(), so both can be indexed by cell number. An
// entry in specials wins over the letter in the row.
std::vector<int> Match3RuleDiagram::tiles() const
{
    std::vector<int> tiles;
    tiles.reserve(std::size_t(cellCount()));
    // A letter's position is its tile code, r being 0 and c being 5. The order must not change,
    // because the legend rows and the sample cards use these codes as plain numbers.
    const QString colours = QStringLiteral("rygbpc");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < cols(); ++c) {
            const int cell = int(r) * cols() + c;
            if (const auto special = specials.find(cell); special != specials.end()) {
                tiles.push_back(special->second);
                continue;
            }
            // Unknown characters such as '.' and '#', and cells past the end of a short row,
            // become 255, which the painter reads as no gem.
            const qsizetype colour = c < rows[r].size() ? colours.indexOf(rows[r][c]) : -1;
            tiles.push_back(colour >= 0 ? int(colour) : 255);
        }
    }
    return tiles;
}

// A '#' alone removes a cell: "ygb#c" gives true, true, true, false, true. A '.' and the missing
// end of a short row still count as board.
std::vector<bool> Match3RuleDiagram::mask() const
{
    std::vector<bool> mask;
    mask.reserve(std::size_t(cellCount()));
    for (const QString& row : rows)
        for (int c = 0; c < cols(); ++c) mask.push_back(c >= row.size() || row[c] != QLatin1Char('#'));
    return mask;
}

// The list sets the order of the pages. Each key also picks the texts and the illustration, so a
// new key needs its "_t" and "_b" entries in the text table.
const std::vector<QString>& match3RulesPages()
{
    // A constant list every sheet shares.
    static const std::vector<QString> pages{QStringLiteral("match"), QStringLiteral("make"), QStringLiteral("fire"),
                                            QStringLiteral("combo"), QStringLiteral("block"), QStringLiteral("score"),
                                            QStringLiteral("duel")};
    return pages;
}

const std::map<QString, Match3RuleDiagram>& match3RuleDiagrams()
{
    // Built once and never changed: a constant every sheet shares.
    static const std::map<QString, Match3RuleDiagram> diagrams = buildRuleDiagrams();
    return diagrams;
}

QString match3RulesText(const QWidget* context, const QString& key)
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("match3_rules_text.json"));
    // The language is looked up on each call, while the table is loaded once.
    return gameTableText(table, gameLanguageOf(context), key);
}

// A 360 px window gives 292; windows of 398 px and wider give 330, and those of 288 px and
// narrower give 220.
double match3DiagramWidth(int windowWidth) { return std::clamp(double(std::min(windowWidth, 560)) - 68, 220.0, 330.0); }

RulesSheetOptions match3RulesOptions(int initialPage)
{
    RulesSheetOptions options = boardRulesOptions(0.84, 460, 760);
    options.initialPage = initialPage;
    return options;
}

// Paints from back to front: outline, cells with jelly, highlight, gems, ice, arrow. The cell size
// comes from the width alone, so the caller has to provide a height that fits the rows.
void paintMatch3Diagram(QPainter& p, const Match3RuleDiagram& diagram, QSizeF size, bool dark, M3GemArt& gems)
{
    const int cols = diagram.cols();
    if (cols <= 0 || !(size.width() > 0)) return;
    const double c = size.width() / cols;
    const std::vector<bool> mask = diagram.mask();
    const std::vector<int> tiles = diagram.tiles();
    const auto square = [&](int cell) { return QRectF((cell % cols) * c, (cell / cols) * c, c, c); };
    // A cell missing from the map has 0 layers, so the diagrams list just the covered cells.
    const auto layersOf = [](const std::map<int, int>& layers, int cell) {
        const auto found = layers.find(cell);
        return found == layers.end() ? 0 : found->second;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Two grown layers under the cells give the board's shape a soft outline; gaps stay empty.
    const std::pair<double, QRgb> outlines[] = {{0.08, dark ? 0xFF555CB0 : 0xFFCFC8F3}, {0.06, dark ? 0xFF2E3266 : 0xFFFFFFFF}};
    // Each colour goes under the whole board before the next one starts; done cell by cell, a
    // neighbour's wide layer would cover the narrower one. The difference between 0.08 and 0.06 is
    // the visible rim.
    for (const auto& [grow, colour] : outlines) {
        p.setBrush(QColor::fromRgba(colour));
        for (int cell = 0; cell < int(mask.size()); ++cell)
            if (mask[std::size_t(cell)])
                p.drawRoundedRect(square(cell).adjusted(-grow * c, -grow * c, grow * c, grow * c), 0.2 * c, 0.2 * c);
    }
    for (int cell = 0; cell < int(mask.size()); ++cell) {
        if (!mask[std::size_t(cell)]) continue;
        // Row plus column decides the shade, which gives a checkerboard also on boards with an
        // even number of columns.
        const bool odd = (cell % cols + cell / cols) % 2 == 1;
        p.setBrush(QColor::fromRgba(dark ? (odd ? 0xFF20244A : 0xFF1A1D3D) : (odd ? 0xFFE3DEF8 : 0xFFEDEAFB)));
        p.drawRoundedRect(square(cell).adjusted(0.03 * c, 0.03 * c, -0.03 * c, -0.03 * c), 0.16 * c, 0.16 * c);
        paintM3Jelly(p, square(cell), layersOf(diagram.jelly, cell));
        // Clears any pen the jelly painting may have set, as the next cell must be filled without
        // an outline.
        p.setPen(Qt::NoPen);
    }
    // Painted after the jelly and before the gems, so the glow tints the cell but not the gem on
    // it.
    p.setBrush(withAlpha(0xFFFFE27A, 0.35));
    for (const int cell : diagram.highlight)
        p.drawRoundedRect(square(cell).adjusted(0.04 * c, 0.04 * c, -0.04 * c, -0.04 * c), 0.18 * c, 0.18 * c);
    for (int cell = 0; cell < int(mask.size()); ++cell) {
        // Besides gaps and empty cells, iced cells are skipped here: they show their ice and no
        // gem.
        if (!mask[std::size_t(cell)] || layersOf(diagram.ice, cell) > 0 || tiles[std::size_t(cell)] == 255) continue;
        M3GemDraw options;
        options.spin = 0.1;
        gems.draw(p, tiles[std::size_t(cell)], square(cell).center(), 0.43 * c, options);
    }
    for (const auto& [cell, layers] : diagram.ice)
        if (layers > 0) paintM3Ice(p, square(cell), layers);
    // Drawn last so that nothing covers the arrow; a diagram without a swap has none.
    if (diagram.swap) paintArrow(p, square(diagram.swap->first).center(), square(diagram.swap->second).center(), c);
    p.restore();
}

Match3Diagram::Match3Diagram(const Match3RuleDiagram& diagram, double width, QWidget* parent) : QWidget(parent), diagram_(diagram)
{
    // Keeps the division below valid for a diagram without columns.
    const int cols = std::max(1, diagram.cols());
    // The height follows from square cells: a width of 330 with 5 columns and 4 rows gives 264.
    setFixedSize(int(std::lround(width)), int(std::lround(width / cols * double(diagram.rows.size()))));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void Match3Diagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintMatch3Diagram(painter, diagram_, QSizeF(size()), gameTokens(this).isDark(), gems_);
}

Match3StarIcon::Match3StarIcon(int size, QWidget* parent) : QWidget(parent) { setFixedSize(size, size); }

void Match3StarIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = width() / 2.0;
    const QPointF centre(width() / 2.0, height() / 2.0);
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        // Ten points 36 degrees apart, starting straight up, alternate between the full radius and
        // 0.48 of it. A 38 px icon has its tips at 19 px and its notches at about 9 px.
        const double angle = k * M_PI / 5 - M_PI / 2;
        const double reach = k % 2 == 0 ? r : 0.48 * r;
        const QPointF point = centre + QPointF(std::cos(angle) * reach, std::sin(angle) * reach);
        if (k == 0) star.moveTo(point);
        else star.lineTo(point);
    }
    star.closeSubpath();
    QLinearGradient fill(QPointF(0, 0), QPointF(0, height()));
    fill.setColorAt(0, QColor::fromRgba(0xFFFFF0A0));
    fill.setColorAt(0.5, QColor::fromRgba(0xFFFFC23D));
    fill.setColorAt(1, QColor::fromRgba(kRulesTrophyGold));
    p.fillPath(star, fill);
    p.setPen(QPen(QColor::fromRgba(0xFFB86A00), 0.14 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(star);
}

// Returns a widget without a parent, so the caller has to take ownership. The key is looked up
// among the diagrams first, then compared with "score"; any other key, "duel" included, gets the
// sample cards.
QWidget* match3RulesIllustration(const QString& page, double width)
{
    auto* box = new RulesIllustration;
    const auto& diagrams = match3RuleDiagrams();
    if (const auto found = diagrams.find(page); found != diagrams.end()) {
        box->column->addWidget(new Match3Diagram(found->second, width, box), 0, Qt::AlignHCenter);
        if (page == u"make") {
            box->column->addSpacing(12);
            // The numbers are tile codes as in tiles(): four tiles of code 2, the letter g, lead
            // to tile 18.
            box->column->addWidget(legendRow(*box, {2, 2, 2, 2}, {}, 18));
            box->column->addWidget(legendRow(*box, {4, 4, 4}, QStringLiteral(" L · T"), 28));
            box->column->addWidget(legendRow(*box, {0, 0, 0, 0, 0}, {}, 32));
        }
    } else if (page == u"score") {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        chips->addStretch(1);
        // Stays within the 1 to 5 that ChainChip's colour blend covers.
        for (int chain = 1; chain <= 5; ++chain) chips->addWidget(new ChainChip(chain, box));
        chips->addStretch(1);
        box->column->addLayout(chips);
        box->column->addSpacing(14);
        auto* stars = new QHBoxLayout;
        stars->setSpacing(8);
        stars->addStretch(1);
        for (const int size : {38, 46, 38}) stars->addWidget(new Match3StarIcon(size, box), 0, Qt::AlignVCenter);
        stars->addStretch(1);
        box->column->addLayout(stars);
    } else {
        auto* cards = new QHBoxLayout;
        cards->setSpacing(12);
        cards->addStretch(1);
        // Sample texts, the same in every language.
        cards->addWidget(new SampleCard(QStringLiteral("A"), QStringLiteral("14,010"), 0xFF4F46E5, box->gems, box));
        cards->addWidget(new SampleCard(QStringLiteral("B"), QStringLiteral("12,340"), 0xFFE76F51, box->gems, box));
        cards->addStretch(1);
        box->column->addLayout(cards);
    }
    // The setting also covers the children, so mouse input over the picture goes to the widget
    // below it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

std::vector<RulesPage> match3RulesSheetPages(QWidget* context)
{
    // Without a context the width is worked out for a 400 px window, which gives the full 330.
    const QWidget* window = context != nullptr ? context->window() : nullptr;
    const double width = match3DiagramWidth(window != nullptr ? window->width() : 400);
    std::vector<RulesPage> pages;
    // The key "fire", for example, takes its title from "fire_t" and its body from "fire_b".
    for (const QString& page : match3RulesPages())
        pages.push_back(RulesPage{match3RulesText(context, page + QStringLiteral("_t")), match3RulesIllustration(page, width),
                                  match3RulesText(context, page + QStringLiteral("_b"))});
    return pages;
}

// QCoro tasks start running at once, so the pages are built and the sheet is requested during the
// call itself; the returned task finishes when the sheet's task does.
QCoro::Task<void> showMatch3Rules(QWidget* context, int initialPage)
{
    auto shown = showRulesSheet(context, match3RulesSheetPages(context), match3RulesOptions(initialPage));
    co_await std::move(shown);
}

} // namespace kavo::match3
