// The way into a draughts match against the computer and the page it is played on: draughts' own set-up
// sheet (variant tiles, level chips 1..6, the record at that variant and level, who moves first, the side)
// and stored choice, and the page made from the vs-computer template on the draughts layout: its top bar,
// tip, board and toast, player bars, material bar, status line with the capture duty, actions (Undo, Hint,
// Resign or New game), the crown toast after the move's animation and the result sheet once per end.
#pragma once

#include "games/draughts/draughts_ai_async.h"
#include "games/draughts/draughts_board.h"
#include "games/draughts/draughts_local_game.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_inputs_ai_page.h"
#include "verad/verad_painted_button.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {
class BoardToastController;
struct GameSheetVariant;
} // namespace kavo

namespace kavo::draughts {

class DraughtsLayout;
class DraughtsMaterialBar;
class DraughtsSettings;
class DraughtsStatusLine;

// What the draughts page is given by whoever opens it: the shared services, the engine (empty:
// draughtsAiMove) and an arranged start with White to move (screens, tests).
struct DraughtsAiServices : GameOwnAiServices<DraughtsAiMoveFunction> {
    std::optional<DraughtsBoard> board;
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

// One variant of the set-up sheet: its label in bold on one line (drawn smaller, down to 11 px, where the
// tile is narrow) over its rules line (two lines at most), tinted with an accent border while chosen.
class DraughtsVariantTile final : public VeradPaintedButton {
    Q_OBJECT
public:
    DraughtsVariantTile(DraughtsVariant variant, QString label, QString sub, QWidget* parent = nullptr);
    [[nodiscard]] DraughtsVariant variant() const { return variant_; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(150, 66); }
    // The label's pixel size at the tile's width; it shows whole unless even the least size is too wide.
    [[nodiscard]] double labelSize() const;
    [[nodiscard]] bool showsLabelWhole() const;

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

// Levels 1..6 from 2; the result after 300 ms; the page lays itself out on the draughts layout.
[[nodiscard]] GameAiDescription draughtsAiDescription();

class DraughtsAiPage final : public GameAiPage {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultDelay{300};
    static constexpr std::chrono::milliseconds kResultAfterAnimation{350};
    static constexpr QRgb kCrownAmber = 0xFFFFD54F;

    DraughtsAiPage(DraughtsVariant variant, int level, int humanColor, DraughtsAiServices services, QWidget* parent = nullptr);

    [[nodiscard]] LocalDraughtsGame* game() const { return static_cast<LocalDraughtsGame*>(match()); }
    [[nodiscard]] DraughtsBoardView* board() const { return board_; }
    [[nodiscard]] DraughtsBoardController* controller() const { return controller_; }
    [[nodiscard]] BoardToastController* toast() const { return toast_; }
    [[nodiscard]] DraughtsSettings* settings() const { return settings_; }
    [[nodiscard]] DraughtsStatusLine* statusLine() const { return status_; }
    [[nodiscard]] DraughtsMaterialBar* material() const { return material_; }
    [[nodiscard]] DraughtsLayout* pageLayout() const { return layout_; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] bool flipped() const { return humanSide() == 1; }

    // What the board reports of a refused tap.
    void rejected(int square, DraughtsTapRejection rejection);

private:
    [[nodiscard]] GameAiMatch* makeMatch(GameLocalMatchOptions options) override;
    [[nodiscard]] QWidget* makeBoard() override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    [[nodiscard]] QWidget* makeAvatar(int side, bool human) override;
    [[nodiscard]] QString barSubtitle(int side, bool human) const override;
    [[nodiscard]] QString topBarSubtitle() const override;
    [[nodiscard]] QWidget* layOut(const GameAiPageParts& parts) override;
    [[nodiscard]] std::vector<GameAction> makeActions(bool over, GameMatchHandlers handlers) override;
    [[nodiscard]] QString actionsState() const override;
    [[nodiscard]] std::optional<std::chrono::milliseconds> endDelay() const override;
    [[nodiscard]] QString resultDetail() const override;
    void refreshGame() override;
    void openRules() override;
    void openSettings() override;
    void matchStarted() override;
    void matchChanged() override;
    void scopeChanged() override { refresh(); }
    [[nodiscard]] bool canHint() const;
    [[nodiscard]] bool wipeout() const;
    [[nodiscard]] int humanColor() const;

    DraughtsVariant variant_;
    std::optional<DraughtsBoard> start_;
    DraughtsAiMoveFunction aiMove_;
    DraughtsBoardController* controller_;
    BoardToastController* toast_;
    DraughtsSettings* settings_;
    DraughtsLayout* layout_ = nullptr;
    DraughtsBoardView* board_ = nullptr;
    DraughtsStatusLine* status_ = nullptr;
    DraughtsMaterialBar* material_ = nullptr;
    int seenAnimation_ = 0;
    ClockTimer crownTimer_;
};

} // namespace kavo::draughts
