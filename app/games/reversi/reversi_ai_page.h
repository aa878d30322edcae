// The way into a reversi match against the computer and the page it is played on, made from the
// vs-computer template: reversi's description (six levels, black, random or white), its own local match
// (passes, a second computer move, hints), the player bars with their disc counts, the board with its
// preview, toast and tip, the score bar over the status line, Hint where Flip would stand, the pass notices
// and the result sheet once the count has been read. Also the small
// pieces the online view shares: the disc icon, the score bar, the status line, the toast's timings, the
// refusal and reason texts and the settings sheet.
#pragma once

#include "games/reversi/reversi_ai_async.h"
#include "games/reversi/reversi_board.h"
#include "games/reversi/reversi_local_game.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_inputs_ai_page.h"
#include "games/shell/game_piece_icon.h"
#include "games/shell/game_text_book.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace kavo {
class GameCoachTip;
} // namespace kavo

namespace kavo::reversi {

inline constexpr BoardToastTimes kReversiToastTimes{std::chrono::milliseconds(2000), std::chrono::milliseconds(3000)};
// The pass notices' hand colour.
inline constexpr QRgb kReversiPassColor = 0xFFFFD54F;

// One disc drawn in a square.
class ReversiDiscIcon final : public GamePieceIcon {
public:
    ReversiDiscIcon(int disc, int size, QWidget* parent = nullptr) : GamePieceIcon(disc, size, parent) {}
private:
    void paintPiece(QPainter& painter, int disc) override;
};

// The two counts with black's share between them; the side to move is drawn heavier. One accessible
// element: "Disc count: Black b : White w".
class ReversiScoreBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kShareChange{315};
    static constexpr int kInset = 16;

    explicit ReversiScoreBar(QWidget* parent = nullptr);
    void setScore(int black, int white, std::optional<int> turn);
    // Black's share the bar moves to: one half when there is no disc.
    [[nodiscard]] double share() const;
    [[nodiscard]] double shownShare() const;
    [[nodiscard]] std::array<int, 2> counts() const { return {black_, white_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int black_ = 0;
    int white_ = 0;
    std::optional<int> turn_;
    VeradAnimation* share_;
};

[[nodiscard]] BoardRejectionText reversiRejectionText(const QWidget* context, ReversiTapRejection rejection);
// The reason line of a finished game: the given reason first, then the disc counts' reasons.
[[nodiscard]] QString reversiReasonText(const QWidget* context, const std::array<int, 2>& counts, bool draw,
                                        const std::optional<QString>& reason);

// The status line: a previewed point reads its upper-case name and the discs it would flip, and "tap
// again" with the place button only under confirm-moves. The flip counter is read at each preview.
[[nodiscard]] BoardStatusLine* reversiStatusLine(QWidget* context, BoardPreviewController* controller,
                                                 std::function<int(int point)> flips);
// Show hints, confirm moves, sound and vibration.
QCoro::Task<void> showReversiSettings(QWidget* context, GameFeedback& feedback, ReversiSettings& settings);

// What the reversi pages are given by whoever opens them.
using ReversiAiServices = GameOwnAiServices<ReversiAiMoveFunction>;

// Reversi's description for the vs-computer template: levels 1..6 from 3, black, random or white.
[[nodiscard]] GameAiDescription reversiAiDescription();

// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once when
// the sheet is dismissed).
QCoro::Task<void> openReversiAi(QWidget* context, ReversiAiServices services = {});

class ReversiAiPage final : public GameInputsAiPageOf<LocalReversiGame, ReversiBoardView, ReversiSettings> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPassNotice{380};
    static constexpr std::chrono::milliseconds kResultAfterCount{950};
    static constexpr std::chrono::milliseconds kResultAfterResign{300};

    ReversiAiPage(int level, int humanDisc, ReversiAiServices services, QWidget* parent = nullptr);

    [[nodiscard]] ReversiScoreBar* scoreBar() const { return score_; }
    [[nodiscard]] GameCoachTip* tip() const { return tip_; }
    [[nodiscard]] QString statusText() const;
    // The result sheet's detail line.
    [[nodiscard]] QString resultDetail() const override;
    [[nodiscard]] QString reason() const;

private:
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    [[nodiscard]] QWidget* makeAvatar(int side, bool human) override;
    [[nodiscard]] QString barSubtitle(int side, bool human) const override;
    [[nodiscard]] QString topBarSubtitle() const override;
    void refreshGame() override;
    [[nodiscard]] QString reasonText() const override { return reason(); }
    [[nodiscard]] std::optional<std::chrono::milliseconds> endDelay() const override;
    void matchStarted() override;
    void matchChanged() override;
    void rejected(ReversiTapRejection rejection);
    [[nodiscard]] QString reversiWord(const char* key, const GameTextArgs& args = {}) const;

    GameCoachTip* tip_ = nullptr;
    ReversiScoreBar* score_ = nullptr;
    int seenPasses_ = 0;
    ClockTimer passTimer_;
};

} // namespace kavo::reversi
