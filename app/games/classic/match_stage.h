// The online view of a classic match room: the server's board of gems, six columns wide. The user picks
// a swap the server lists as legal and sends it as one room action; the stage replays the clearing waves
// of the last move on the state's clock, and shows the header, the progress of each seat or of the team,
// the status with its sparks, and the result panel once the round is over. Everything else is the
// server's: the stage only shows the position it is given.
#pragma once

#include "base/clock.h"
#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QLabel;

namespace kavo {

class AppState;
class MatchGem;

struct KavoMatchConfig {
    std::shared_ptr<const Json> position; // none reads as an empty position
    int mySeat = -1;                      // negative: a spectator
    bool live = false;                    // the room page is in front, active and has nothing in flight
    bool sound = true;
    std::function<QCoro::Task<bool>(Json action)> onAction;
    std::function<void()> onAgain; // none while the room page is sending
};

// Read leniently: a tile that is no integer is an empty cell (-1); "tiles" that is not a list is empty.
[[nodiscard]] std::vector<int> matchTiles(const Json& position);
// The pacing of one replay step for a cascade of n waves: round(150 / n) held to 14..60 ms.
[[nodiscard]] std::chrono::milliseconds matchWaveStep(int waves);

class KavoMatchStage final : public QWidget {
    Q_OBJECT
public:
    KavoMatchStage(AppState& state, KavoMatchConfig config, QWidget* parent = nullptr);
    ~KavoMatchStage() override;

    // A new position or room state: the previous configuration decides what changes.
    void setConfig(KavoMatchConfig config);

    [[nodiscard]] bool playable() const;
    [[nodiscard]] bool legal(int a, int b) const;
    // Returns once the swap it sent (if any) was answered; a failure of the action is passed on.
    QCoro::Task<void> tap(int index);
    // Selects the first listed swap's first cell.
    void hint();

    [[nodiscard]] std::optional<int> selected() const { return selected_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] const std::optional<std::vector<int>>& shown() const { return shown_; }
    [[nodiscard]] const std::set<int>& clearing() const { return clearing_; }
    [[nodiscard]] int waveGeneration() const { return waveGeneration_; }
    [[nodiscard]] std::vector<int> partners() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool reduceMotion() const;
    [[nodiscard]] MatchGem* cell(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Parts;

    [[nodiscard]] const Json& position() const;
    [[nodiscard]] std::vector<Json> choices() const;
    [[nodiscard]] std::vector<Json> lastWaves() const;
    void cancelWaves();
    void showWave(std::shared_ptr<const std::vector<Json>> waves, int index, int generation);
    void render();
    void renderHeader();
    void renderProgress();
    void renderBoard();
    void renderStatus();
    void renderResult();
    void placeBoard();

    AppState& state_;
    KavoMatchConfig config_;
    std::optional<int> selected_;
    bool busy_ = false;
    std::optional<std::vector<int>> shown_;
    std::set<int> clearing_;
    ClockTimer waveTimer_;
    int waveGeneration_ = 0;
    std::unique_ptr<Parts> parts_;
};

} // namespace kavo
