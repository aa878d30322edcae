// The online jigsaw model: applying room states, the local board, the send queue and the rate gate.
#include "games/jigsaw/jigsaw_online_model.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "games/core/room_reader.h"
#include "games/jigsaw/jigsaw_json.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

namespace kavo::jigsaw {

namespace {

// The grid choice never yields more than 40 columns; a room asking for more (or for none) is malformed.
constexpr std::int64_t kMinSide = 2;
constexpr std::int64_t kMaxSide = 40;

// A side that is absent, not an integer or outside the range throws. apply() reads both sides
// before it changes a member, so such a state leaves the model as it was.
int gridSide(const Json& position, const char* key)
{
    const Json* value = jigsawMember(position, key);
    const auto side = value != nullptr ? jigsawInteger(*value, kMinSide, kMaxSide) : std::nullopt;
    if (!side) throw FormatError(std::string("Jigsaw room state: \"") + key + "\" must be a number from 2 to 40");
    return static_cast<int>(*side);
}

bool trueAt(const Json& object, const char* key)
{
    const Json* value = jigsawMember(object, key);
    return value != nullptr && games::flagOf(*value);
}

} // namespace

// One queued action, which goes from waiting to sent to acked. The queue and the pump share
// ownership, so an action stays valid during a wait even if the queue lets go of it. The pose has
// meaning only for a drop that is not to the tray.
struct JigsawOnlineModel::Op final {
    enum class Type { grab, release, drop };

    Type type = Type::grab;
    int gid = 0;
    JigsawPose pose;
    bool tray = false;
    bool sent = false;
    bool acked = false;
    // The room revision in force when the answer came, which apply() compares with the incoming
    // one.
    Json ackedRevision;

    [[nodiscard]] const char* typeName() const
    {
        switch (type) {
        case Type::grab: return "grab";
        case Type::release: return "release";
        case Type::drop: return "drop";
        }
        return "drop";
    }
};

JigsawOnlineModel::JigsawOnlineModel(int mySeat, RefusedPort onRefused, SendPort send, Clock& clock, QObject* parent)
    : JigsawTableModel(parent), mySeat_(mySeat), onRefused_(std::move(onRefused)), send_(std::move(send)), clock_(clock)
{
}

JigsawOnlineModel::~JigsawOnlineModel()
{
    disposed_ = true;
}

// Required fields are checked first, so a throw for them comes before any change. Then come the
// cut, the server board and the holds, then the clean-up of the queue, and rebase() last because
// it reads all of them.
void JigsawOnlineModel::apply(const Json& position, const Json& revision)
{
    if (!position.is_object()) throw FormatError("Jigsaw room state must be an object");
    const int rows = gridSide(position, "rows");
    const int cols = gridSide(position, "cols");
    const Json* seedJson = jigsawMember(position, "seed");
    const auto seed = seedJson != nullptr ? games::numberAsInt64(*seedJson) : std::nullopt;
    if (!seed) throw FormatError("Jigsaw room state: \"seed\" must be a number");
    const bool turned = trueAt(position, "rotate");

    // A different seed, size or rotation setting is another puzzle. Queued actions name groups of
    // the old cut, so they are dropped, and the race number starts again from 0.
    if (!cut_ || *seed != seed_ || rows != cut_->rows() || cols != cut_->cols() || turned != cut_->rotate()) {
        cut_.emplace(rows, cols, static_cast<std::uint64_t>(*seed), turned);
        queue_.clear();
        raceRev_ = 0;
    }
    seed_ = *seed;
    position_ = position;
    revision_ = revision;
    appliedAt_ = nowMs();
    // With server_now at 10500 and a local clock of 10000 the offset is 500, which serverNow()
    // adds back later. A state without server_now keeps the earlier offset.
    if (const auto serverNow = jigsawIntegerAt(position_, "server_now")) clockOffset_ = *serverNow - appliedAt_;

    serverBoard_.reset();
    if (const Json* board = jigsawMember(position_, "board"); board != nullptr && board->is_object()) {
        try {
            serverBoard_ = JigsawBoard::fromView(*board, cols, rows);
        } catch (const FormatError&) {
            // A board that does not fit the cut leaves nothing to play on until the next state.
        }
    }
    // The race number only rises here, and not while an answer is outstanding: settle() then
    // advances it from the number that was sent.
    const bool inFlight = std::any_of(queue_.begin(), queue_.end(), [](const auto& op) { return op->sent && !op->acked; });
    if (serverBoard_ && raceRev_ < serverBoard_->rev() && !inFlight) raceRev_ = serverBoard_->rev();

    held_.clear();
    if (const Json* held = jigsawMember(position_, "held"); held != nullptr && held->is_array()) {
        for (const Json& entry : *held) {
            // An entry reads as group, seat and end of the hold in server time: [5, 1, 9000] means
            // seat 1 holds group 5 until 9000. A malformed entry is skipped and the others still
            // count.
            if (!entry.is_array() || entry.size() < 3) continue;
            const auto gid = jigsawInteger(entry[0], INT_MIN, INT_MAX);
            const auto seat = jigsawInteger(entry[1], INT_MIN, INT_MAX);
            const auto until = games::numberAsInt64(entry[2]);
            if (!gid || !seat || !until) continue;
            held_[static_cast<int>(*gid)] = {static_cast<int>(*seat), *until};
        }
    }

    // An accepted drop stays for replay until a state with another revision arrives, so the piece
    // does not jump back in between. One acked at revision 7 survives a repeat of 7 and goes when
    // 8 is applied.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const auto& op) { return op->acked && op->ackedRevision != revision_; }),
                 queue_.end());
    // Once the room is won nothing more is sent, and an answer still on its way finds its action
    // gone and is ignored.
    if (finished()) queue_.clear();
    rebase();
    emit changed();
}

