// The fixture of the online views' tests: builds the contract the room page would hand a view (a position,
// a revision, the user's seat, two seats with labels, an action callback answering as the test scripts it,
// counters of leaving and reloading), opens the view registered under a name on the navigator of a
// whole-game driver, and hands it later snapshots through setContract, as the room page does. The cues
// the feedback played are read back with their volumes.
#pragma once

#include "base/json.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"
#include "tests/games/support/vs_computer_driver.h"
#include "tests/support/gate.h"

#include <QSize>
#include <QWidget>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace kavo::test {

class OnlineContractFixture {
public:
    enum class Answer { accept, refuse, raise };

    explicit OnlineContractFixture(QSize size = QSize(420, 760));
    ~OnlineContractFixture();

    VsComputerDriver driver;
    // Answers in order; once they run out every action is accepted.
    std::deque<Answer> answers;
    // Every action the view sent, in order.
    std::vector<Json> actions;
    int leaves = 0;
    int reloads = 0;
    // The views the test registers, by game id.
    GameOnlineViews views;

    // Answers wait until released (a fresh hold starts a fresh wait).
    void hold();
    void release();
    [[nodiscard]] bool waiting() const { return gate_ != nullptr && gate_->waiters() > 0; }

    // A contract for the position: seats "Ann" (0) and "Bob" (1), the room title "Room".
    [[nodiscard]] GameOnlineContract contract(Json position, Json revision = 1, int mySeat = 0);
    // The view registered under the name, made for the contract and pushed on the navigator.
    template <typename View>
    View* open(const QString& name, GameOnlineContract made)
    {
        return static_cast<View*>(openView(name, std::move(made)));
    }
    // A later snapshot: the last contract with this position and revision.
    void update(Json position, Json revision);
    // The next revision with this position, 50 ms later (so cues of one kind in a row are not dropped as
    // repeats).
    void next(Json position);
    void setLive(bool live);
    [[nodiscard]] const GameOnlineContract& current() const { return current_; }

    // The cues played since the last clear, with their volumes.
    [[nodiscard]] std::vector<std::pair<GameCue, double>> cues() const;
    [[nodiscard]] std::vector<GameCue> cueNames() const;
    void clearCues() { driver.clearSounds(); }

    // The first descendant of the root that is a T, for the game widgets that carry no meta-object.
    template <typename T>
    [[nodiscard]] static T* descendant(const QWidget* root)
    {
        for (QWidget* child : root->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

private:
    GameOnlineView* openView(const QString& name, GameOnlineContract made);
    static QCoro::Task<bool> answer(OnlineContractFixture* fixture, Json action);

    std::shared_ptr<Gate> gate_;
    GameOnlineContract current_;
    GameOnlineView* view_ = nullptr;
    std::int64_t revision_ = 1;
};

} // namespace kavo::test
