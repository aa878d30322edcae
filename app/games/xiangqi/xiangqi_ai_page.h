// The way into a xiangqi match against the computer and the page it is played on, made from the
// vs-computer template: xiangqi's description (levels 1 to 8, red, random or black, the record under
// "games.xiangqi.ai.", the taller board), its board with the wait toast, the first-move hint, the move list
// in both notations, the trays of captured pieces and the reason texts of its ends.
#pragma once

#include "games/shell/game_ai_page.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_local_game.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {
class GameServices;
}

namespace kavo::xiangqi {

class XiangqiFirstHint;
class XiangqiMoveList;

// What the xiangqi pages are given by whoever opens them ("random": true gives red).
using XiangqiAiServices = GameAiServices;

// Xiangqi's description for the vs-computer template.
[[nodiscard]] GameAiDescription xiangqiAiDescription();

// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once
// when the sheet is dismissed).
QCoro::Task<void> openXiangqiAi(QWidget* context, XiangqiAiServices services = {});

class XiangqiAiPage final : public GameAiPageOf<LocalXiangqiGame, XiangqiBoardView> {
    Q_OBJECT
public:
    XiangqiAiPage(int level, Side humanSide, XiangqiAiServices services, QWidget* parent = nullptr);

    [[nodiscard]] XiangqiMoveList* moveList() const { return moveList_; }
    [[nodiscard]] XiangqiFirstHint* hint() const { return hint_; }
    // The board's message for a touch while the user may not move; none after the end.
    [[nodiscard]] std::optional<QString> waitText() const;

    void restart() { rematch(); }

private:
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    [[nodiscard]] QWidget* avatarIcon(int side, bool human) const override;
    [[nodiscard]] QString barSubtitle(int side, bool human) const override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int side) const override;
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QString resultDetail() const override;
    [[nodiscard]] bool userHasMoved() const;

    XiangqiMoveList* moveList_ = nullptr;
    XiangqiFirstHint* hint_ = nullptr;
};

// Makes xiangqi known to the hall (play against the computer), to the rules registry and to the room page
// (its online view).
void registerXiangqiGame(GameServices& games, XiangqiAiServices services);

} // namespace kavo::xiangqi
