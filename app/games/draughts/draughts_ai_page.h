// The way into a draughts match against the computer and the page it is played on: the set-up sheet
// (variant tiles, level chips 1..6, the record at that variant and level, who moves first, the side), the
// stored choice, and the page on the draughts layout with its top bar, tip, board and toast, player bars,
// material bar, status line and actions (Undo, Hint, Resign or New game), the crown toast after the
// move's animation and the result sheet once per end.
#pragma once

#include "games/draughts/draughts_ai_async.h"
#include "games/draughts/draughts_board.h"
#include "games/draughts/draughts_local_game.h"
#include "games/shell/game_ai_record.h"
#include "verad/verad_painted_button.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {
class Clock;
class GameActionBar;
class GameCoachTip;
class GameFeedback;
class GamePlayerBar;
class GameTopBar;
struct GameSheetVariant;
} // namespace kavo

namespace kavo::draughts {

class DraughtsLayout;
class DraughtsMaterialBar;
class DraughtsSettings;
class DraughtsStatusLine;
class DraughtsToastController;

// What the draughts page is given by whoever opens it.
struct DraughtsAiServices {
    GameFeedback* feedback = nullptr; // empty: a silent one of the page's own
    GameAiRecord::StoreOpener store;  // the preferences store; may throw
    DraughtsAiMoveFunction aiMove;    // empty: draughtsAiMove
    Clock* clock = nullptr;           // empty: the system clock
    std::function<bool()> coin;       // "random": true gives White
    std::optional<DraughtsBoard> board; // an arranged start with White to move (screens, tests)
};

struct DraughtsAiChoice {
    DraughtsVariant variant = DraughtsVariant::international;
    int level = 2;
    QString side = QStringLiteral("white");
};
// Variant, level (clamped into 1..6), side in that order; a failing store keeps the defaults of the rest.
[[nodiscard]] DraughtsAiChoice readDraughtsAiChoice(const GameAiRecord::StoreOpener& store);
// The same order; the writes after a failing one are skipped.
void storeDraughtsAiChoice(const GameAiRecord::StoreOpener& store, const DraughtsAiChoice& choice);
// "black" plays Black, "random" flips the coin (true: White), anything else White.
[[nodiscard]] int draughtsHumanColor(const QString& side, const std::function<bool()>& coin);
// The four variants as the time-control sheet lists them: the room id and the label.
[[nodiscard]] std::vector<GameSheetVariant> draughtsVariants(const QWidget* context);

// One variant of the set-up sheet: its label in bold over its rules line (two lines at most), tinted with
// an accent border while chosen.
class DraughtsVariantTile final : public VeradPaintedButton {
    Q_OBJECT
public:
    DraughtsVariantTile(DraughtsVariant variant, QString label, QString sub, QWidget* parent = nullptr);
    [[nodiscard]] DraughtsVariant variant() const { return variant_; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(150, 66); }

protected:
    void paintButton(QPainter& painter) override;

private:
    DraughtsVariant variant_;
    QString label_;
    QString sub_;
};

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<DraughtsAiChoice>> showDraughtsAiSetup(QWidget* context, DraughtsAiChoice initial,
                                                                 GameAiRecord::StoreOpener store);
// Shows the sheet, stores the choice and pushes the page; completes when the page is closed.
QCoro::Task<void> openDraughtsAi(QWidget* context, DraughtsAiServices services = {});

class DraughtsAiPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultDelay{300};
    static constexpr std::chrono::milliseconds kResultAfterAnimation{350};
    static constexpr QRgb kCrownAmber = 0xFFFFD54F;

    DraughtsAiPage(DraughtsVariant variant, int level, int humanColor, DraughtsAiServices services, QWidget* parent = nullptr);
    ~DraughtsAiPage() override;

    [[nodiscard]] LocalDraughtsGame* game() const { return game_; }
    [[nodiscard]] DraughtsBoardView* board() const { return board_; }
    [[nodiscard]] DraughtsBoardController* controller() const { return controller_; }
    [[nodiscard]] DraughtsToastController* toast() const { return toast_; }
    [[nodiscard]] DraughtsSettings* settings() const { return settings_; }
    [[nodiscard]] DraughtsStatusLine* statusLine() const { return status_; }
    [[nodiscard]] DraughtsMaterialBar* material() const { return material_; }
    [[nodiscard]] GameActionBar* actions() const { return actions_; }
    [[nodiscard]] GamePlayerBar* bar(int color) const { return bars_[color == kWhite ? 1 : 0]; }
    [[nodiscard]] DraughtsLayout* pageLayout() const { return layout_; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString reasonText() const;
    [[nodiscard]] bool flipped() const { return human_ == kBlack; }

    void restart();
    // What the board reports of a refused tap.
    void rejected(int square, DraughtsTapRejection rejection);

private:
    void newGame();
    void changed();
    void refresh();
    void refreshActions();
    void showResult();
    QCoro::Task<void> resign();
    [[nodiscard]] bool wipeout() const;
    [[nodiscard]] QString barSubtitle(int color) const;

    DraughtsVariant variant_;
    int level_;
    int human_;
    DraughtsAiServices services_;
    Clock* clock_;
    GameFeedback* feedback_;
    LocalDraughtsGame* game_ = nullptr;
    DraughtsBoardController* controller_;
    DraughtsToastController* toast_;
    DraughtsSettings* settings_;
    DraughtsLayout* layout_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    DraughtsBoardView* board_ = nullptr;
    GameCoachTip* tip_ = nullptr;
    DraughtsStatusLine* status_ = nullptr;
    DraughtsMaterialBar* material_ = nullptr;
    GamePlayerBar* bars_[2] = {nullptr, nullptr};
    GameActionBar* actions_ = nullptr;
    QString actionsShown_;
    bool resultShown_ = false;
    int seenAnimation_ = 0;
    ClockTimer resultTimer_;
    ClockTimer crownTimer_;
};

} // namespace kavo::draughts
