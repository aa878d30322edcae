// The Chinese checkers rules sheet: seven pages (the goal, a step, a hop, chain hops, the camps and table
// sizes, finishing and places, time and auto-play), each with its title, page counter, picture and body,
// on the shared rules sheet frame with a back button. Six pictures are star boards computed from the
// game's own geometry and move finder; the seventh is a move clock.
#pragma once

#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <set>
#include <vector>

namespace kavo::chinese_checkers {

// The page ids in page order: goal, step, hop, chain, camps, rank, time.
[[nodiscard]] const QStringList& ccRulesPageIds();

// The grid cell dx columns right of and dy rows below the centre.
[[nodiscard]] constexpr int ccRulesCell(int dx, int dy) { return kCcCentre + kCcGrid * dy + dx; }
// Every hole of the camps in use for the player count filled with the camp's own colour.
[[nodiscard]] std::vector<int> ccStartCells(int players);

struct CcChainExample {
    std::vector<int> cells;
    int start = -1;
    std::set<int> reachable;
    std::vector<int> longest; // the landings of the longest chain
};
[[nodiscard]] CcChainExample ccChainExample();

// The board picture of a page ("goal", "step", "hop", "chain", "rank"), or of one table size of the camps
// page; none for the others.
[[nodiscard]] std::optional<CcBoardDiagram> ccRulesDiagram(const QString& id, bool dark);
[[nodiscard]] CcBoardDiagram ccMiniDiagram(int players, bool dark);
// "3 players · Every other point".
[[nodiscard]] QString ccMiniCaption(const QWidget* context, int players);

// The move clock of the last page.
class CcTimePicture final : public QWidget {
public:
    CcTimePicture(bool dark, QRgb accent, QRgb ink, double width, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark_;
    QRgb accent_;
    QRgb ink_;
};

// The pictures' width for a window that wide: width − 68 within 200..330.
[[nodiscard]] double ccRulesPictureWidth(int windowWidth);
// The sheet's card: 0.84 of the window's height within 480..760; onBack turns a page back.
[[nodiscard]] RulesSheetOptions ccRulesOptions();
// One page's picture under its counter "i of 7".
[[nodiscard]] QWidget* ccRulesPicture(QWidget* context, const QString& id, bool dark, double width);
[[nodiscard]] std::vector<RulesPage> ccRulesPages(QWidget* context);
QCoro::Task<void> showCcRules(QWidget* context);

} // namespace kavo::chinese_checkers
