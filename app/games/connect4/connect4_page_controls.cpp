// The connect four page controls.
#include "games/connect4/connect4_page_controls.h"

#include "games/connect4/connect4_board_painter.h"
#include "games/connect4/connect4_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace kavo::connect4 {

// Fits the shared board page parts to connect four: the builders look up this game's texts through
// the context widget and hand them to the common status line, tip and switch sheet, while the two
// shape functions turn rows and columns into proportions that must agree with each other.
BoardStatusLine* connect4StatusLine(QWidget* context, BoardPreviewController* controller)
{
    const QPointer<QWidget> held(context);
    const auto columnName = [held](int column) {
        // Columns count from 0 in the code and from 1 on screen, so column 3 is shown as 4.
        return connect4Text(held, QStringLiteral("column_n"), {GameTextArg(QStringLiteral("n"), column + 1)});
    };
    return boardStatusLine(QStringLiteral("connect4"), controller, columnName, [context](const QString& key) { return connect4Text(context, key); },
                           QStringLiteral("drop"));
}

GameCoachTip* connect4Tip(QWidget* context, GameAiRecord::StoreOpener store)
{
    auto* tip = new GameCoachTip(QStringLiteral("connect4"), connect4Text(context, QStringLiteral("tip")), std::move(store));
    tip->setObjectName(QStringLiteral("connect4-tip"));
    return tip;
}

QCoro::Task<void> showConnect4Settings(QWidget* context, GameFeedback& feedback, Connect4Settings& settings)
{
    // The callbacks of the row hold the settings weakly: once the object is gone the switch reads
    // as off and a change is dropped.
    const QPointer<Connect4Settings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::select, connect4Text(context, QStringLiteral("confirm_moves")),
                    connect4Text(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("connect4-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

GameBoardPageShape connect4PageShape(int rows, int cols)
{
    GameBoardPageShape shape = gameCompactBoardShape(140);
    shape.boardAspect = (rows + 2) / (cols + 0.5);
    return shape;
}

double connect4PortraitBoard(double maxWidth, double maxHeight, int rows, int cols)
{
    // The inverse of boardAspect: 6 x 7 gives 7.5 / 8 = 0.9375, so a 400 x 500 block yields
    // min(388, 337.5) = 337.5. The floor of 220 wins even where the block is narrower.
    const double ratio = (cols + 0.5) / (rows + 2);
    return std::max(220.0, std::min(maxWidth - 12, (maxHeight - 140) * ratio));
}

} // namespace kavo::connect4
