// The ludo table of a seat: it takes the seat's view, animates what changed on the board and the die,
// tells the player what to do next in one prompt line and sends one action at a time.
#pragma once

#include "base/clock.h"
#include "base/json_fwd.h"
#include "games/ludo/ludo_model.h"
#include "games/shell/game_online_views.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kavo {
class GameFeedback;
class GameIconButton;
class GameTopBar;
} // namespace kavo

namespace kavo::ludo {

class LudoBoardView;
class LudoDice;
class LudoScene;
class LudoSettings;

struct LudoTableInputs {
    Json position = Json::object();      // the seat's view (version 1 or 2)
    int mySeat = 0;                      // negative: the user watches
    std::vector<GameSeatInfo> seats;     // the known seats' labels and avatars
    std::function<bool(const Json& action)> onAction;
    QString title;
    bool live = true;
    bool online = false;
    std::function<void()> onIdle;        // after the first frame and whenever the animations finished
    std::function<void()> onLeave;       // empty: the table closes its route
    LudoSettings* settings = nullptr;    // quick move; none: off. The table listens and loads it once
    GameFeedback* feedback = nullptr;    // with settings: the top bar's settings button opens their sheet
};

class LudoTableView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 650;

    LudoTableView(LudoTableInputs inputs, Clock& clock, QWidget* parent = nullptr);
    ~LudoTableView() override;

    // A new view of the same table: the position's text is compared first, an equal one changes nothing.
    void setInputs(LudoTableInputs inputs);

    [[nodiscard]] const LudoView& view() const { return view_; }
    [[nodiscard]] LudoScene& scene() const { return *scene_; }
    [[nodiscard]] LudoBoardView& board() const { return *board_; }
    [[nodiscard]] bool canRoll() const;
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] std::optional<int> preview() const { return preview_; }
    [[nodiscard]] QString promptText() const;
    [[nodiscard]] bool resultShown() const { return resultShown_; }
    // Tells the table the result card closed (a rematch or a back clears it as well).
    void resultClosed() { resultShown_ = false; }
    [[nodiscard]] QString seatLabel(int seat) const;

    // The table's actions, as the tray, the board, the keys and the prompt buttons call them.
    bool roll();
    void tapPiece(int piece);
    bool move(int piece);
    bool rematch();
    void leave();
    // Asks first (destructive); the computer game takes "resign", a room "ludo_resign".
    QCoro::Task<void> resign();

signals:
    // The match ended and its animations settled: the page shows the result.
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool act(const Json& action);
    void apply(const LudoView& next, bool first);
    void onSceneIdle();
    void refresh();
    [[nodiscard]] bool myTurn() const;
    [[nodiscard]] bool interactive() const;
    [[nodiscard]] std::optional<LudoChoice> choiceFor(int piece) const;
    [[nodiscard]] QString turnText() const;
    [[nodiscard]] QString subtitle() const;
    void setPrompt(const QString& text, std::vector<QPushButton*> buttons);
    [[nodiscard]] bool quickMove() const;
    void listenTo(LudoSettings* settings);
    void openSettings();

    LudoTableInputs in_;
    Clock& clock_;
    std::string positionText_;
    LudoView view_;
    LudoScene* scene_ = nullptr;
    LudoBoardView* board_ = nullptr;
    LudoDice* dice_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    GameIconButton* more_ = nullptr;
    GameIconButton* gear_ = nullptr;
    QPointer<LudoSettings> listened_;
    QLabel* prompt_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    std::vector<QPushButton*> shownButtons_;
    std::optional<int> preview_;
    bool busy_ = false;
    bool firstFrame_ = false;
    bool resultShown_ = false;
    std::int64_t round_ = 0;
    ClockTimer settle_;
};

} // namespace kavo::ludo
