// The interactive draughts board of the page against the computer and the online view. The screen hands
// it the board, the moves the user may play now and the display switches; the view draws the board in two
// layers, lets the user pick a piece and a destination by tap, drag or the keyboard cursor, narrows capture
// routes by waypoints, offers the routes that end on one square with numbered badges, refuses the rest with
// a reason (flashing the square, and ringing the movable pieces when the refusal is about which piece may
// move), and hands one whole move to the screen. A new animation id plays the move hop by hop with its cues.
#pragma once

#include "games/draughts/draughts_board_animation.h"
#include "games/draughts/draughts_board_controller.h"
#include "games/draughts/draughts_board_painter.h"
#include "games/draughts/draughts_movegen.h"
#include "games/shell/board_key_cursor.h"
#include "games/shell/board_pointer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
enum class GameCue;
class BoardRaster;
class Clock;
class GameFeedback;
class VeradAnimation;
} // namespace kavo

namespace kavo::draughts {

enum class DraughtsTapRejection { notYourTurn, notYours, pickPiece, mustCapture, mustCaptureMost, chain, cannotMove, badTarget };
// "DraughtsTapRejection.notYourTurn" and so on.
[[nodiscard]] QString draughtsTapRejectionName(DraughtsTapRejection rejection);
// Whether the refusal is about which piece may move, so the movable pieces are ringed.
[[nodiscard]] bool draughtsRejectionRingsMovable(DraughtsTapRejection rejection);

struct DraughtsBoardParams {
    DraughtsBoard board;
    DraughtsVariant variant = DraughtsVariant::international;
    // Turned by 180 degrees (the user plays Black).
    bool flipped = false;
    // What the user may play now; empty while the user may not move.
    std::vector<DraughtsMove> legalMoves;
    DraughtsNarrowing narrowing = DraughtsNarrowing::none;
    int myColor = kWhite;
    // In the middle of a capture that must go on with the same piece.
    bool chainLocked = false;
    std::optional<DraughtsMove> lastMove;
    std::shared_ptr<const DraughtsAnimation> animation;
    bool showHints = true;
    bool confirmMoves = false;
    bool showNames = true;
    DraughtsBoardController* controller = nullptr;
    std::function<void(const DraughtsMove&)> onMove;
    std::function<void(int, DraughtsTapRejection)> onRejected;
    bool dark = false;
    std::optional<DraughtsMove> hint;
    QString semanticLabel;
};

// Where the number badge of route `index` sits: its first landing before the last that no other route
// lands on, else its first captured square no other route takes, else its second-to-last landing (its
// first captured square for a single hop).
[[nodiscard]] int draughtsBadgeSquare(const std::vector<DraughtsMove>& routes, int index);
// Equal move lists: pairwise the same start and landings.
[[nodiscard]] bool draughtsSameMoves(const std::vector<DraughtsMove>& a, const std::vector<DraughtsMove>& b);

class DraughtsBoardLayer;

class DraughtsBoardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulseMs = 1100;
    static constexpr int kFlashMs = 380;

    DraughtsBoardView(GameFeedback* feedback, DraughtsBoardParams params, QWidget* parent = nullptr);
    ~DraughtsBoardView() override;

    // The screen's new inputs: another controller is bound, a new animation id plays, other legal moves
    // clear the choice, a hint pulses.
    void setParams(DraughtsBoardParams params);
    [[nodiscard]] const DraughtsBoardParams& params() const { return params_; }

    // A tap on the square (a drop there too).
    void tapSquare(int square);

    [[nodiscard]] DraughtsBoardGeometry geometry() const;
    // The board's square within the widget, and a square's centre in widget coordinates.
    [[nodiscard]] QRectF boardRect() const;
    [[nodiscard]] QPointF pointOf(int square) const;
    [[nodiscard]] bool animating() const;
    [[nodiscard]] const std::vector<int>& waypoints() const { return waypoints_; }
    [[nodiscard]] std::vector<int> badges() const;
    // The offered route a tap on the square picks, or none.
    [[nodiscard]] std::optional<int> routeAt(int square) const;
    [[nodiscard]] bool flashing() const;
    [[nodiscard]] bool flashesMovable() const { return flashMovable_; }
    [[nodiscard]] bool pulsing() const;
    [[nodiscard]] int cursorSquare() const;
    [[nodiscard]] bool showsCursor() const;
    [[nodiscard]] DraughtsPaintInputs paintInputs(DraughtsLayer layer) const;
    [[nodiscard]] int stillPaints() const;
    [[nodiscard]] BoardRaster& raster() const { return *raster_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class DraughtsBoardLayer;

    [[nodiscard]] DraughtsBoardController& c() const { return *params_.controller; }
    [[nodiscard]] int n() const;
    [[nodiscard]] bool canMove() const { return !params_.legalMoves.empty(); }
    [[nodiscard]] std::vector<int> movable() const;
    [[nodiscard]] std::vector<DraughtsMove> movesOf(int square) const;
    [[nodiscard]] std::uint8_t at(int square) const;

    void attach(DraughtsBoardController* controller);
    void detach();
    void bindHooks();
    void startAnimation();
    void cancelCues();
    void cue(int atMs, GameCue cue, double volume);
    void autoSelect();
    void clearChoice();
    void select(int square);
    void offerRoutes(const std::vector<DraughtsMove>& moves);
    void reject(int square, DraughtsTapRejection rejection);
    void commit(const DraughtsMove& move);
    void play(const DraughtsMove& move);
    void confirmPending();
    void chooseRoute(int index);
    void changed();
    void updatePulse();
    void layoutLayers();
    void announceCursor();
    [[nodiscard]] QString squareDescription(int square) const;
    void stepCursor(int key);

    void tap(QPointF point);
    void panStart(QPointF point);
    void panUpdate(QPointF point);
    void panEnd();

    GameFeedback* feedback_;
    Clock& clock_;
    DraughtsBoardParams params_;
    BoardRaster* raster_;
    DraughtsBoardCaches caches_;
    DraughtsBoardLayer* still_;
    DraughtsBoardLayer* top_;
    VeradAnimation* move_;
    VeradAnimation* pulse_;
    VeradAnimation* flash_;
    bool pulseRunning_ = false;
    std::shared_ptr<const DraughtsAnimation> current_;
    int currentId_ = -1;
    std::vector<std::uint64_t> cueTimers_;
    std::vector<int> waypoints_;
    std::optional<int> flashSquare_;
    bool flashMovable_ = false;
    std::optional<int> dragFrom_;
    std::optional<QPointF> dragPoint_;
    std::optional<int> hover_;
    QMetaObject::Connection controllerLink_;
    // The bound controller, watched: a page may drop it before the view.
    QPointer<DraughtsBoardController> bound_;
    BoardKeyCursor cursor_;
    BoardPointer pointer_;
    bool keyboardFocus_ = false;
};

} // namespace kavo::draughts
