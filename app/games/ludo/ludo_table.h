// The ludo table of a seat: it takes the seat's view, animates what changed on the board and the die,
// tells the player what to do next in one prompt line and sends one action at a time.
#pragma once

#include "base/clock.h"
#include "base/json_fwd.h"
#include "games/shell/game_turn_clock.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_result_sheet.h"
#include "games/ludo/ludo_seat_views.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_online_views.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace kavo {
enum class GameCue;
class GameFeedback;
class GameIconButton;
class GameTopBar;
} // namespace kavo

namespace kavo::ludo {

class LudoBoardView;
class LudoDice;
class LudoScene;
enum class LudoCue;
class LudoSeatPanel;
class LudoSettings;
class LudoTableBody;
class LudoTray;

struct LudoTableInputs {
    Json position = Json::object();      // the seat's view (version 1 or 2)
    int mySeat = 0;                      // negative: the user watches
    std::vector<GameSeatInfo> seats;     // the known seats' labels and avatars
    // The room (or the local match) answers whether it took the action; one is in flight at a time and
    // a refusal, or a callback that throws, takes back what the table drew for it.
    GameActionGate::Send onAction;
    QString title;
    bool live = true;
    bool online = false;
    std::function<void()> onIdle;        // after the first frame and whenever the animations finished
    std::function<void()> onLeave;       // empty: the table closes its route
    std::function<void()> onReload;      // asks the owner to fetch the room again (overdue turns, a lost roll)
    LudoSettings* settings = nullptr;    // quick move; none: off. The table listens and loads it once
    GameFeedback* feedback = nullptr;    // the cues; with settings the settings button opens their sheet
    GameCoachTip::StoreOpener store;     // keeps that the seated player's tip was dismissed; none: no tip
};

class LudoTableView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 650;
    static constexpr int kToastMs = 2300;
    static constexpr int kRollReloadMs = 3000;
    static constexpr int kRollStopMs = 6000;

    LudoTableView(LudoTableInputs inputs, Clock& clock, QWidget* parent = nullptr);
    ~LudoTableView() override;

    // A new view of the same table: the position's text is compared first, an equal one changes nothing.
    void setInputs(LudoTableInputs inputs);

    [[nodiscard]] const LudoView& view() const { return view_; }
    [[nodiscard]] LudoScene& scene() const { return *scene_; }
    [[nodiscard]] LudoBoardView& board() const { return *board_; }
    [[nodiscard]] bool canRoll() const;
    [[nodiscard]] bool busy() const { return gate_.busy(); }
    [[nodiscard]] std::optional<int> preview() const { return preview_; }
    [[nodiscard]] QString promptText() const;
    [[nodiscard]] bool resultShown() const { return resultShown_; }
    // Tells the table the result card closed (a rematch or a back clears it as well).
    void resultClosed() { resultShown_ = false; }
    [[nodiscard]] QString seatLabel(int seat) const;
    // The seat's label and face: a person's picture or initials; none for a computer (its robot in the hue).
    [[nodiscard]] GameSeatInfo seatInfo(int seat) const;
    // The view now shown, for the result sheet to follow.
    [[nodiscard]] LudoLiveView& live() const { return *live_; }
    [[nodiscard]] std::optional<QString> toast() const { return toast_; }
    [[nodiscard]] const std::optional<LudoCountdown>& countdown() const { return countdown_; }
    [[nodiscard]] bool rolling() const { return rolling_; }
    [[nodiscard]] std::optional<int> pendingPiece() const { return pendingPiece_; }
    [[nodiscard]] bool ticking() const { return turnClock_.stepping(); }
    [[nodiscard]] std::optional<int> shownTurn() const;
    [[nodiscard]] LudoSeatMood mood(int seat) const;
    [[nodiscard]] QString status(int seat) const;
    // The seat panel of a seat, or none while the seat has no corner.
    [[nodiscard]] LudoSeatPanel* panel(int seat) const;
    [[nodiscard]] bool wide() const { return wide_; }

    // The table's actions, as the tray, the board, the keys and the prompt buttons call them.
    bool roll();
    void tapPiece(int piece);
    bool move(int piece);
    bool rematch();
    void leave();
    void tapBoard(int row, int col);
    bool trust(bool on);
    // Asks first (destructive); the computer game takes "resign", a room "ludo_resign".
    QCoro::Task<void> resign();
    // A room's late refusal of an action its callback had sent on: the own move or roll is undone and the
    // refusal shown.
    void refused();

signals:
    // The match ended and its animations settled (or the prompt's button was pressed): the table opens
    // the result sheet over itself.
    void finished();


protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Whether the action was sent and not refused at once; a later refusal comes through refused().
    bool act(const Json& action);
    struct ActionAnswer {
        std::optional<bool> taken;
        bool late = false; // act returned before the answer
    };
    static QCoro::Task<void> send(QPointer<LudoTableView> self, Json action, std::shared_ptr<ActionAnswer> answer);
    void apply(const LudoView& next, bool first);
    void onSceneIdle();
    void settle();
    void openResult();
    void clearPending();
    void restDice(const LudoView& view);
    void refresh();
    [[nodiscard]] bool myTurn() const;
    [[nodiscard]] bool interactive() const;
    [[nodiscard]] std::optional<LudoChoice> choiceFor(int piece) const;
    [[nodiscard]] QString turnText() const;
    [[nodiscard]] QString subtitle() const;
    void setPrompt(const QString& text, std::vector<QPushButton*> buttons, QRgb colour = 0);
    void showToast(const QString& text);
    void onCue(LudoCue cue, const LudoViewEvent& event);
    void cue(GameCue cue, double volume = 1.0);
    void cueMyTurn();
    void tick();
    void failed();
    void stopRoll();
    void buildScreen();
    void placeBody();
    void refreshPanels();
    void refreshTray();
    [[nodiscard]] QString nameOf(int seat) const;
    [[nodiscard]] bool seated() const;
    [[nodiscard]] bool lastMineWasBonus() const;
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
    GameCoachTip* tip_ = nullptr;
    GameIconButton* more_ = nullptr;
    GameIconButton* gear_ = nullptr;
    GameIconButton* trustButton_ = nullptr;
    QPointer<LudoSettings> listened_;
    QLabel* prompt_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    std::vector<QPushButton*> shownButtons_;
    LudoTableBody* body_ = nullptr;
    std::array<LudoSeatPanel*, 4> panels_{};
    LudoTray* tray_ = nullptr;
    QWidget* promptBox_ = nullptr;
    QWidget* spectator_ = nullptr;
    QLabel* toastLabel_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QPushButton* untrust_ = nullptr;
    LudoNowNotifier* ticker_ = nullptr;
    LudoLiveView* live_ = nullptr;
    std::optional<int> preview_;
    std::optional<int> pendingPiece_;
    std::optional<std::int64_t> pendingSeq_;
    std::optional<QString> toast_;
    std::optional<LudoCountdown> countdown_;
    std::optional<std::int64_t> cuedSeq_;
    std::int64_t seenSeq_ = 0;
    bool rolling_ = false;
    bool settled_ = false;
    bool wide_ = false;
    bool firstFrame_ = false;
    bool resultShown_ = false;
    std::int64_t round_ = 0;
    ClockTimer settle_;
    ClockTimer toastTimer_;
    // Steps the countdown every 200 ms while there is one: the pills, the overdue reload, the low-time cue.
    GameTurnClock turnClock_{clock_, [this] { return countdown_.has_value(); }, [this] { tick(); }};
    ClockTimer rollTimer_;
    GameActionGate gate_{[this] { refresh(); }};
};

} // namespace kavo::ludo
