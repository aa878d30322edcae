// The chess rules sheet.
#include "games/chess/chess_rules_sheet.h"

#include "games/shell/board_rules_pages.h"
#include "games/shell/game_line_text.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <array>

namespace kavo::chess {
namespace {

using Cell = ChessDiagramContent::Cell;

// Piece codes in these diagrams are the type 1 to 6 for White and the type plus 8 for Black: king
// 6 and 14, black pawn 9, black knight 10.
constexpr int kWhiteKing = 6;
constexpr int kBlackKing = 14;

// The cells at distance 1 and 2 from the centre of a 5 × 5 board along each direction.
std::set<Cell> line(std::initializer_list<Cell> directions)
{
    std::set<Cell> cells;
    // From the centre {2, 2} two steps reach the edge and no farther: direction {1, -1} gives {3,
    // 1} and {4, 0}, so each coordinate stays within 0..4 as long as the directions use -1, 0 and
    // 1.
    for (const auto& [dx, dy] : directions)
        for (int d = 1; d <= 2; ++d) cells.insert({2 + dx * d, 2 + dy * d});
    return cells;
}

ChessDiagramContent mini(int piece, std::set<Cell> dots, std::map<Cell, int> others = {}, std::set<Cell> rings = {})
{
    ChessDiagramContent content;
    content.columns = 5;
    content.rows = 5;
    content.width = 96;
    content.pieces = std::move(others);
    // Set after the other pieces are moved in, since that assignment replaces the whole map and
    // would drop the centre piece.
    content.pieces[{2, 2}] = piece;
    content.dots = std::move(dots);
    content.rings = std::move(rings);
    return content;
}

// A wrapping, centred row of views, the gap apart both ways.
QWidget* wrapRow(std::vector<QWidget*> items, int gap)
{
    // Created without a parent, so the caller has to place it; the grid layout makes each item a
    // child of this row.
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    // Three to a row keeps the small boards in a sheet's width.
    for (std::size_t i = 0; i < items.size(); ++i) grid->addWidget(items[i], int(i / 3), int(i % 3), Qt::AlignHCenter | Qt::AlignTop);
    return row;
}

} // namespace

const GameTextTable& chessRulesTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("chess_rules_text.json"));
    return table;
}

// Finds the type's place in kOrder and takes the name at the same place in the '|'-separated text:
// type 5 is at index 1, so it gets the second name. A text with too few names gives an empty
// string instead of reading past the list.
QString chessPieceName(const QWidget* context, int type)
{
    // The names stand king first, pawn last.
    static constexpr std::array kOrder{6, 5, 4, 3, 2, 1};
    const QStringList names = boardRulesText(chessRulesTable(), context, QStringLiteral("piece_names")).split(QLatin1Char('|'));
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (kOrder[i] == type && qsizetype(i) < names.size()) return names[qsizetype(i)];
    return {};
}

ChessDiagramContent chessGoalDiagram()
{
    ChessDiagramContent content;
    content.columns = 8;
    content.rows = 3;
    // The top ranks of a real board: a8 is light.
    content.parity = 1;
    content.width = 260;
    // The white king stands where no black pawn attacks it; the back-rank mate is the same.
    content.pieces = {{{0, 2}, 4}, {{6, 2}, kBlackKing}, {{5, 1}, 9}, {{6, 1}, 9}, {{7, 1}, 9}, {{1, 0}, kWhiteKing}};
    content.highlighted = {{0, 2}};
    content.danger = {{6, 2}};
    return content;
}

ChessDiagramContent chessEndDiagram()
{
    ChessDiagramContent content;
    content.columns = 3;
    content.rows = 3;
    content.parity = 1;
    content.width = 150;
    // Stalemate: the queen on {2, 1} covers {0, 1}, {1, 1} and {1, 2}, every cell the cornered
    // king could step to, but not the corner {0, 2} itself.
    content.pieces = {{{0, 2}, kBlackKing}, {{2, 1}, 5}, {{1, 0}, kWhiteKing}};
    content.highlighted = {{0, 2}};
    return content;
}

