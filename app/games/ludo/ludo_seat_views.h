// The small views of the ludo table's seats: the turn countdown (measured from the server's own clock
// values and counted down on the device's monotonic time), its colour, ring and seconds pill, the seat
// panel with its mood, the rank medal and the computer's and the person's avatars.
#pragma once

#include "games/cards/cards_countdown.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_model.h"
#include "games/shell/game_now.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace kavo {
class Clock;
class GameLineText;
class GameRoundFace;
} // namespace kavo

namespace kavo::ludo {

class LudoDice;
class LudoDieNotifier;

// A seat's countdown: the milliseconds left when the view arrived (deadline minus the server's time) and
// the length of the full ring, read on the games' monotonic time (setting the computer's clock changes
// nothing).
using LudoCountdown = cards::CardsCountdownOf<GameInstant>;

// The countdown of the seat on turn in an online version 2 view that carries the server's deadline and
// time; the previous countdown's total is kept while the deadline stays the same.
[[nodiscard]] std::optional<LudoCountdown> ludoMakeCountdown(const LudoView& view, bool online, const GameInstant& receivedAt,
                                                             const std::optional<LudoCountdown>& previous,
                                                             std::optional<std::int64_t> previousDeadline);

// Green above 9 s, amber above 5 s, red from 5 s down.
[[nodiscard]] QRgb ludoCountdownColour(std::int64_t remaining);
// The medal's gradient by rank: gold, silver, bronze, grey for any other.
[[nodiscard]] std::pair<QRgb, QRgb> ludoMedalColours(int rank);

// The time as the rings and pills read it; the table ticks it while a countdown runs.
class LudoNowNotifier final : public QObject {
    Q_OBJECT
public:
    explicit LudoNowNotifier(const Clock& clock, QObject* parent = nullptr) : QObject(parent), clock_(clock) {}
    [[nodiscard]] GameInstant now() const { return gameNow(clock_); }
    void tick() { emit ticked(); }

signals:
    void ticked();

private:
    const Clock& clock_;
};

enum class LudoSeatMood { idle, turn, thinking, autoPlay, finished, retired };

// A small robot head in one colour: the auto-play mark of the status line and the banner.
void paintLudoRobot(QPainter& canvas, QRectF box, QColor ink);
// The rank medal: a disc with a white rim and the number in dark brown.
void paintLudoMedal(QPainter& canvas, QRectF box, int rank);
// The countdown ring just inside the box: a faint track and the arc of what is left.
void paintLudoRing(QPainter& canvas, QRectF box, double fraction, QRgb colour);

// The seconds left of the own turn on a pill of the countdown's colour, redrawn on every tick.
class LudoSecondsPill final : public QWidget {
public:
    LudoSecondsPill(LudoCountdown countdown, LudoNowNotifier& ticker, QWidget* parent = nullptr);
    void setCountdown(LudoCountdown countdown);
    [[nodiscard]] QString text() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LudoCountdown countdown_;
    QPointer<LudoNowNotifier> ticker_;
};

// The computer's avatar: a white robot head on the hue's gradient, filling its box.
class LudoBotAvatar final : public QWidget {
public:
    explicit LudoBotAvatar(const LudoHue& hue, QWidget* parent = nullptr);
    void setHue(const LudoHue& hue);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LudoHue* hue_;
};

// The person's own avatar against the computer: a white person on the hue's gradient.
class LudoPilotAvatar final : public QWidget {
public:
    explicit LudoPilotAvatar(const LudoHue& hue, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LudoHue* hue_;
};

// A plane token in a square, its nose `heading` radians clockwise from up.
[[nodiscard]] QWidget* ludoPlaneIcon(const LudoHue& hue, int size, double heading = 0, bool dim = false, QWidget* parent = nullptr);

struct LudoSeatPanelInputs {
    QString name;
    std::function<QWidget*(QWidget* parent)> avatar;  // empty: the computer's avatar in the hue
    const LudoHue* hue = nullptr;                     // none: red
    LudoDieNotifier* die = nullptr;
    LudoNowNotifier* ticker = nullptr;
    QString status;
    LudoSeatMood mood = LudoSeatMood::idle;
    std::optional<LudoCountdown> countdown;
    std::optional<int> rank;
    bool mirror = false;
    bool compact = false;
    bool big = false;
    bool showDie = false;
};

// One seat's corner: avatar (with ring and medal), name and status, and the seat's die.
class LudoSeatPanel final : public QWidget {
    Q_OBJECT
public:
    struct Sizes {
        int avatar, name, status, die;
    };
    [[nodiscard]] static Sizes sizesFor(bool big, bool compact);

    explicit LudoSeatPanel(LudoSeatPanelInputs inputs, QWidget* parent = nullptr);
    void setInputs(LudoSeatPanelInputs inputs);
    [[nodiscard]] const LudoSeatPanelInputs& inputs() const { return in_; }
    [[nodiscard]] bool active() const;
    // The highlight and the opacity as drawn now (each 0..1; they follow a change over 180 ms).
    [[nodiscard]] double highlight() const { return highlight_; }
    [[nodiscard]] double opacity() const { return opacity_; }
    // The widgets of the row from left to right (the avatar block, the text block, the die when shown).
    [[nodiscard]] std::vector<QWidget*> rowOrder() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(bool first);
    void restyle();
    void animateTo(double highlight, double opacity);

    LudoSeatPanelInputs in_;
    QWidget* avatarBlock_ = nullptr;
    QWidget* avatar_ = nullptr;
    GameRoundFace* face_ = nullptr;
    QWidget* words_ = nullptr;
    GameLineText* name_ = nullptr;
    GameLineText* status_ = nullptr;
    QWidget* robot_ = nullptr;
    LudoDice* dice_ = nullptr;
    double highlight_ = 0;
    double opacity_ = 1;
    QVariantAnimation* fade_ = nullptr;
    QGraphicsOpacityEffect* fadeEffect_ = nullptr;
};

} // namespace kavo::ludo