bool JigsawOnlineModel::finished() const
{
    const Json* status = jigsawMember(position_, "status");
    return status != nullptr && status->is_string() && status->get<std::string>() == "won";
}

std::string JigsawOnlineModel::mode() const
{
    const Json* value = jigsawMember(position_, "mode");
    return value != nullptr && value->is_string() && value->get<std::string>() == "race" ? "race" : "coop";
}

bool JigsawOnlineModel::rotate() const
{
    return trueAt(position_, "rotate");
}

std::vector<std::optional<Json>> JigsawOnlineModel::players() const
{
    std::vector<std::optional<Json>> out;
    const Json* list = jigsawMember(position_, "players");
    if (list == nullptr || !list->is_array()) return out;
    // An entry that is not an object becomes an empty slot instead of being left out, because the
    // index is the seat number.
    for (const Json& entry : *list) out.push_back(entry.is_object() ? std::optional<Json>(entry) : std::nullopt);
    return out;
}

bool JigsawOnlineModel::seated() const
{
    const auto list = players();
    if (mySeat_ < 0 || mySeat_ >= static_cast<int>(list.size()) || !list[mySeat_]) return false;
    return !trueAt(*list[mySeat_], "left");
}

std::int64_t JigsawOnlineModel::total() const
{
    if (const auto value = jigsawIntegerAt(position_, "total")) return *value;
    return cut_ ? cut_->count() : 0;
}

std::int64_t JigsawOnlineModel::elapsedMs() const
{
    const std::int64_t elapsed = jigsawIntegerAt(position_, "elapsed_ms").value_or(0);
    // Between states the time runs on locally: 60000 applied 3000 ms ago reads as 63000. After a
    // win it stands at the room's figure.
    return finished() ? elapsed : elapsed + (nowMs() - appliedAt_);
}

std::int64_t JigsawOnlineModel::serverNow() const
{
    return nowMs() + clockOffset_;
}

std::optional<JigsawSource> JigsawOnlineModel::source() const
{
    const Json* value = jigsawMember(position_, "source");
    if (value == nullptr) return std::nullopt;
    return JigsawSource::fromJson(*value);
}