std::vector<ChessDiagramContent> chessMoveDiagrams()
{
    const std::initializer_list<Cell> straight{{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const std::initializer_list<Cell> diagonal{{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    std::set<Cell> queen = line(straight);
    // The two sets share no cell, so the queen gets all 8 + 8 = 16 dots.
    queen.merge(line(diagonal));
    std::set<Cell> king;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0) king.insert({2 + dx, 2 + dy});
    // The order must match kTypes in chessRulesPages, which captions each diagram by its index.
    return {
        mini(6, king),
        mini(5, queen),
        mini(4, line(straight)),
        mini(3, line(diagonal)),
        mini(2, {{3, 4}, {1, 4}, {4, 3}, {0, 3}, {4, 1}, {0, 1}, {3, 0}, {1, 0}}),
        mini(1, {{2, 3}, {2, 4}}, {{{1, 3}, 9}, {{3, 3}, 10}}, {{1, 3}, {3, 3}}),
    };
}

std::vector<ChessDiagramContent> chessSpecialDiagrams()
{
    ChessDiagramContent castling;
    castling.columns = 4;
    castling.rows = 1;
    // The columns stand for files e to h, so the colouring starts at file index 4.
    castling.parity = 4;
    castling.width = 128;
    // The position after castling short: king on g, rook on f, with the cells they left, e and h,
    // highlighted.
    castling.pieces = {{{2, 0}, kWhiteKing}, {{1, 0}, 4}};
    castling.highlighted = {{0, 0}, {3, 0}};
    ChessDiagramContent passant;
    passant.columns = 3;
    passant.rows = 3;
    passant.width = 96;
    passant.pieces = {{{1, 1}, 1}, {{0, 1}, 9}};
    // The capturing pawn lands behind the black pawn, not on its cell, which is marked as danger
    // instead.
    passant.dots = {{0, 2}};
    passant.danger = {{0, 1}};
    ChessDiagramContent promotion;
    promotion.columns = 3;
    promotion.rows = 2;
    promotion.width = 96;
    // Before and after share one picture: the pawn below and the queen it becomes on the cell
    // above.
    promotion.pieces = {{{1, 0}, 1}, {{1, 1}, 5}};
    promotion.highlighted = {{1, 1}};
    return {castling, passant, promotion};
}

std::vector<RulesPage> chessRulesPages(QWidget* context)
{
    const auto text = [context](const char* key) { return boardRulesText(chessRulesTable(), context, QString::fromLatin1(key)); };
    std::vector<QWidget*> moves;
    const std::vector<ChessDiagramContent> small = chessMoveDiagrams();
    // Must hold at least as many types as chessMoveDiagrams returns diagrams, because the loop
    // below runs over the diagrams.
    static constexpr std::array kTypes{6, 5, 4, 3, 2, 1};
    for (std::size_t i = 0; i < small.size(); ++i) {
        auto* item = new QWidget;
        auto* column = new QVBoxLayout(item);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(new ChessDiagram(small[i], item), 0, Qt::AlignHCenter);
        auto* caption = new GameLineText(chessPieceName(context, kTypes[i]), 13, 700,
                                         [](const VeradTokens& t) { return t.ink; }, item);
        caption->setObjectName(QStringLiteral("rules-caption"));
        caption->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption, 0, Qt::AlignHCenter);
        moves.push_back(item);
    }
    std::vector<QWidget*> special;
    // These diagrams get no parent here; wrapRow adopts them when it adds them to its grid.
    for (const ChessDiagramContent& content : chessSpecialDiagrams()) special.push_back(new ChessDiagram(content));
    return {
        RulesPage{text("goal_t"), new ChessDiagram(chessGoalDiagram()), text("goal_b")},
        RulesPage{text("moves_t"), wrapRow(moves, 8), text("moves_b")},
        RulesPage{text("special_t"), wrapRow(special, 10), text("special_b")},
        RulesPage{text("end_t"), new ChessDiagram(chessEndDiagram()), text("end_b")},
    };
}

QCoro::Task<void> showChessRules(QWidget* context)
{
    auto pages = chessRulesPages(context);
    auto shown = showRulesSheet(context, std::move(pages));
    co_await std::move(shown);
}

} // namespace kavo::chess
