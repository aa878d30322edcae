// The way into a gomoku match against the computer and the page it is played on: the set-up sheet (rule,
// level, colour, the record at that rule and level), the stored choice, and the page on the vs-computer
// template with its own local match (renju's forbidden points, forced passes, hints), the board with its
// preview, toast and first-play tip, the status line, Hint where Flip would stand, and the result sheet. Also the small pieces the online view shares:
// the stone icon, the refusal texts, the toast's timings, the status line, the tip and the settings sheet.
#pragma once

#include "games/gomoku/gomoku_ai_async.h"
#include "games/gomoku/gomoku_board.h"
#include "games/gomoku/gomoku_local_game.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_inputs_ai_page.h"
#include "games/shell/game_piece_icon.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {
class GameCoachTip;
class GameServices;
} // namespace kavo

namespace kavo::gomoku {

inline constexpr BoardToastTimes kGomokuToastTimes{std::chrono::milliseconds(1800), std::chrono::milliseconds(2800)};

// One stone drawn in a square.
class GomokuStoneIcon final : public GamePieceIcon {
public:
    GomokuStoneIcon(int stone, int size, QWidget* parent = nullptr) : GamePieceIcon(stone, size, parent) {}
private:
    void paintPiece(QPainter& painter, int stone) override;
};

[[nodiscard]] BoardRejectionText gomokuRejectionText(const QWidget* context, GomokuTapRejection rejection,
                                                      std::optional<GomokuForbidden> reason);

// The status line with gomoku's point names and words.
[[nodiscard]] BoardStatusLine* gomokuStatusLine(QWidget* context, BoardPreviewController* controller);
// The first-play tip: shown until "got_it", remembered under "games.gomoku.tip_seen".
[[nodiscard]] GameCoachTip* gomokuFirstTip(QWidget* context, GomokuSettings* settings, GameAiRecord::StoreOpener store);
// The settings sheet: confirm moves, move numbers (when asked), sound and vibration.
QCoro::Task<void> showGomokuSettings(QWidget* context, GameFeedback& feedback, GomokuSettings& settings, bool numbers = true);

// What the gomoku pages are given by whoever opens them.
struct GomokuAiServices : GameOwnAiServices<GomokuAiMoveFunction> {
    std::vector<int> record; // the moves a match starts from; empty: an empty board
};

// The stored choice of the entry.
struct GomokuAiChoice {
    GomokuRule rule = GomokuRule::freestyle;
    int level = 3;
    QString side = QStringLiteral("black");
};
// Gomoku's description for the shared stored choice: levels 1..8 from 3, black, random or white.
[[nodiscard]] GameAiDescription gomokuAiDescription();
// Rule, level, side in that order; a failing store stops the reading and keeps the defaults of the rest.
[[nodiscard]] GomokuAiChoice readGomokuAiChoice(const GameAiRecord::StoreOpener& store);
// The same order; a failing write skips the rest.
void storeGomokuAiChoice(const GameAiRecord::StoreOpener& store, const GomokuAiChoice& choice);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<GomokuAiChoice>> showGomokuAiSetup(QWidget* context, GomokuAiChoice initial,
                                                             GameAiRecord::StoreOpener store);
// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once when
// the sheet is dismissed).
QCoro::Task<void> openGomokuAi(QWidget* context, GomokuAiServices services = {});

class GomokuAiPage final : public GameInputsAiPageOf<LocalGomokuGame, GomokuBoardView, GomokuSettings> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultAfterFive{800};
    static constexpr std::chrono::milliseconds kResultOtherwise{350};

    GomokuAiPage(GomokuRule rule, int level, int humanStone, GomokuAiServices services, QWidget* parent = nullptr);

    [[nodiscard]] GameCoachTip* tip() const { return tip_; }
    [[nodiscard]] QString statusText() const;

private:
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    [[nodiscard]] QWidget* makeAvatar(int side, bool human) override;
    [[nodiscard]] QString barSubtitle(int side, bool human) const override;
    [[nodiscard]] QString topBarSubtitle() const override;
    void refreshGame() override;
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QString resultDetail() const override;
    [[nodiscard]] std::optional<std::chrono::milliseconds> endDelay() const override;
    void matchStarted() override;
    void matchChanged() override;
    void rejected(int point, GomokuTapRejection rejection);
    [[nodiscard]] QString gomokuWord(const char* key) const;

    GomokuRule rule_;
    GameCoachTip* tip_ = nullptr;
    std::optional<std::size_t> passNotice_;
};

} // namespace kavo::gomoku
