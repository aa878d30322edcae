// The model behind one online jigsaw room: the server's board with the player's own moves laid over it at
// once, sent to the room one at a time through a rate gate and replayed on every newer server board.
#pragma once

#include "base/json.h"
#include "games/jigsaw/jigsaw_board.h"
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_rules.h"
#include "games/jigsaw/jigsaw_source.h"
#include "games/jigsaw/jigsaw_table_model.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::jigsaw {

class JigsawOnlineModel final : public JigsawTableModel {
    Q_OBJECT

public:
    // One room action map; answers true when the room accepted it.
    using SendPort = std::function<QCoro::Task<bool>(Json action)>;
    // Told the action type ("grab", "release" or "drop") of an own action the room refused.
    using RefusedPort = std::function<void(const std::string& type)>;

    // Rate gate: at most this many sends in any window of this length.
    static constexpr int kSendsPerWindow = 10;
    static constexpr std::int64_t kWindowMs = 2000;

    JigsawOnlineModel(int mySeat, RefusedPort onRefused, SendPort send, Clock& clock, QObject* parent = nullptr);
    ~JigsawOnlineModel() override;

    // Takes a new room state. FormatError, changing nothing, when "rows" or "cols" is missing or outside
    // 2..40 or "seed" is not a number. A new seed, grid or rotate flag starts a new puzzle.
    void apply(const Json& position, const Json& revision);

    [[nodiscard]] int mySeat() const { return mySeat_; }
    void setMySeat(int seat) { mySeat_ = seat; }
    // One entry per room seat; an entry may be none.
    void setHolders(std::vector<std::optional<JigsawHolder>> holders) { holders_ = std::move(holders); }

    [[nodiscard]] const Json& position() const { return position_; }
    [[nodiscard]] const Json& revision() const { return revision_; }
    [[nodiscard]] bool finished() const;
    // "race" or "coop".
    [[nodiscard]] std::string mode() const;
    [[nodiscard]] bool race() const { return mode() == "race"; }
    [[nodiscard]] bool rotate() const;
    // Per seat its map, or none.
    [[nodiscard]] std::vector<std::optional<Json>> players() const;
    [[nodiscard]] bool seated() const;
    [[nodiscard]] std::int64_t total() const;
    [[nodiscard]] std::int64_t elapsedMs() const;
    // The server's clock in ms since the epoch, as far as the last "server_now" tells.
    [[nodiscard]] std::int64_t serverNow() const;
    [[nodiscard]] std::optional<JigsawSource> source() const;
    [[nodiscard]] JigsawSnap snap() const;
    // StateError before the first apply.
    [[nodiscard]] const JigsawCut& cut() const override;

    [[nodiscard]] const std::optional<JigsawBoard>& serverBoard() const { return serverBoard_; }
    [[nodiscard]] const std::optional<JigsawBoard>& localBoard() const { return localBoard_; }
    // The local board, else the server's, else a fresh board of the cut.
    [[nodiscard]] JigsawBoard board() const override;
    [[nodiscard]] bool playable() const override;
    [[nodiscard]] std::int64_t raceRev() const { return raceRev_; }
    // Own actions not yet settled.
    [[nodiscard]] std::size_t pendingActions() const { return queue_.size(); }

    bool grab(int group) override;
    void release(int group) override;
    // Renews the hold while a drag lasts.
    void holding(int group) override;
    std::optional<JigsawDropResult> drop(int group, JigsawPose pose) override;
    bool toTray(int group) override;
    [[nodiscard]] std::optional<JigsawHolder> holderOf(int group) const override;

    // Stops sending (an action in flight is not cancelled; its answer is ignored) and drops the listeners.
    void dispose();

private:
    struct Op;

    [[nodiscard]] std::int64_t nowMs() const;
    [[nodiscard]] std::set<int> heldByOthers() const;
    [[nodiscard]] bool heldByOther(int group) const;
    void rebase();
    void enqueue(std::shared_ptr<Op> op);
    [[nodiscard]] bool queued(const std::shared_ptr<Op>& op) const;
    void removeFromQueue(const std::shared_ptr<Op>& op);
    void settle(const std::shared_ptr<Op>& op, bool accepted, std::int64_t sentRaceRev);
    QCoro::Task<void> pump();
    QCoro::Task<bool> gate();

    int mySeat_;
    RefusedPort onRefused_;
    SendPort send_;
    Clock& clock_;

    Json position_ = Json::object();
    Json revision_;
    std::int64_t seed_ = 0;
    std::optional<JigsawCut> cut_;
    std::optional<JigsawBoard> serverBoard_;
    std::optional<JigsawBoard> localBoard_;
    std::int64_t raceRev_ = 0;
    std::int64_t clockOffset_ = 0;
    std::int64_t appliedAt_ = 0;
    std::vector<std::shared_ptr<Op>> queue_;
    std::deque<std::int64_t> sendTimes_;
    bool pumping_ = false;
    bool disposed_ = false;
    // Group id -> (seat, until in server ms).
    std::map<int, std::pair<int, std::int64_t>> held_;
    std::vector<std::optional<JigsawHolder>> holders_;
};

} // namespace kavo::jigsaw
