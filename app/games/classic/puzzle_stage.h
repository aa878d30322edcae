// The online view of a classic puzzle room: progress and moves, the board of nine pieces (or the whole
// picture), the stage's own sound switch, a thin line while the room page sends, and the result once
// the round is over. The room page owns the selection and the swaps; the stage hands it each tap.
#pragma once

#include "base/json_fwd.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class KavoPuzzleBoard;

struct KavoPuzzleConfig {
    std::shared_ptr<const Json> position; // "status", "moves", "mode"
    std::vector<int> tiles;               // piece by cell
    std::function<void(int cell)> onCell;
    std::optional<int> selected;
    bool busy = false;
    bool canPlay = false;
    bool won = false;
    std::function<void()> onAgain; // none while playing or sending
};

// A tiles list as the room sends it: a value that is no integer in 0..8 reads as -1.
[[nodiscard]] std::vector<int> puzzleTilesOf(const Json& tiles);

class KavoPuzzleStage final : public QWidget {
    Q_OBJECT
public:
    KavoPuzzleStage(AppState& state, KavoPuzzleConfig config, QWidget* parent = nullptr);
    ~KavoPuzzleStage() override;

    void setConfig(KavoPuzzleConfig config);

    [[nodiscard]] bool showReference() const { return showReference_; }
    [[nodiscard]] bool sound() const { return sound_; }
    [[nodiscard]] KavoPuzzleBoard* board() const;
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] bool boardEnabled() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Parts;
    void feedback(bool success);
    void render();
    void renderResult();
    void placeBoard();
    [[nodiscard]] const Json& position() const;

    AppState& state_;
    KavoPuzzleConfig config_;
    bool showReference_ = false;
    bool sound_ = true;
    std::unique_ptr<Parts> parts_;
};

} // namespace kavo
