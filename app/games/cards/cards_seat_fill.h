// What every waiting-room seat panel of a table game shares: the panel's rounded surface, the seat
// entries as the room sends them (null open, "bot:…" a computer), and the host's seat actions, one at a
// time through a gate; a refusal plays the illegal cue and says so in a snack bar. The game builds the
// seats into the panel's content, anew on every change of the gate, or once when it toggles its buttons.
#pragma once

#include "base/json.h"
#include "base/life_guard.h"
#include "games/shell/game_action_gate.h"
#include "games/shell/game_online_views.h"

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace kavo {
class Clock;
class GameFeedback;
}

namespace kavo::cards {

// The panel's surface inside a line-coloured border, its corners rounded by the radius.
void paintSeatPanel(QWidget* panel, double radius);
// An open seat's circle: the raised surface in a line-coloured ring, inset from the widget's edge.
void paintOpenSeat(QWidget* face, double inset);

// An open seat's face: the circle with a person and a plus in the muted ink.
class CardsOpenSeatFace final : public QWidget {
public:
    CardsOpenSeatFace(int size, double inset, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double inset_;
};

class CardsSeatFill : public QWidget {
public:
    using Action = std::function<QCoro::Task<bool>(Json action)>;

    struct Look {
        QString name;     // the panel's object name
        QMargins margins; // around the content
        double radius = 18;
    };

    ~CardsSeatFill() override;

    [[nodiscard]] bool busy() const { return gate_.busy(); }

    // The entry of a seat; a missing one counts as open (null).
    [[nodiscard]] static Json seatEntry(const Json& seats, int seat);
    // A text beginning "bot:".
    [[nodiscard]] static bool computerSeat(const Json& entry);
    // The lowest of the first count seats with nobody on it.
    [[nodiscard]] static std::optional<int> firstOpenSeat(const Json& seats, int count);
    // The seats of the first count that are held, by players and computers alike.
    [[nodiscard]] static int takenSeats(const Json& seats, int count);

    // A seat's place in the row, named: the seats share the row's width equally whatever they hold (its
    // pieces fit the seat), its pieces one under another in a column without margins.
    struct SeatCell {
        QWidget* box;
        QVBoxLayout* column;
    };
    [[nodiscard]] static SeatCell seatCell(const QString& name, int spacing, QWidget* parent);
    // What a seat shows: an open seat's label and face (none without `openFace`), a computer's, or the room's
    // player's label and face (`gameSeatFace`; nothing told, an unnamed seat's). The faces are parent's.
    struct SeatLook {
        QString open;
        std::function<QWidget*(QWidget* parent)> openFace;
        QString computer;
        std::function<QWidget*(QWidget* parent)> computerFace;
    };
    struct SeatShown {
        QString label;
        QWidget* face = nullptr;
        bool open = false;
        bool computer = false;
    };
    [[nodiscard]] static SeatShown seatShown(const Json& entry, const SeatLook& look,
                                             const std::function<GameSeatInfo(int seat)>& seatInfo, int seat, QWidget* parent);

protected:
    CardsSeatFill(Action onAction, GameFeedback* feedback, Clock* clock, Look look, QWidget* parent);

    // The press of a host's button: sends the action; none while one is in flight (the button shows disabled).
    [[nodiscard]] std::function<void()> pressOf(Json action);
    // The host's button of a seat: "<prefix>-remove-bot-<seat>" on a computer's, "<prefix>-add-bot" on the
    // lowest open one, none on the others.
    [[nodiscard]] QWidget* hostButton(int seat, bool computer, bool lowestOpen, const QString& prefix, const QString& removeText,
                                      const QString& addText, QWidget* parent);
    void send(Json action);
    // Replaces the content by a fresh one that fill builds, keeping the keyboard on a control of the same name.
    void rebuild();
    [[nodiscard]] QWidget* content() const { return content_; }

    // The game's content of the fresh widget (its column layout is set up, spacing included, by the game).
    virtual void fill(QWidget* content);
    // Told when an action starts and ends; rebuilds unless the game toggles its buttons itself.
    virtual void busyChanged() { rebuild(); }
    // The snack bar's text of a refusal, in the panel's language.
    [[nodiscard]] virtual QString refusalText() const = 0;

    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> sending(Json action);

    Action onAction_;
    GameFeedback* feedback_;
    Clock* clock_;
    double radius_;
    QWidget* content_ = nullptr;
    GameActionGate gate_;
    LifeGuard life_;
};

} // namespace kavo::cards
