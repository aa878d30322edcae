// The ways into a ludo room: the mode sheet of the hall's ludo card (the computer or friends, and the
// rules), the room setup that picks the rule set, the players and the computer seats of a new room, and
// the seat fill the waiting room shows, where the host adds and removes computer seats one action at a time.
#pragma once

#include "base/json.h"
#include "base/life_guard.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_online_views.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_painted_button.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace kavo {
class GameComputerSeats;
class GameFeedback;
class GameLevelChips;
class GamePreStartPanels;
} // namespace kavo

namespace kavo::ludo {

class LudoRuleCard;

// {"rule", "players"} and "bots" only when above 0, in that key order.
[[nodiscard]] Json ludoRoomOptions(const std::string& rule, int players, int bots);
// A text that begins with "bot:".
[[nodiscard]] bool ludoIsBotSeat(const Json& entry);

// One option of the mode sheet: icon, title over subtitle, chevron; the primary one on the accent fill.
class LudoModeTile final : public VeradPaintedButton {
    Q_OBJECT
public:
    LudoModeTile(VeradGlyph glyph, QString title, QString subtitle, bool primary, QWidget* parent = nullptr);
    [[nodiscard]] bool primary() const { return primary_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    VeradGlyph glyph_;
    QString title_;
    QString subtitle_;
    bool primary_;
};

// Completes when the sheet has closed. Every choice closes the sheet before its action runs; friends opens
// the room setup and runs onFriends only with its answer.
QCoro::Task<void> showLudoModeSheet(QWidget* context, std::function<void()> onComputer,
                                    std::function<void(Json options)> onFriends, std::function<void()> onRules);

// The room setup's choices: the rule cards, the player chips and the computer-seat chips, held to
// 0 .. players - 1.
class LudoRoomSetup final : public QWidget {
    Q_OBJECT
public:
    LudoRoomSetup(std::string rule, int players, int bots, QWidget* parent = nullptr);

    [[nodiscard]] const std::string& rule() const { return rule_; }
    [[nodiscard]] int players() const { return players_; }
    [[nodiscard]] int bots() const { return bots_; }
    [[nodiscard]] Json options() const { return ludoRoomOptions(rule_, players_, bots_); }

    void setRule(const std::string& rule);
    void setPlayers(int players);
    void setBots(int bots);

private:
    void rebuildBots();

    std::string rule_;
    int players_;
    int bots_;
    std::vector<LudoRuleCard*> cards_;
    GameLevelChips* playerChips_ = nullptr;
    GameLevelChips* botChips_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// The room options, or none when the sheet is dismissed.
QCoro::Task<std::optional<Json>> showLudoRoomSetup(QWidget* context);

// The waiting room's panel of a ludo room: one tile per seat in its colour, and for the host the add
// and remove buttons of computer seats.
class LudoSeatFill final : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<bool>(Json action)>;
    using SeatInfo = std::function<GameSeatInfo(int seat)>;

    LudoSeatFill(Json seats, bool isHost, std::string rule, Action onAction, SeatInfo seatInfo,
                 GameFeedback* feedback = nullptr, QWidget* parent = nullptr);

    [[nodiscard]] bool busy() const { return gate_.busy(); }
    [[nodiscard]] int count() const;
    [[nodiscard]] bool canAddBot() const;
    // The colour name each tile plays, in seat order.
    [[nodiscard]] std::vector<QString> colourNames() const;
    [[nodiscard]] const std::vector<QWidget*>& tiles() const { return tiles_; }
    [[nodiscard]] const std::vector<QAbstractButton*>& buttons() const { return buttons_; }

    QCoro::Task<void> send(Json action);

private:
    void build();
    void syncBusy();
    [[nodiscard]] QWidget* tile(int seat, const QString& colour);

    Json seats_;
    bool isHost_;
    std::string rule_;
    Action onAction_;
    SeatInfo seatInfo_;
    GameFeedback* feedback_;
    std::vector<QWidget*> tiles_;
    std::vector<QAbstractButton*> buttons_;
    GameActionGate gate_{[this] { syncBusy(); }};
    LifeGuard life_;
};

// The seat fill as the waiting room's panel for "ludo".
void registerLudoSeatFill(GamePreStartPanels& panels, GameFeedback* feedback);

// A computer's seat as the seat fill names it, by its seat number ("Bot 2" on the third seat), with its robot
// face in the colour the seat plays in that room.
[[nodiscard]] GameSeatInfo ludoComputerSeat(QWidget* context, const Json& room, int seat);
// The waiting room's players panel names and pictures ludo's computers so too.
void registerLudoComputerSeats(GameComputerSeats& seats);

} // namespace kavo::ludo
