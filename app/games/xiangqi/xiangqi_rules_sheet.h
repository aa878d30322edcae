// The xiangqi rules sheet: seven pages (the goal, the board, how the pieces move, the blocked horse and
// elephant, the cannon's capture, the generals that may not face each other, perpetual check and draws),
// each with its diagrams, on the shared rules sheet frame; its own nine-language table; and the static
// diagram of a window of the board with its markers.
#pragma once

#include "games/shell/game_text_table.h"
#include "games/shell/rules_sheet_frame.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <map>
#include <set>
#include <utility>
#include <vector>

class QPainter;

namespace kavo::xiangqi {

struct XiangqiBoardTheme;
struct XiangqiPieceFont;

// A window of the board: (file, rank) points in board coordinates, rank 0 red's back rank.
struct XiangqiDiagramContent {
    using Point = std::pair<int, int>;
    using Line = std::pair<Point, Point>;
    int firstFile = 0;
    int firstRank = 0;
    int files = 9;
    int ranks = 10;
    bool pointMarks = true;
    double width = 250;
    std::map<Point, Piece> pieces;
    std::map<Point, Piece> ghosts;
    std::set<Point> dots;
    std::set<Point> rings;
    std::set<Point> crosses;
    std::set<Point> highlights;
    std::set<Point> glows;
    std::vector<Line> arrows;
    std::vector<Line> dashes;

    [[nodiscard]] double cell() const { return width / files; }
    [[nodiscard]] double height() const { return ranks * cell(); }
    [[nodiscard]] bool contains(Point point) const;
    // The centre of a point in the view.
    [[nodiscard]] QPointF at(Point point) const;
};

// What a diagram drew, for callers that check it.
struct XiangqiDiagramDrawn {
    std::vector<XiangqiDiagramContent::Point> pointMarks;
    std::vector<int> interruptedFiles; // vertical lines broken at the river
    bool riverWords = false;
    bool planks = false;
    std::vector<double> arrowShafts; // the length of each arrow's shaft
};

class XiangqiDiagram final : public QWidget {
public:
    explicit XiangqiDiagram(XiangqiDiagramContent content, QWidget* parent = nullptr);
    [[nodiscard]] const XiangqiDiagramContent& content() const { return content_; }
    // Paints the diagram at the painter's origin, its pieces through the piece painter.
    static XiangqiDiagramDrawn paintDiagram(QPainter& painter, const XiangqiDiagramContent& content,
                                            const XiangqiBoardTheme& theme, const XiangqiPieceFont& font,
                                            XiangqiPiecePainter& pieces);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    XiangqiDiagramContent content_;
    XiangqiPiecePainter pieces_;
};

[[nodiscard]] const GameTextTable& xiangqiRulesTable();
// A block caption: the text before its first colon, ASCII or full-width; the whole text without one.
[[nodiscard]] QString xiangqiCaption(const QString& text);

// The diagrams of the pages.
[[nodiscard]] XiangqiDiagramContent xiangqiGoalDiagram();
[[nodiscard]] XiangqiDiagramContent xiangqiBoardDiagram();
// King to pawn.
[[nodiscard]] std::vector<XiangqiDiagramContent> xiangqiMoveDiagrams();
// The horse's leg, the elephant's eye.
[[nodiscard]] std::vector<XiangqiDiagramContent> xiangqiBlockDiagrams();
[[nodiscard]] XiangqiDiagramContent xiangqiCannonDiagram();
[[nodiscard]] XiangqiDiagramContent xiangqiFaceDiagram();
[[nodiscard]] XiangqiDiagramContent xiangqiEndDiagram();

[[nodiscard]] std::vector<RulesPage> xiangqiRulesPages(QWidget* context);
[[nodiscard]] RulesSheetOptions xiangqiRulesOptions();
QCoro::Task<void> showXiangqiRules(QWidget* context);

} // namespace kavo::xiangqi