// The two distances are read separately, and one that is absent or out of range keeps its
// JigsawSnap default.
JigsawSnap JigsawOnlineModel::snap() const
{
    JigsawSnap snap;
    const Json* value = jigsawMember(position_, "snap");
    if (value == nullptr || !value->is_object()) return snap;
    if (const Json* board = jigsawMember(*value, "board"))
        snap.board = static_cast<int>(jigsawInteger(*board, 0, kJigsawPoseLimit).value_or(snap.board));
    if (const Json* neighbor = jigsawMember(*value, "neighbor"))
        snap.neighbor = static_cast<int>(jigsawInteger(*neighbor, 0, kJigsawPoseLimit).value_or(snap.neighbor));
    return snap;
}

const JigsawCut& JigsawOnlineModel::cut() const
{
    if (!cut_) throw StateError("The jigsaw room has no puzzle yet");
    return *cut_;
}

JigsawBoard JigsawOnlineModel::board() const
{
    // The local board comes first because it includes drops the server has not confirmed. The
    // fresh board is a last resort for display, and cut() throws if no state has been applied.
    if (localBoard_) return *localBoard_;
    if (serverBoard_) return *serverBoard_;
    return JigsawBoard::fresh(cut());
}

bool JigsawOnlineModel::playable() const
{
    // A server board is required: without it board() still returns a fresh one, but moves on that
    // would have no basis in the room.
    return !finished() && seated() && serverBoard_ && !board().solved();
}

bool JigsawOnlineModel::grab(int group)
{
    if (!playable() || heldByOther(group) || !board().exists(group)) return false;
    // A race has no holds, so picking up a group sends nothing; release() and holding() return
    // early for the same reason.
    if (race()) return true;
    auto op = std::make_shared<Op>();
    op->type = Op::Type::grab;
    op->gid = group;
    enqueue(std::move(op));
    return true;
}

void JigsawOnlineModel::release(int group)
{
    if (race()) return;
    const auto unsentGrab = [group](const auto& op) { return op->type == Op::Type::grab && op->gid == group && !op->sent; };
    if (std::any_of(queue_.begin(), queue_.end(), unsentGrab)) {
        // The grab never went out, so there is nothing to release on the server.
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), unsentGrab), queue_.end());
        return;
    }
    auto op = std::make_shared<Op>();
    op->type = Op::Type::release;
    op->gid = group;
    enqueue(std::move(op));
}

// Queues another grab for a group in hand. enqueue() discards it if the newest action is already
// an unsent grab of that group, so repeated calls do not pile up behind the rate gate.
void JigsawOnlineModel::holding(int group)
{
    if (race() || !playable()) return;
    auto op = std::make_shared<Op>();
    op->type = Op::Type::grab;
    op->gid = group;
    enqueue(std::move(op));
}

std::optional<JigsawDropResult> JigsawOnlineModel::drop(int group, JigsawPose pose)
{
    if (!playable()) return std::nullopt;
    std::optional<JigsawDropResult> result;
    try {
        // The drop is worked out on the local board, so it builds on earlier drops that are still
        // waiting for an answer.
        result = jigsawDrop(board(), group, pose, rotate(), heldByOthers(), snap());
    } catch (const JigsawRuleError&) {
        return std::nullopt; // refused by the rules: nothing is sent, the field shows its own message
    }
    // The result shows at once, before the server has answered; a refusal takes it back through
    // rebase().
    localBoard_ = result->board;
    auto op = std::make_shared<Op>();
    op->type = Op::Type::drop;
    op->gid = group;
    op->pose = pose;
    enqueue(std::move(op));
    emit changed();
    return result;
}

bool JigsawOnlineModel::toTray(int group)
{
    if (!playable()) return false;
    try {
        localBoard_ = jigsawDropToTray(board(), group, heldByOthers());
    } catch (const JigsawRuleError&) {
        return false; // refused by the rules: nothing is sent
    }
    auto op = std::make_shared<Op>();
    op->type = Op::Type::drop;
    op->gid = group;
    op->tray = true;
    enqueue(std::move(op));
    emit changed();
    return true;
}

