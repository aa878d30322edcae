// The way into a go match against the computer and the page it is played on: go's own set-up sheet (board
// size, level, colour, handicap with its komi, the record at that size and level) and stored choice, and the
// page made from the vs-computer template with go's hooks: the player bars with captures and komi, the board
// with its preview, toast and first-play tip, the status line, the actions (Undo, Hint, Estimate, Pass,
// Resign; New game and Back once over), the counting panel and the pass and disagreement notices. Also the
// small pieces the online view shares: the text builders, the toast's timings, the status line, the seat
// line, the counting panel, the tip and the settings sheet.
#pragma once

#include "games/go/go_board.h"
#include "games/go/go_local_game.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_inputs_ai_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace kavo {
class BoardStatusLine;
class Clock;
class GameActionBar;
class GameChoiceChip;
class GameCoachTip;
class GameFeedback;
class GameLineText;
class GamePlayerBar;
class GameThinkingDots;
} // namespace kavo

namespace kavo::go {

inline constexpr BoardToastTimes kGoToastTimes{std::chrono::milliseconds(1900), std::chrono::milliseconds(3000)};
// The tint of the pass and resume notices.
inline constexpr QRgb kGoNoticeAmber = 0xFFFFD27A;

// "Black" for 1, "White" otherwise.
[[nodiscard]] QString goColourName(const QWidget* context, int stone);
// "White wins by 3.5".
[[nodiscard]] QString goWinByText(const QWidget* context, const GoScore& score);
// "Black 40 · White 41 · komi 6.5".
[[nodiscard]] QString goScoreLine(const QWidget* context, const GoScore& score);
// "About even" within 1.5 points, else the side ahead by the lead rounded to a half point.
[[nodiscard]] QString goLeadText(const QWidget* context, double lead);
[[nodiscard]] BoardRejectionText goRejectionText(const QWidget* context, GoTapRejection rejection);

// The status line with go's point names on a board of that size.
[[nodiscard]] BoardStatusLine* goStatusLine(QWidget* context, BoardPreviewController* controller, int size);
// The first-play tip: shown until "got_it", remembered under "games.go.tip_seen".
[[nodiscard]] GameCoachTip* goFirstTip(QWidget* context, GoSettings* settings, GameAiRecord::StoreOpener store);
// The settings sheet: confirm moves, coordinates, sound and vibration.
QCoro::Task<void> showGoSettings(QWidget* context, GameFeedback& feedback, GoSettings& settings);

// A seat's small stone, colour name, captures and (for White) komi in one line.
class GoSeatLine final : public QWidget {
public:
    GoSeatLine(int stone, std::optional<int> captures, std::optional<QString> komi, QWidget* parent = nullptr);
    void set(std::optional<int> captures, std::optional<QString> komi);
    [[nodiscard]] QString text() const;

private:
    int stone_;
    GameLineText* line_;
};

struct GoScoringInputs {
    std::optional<GoScore> score; // none: still estimating
    bool mayAct = true;
    std::function<void()> onAccept;
    std::function<void()> onResume;
    bool region = false;
    std::function<void(bool)> onRegion; // none: no region switch
    bool waiting = false;                // locks the buttons
    bool busy = false;                   // an estimate runs
    std::optional<QString> note;
};

// The counting phase's panel: the live score, the region switch and accept or resume.
class GoScoringPanel final : public QWidget {
    Q_OBJECT
public:
    explicit GoScoringPanel(QWidget* parent = nullptr);
    void setInputs(GoScoringInputs inputs);
    [[nodiscard]] const GoScoringInputs& inputs() const { return inputs_; }
    [[nodiscard]] QString scoreText() const;
    [[nodiscard]] GameChoiceChip* regionChip() const { return region_; }
    [[nodiscard]] QPushButton* acceptButton() const { return accept_; }
    [[nodiscard]] QPushButton* resumeButton() const { return resume_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GoScoringInputs inputs_;
    GameLineText* hint_;
    GameThinkingDots* busyDots_;
    GameLineText* score_;
    GameLineText* winBy_;
    QLabel* note_; // the counting's note, wrapped whole
    GameChoiceChip* region_;
    QLabel* regionHint_;
    QPushButton* resume_;
    QPushButton* accept_;
};

// What the go pages are given by whoever opens them: the shared services, the engine (empty: goAiMove)
// and the estimate (empty: goEstimate).
struct GoAiServices : GameOwnAiServices<GoAiMoveFunction> {
    GoEstimateFunction estimate;
};

// The stored choice of the entry.
struct GoAiChoice {
    int size = 9;
    int level = 3;
    int handicap = 0;
    QString side = QStringLiteral("black");
};
// The most handicap stones the sheet offers on a board: 5 on 9 lines, 9 otherwise.
[[nodiscard]] int goMaxHandicap(int size);
// The komi a handicap gives: 6.5 even, 0.5 for one stone, n + 0.5 above.
[[nodiscard]] double goHandicapKomi(int handicap);
// Size (kept only when 9, 13 or 19), level (into 1..6), side, handicap (into the size's range) in that
// order; a failing store keeps the defaults of all four.
[[nodiscard]] GoAiChoice readGoAiChoice(const GameAiRecord::StoreOpener& store);
// The same keys; a failing write skips the rest.
void storeGoAiChoice(const GameAiRecord::StoreOpener& store, const GoAiChoice& choice);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<GoAiChoice>> showGoAiSetup(QWidget* context, GoAiChoice initial, GameAiRecord::StoreOpener store);
// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once when
// the sheet is dismissed).
QCoro::Task<void> openGoAi(QWidget* context, GoAiServices services = {});

// Levels 1..6 from 3; the board page's shape.
[[nodiscard]] GameAiDescription goAiDescription();

class GoAiPage final : public GameInputsAiPageOf<LocalGoGame, GoBoardView, GoSettings> {
    Q_OBJECT
public:
    GoAiPage(int size, int level, int humanStone, int handicap, GoAiServices services, QWidget* parent = nullptr);

