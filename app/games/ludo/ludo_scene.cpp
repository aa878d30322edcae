// The ludo animation scene: plans of every event kind, the frame step and the die states.
#include "games/ludo/ludo_scene.h"

#include "games/shell/game_easing.h"
#include "games/ludo/ludo_ticker.h"

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace kavo::ludo {
namespace {

// Turns queued game events into timed plans and plays them one at a time. enqueue stores an event
// and run starts the ticker; next takes the oldest event, fixes the speed and has build lay out
// tracks, cues and final cells. Each tick advances two clocks, real time for effects and plan time
// for the running plan, fires due cues and lets evaluate write the moving sprites. When a plan
// ends its finals become the resting spots and the next event follows in the same frame. The
// ticker stops once no plan, effect or rolling die is left.
constexpr double kPi = std::numbers::pi;

// How one kind of step moves: duration, curve, lift and scale peaks.
struct LudoStepMotion {
    // Plan milliseconds, so the real time is shorter: 820 at the base speed of 1.35 takes about
    // 607.
    double duration;
    QEasingCurve curve;
    // The height in cells at the middle of the step; buildMove shapes it as a half sine, so it is
    // zero at both ends.
    double lift;
    // Added to 1 at the middle of the step: 0.45 draws the piece at 1.45 times its size. Zero
    // leaves the track without a scale function.
    double scale;
};

LudoStepMotion stepMotion(const std::string& via)
{
    if (via == "takeoff" || via == "enter") return {480, gameEaseInOutCubic(), 1.1, 0.18};
    if (via == "jump") return {460, gameEaseInOutSine(), 1.5, 0.12};
    if (via == "fly") return {820, gameEaseInOutQuad(), 1.25, 0.45};
    if (via == "slide") return {560, gameEaseInOutCubic(), 0.5, 0};
    // Any other step name counts as a plain walk of one step.
    return {175, gameEaseInOut(), 0.42, 0};
}

// The returned function holds copies of both points and the curve, because the plan calls it long
// after the step that made it is gone.
std::function<QPointF(double)> eased(QPointF from, QPointF to, const QEasingCurve& curve)
{
    return [from, to, curve](double u) { return from + (to - from) * curve.valueForProgress(u); };
}

// The number waiting excludes the event about to play. With 2 waiting the plan runs at normal
// pace, with 3 at 1.5 times, and from 11 on at the factor that kTopSpeed also uses.
double backlogFactor(std::size_t waiting)
{
    if (waiting >= 11) return 3.2;
    if (waiting >= 6) return 2.2;
    if (waiting >= 3) return 1.5;
    return 1;
}

} // namespace

double LudoFx::progress(double clock) const
{
    // An effect without a lifetime counts as finished, which also keeps the division below away
    // from zero.
    if (life <= 0) return 1;
    return std::clamp((clock - born) / life, 0.0, 1.0);
}

void LudoDieNotifier::set(const LudoDieState& value)
{
    // An equal state emits nothing, so listeners repaint only on a real change.
    if (value == value_) return;
    value_ = value;
    emit changed();
}

QPointF ludoCell(const LudoSpot& spot)
{
    return {spot.col + 0.5, spot.row + 0.5};
}

double ludoHeading(QPointF a, QPointF b)
{
    // The arguments are x first and y negated, so that up is 0 and angles grow clockwise: from
    // (0.5, 0.5) to (1.5, 0.5) gives atan2(1, 0), a quarter turn to the right.
    return std::atan2(b.x() - a.x(), -(b.y() - a.y()));
}

LudoSprite LudoScene::Track::at(double t) const
{
    // Clamping holds a finished track at its end point, so a piece stays put between its last step
    // and the end of the plan. pos and lift must be set on every track; scale may be empty and
    // then means 1.
    const double u = std::clamp(t, 0.0, 1.0);
    return LudoSprite{pos(u), lift(u), heading, scale ? scale(u) : 1.0, spin * u};
}

void LudoScene::Plan::track(Track added)
{
    // Read before the move below empties the track. The length only grows here, and the builders
    // may raise it further to leave a pause.
    length = std::max(length, added.start + added.duration);
    tracks.push_back(std::move(added));
}

LudoScene::LudoScene(QObject* parent) : QObject(parent), ticker_(new LudoTicker([this](double elapsed) { tick(elapsed); }, this))
{
    // The scene is the parent of the four notifiers, so they live exactly as long as it does.
    for (auto& die : dice_) die = new LudoDieNotifier(this);
}

LudoScene::~LudoScene() = default;

double LudoScene::planLength() const
{
    return plan_ ? plan_->length : 0;
}

bool LudoScene::ticking() const
{
    return ticker_ != nullptr && ticker_->state() == QAbstractAnimation::Running;
}

int LudoScene::colourOf(int seat) const
{
    if (seat >= 0 && std::size_t(seat) < colours.size()) return colours[std::size_t(seat)];
    // A seat without an entry in colours still gets a colour from 0 to 3: seat 5 gives 1.
    return seat & 3;
}

void LudoScene::enqueue(const LudoViewEvent& event)
{
    if (disposed_) return;
    queue_.push_back(event);
    run();
}

// Replaces every resting spot without animation. Unless clearQueue is set, the running plan goes
// on and writes its finals over these spots when it ends. Effects and dice are left alone in both
// cases.
void LudoScene::snap(const std::vector<LudoPieceView>& pieces, bool clearQueue)
{
    if (clearQueue) {
        queue_.clear();
        plan_.reset();
        current_.reset();
        sprites_.clear();
    }
    spots_.clear();
    // The key of a piece all through the scene: seat 2, piece 3 is 11. It is unique while piece
    // numbers stay within 0 to 3.
    for (const LudoPieceView& piece : pieces) spots_[piece.seat * 4 + piece.piece] = piece.spot;
    emit changed();
}

// Brings the resting spots in line with the given list, dropping pieces it does not name, and
// returns whether anything differed. Unlike snap it stays silent when all spots already match, and
// it never touches the queue or the plan.
bool LudoScene::reconcile(const std::vector<LudoPieceView>& pieces)
{
    bool any = false;
    std::set<int> listed;
    for (const LudoPieceView& piece : pieces) {
        const int key = piece.seat * 4 + piece.piece;
        listed.insert(key);
        auto found = spots_.find(key);
        if (found == spots_.end() || !(found->second == piece.spot)) {
            spots_[key] = piece.spot;
            any = true;
        }
    }
    for (auto it = spots_.begin(); it != spots_.end();) {
        if (listed.count(it->first) == 0) {
            // erase hands back the next position, so the iterator is advanced by hand only in the
            // other branch.
            it = spots_.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    if (any) emit changed();
    return any;
}

void LudoScene::setDieState(int seat, const LudoDieState& state)
{
    // The index is not checked here; the callers have made sure that the seat is 0 to 3.
    dice_[std::size_t(seat)]->set(state);
}

void LudoScene::setDie(int seat, std::optional<int> value)
{
    if (seat < 0 || seat > 3) return;
    const LudoDieState& now = dice_[std::size_t(seat)]->value();
    // A rolling die passes this test even when the value is the same, since it still has to be
    // stopped.
    if (now.value == value && !now.rolling) return;
    setDieState(seat, LudoDieState{value, false, now.rolls});
}

void LudoScene::startRolling(int seat)
{
    if (seat < 0 || seat > 3 || disposed_) return;
    const LudoDieState& now = dice_[std::size_t(seat)]->value();
    if (now.rolling) return;
    // buildRoll reads this time to shorten the roll by what has already been seen. The old value
    // stays in the state while the die rolls, and the count of rolls goes up by one.
    rollStart_[std::size_t(seat)] = clock_;
    setDieState(seat, LudoDieState{now.value, true, now.rolls + 1});
    run();
}

void LudoScene::stopRolling(int seat)
{
    if (seat < 0 || seat > 3) return;
    const LudoDieState& now = dice_[std::size_t(seat)]->value();
    if (!now.rolling) return;
    rollStart_[std::size_t(seat)].reset();
    setDieState(seat, LudoDieState{now.value, false, now.rolls});
}

void LudoScene::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    ticker_->stop();
    delete ticker_;
    ticker_ = nullptr;
    queue_.clear();
    plan_.reset();
}

void LudoScene::run()
{
    // The plan is built first: starting the ticker runs a frame at once, which would stop an empty one.
    if (!plan_) next();
    if (ticker_->state() != QAbstractAnimation::Running) {
        // The ticker counts from zero at each start, so the time of the last run must not be
        // subtracted from its first frame.
        lastElapsed_ = 0;
        ticker_->ensureRunning();
    }
}

// Must be called with no plan running. With an empty queue it only clears the current event, and
// the caller sees that plan_ is still empty.
void LudoScene::next()
{
    if (queue_.empty()) {
        current_.reset();
        return;
    }
    LudoViewEvent event = std::move(queue_.front());
    queue_.pop_front();
    // Fixed for the whole plan: events that arrive later do not speed it up. With 3 still waiting
    // after the pop the speed is 1.35 * 1.5 = 2.025.
    speed_ = reduceMotion ? kTopSpeed : kBaseSpeed * backlogFactor(queue_.size());
    current_ = event;
    plan_ = build(event);
    time_ = 0;
    // Called last, when the plan is in place, so a handler that enqueues more finds a running plan
    // and does not start a second one.
    if (onEvent) onEvent(event);
}

void LudoScene::tick(double elapsed)
{
    // The ticker reports its start at once; the first frame that moves time is the plan's first.
    if (disposed_ || (elapsed == 0 && lastElapsed_ == 0)) return;
    const double dt = elapsed - lastElapsed_;
    lastElapsed_ = elapsed;
    clock_ += dt;
    if (plan_) {
        // A frame of 16 ms moves the plan by 21.6 at the base speed, while clock_ moves by 16.
        // Effects and die rolls follow clock_, so a backlog does not shorten them.
        time_ += dt * speed_;
        // A cue may enqueue events or roll dice, never change the running plan's lists.
        for (std::size_t i = 0; plan_ && i < plan_->cues.size(); ++i) {
            Cue& cue = plan_->cues[i];
            if (cue.done || cue.time > time_) continue;
            // Marked before the action runs, so that a cue fires once. Cues that fall due in the
            // same frame run in the order they were added, not by their time.
            cue.done = true;
            const std::function<void()> action = cue.action; // the action may drop the plan
            action();
        }
        if (plan_) evaluate();
        if (plan_ && time_ >= plan_->length) {
            // Cues timed past the plan's length still run once before the plan is dropped.
            for (std::size_t i = 0; plan_ && i < plan_->cues.size(); ++i) {
                Cue& cue = plan_->cues[i];
                if (cue.done) continue;
                cue.done = true;
                const std::function<void()> action = cue.action;
                action();
            }
            if (plan_) {
                // The final cells are stored before the sprites go, so when changed() is emitted
                // each moved piece already rests in its new place.
                for (const auto& [key, spot] : plan_->finals) spots_[key] = spot;
                for (const Track& track : plan_->tracks) sprites_.erase(track.key);
                plan_.reset();
            }
            next();
            // Places the new plan's pieces in this same frame. Time left over from the old plan is
            // not carried across, as next starts from 0.
            if (plan_) evaluate();
            else if (onIdle) onIdle();
        }
    }
    std::erase_if(effects_, [this](const LudoFx& fx) { return clock_ - fx.born > fx.life; });
    const bool rolling = std::any_of(dice_.begin(), dice_.end(), [](const LudoDieNotifier* die) {
        return die->value().rolling;
    });
    if (!plan_ && effects_.empty() && !rolling && ticker_ != nullptr) ticker_->stop();
    emit changed();
}

// For each piece the started track with the latest start wins, and of two equal starts the one
// added later. With steps starting at 0 and 175, plan time 200 shows the second one at 25 / 175,
// about 0.14. The divisor is never zero, since every builder sets a positive duration.
void LudoScene::evaluate()
{
    std::map<int, const Track*> kept;
    for (const Track& track : plan_->tracks) {
        if (track.start > time_) continue;
        auto found = kept.find(track.key);
        if (found == kept.end() || track.start >= found->second->start) kept[track.key] = &track;
    }
    for (const auto& [key, track] : kept) sprites_[key] = track->at((time_ - track->start) / track->duration);
}

std::optional<QString> LudoScene::label(const char* key) const
{
    if (!labelText) return std::nullopt;
    return labelText(QString::fromLatin1(key));
}

void LudoScene::report(LudoCue cue, const LudoViewEvent& event)
{
    if (onCue) onCue(cue, event);
}

void LudoScene::fx(LudoFxKind kind, QPointF pos, int colour, double life, std::optional<QString> text,
                   std::optional<QPointF> to)
{
    const bool travelling = kind == LudoFxKind::trail || kind == LudoFxKind::shot || kind == LudoFxKind::dust ||
                            kind == LudoFxKind::sparkle;
    // Reduced motion drops these four kinds; labels and the crash and impact marks still appear.
    if (reduceMotion && travelling) return;
    effects_.push_back(LudoFx{kind, pos, to, clock_, life, colour, std::move(text)});
}

// The cues hold their own copy of the event, since they run after the caller's is gone. A kind of
// event with no branch here gives an empty plan of length 0, which ends on its first frame.
LudoScene::Plan LudoScene::build(const LudoViewEvent& event)
{
    Plan plan;
    const int seat = event.seat;
    const int colour = colourOf(seat);
    if (std::holds_alternative<LudoRetireEvent>(event.detail)) {
        plan.cue([this, event] { report(LudoCue::retire, event); }, 0);
        plan.length = 420;
    } else if (std::holds_alternative<LudoFinishEvent>(event.detail)) {
        const QPointF goal = ludoCell(LudoSpot::of(ludoPos(colour, 0, kLudoGoal)));
        plan.cue([this, event, goal, colour] {
            report(LudoCue::finish, event);
            fx(LudoFxKind::sparkle, goal, colour, 1400);
        }, 0);
        plan.length = 950;
    } else if (const auto* penalty = std::get_if<LudoPenaltyEvent>(&event.detail)) {
        plan.cue([this, event] { report(LudoCue::penalty, event); }, 0);
        const int key = seat * 4 + penalty->piece;
        knockback(plan, key, ludoCell(penalty->from), ludoCell(penalty->to), colour, 260, true);
        plan.finals[key] = penalty->to;
        // The knockback ends at 260 + 660 = 920, so the plan rests a little before the next event.
        plan.length = std::max(plan.length, 1100.0);
    } else if (const auto* move = std::get_if<LudoMoveEvent>(&event.detail)) {
        buildMove(plan, event, *move);
    } else if (const auto* roll = std::get_if<LudoRollEvent>(&event.detail)) {
        buildRoll(plan, event, *roll);
    }
    return plan;
}

// Lays the steps end to end, with b as the plan time reached and p as the point reached. Two plain
// steps with no capture run 0 to 175 and 175 to 350, and the plan lasts 350 + 90 = 440.
void LudoScene::buildMove(Plan& plan, const LudoViewEvent& event, const LudoMoveEvent& move)
{
    const int c = colourOf(event.seat);
    const int key = event.seat * 4 + move.piece;
    QPointF p = ludoCell(move.from);
    double heading = ludoHeading(p, move.path.empty() ? p : ludoCell(move.path.front().to));
    std::set<int> launched;
    double b = 0;

    const auto launch = [&](const LudoCaptured& captured, double at) {
        const int capturedKey = captured.seat * 4 + captured.piece;
        // A captured piece is sent off once, although the loops below may offer it several times.
        if (!launched.insert(capturedKey).second) return;
        const LudoSpot base = LudoSpot::of(ludoPos(colourOf(captured.seat), captured.piece, -1));
        plan.finals[capturedKey] = base;
        const QPointF from = ludoCell(captured.from);
        const LudoCue cue = captured.how == "shot" ? LudoCue::shot : captured.how == "crash" ? LudoCue::crash : LudoCue::impact;
        const LudoFxKind kind = captured.how == "shot"    ? LudoFxKind::shot
                                : captured.how == "crash" ? LudoFxKind::crash
                                                          : LudoFxKind::impact;
        const char* word = captured.how == "shot" ? "shot" : captured.how == "crash" ? "crash" : "hit";
        plan.cue([this, event, cue, kind, from, c, word] {
            report(cue, event);
            fx(kind, from, c, 620);
            fx(LudoFxKind::label, from, c, 900, label(word));
        }, at);
        knockback(plan, capturedKey, from, ludoCell(base), colourOf(captured.seat), at, false);
    };

    for (const LudoPathStep& step : move.path) {
        const QPointF o = p;
        const QPointF q = ludoCell(step.to);
        // A step that hardly moves has no direction of its own, so the piece keeps its last
        // heading.
        if (QLineF(o, q).length() >= 0.01) heading = ludoHeading(o, q);
        const LudoStepMotion motion = stepMotion(step.via);
        const double d = motion.duration;
        Track track;
        track.key = key;
        track.start = b;
        track.duration = d;
        track.pos = eased(o, q, motion.curve);
        const double liftPeak = reduceMotion ? 0 : motion.lift;
        track.lift = [liftPeak](double u) { return liftPeak * std::sin(kPi * u); };
        if (motion.scale > 0 && !reduceMotion) {
            const double scalePeak = motion.scale;
            track.scale = [scalePeak](double u) { return 1 + scalePeak * std::sin(kPi * u); };
        }
        track.heading = heading;
        plan.track(std::move(track));

        if (step.via == "takeoff" || step.via == "enter") {
            plan.cue([this, event] { report(LudoCue::takeoff, event); }, b);
            plan.cue([this, q, c] { fx(LudoFxKind::dust, q, c, 420); }, b + 470);
        } else if (step.via == "jump") {
            plan.cue([this, event, o, c] {
                report(LudoCue::jump, event);
                fx(LudoFxKind::label, o, c, 800, label("jump"));
            }, b);
            plan.cue([this, q, c] { fx(LudoFxKind::dust, q, c, 380); }, b + 450);
        } else if (step.via == "fly") {
            plan.cue([this, event, o, q, c] {
                report(LudoCue::fly, event);
                fx(LudoFxKind::trail, o, c, 1320, std::nullopt, q);
                fx(LudoFxKind::label, o, c, 900, label("fly"));
            }, b);
            for (const LudoCaptured& captured : move.captured)
                if (captured.how == "shot") launch(captured, b + 410);
        } else if (step.via == "slide") {
            plan.cue([this, event] { report(LudoCue::hop, event); }, b);
        } else {
            plan.cue([this, event] { report(LudoCue::hop, event); }, b + 150);
        }
        p = q;
        for (const LudoCaptured& captured : move.captured)
            if (captured.how != "shot" && captured.from.row == step.to.row && captured.from.col == step.to.col)
                launch(captured, b + d);
        b += d;
    }
    // Catches captures that matched no step above, such as one whose cell is not on the path;
    // launch ignores those already sent.
    for (const LudoCaptured& captured : move.captured) launch(captured, b);

    if (move.crash) {
        plan.cue([this, p, c] { fx(LudoFxKind::crash, p, c, 700); }, b);
        b += 60;
        // Starts after the last step, so evaluate prefers this track over the steps of the same
        // piece.
        knockback(plan, key, p, ludoCell(move.to), c, b, false);
    } else if (move.to.goal()) {
        const QPointF goal = ludoCell(move.to);
        plan.cue([this, event, goal, c] {
            report(LudoCue::goal, event);
            fx(LudoFxKind::sparkle, goal, c, 1100);
            fx(LudoFxKind::label, goal, c, 1000, label("goal"));
        }, b);
        b += 380;
    }
    plan.finals[key] = move.to;
    plan.length = std::max(plan.length, b + 90);
}

void LudoScene::knockback(Plan& plan, int key, QPointF from, QPointF to, int colour, double start, bool silent)
{
    const double distance = QLineF(from, to).length();
    const bool still = reduceMotion;
    Track track;
    track.key = key;
    track.start = start;
    track.duration = 660;
    track.pos = eased(from, to, gameEaseInOutCubic());
    // The arc grows with the distance: 10 cells rise to 0.08 * 10 + 1.6 = 2.4 at the middle.
    track.lift = [distance, still](double u) { return still ? 0.0 : std::sin(kPi * u) * (0.08 * distance + 1.6); };
    if (!still) track.scale = [](double u) { return 1 + 0.25 * std::sin(kPi * u); };
    track.heading = ludoHeading(from, to);
    // Two full turns, so the piece lands at the angle it started from.
    track.spin = still ? 0 : 4 * kPi;
    plan.track(std::move(track));
    if (!silent) plan.cue([this, to, colour] { fx(LudoFxKind::dust, to, colour, 420); }, start + 640);
}

void LudoScene::buildRoll(Plan& plan, const LudoViewEvent& event, const LudoRollEvent& roll)
{
    const int s = event.seat;
    const bool inRange = s >= 0 && s <= 3;
    const bool rolling = inRange && dice_[std::size_t(s)]->value().rolling;
    const std::optional<double> start = inRange ? rollStart_[std::size_t(s)] : std::nullopt;
    // When the die settles, in plan time. A die already rolling for 200 real ms has used 270 of
    // the 620 and settles after 350; after 400 ms only 80 would be left, so the minimum of 160
    // applies.
    const double a = (!rolling || !start) ? 620.0 : std::max(160.0, 620.0 - (clock_ - *start) * kBaseSpeed);
    const int value = roll.die;
    plan.cue([this, event, s, rolling] {
        // The roll was under way when the plan was built, so it is neither started nor reported a
        // second time.
        if (rolling) return;
        startRolling(s);
        report(LudoCue::rollStart, event);
    }, 0);
    plan.cue([this, event, s, inRange, value] {
        // An event for a seat outside 0 to 3 changes no die but is still reported.
        if (inRange) {
            rollStart_[std::size_t(s)].reset();
            const LudoDieState& now = dice_[std::size_t(s)]->value();
            setDieState(s, LudoDieState{value, false, now.rolls});
        }
        report(LudoCue::rollSettled, event);
    }, a);
    if (roll.outcome == "none") {
        plan.cue([this, event] { report(LudoCue::noMove, event); }, a + 420);
        plan.length = a + 1000;
    } else if (roll.outcome == "three_sixes") {
        plan.cue([this, event] { report(LudoCue::threeSixes, event); }, a + 420);
        plan.length = a + 1280;
    } else {
        plan.length = a + 480;
    }
}

} // namespace kavo::ludo