std::optional<JigsawHolder> JigsawOnlineModel::holderOf(int group) const
{
    if (!heldByOther(group)) return std::nullopt;
    // heldByOther() has just found this entry, so at() cannot throw.
    const int seat = held_.at(group).first;
    if (seat >= 0 && seat < static_cast<int>(holders_.size())) return holders_[seat];
    // The absolute value keeps the index from going negative: seat 7 gives colour 1, and so does
    // seat -1. The label counts from one, so seat 7 is shown as 8.
    const int colour = static_cast<int>(std::llabs(seat) % 6);
    return JigsawHolder{QString::number(static_cast<qint64>(seat) + 1), jigsawSeatColors[colour], {}};
}

void JigsawOnlineModel::dispose()
{
    // The object lives on after this. The flag makes the pump and the gate stop at their next
    // check, and listeners to changed() hear nothing more.
    disposed_ = true;
    disconnect(this, &JigsawOnlineModel::changed, nullptr, nullptr);
}

std::int64_t JigsawOnlineModel::nowMs() const
{
    return clock_.now().millis();
}

std::set<int> JigsawOnlineModel::heldByOthers() const
{
    std::set<int> out;
    for (const auto& [group, hold] : held_)
        if (heldByOther(group)) out.insert(group);
    return out;
}

bool JigsawOnlineModel::heldByOther(int group) const
{
    const auto found = held_.find(group);
    if (found == held_.end()) return false;
    const auto [seat, until] = found->second;
    // One's own hold does not block, and another's counts up to and including its end time. It
    // lapses by the clock alone, without a new state.
    return seat != mySeat_ && until >= serverNow();
}

void JigsawOnlineModel::rebase()
{
    if (!serverBoard_) {
        localBoard_.reset();
        return;
    }
    // The local board is rebuilt from the server's by replaying the queued drops in order, whether
    // waiting, sent or acked. Grabs and releases do not move pieces and are passed over.
    JigsawBoard board = *serverBoard_;
    const std::set<int> held = heldByOthers();
    const JigsawSnap distances = snap();
    const bool turned = rotate();
    for (const auto& op : queue_) {
        if (op->type != Op::Type::drop) continue;
        try {
            board = op->tray ? jigsawDropToTray(board, op->gid, held) : jigsawDrop(board, op->gid, op->pose, turned, held, distances).board;
        } catch (const JigsawRuleError&) {
            // The newer board no longer allows this drop: skip it here, it stays queued for the server.
        }
    }
    localBoard_ = std::move(board);
}

void JigsawOnlineModel::enqueue(std::shared_ptr<Op> op)
{
    if (!queue_.empty()) {
        const auto& last = queue_.back();
        // Only the newest action is merged, and only if it is unsent and for the same group. A
        // grab of 5 followed by a drop of 5 leaves just the drop; with a grab of 6 between them
        // all three stay. A sent action must stay, since its answer is still to be matched.
        if (!last->sent && last->gid == op->gid) {
            if (op->type == Op::Type::drop && (last->type == Op::Type::drop || last->type == Op::Type::grab))
                queue_.pop_back();
            else if (op->type == Op::Type::grab && last->type == Op::Type::grab)
                return;
        }
    }
    queue_.push_back(std::move(op));
    // A running pump finds the new action on its next round; a second one would send out of turn.
    if (!pumping_) fireAndForget(pump(), "jigsaw room actions");
}

bool JigsawOnlineModel::queued(const std::shared_ptr<Op>& op) const
{
    return std::find(queue_.begin(), queue_.end(), op) != queue_.end();
}

void JigsawOnlineModel::removeFromQueue(const std::shared_ptr<Op>& op)
{
    queue_.erase(std::remove(queue_.begin(), queue_.end(), op), queue_.end());
}

