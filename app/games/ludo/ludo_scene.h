// The ludo table's animation scene: turns the view's events (rolls, moves, penalties, finishes,
// retirements) into timed plans of moving sprites, board effects, cues and die states, one event at a
// time, faster while events wait. Board units: a cell is 1, the centre of (row r, col c) is (c + 0.5,
// r + 0.5), y grows downwards; a heading of 0 points up and grows clockwise. Times in milliseconds.
#pragma once

#include "games/ludo/ludo_model.h"

#include <QObject>
#include <QPointF>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo::ludo {

class LudoTicker;

struct LudoSprite {
    QPointF pos;
    double lift = 0;
    double heading = 0;
    double scale = 1;
    double spin = 0;
    bool operator==(const LudoSprite&) const = default;
};

enum class LudoFxKind { crash, dust, impact, label, shot, sparkle, trail };

struct LudoFx {
    LudoFxKind kind = LudoFxKind::dust;
    QPointF pos;
    std::optional<QPointF> to;
    double born = 0;
    double life = 0;
    int colour = 0;
    std::optional<QString> text;

    // (clock - born) / life, clamped to 0..1.
    [[nodiscard]] double progress(double clock) const;
};

enum class LudoCue {
    takeoff, hop, jump, fly, shot, crash, impact, goal, rollStart, rollSettled, noMove, threeSixes, penalty,
    finish, retire
};

struct LudoDieState {
    std::optional<int> value;
    bool rolling = false;
    int rolls = 0;
    bool operator==(const LudoDieState&) const = default;
};

// One seat's die state; changed() after every set that changes it.
class LudoDieNotifier final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] const LudoDieState& value() const { return value_; }
    void set(const LudoDieState& value);

signals:
    void changed();

private:
    LudoDieState value_;
};


// The centre of a spot's cell, and the heading from a to b.
[[nodiscard]] QPointF ludoCell(const LudoSpot& spot);
[[nodiscard]] double ludoHeading(QPointF a, QPointF b);

class LudoScene final : public QObject {
    Q_OBJECT
public:
    static constexpr double kBaseSpeed = 1.35;
    // The top backlog speed, at which reduced motion runs every plan.
    static constexpr double kTopSpeed = kBaseSpeed * 3.2;

    explicit LudoScene(QObject* parent = nullptr);
    ~LudoScene() override;

    std::vector<int> colours{0, 1, 2, 3};
    std::function<void(LudoCue, const LudoViewEvent&)> onCue;
    std::function<std::optional<QString>(const QString& key)> labelText;
    std::function<void()> onIdle;
    std::function<void(const LudoViewEvent&)> onEvent;
    // Plans run at the top speed with no lift, scale or spin, and travelling effects are left out.
    bool reduceMotion = false;

    [[nodiscard]] const std::map<int, LudoSpot>& spots() const { return spots_; }
    [[nodiscard]] const std::map<int, LudoSprite>& sprites() const { return sprites_; }
    [[nodiscard]] const std::vector<LudoFx>& effects() const { return effects_; }
    [[nodiscard]] LudoDieNotifier& die(int seat) { return *dice_.at(std::size_t(seat)); }
    [[nodiscard]] double clock() const { return clock_; }
    [[nodiscard]] const std::optional<LudoViewEvent>& current() const { return current_; }
    [[nodiscard]] bool idle() const { return !plan_ && queue_.empty(); }
    // Plan time of the running plan, its length, and its speed in plan milliseconds per real one.
    [[nodiscard]] double planTime() const { return time_; }
    [[nodiscard]] double planLength() const;
    [[nodiscard]] double speed() const { return speed_; }
    [[nodiscard]] bool ticking() const;

    void enqueue(const LudoViewEvent& event);
    void snap(const std::vector<LudoPieceView>& pieces, bool clearQueue = false);
    bool reconcile(const std::vector<LudoPieceView>& pieces);
    void setDie(int seat, std::optional<int> value);
    void startRolling(int seat);
    void stopRolling(int seat);
    // Stops the ticker for good; later calls do nothing visible.
    void dispose();

    // One frame at the ticker's elapsed milliseconds (the ticker calls it; public for the benchmark).
    void tick(double elapsed);

signals:
    void changed();

private:
    struct Track {
        int key = 0;
        double start = 0;
        double duration = 0;
        std::function<QPointF(double)> pos;
        std::function<double(double)> lift;
        std::function<double(double)> scale;
        double heading = 0;
        double spin = 0;
        [[nodiscard]] LudoSprite at(double t) const;
    };
    struct Cue {
        double time = 0;
        std::function<void()> action;
        bool done = false;
    };
    struct Plan {
        std::vector<Track> tracks;
        std::vector<Cue> cues;
        std::map<int, LudoSpot> finals;
        double length = 0;
        void track(Track track);
        void cue(std::function<void()> action, double time) { cues.push_back({time, std::move(action)}); }
    };

    [[nodiscard]] int colourOf(int seat) const;
    void run();
    void next();
    void evaluate();
    [[nodiscard]] Plan build(const LudoViewEvent& event);
    void buildMove(Plan& plan, const LudoViewEvent& event, const LudoMoveEvent& move);
    void buildRoll(Plan& plan, const LudoViewEvent& event, const LudoRollEvent& roll);
    void knockback(Plan& plan, int key, QPointF from, QPointF to, int colour, double start, bool silent);
    void fx(LudoFxKind kind, QPointF pos, int colour, double life, std::optional<QString> text = {},
            std::optional<QPointF> to = {});
    [[nodiscard]] std::optional<QString> label(const char* key) const;
    void report(LudoCue cue, const LudoViewEvent& event);
    void setDieState(int seat, const LudoDieState& state);

    std::map<int, LudoSpot> spots_;
    std::map<int, LudoSprite> sprites_;
    std::vector<LudoFx> effects_;
    std::array<LudoDieNotifier*, 4> dice_{};
    std::array<std::optional<double>, 4> rollStart_{};
    double clock_ = 0;
    std::deque<LudoViewEvent> queue_;
    std::optional<Plan> plan_;
    double time_ = 0;
    double speed_ = kBaseSpeed;
    std::optional<LudoViewEvent> current_;
    LudoTicker* ticker_ = nullptr;
    double lastElapsed_ = 0;
    bool disposed_ = false;
};

} // namespace kavo::ludo
