// The two pieces a host needs before a Chinese checkers table starts: the invitation sheet that picks the
// table size (and may fill every other seat with computer players at once), and the panel of the waiting
// room that shows every seat with its colour and lets the host add or remove computer players or start
// before the table is full. The panel keeps one action in flight; its busy flag outlives the room page's
// rebuilds of the panel.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "games/chinese_checkers/chinese_checkers_seats.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;

namespace kavo {
class GameComputerSeats;
class GameFeedback;
class GamePreStartPanels;
class GameLineText;
} // namespace kavo

namespace kavo::chinese_checkers {

inline constexpr int kCcSecondsPerMove = 30;

// A text beginning with "bot:" (as written): a computer player's entry of the room's seat list.
[[nodiscard]] bool ccIsBotSeat(const Json& entry);
// {"players": n} and, when bots > 0, "bots" clamped to 0 .. n - 1.
[[nodiscard]] Json ccRoomOptions(int players, int bots = 0);
// The colour of a seat at a table of that size: the camps of the size in order (those of two players
// for any other size), seat modulo their number.
[[nodiscard]] int ccSeatFillColor(int seatCount, int seat);
// The room page's picture of a seat, drawn once into an image; a person without one.
[[nodiscard]] CcAvatar ccAvatarOf(const GameSeatInfo& info, int color);

// The busy flag of one waiting room's panel, shared by the panels the room page builds in turn.
class CcSeatFillState final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] bool busy() const { return busy_; }
    void setBusy(bool busy);

signals:
    void changed();

private:
    bool busy_ = false;
};

class CcSeatFill final : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<bool>(Json action)>;
    using SeatInfo = std::function<GameSeatInfo(int seat)>;

    struct Services {
        GameFeedback* feedback = nullptr; // may be empty: no cues
        Clock* clock = nullptr;           // the snack bar's; empty: the system clock
    };

    // seats: the room's seat list (its length is the table size). state: the busy flag to share; empty:
    // one of the panel's own.
    CcSeatFill(Json seats, bool isHost, Action onAction, SeatInfo seatInfo, Services services,
               std::shared_ptr<CcSeatFillState> state = nullptr, QWidget* parent = nullptr);
    ~CcSeatFill() override;

    [[nodiscard]] bool busy() const { return state_->busy(); }
    [[nodiscard]] int taken() const;
    [[nodiscard]] int tileWidth() const;
    [[nodiscard]] QString headerText() const;
    [[nodiscard]] QString hintText() const;
    [[nodiscard]] const std::vector<QAbstractButton*>& buttons() const { return buttons_; }
    [[nodiscard]] const std::vector<QWidget*>& tiles() const { return tiles_; }
    [[nodiscard]] std::vector<int> colors() const;

    QCoro::Task<void> send(Json action);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void syncBusy();
    [[nodiscard]] QWidget* tile(int seat);
    [[nodiscard]] QAbstractButton* button(const QString& label, const QString& key, int kind, Json action, QWidget* parent);

    Json seats_;
    bool isHost_;
    Action onAction_;
    SeatInfo seatInfo_;
    Services services_;
    std::shared_ptr<CcSeatFillState> state_;
    GameLineText* header_ = nullptr;
    GameLineText* perMove_ = nullptr;
    QWidget* tileArea_ = nullptr;
    GameLineText* hint_ = nullptr;
    std::vector<QWidget*> tiles_;
    std::vector<QAbstractButton*> buttons_;
    LifeGuard life_;
};

// The invitation sheet: the table size, "Create table", and for more than two players "Fill with bots
// now"; the options of the button pressed, or none when dismissed.
QCoro::Task<std::optional<Json>> showCcInviteSheet(QWidget* context);

// The seat fill as the waiting room's panel for "chinese_checkers".
void registerCcSeatFill(GamePreStartPanels& panels, CcSeatFill::Services services);

// A computer's seat as the seat fill names it, by its seat number ("Bot 3" on the third seat), with its robot
// face in the colour of the seat's camp in that room.
[[nodiscard]] GameSeatInfo ccComputerSeat(QWidget* context, const Json& room, int seat);
// The waiting room's players panel names and pictures chinese checkers' computers so too.
void registerCcComputerSeats(GameComputerSeats& seats);

} // namespace kavo::chinese_checkers