// Sends one action at a time, oldest unsent first, and waits for its answer before taking the
// next. It ends when nothing is left to send or the model is disposed, and enqueue() starts it
// again.
QCoro::Task<void> JigsawOnlineModel::pump()
{
    if (pumping_) co_return;
    pumping_ = true;
    // The model may be destroyed during a wait. The guarded pointer then turns null and is checked
    // before any member is touched.
    const QPointer<JigsawOnlineModel> self(this);
    for (;;) {
        if (disposed_) break;
        const auto next = std::find_if(queue_.begin(), queue_.end(), [](const auto& op) { return !op->sent; });
        if (next == queue_.end()) break;
        // A copy of the shared pointer, not the iterator, is carried over the wait, because the
        // queue may change meanwhile.
        const std::shared_ptr<Op> op = *next;

        // A granted slot is spent even if the action has left the queue by the time the gate
        // opens.
        const bool open = co_await gate();
        if (!self) co_return;
        if (!open || disposed_) break;
        // An apply or a release may have taken the action out while the gate waited.
        if (!queued(op)) continue;

        // Marked before the request goes out, so that from here on enqueue() does not merge this
        // action away and release() does not cancel it as unsent.
        op->sent = true;
        Json action = Json::object();
        action["type"] = op->typeName();
        action["gid"] = op->gid;
        if (op->type == Op::Type::drop) {
            if (op->tray) {
                action["tray"] = true;
            } else {
                action["x"] = op->pose.x;
                action["y"] = op->pose.y;
                action["rot"] = op->pose.rot;
            }
            if (race()) action["rev"] = raceRev_;
        }
        // Copied before the wait because a new puzzle may reset the member meanwhile; settle()
        // needs the number that was current at sending.
        const std::int64_t sentRaceRev = raceRev_;

        bool accepted = false;
        try {
            QCoro::Task<bool> answer = send_(std::move(action));
            accepted = co_await std::move(answer);
        } catch (...) {
            accepted = false; // a failed request counts as a refusal; it is never sent again
        }
        if (!self) co_return;
        if (disposed_) break;
        settle(op, accepted, sentRaceRev);
        // A listener told of a refusal may have closed the room.
        if (!self) co_return;
    }
    // Cleared on the ways out where the model still exists; the early returns above must not write
    // to it.
    pumping_ = false;
}

void JigsawOnlineModel::settle(const std::shared_ptr<Op>& op, bool accepted, std::int64_t sentRaceRev)
{
    // A new puzzle or the end of the room emptied the queue meanwhile: the answer belongs to a finished board.
    if (!queued(op)) return;
    if (accepted) {
        // An accepted grab or release is finished and leaves the queue. A drop stays for rebase()
        // to replay. In a race a drop sent with 4 raises the number to at least 5, so the next one
        // need not wait for a new state.
        op->acked = true;
        op->ackedRevision = revision_;
        if (op->type != Op::Type::drop)
            removeFromQueue(op);
        else if (race())
            raceRev_ = std::max(raceRev_, sentRaceRev + 1);
        return;
    }
    removeFromQueue(op);
    if (op->type == Op::Type::grab) {
        const int group = op->gid;
        // A refused grab takes the group's unsent actions with it, since they relied on holding
        // it. Those for other groups stay.
        queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [group](const auto& o) { return o->gid == group && !o->sent; }),
                     queue_.end());
    }
    // With the refused action out of the queue, the replay puts a refused drop's pieces back where
    // the server's board and the remaining drops leave them.
    rebase();
    emit changed();
    // The callback comes last because it may destroy the model; no member is used after it.
    if (onRefused_) onRefused_(op->typeName());
}

// A sliding window: at most kSendsPerWindow sends are let through in any kWindowMs. Times older
// than the window are dropped from the front, so the front is the oldest that still counts. False
// means that the model was disposed or destroyed during the wait.
QCoro::Task<bool> JigsawOnlineModel::gate()
{
    const QPointer<JigsawOnlineModel> self(this);
    for (;;) {
        const std::int64_t now = nowMs();
        while (!sendTimes_.empty() && now - sendTimes_.front() >= kWindowMs) sendTimes_.pop_front();
        if (static_cast<int>(sendTimes_.size()) < kSendsPerWindow) {
            sendTimes_.push_back(now);
            co_return true;
        }
        // The wait lasts until the oldest send leaves the window, plus 5 ms. If it was made at
        // 1000 and it is now 1200, that is kWindowMs minus 195. The loop then checks again instead
        // of assuming that a slot is free.
        const auto pause = std::chrono::milliseconds(sendTimes_.front() + kWindowMs + 5 - now);
        co_await clock_.delay(pause);
        // The pointer is tested first, since reading the flag of a destroyed model would be
        // invalid.
        if (!self || disposed_) co_return false;
    }
}

} // namespace kavo::jigsaw