    // The bar and the seat line of that stone's player.
    [[nodiscard]] GamePlayerBar* bar(int stone) const { return GameAiPage::bar(stone == kGoWhite ? 1 : 0); }
    [[nodiscard]] GoSeatLine* seatLine(int stone) const { return seats_[stone == kGoWhite ? 1 : 0]; }
    [[nodiscard]] GoScoringPanel* scoringPanel() const { return scoring_; }
    [[nodiscard]] GameCoachTip* tip() const { return tip_; }
    [[nodiscard]] bool regionMode() const { return regionMode_; }
    [[nodiscard]] QString statusText() const;

    // The pass dialog, then the pass when confirmed.
    QCoro::Task<void> pass();
    // Accepts the count; a refusal shows the disagreement notice.
    void accept();

private:
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    [[nodiscard]] QWidget* makeAvatar(int side, bool human) override;
    [[nodiscard]] QString barName(int side, bool human) const override;
    [[nodiscard]] QString barSubtitle(int, bool) const override { return {}; }
    [[nodiscard]] QString topBarSubtitle() const override;
    [[nodiscard]] QWidget* barBelow(int side) const override { return seats_[side & 1]; }
    [[nodiscard]] QWidget* actionsArea(GameActionBar* bar) override;
    [[nodiscard]] std::vector<GameAction> makeActions(bool over, GameMatchHandlers handlers) override;
    [[nodiscard]] QString actionsState() const override;
    void refreshGame() override;
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QString resultDetail() const override;
    void matchStarted() override;
    void matchChanged() override;
    void rejected(GoTapRejection rejection);
    [[nodiscard]] QString goWord(const char* key) const;
    [[nodiscard]] int humanStone() const;

    int size_;
    int handicap_;
    GameCoachTip* tip_ = nullptr;
    GoSeatLine* seats_[2] = {nullptr, nullptr};
    GoScoringPanel* scoring_ = nullptr;
    bool regionMode_ = false;
    bool wasScoring_ = false;
    int lastPassNoticeMoves_ = -1;
};

} // namespace kavo::go
