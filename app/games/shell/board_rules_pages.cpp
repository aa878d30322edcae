// The board games' rules pages.
#include "games/shell/board_rules_pages.h"

#include "games/shell/board_ink.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

#include <algorithm>

namespace kavo {

// Makes the pages of a rules sheet out of a text table, a diagram widget and a look.
// boardRulesLook reads width, theme and language off the context, and boardRulesPage takes its
// language from that look alone, so pages made with one look agree. boardRulesText serves a single
// key without a look.
RulesSheetOptions boardRulesOptions(double heightFactor, int minHeight, int maxHeight)
{
    RulesSheetOptions options;
    options.heightFactor = heightFactor;
    options.minHeight = minHeight;
    options.maxHeight = maxHeight;
    return options;
}

// With widest 340, a window 360 wide gives 292, and one 250 wide gives 182, raised to 200.
// std::clamp requires widest to be at least 200.
double boardDiagramWidth(int windowWidth, double widest) { return std::clamp(double(windowWidth) - 68, 200.0, widest); }

BoardRulesLook boardRulesLook(const QWidget* context, double widest)
{
    const QWidget* window = context != nullptr ? context->window() : nullptr;
    return {boardDiagramWidth(window != nullptr ? window->width() : 400, widest), gameTokens(context).isDark(), gameLanguageOf(context)};
}

QString boardRulesText(const GameTextTable& table, const QWidget* context, const QString& key)
{
    return gameTableText(table, gameLanguageOf(context), key);
}

void paintBoardDiagramCross(QPainter& painter, QPointF centre, double discRadius, double arm, double width, QRgb ink)
{
    // Without this the disc would be outlined in whatever pen the caller had set.
    painter.setPen(Qt::NoPen);
    painter.setBrush(boardInkAt(0xFFFFFFFF, 0.4));
    painter.drawEllipse(centre, discRadius, discRadius);
    painter.setPen(QPen(QColor::fromRgba(ink), width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(arm, -arm), centre + QPointF(-arm, arm));
}

RulesPage boardRulesPage(const GameTextTable& table, const BoardRulesLook& look, const QString& topic, QWidget* diagram)
{
    return {gameTableText(table, look.language, topic + QStringLiteral("_t")), diagram,
            gameTableText(table, look.language, topic + QStringLiteral("_b"))};
}

} // namespace kavo
