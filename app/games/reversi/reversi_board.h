// The interactive 8 × 8 reversi board of the computer-play page and the online view. It draws the
// description it is handed (the page rebuilds it after every change), turns pointer input into a square,
// shows the disc a move would place with the discs it would turn (under a resting mouse, while a press is
// dragged across the legal squares, at the keyboard cursor), refuses taps out of turn, on occupied squares
// and on squares that flip nothing, and places at once or after a preview under confirm-moves. Each new
// board is compared with the one shown: the new discs grow in and the turned ones flip ring by ring
// outward from them, with a cue per ring. The view holds no game state beyond that.
#pragma once

#include "games/reversi/reversi_board_painter.h"
#include "games/reversi/reversi_position.h"
#include "games/reversi/reversi_still_image.h"
#include "games/shell/board_key_cursor.h"
#include "games/shell/board_placement_inputs.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo {
class BoardLayer;
class ClockTimer;
class GameFeedback;
class VeradAnimation;
} // namespace kavo

namespace kavo::reversi {

enum class ReversiTapRejection { occupied, noFlip, notYourTurn };

// The description of the board, given anew after every change.
struct ReversiBoardInputs : BoardPlacementInputs<ReversiTapRejection> {
    ReversiBoard board{};
    std::set<int> legal; // where toPlay may move
    bool showHints = true;
    // The felts the page's boards share, taken when the view is made; none: the view keeps its own.
    ReversiFelts* felts = nullptr;
};

// The discs placed and turned between two boards: each turned disc takes its ring (Chebyshev distance,
// held to 1..8) and direction from the nearest placed disc, the lower point winning a tie; without a
// placed disc (an undo, a new game) every turned disc is ring 1 at angle 0.
struct ReversiBoardDiff {
    std::set<int> placed;
    std::map<int, ReversiFlip> flips;
    int rings = 0; // the farthest ring; 0 when nothing turned
};
[[nodiscard]] ReversiBoardDiff reversiBoardDiff(const ReversiBoard& before, const ReversiBoard& after);

class ReversiBoardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPlace{165};
    static constexpr std::chrono::milliseconds kFirstFlip{225};
    static constexpr std::chrono::milliseconds kPulse{1200};
    static constexpr std::chrono::milliseconds kFlash{345};
    static constexpr int kCuedRings = 6;
    static constexpr double kFlipVolume = 0.85;

    explicit ReversiBoardView(ReversiBoardInputs inputs, QWidget* parent = nullptr);
    ~ReversiBoardView() override;

    // The page's new description, compared with the one before.
    void setInputs(ReversiBoardInputs inputs);
    [[nodiscard]] const ReversiBoardInputs& inputs() const { return inputs_; }

    // The square the board is drawn in, which takes the pointer and the keys.
    [[nodiscard]] QWidget* surface() const { return surface_; }
    [[nodiscard]] double side() const;
    // The centre of a point in the surface's coordinates.
    [[nodiscard]] QPointF pointCentre(int point) const;
    // What the two layers paint now.
    [[nodiscard]] ReversiPaint paintInputs() const;
    // The preview the painters show: the controller's, else the keyboard cursor's or the hover's on a legal
    // point of the user's turn.
    [[nodiscard]] std::optional<int> shownPreview() const;

    [[nodiscard]] const ReversiBoard& shownBoard() const { return shown_; }
    [[nodiscard]] const std::map<int, ReversiFlip>& flips() const { return flips_; }
    [[nodiscard]] const std::set<int>& placed() const { return placed_; }
    [[nodiscard]] int flipRunMillis() const { return flipMillis_; }
    [[nodiscard]] bool flipping() const;
    [[nodiscard]] bool placing() const;
    [[nodiscard]] bool pulsing() const;
    [[nodiscard]] std::optional<int> flashPoint() const;
    [[nodiscard]] std::optional<int> hover() const { return hover_; }
    [[nodiscard]] int ticks() const { return ticks_; }
    [[nodiscard]] int cursorPoint() const;
    // The point's name and its disc or "empty".
    [[nodiscard]] QString pointDescription(int point) const;
    [[nodiscard]] QWidget* stillLayer() const;
    [[nodiscard]] QWidget* motionLayer() const;

    // The felts the view paints with; it holds them while it lives.
    [[nodiscard]] ReversiFelts& felts() const { return *felts_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void down(std::optional<int> point);
    void move(std::optional<int> point);
    void up(std::optional<int> point);
    void cancelPointer();
    void hoverAt(std::optional<int> point);
    void tryPlace(int point, bool confirmed = false);
    void confirmPreview();
    void reject(int point, ReversiTapRejection rejection);
    void diff();
    void sounds(bool placedAny, int rings);
    void statusChanged();
    void runPulse();
    void refresh();
    void announceCursor();
    [[nodiscard]] bool handleKey(QKeyEvent& event);
    [[nodiscard]] std::optional<int> pointAt(QPointF position) const;
    [[nodiscard]] bool legal(std::optional<int> point) const;

    ReversiBoardInputs inputs_;
    ReversiFelts ownFelts_;
    ReversiFelts* felts_;
    BoardPreviewLink link_{this, [this] { refresh(); }, [this] { confirmPreview(); }};
    QWidget* surface_;
    BoardLayer* still_;
    ReversiStillImage stillImage_;
    BoardLayer* motion_;
    VeradAnimation* place_ = nullptr;
    VeradAnimation* flip_ = nullptr;
    VeradAnimation* pulse_ = nullptr;
    VeradAnimation* flash_ = nullptr;
    int flipMillis_ = int(kFirstFlip.count());
    ReversiBoard shown_{};
    std::map<int, ReversiFlip> flips_;
    std::set<int> placed_;
    std::optional<int> flashTarget_;
    std::optional<int> hover_;
    std::optional<int> dragPoint_;
    std::optional<int> downPreview_;
    std::optional<int> downPoint_;
    bool pressed_ = false;
    std::vector<std::unique_ptr<ClockTimer>> cueTimers_;
    int ticks_ = 0;
    BoardKeyCursor cursor_{8, 8, QPoint(2, 3)};
    bool keyboard_ = false;
};

} // namespace kavo::reversi
