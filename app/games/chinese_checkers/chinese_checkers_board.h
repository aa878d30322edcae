// The interactive Chinese checkers board of the computer-play page and the online view. It draws the
// description it is handed (the owner rebuilds it after every change) in a box of the plate's aspect, lets
// the player pick a marble and a target, previews a hop chain before a second tap or the owner's confirm
// plays it, refuses wrong taps with a reason, a cue and a shake, animates each leap with its cues, makes
// the turn breathe, zooms, and celebrates a finished camp. The selection lives in the shared controller. It
// stands on the zoomable board's view (frame, raster, refusal flash, change events); its cursor walks the holes.
#pragma once

#include "base/clock.h"
#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/shell/zoomable_board_view.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class GameFeedback;
class VeradAnimation;
} // namespace kavo

namespace kavo::chinese_checkers {

enum class CcTapRejection { notYourTurn, notYours, pickPiece, cannotMove, badTarget };

// The selection, shared by the board view and the owner's status line.
class CcBoardController final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] std::optional<int> selected() const { return selected_; }
    [[nodiscard]] std::optional<int> preview() const { return preview_; }
    [[nodiscard]] const std::vector<int>& path() const { return path_; }

    // Stores a change of selection or preview (a different path alone is ignored); the listeners hear of
    // all changes of one event once, right after it.
    void set(std::optional<int> selected = std::nullopt, std::optional<int> preview = std::nullopt, std::vector<int> path = {});

    // Plays or drops the preview through the view bound to the controller; nothing without one.
    void confirm();
    void cancel();

    // The view binding the hooks names itself, so a view going away clears them only while they are its own.
    void bind(const void* owner, std::function<void()> confirm, std::function<void()> cancel);
    void unbind(const void* owner);
    [[nodiscard]] bool bound() const { return owner_ != nullptr; }

signals:
    void changed();

private:
    std::optional<int> selected_;
    std::optional<int> preview_;
    std::vector<int> path_;
    bool pending_ = false;
    std::function<void()> confirm_;
    std::function<void()> cancel_;
    const void* owner_ = nullptr;
};

// The description of the board, given anew after every change.
struct CcBoardInputs {
    std::vector<int> cells = std::vector<int>(kCcCells, -1);
    int rotation = 0;
    CcCampColors campColors{};
    std::set<int> activeCamps;
    std::optional<int> goalCamp;
    std::optional<int> turnCamp;
    std::optional<int> turnColor;
    CcLegal legal; // empty whenever the player may not move
    std::optional<int> myColor;
    bool myTurn = false;
    std::optional<CcLast> last;
    std::optional<CcBoardAnimation> animation;
    std::optional<CcMove> hint;
    std::optional<CcCelebration> celebration;
    bool previewChains = true;
    bool showTargets = true;
    CcBoardController* controller = nullptr;
    std::function<void(int, int)> onMove;
    std::function<void(int, CcTapRejection)> onReject;
    GameFeedback* feedback = nullptr;
    bool dark = false;
    QString semanticLabel;
};

// Whether two legal maps hold the same marbles with the same targets (the paths not compared).
[[nodiscard]] bool ccSameLegal(const CcLegal& a, const CcLegal& b);

class CcBoardView final : public ZoomableBoardView {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPulse{1400};
    static constexpr std::chrono::milliseconds kParty{1400};
    static constexpr double kMaxZoom = 2.6;
    static constexpr double kZoomedAbove = 1.02;

    explicit CcBoardView(CcBoardInputs inputs, QWidget* parent = nullptr);
    ~CcBoardView() override;

    void setInputs(CcBoardInputs inputs);
    [[nodiscard]] const CcBoardInputs& inputs() const { return inputs_; }

    // The plate's box in the frame's unzoomed square.
    [[nodiscard]] QRectF box() const;
    [[nodiscard]] CcBoardGeometry geometry() const;
    // The centre of a hole in this widget, under the zoom.
    [[nodiscard]] QPointF holeCentre(int hole) const;
    [[nodiscard]] CcPiecesPaint paintInputs() const;

    [[nodiscard]] bool animating() const;
    [[nodiscard]] bool pulsing() const;
    [[nodiscard]] bool partying() const;
    [[nodiscard]] std::optional<int> rejectedHole() const { return flashPoint_; }
    [[nodiscard]] double moveValue() const;
    [[nodiscard]] int pendingCues() const { return int(cueTimers_.size()); }
    [[nodiscard]] int cursorHole() const { return cursorHole_; }
    // The hole's row and diagonal and its marble's colour.
    [[nodiscard]] QString holeDescription(int hole) const;

    // A tap on a hole, or outside every hole.
    void tap(std::optional<int> hole);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void commit(int from, int to);
    void confirmPreview();
    void clear();
    void reject(int hole, CcTapRejection reason);
    void startAnimation(const std::optional<CcBoardAnimation>& animation);
    void cancelCues();
    void startParty();
    void waitForParty(std::chrono::milliseconds delay);
    void playParty();
    void syncPulse();
    [[nodiscard]] bool wantsPulse() const;
    void attach(CcBoardController* controller);
    void detach();
    // A confirmed point never comes: the preview is the controller's.
    void tryPlace(int hole, bool) override { tap(hole); }
    // The keys tell the cursor's hole anew in the new language.
    void retitle() override {}
    void refresh() override;
    void placeFitButton();
    void moveCursor(QPoint step);

    CcBoardInputs inputs_;
    QPointer<CcBoardController> controller_;
    Clock& clock_;
    mutable CcPaintCache paintCache_;
    VeradAnimation* move_ = nullptr;
    VeradAnimation* pulse_ = nullptr;
    VeradAnimation* party_ = nullptr;
    std::chrono::milliseconds moveDuration_{1};
    std::optional<CcBoardAnimation> current_;
    int lastAnimationId_ = -1;
    std::optional<CcCelebration> celebration_;
    int lastCelebrationId_ = -1;
    std::vector<TimerId> cueTimers_;
    // Apart from the cues: a newer animation must not drop a celebration waiting for the one before.
    ClockTimer partyTimer_;
    bool partyAfterMove_ = false; // the celebration's delay ended while marbles still moved
    int cursorHole_ = kCcCentre;
    bool shown_ = false;
    CcPiecesPaint painted_;
};

} // namespace kavo::chinese_checkers
