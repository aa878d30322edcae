// The rules sheet of a two-player board game: a page a topic, its title "<topic>_t" and body "<topic>_b"
// from the game's rules table around the topic's diagram, as wide as the window allows, and the sheet's
// sizes and the diagrams' inks the board games take.
#pragma once

#include "games/shell/rules_sheet_frame.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <vector>

class QPainter;
class QWidget;

namespace kavo {

class GameTextTable;

// 0.82 of the screen's height within 460..720 unless the game says otherwise.
[[nodiscard]] RulesSheetOptions boardRulesOptions(double heightFactor = 0.82, int minHeight = 460, int maxHeight = 720);
// The window's width less the sheet's margins, within 200..widest.
[[nodiscard]] double boardDiagramWidth(int windowWidth, double widest);

// What every page of one sheet shares: the diagrams' width for the context's window (400 without one), the
// theme and the language.
struct BoardRulesLook {
    double width = 0;
    bool dark = false;
    QString language;
};
[[nodiscard]] BoardRulesLook boardRulesLook(const QWidget* context, double widest);
// The text of the key in the game's rules table, in the language of the context's locale.
[[nodiscard]] QString boardRulesText(const GameTextTable& table, const QWidget* context, const QString& key);
// A point the rules forbid: a white disc at 0.4 under a cross of that ink, its arms reaching arm from the
// centre along both diagonals, round-capped; the painter's pen is left on the cross.
void paintBoardDiagramCross(QPainter& painter, QPointF centre, double discRadius, double arm, double width, QRgb ink);
// The page of a topic; the sheet takes the diagram.
[[nodiscard]] RulesPage boardRulesPage(const GameTextTable& table, const BoardRulesLook& look, const QString& topic, QWidget* diagram);

// Diagrams: (topic, the diagram's description) pairs; Diagram: the view, constructed (description, width, dark).
template <typename Diagram, typename Diagrams>
[[nodiscard]] std::vector<RulesPage> boardRulesPages(const QWidget* context, const GameTextTable& table, double widest,
                                                     const Diagrams& diagrams)
{
    const BoardRulesLook look = boardRulesLook(context, widest);
    std::vector<RulesPage> pages;
    for (const auto& [topic, diagram] : diagrams) pages.push_back(boardRulesPage(table, look, topic, new Diagram(diagram, look.width, look.dark)));
    return pages;
}

} // namespace kavo
