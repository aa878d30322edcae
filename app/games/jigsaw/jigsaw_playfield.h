// The table of a puzzle in play: a world of 1000 units per cell under a camera (fit, wheel, pinch,
// double tap, edge scrolling), pieces picked up after 6 pixels and dropped on the model, animated on the
// field's own clock; the tray beside it with taps to free spots and drags in and out; and the keyboard.
#pragma once

#include "games/jigsaw/jigsaw_sprites.h"
#include "games/jigsaw/jigsaw_table_model.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
class GameFeedback;
enum class GameCue;
} // namespace kavo

namespace kavo::jigsaw {

// A piece's displayed place: its centre in world units and its clockwise quarter turns (fractions while
// turning).
struct JigsawXf final {
    QPointF centre;
    double rot = 0;
    // Linear centre, rotation the shorter way round.
    [[nodiscard]] static JigsawXf lerp(const JigsawXf& a, const JigsawXf& b, double t);
    friend bool operator==(const JigsawXf&, const JigsawXf&) = default;
};

struct JigsawAnim final {
    JigsawXf from;
    JigsawXf to;
    std::int64_t start = 0;
    std::int64_t duration = 0;
    bool appear = false;
};

struct JigsawDrag final {
    int group = 0;
    int piece = 0;
    std::optional<int> pointer;
    QPointF grabOffset;
    JigsawPose startPose;
    QPointF world;
    QPointF startPoint;
    bool lifted = false;
    bool fromTray = false;
    bool keyboard = false;
    QPointF last;
    std::int64_t holdPing = 0;
};

// Tray width in a wide field, or the bottom strip's height.
[[nodiscard]] bool jigsawTrayAtSide(QSizeF field);
[[nodiscard]] double jigsawTrayExtent(QSizeF field);

class JigsawHolderBadge;
class JigsawPieceItem;
class JigsawTableArea;
class JigsawTrayView;
class JigsawOverlayView;

class JigsawPlayfield final : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        JigsawTableModel* model = nullptr;
        std::shared_ptr<JigsawSprites> sprites;
        GameFeedback* feedback = nullptr;
        Clock* clock = nullptr;
        bool edgesOnly = false;
        bool ghost = false;
        bool preview = false;
        bool reduceMotion = false;
        std::function<void()> onPreviewTap;
        std::function<void()> onSolved;
        std::function<void(const QString&)> onNotice;
        std::vector<QWidget*> tools;
    };

    explicit JigsawPlayfield(Inputs inputs, QWidget* parent = nullptr);
    ~JigsawPlayfield() override;

    void setSwitches(bool edgesOnly, bool ghost, bool preview);
    void fit(bool animate = true);

    [[nodiscard]] QPointF toWorld(QPointF screen) const { return (screen - pan_) / zoom_; }
    [[nodiscard]] QPointF toScreen(QPointF world) const { return pan_ + world * zoom_; }
    [[nodiscard]] double zoom() const { return zoom_; }
    [[nodiscard]] QPointF pan() const { return pan_; }
    [[nodiscard]] std::int64_t now() const;
    [[nodiscard]] std::optional<JigsawXf> current(int piece) const;
    [[nodiscard]] const std::map<int, JigsawAnim>& animations() const { return anims_; }
    [[nodiscard]] const std::map<int, std::int64_t>& flashes() const { return flashes_; }
    [[nodiscard]] std::optional<int> shakingGroup() const { return shakeGroup_; }
    [[nodiscard]] std::int64_t shakeStart() const { return shakeStart_; }
    [[nodiscard]] std::optional<std::int64_t> solvedAt() const { return solvedAt_; }
    [[nodiscard]] const std::optional<JigsawDrag>& drag() const { return drag_; }
    [[nodiscard]] bool ghost() const { return inputs_.ghost; }
    [[nodiscard]] bool reduceMotion() const { return inputs_.reduceMotion; }
    [[nodiscard]] const JigsawTableModel& model() const { return *inputs_.model; }
    [[nodiscard]] const std::shared_ptr<JigsawSprites>& sprites() const { return inputs_.sprites; }
    [[nodiscard]] QRectF tableWorld() const;
    [[nodiscard]] QRectF boardWorld() const;
    [[nodiscard]] QRectF trayRect() const { return trayRect_; }
    [[nodiscard]] QSizeF tableSize() const { return tableSize_; }
    [[nodiscard]] double fitZoom() const;
    [[nodiscard]] double minZoom() const;
    [[nodiscard]] double maxZoom() const;
    [[nodiscard]] double edgeVelocityX() const { return edgeVelocity_.x(); }
    [[nodiscard]] double edgeVelocityY() const { return edgeVelocity_.y(); }
    [[nodiscard]] std::optional<int> keyboardGroup() const { return keyGroup_; }
    [[nodiscard]] std::vector<int> trayPieces() const;
    // Field point of a tray piece's slot centre, when it is shown.
    [[nodiscard]] std::optional<QPointF> traySlotCentre(int piece) const;
    [[nodiscard]] JigsawTrayView* tray() const { return tray_; }
    // The badges of groups other players hold, shown ones first.
    [[nodiscard]] const std::vector<JigsawHolderBadge*>& badges() const { return badges_; }
    // The loose groups' accessible items on the table, by group id; a group is named by its piece count.
    [[nodiscard]] const std::vector<JigsawPieceItem*>& groupItems() const { return groupItems_; }
    [[nodiscard]] JigsawTableArea* table() const { return table_; }

    // Raw pointer input in field coordinates, mouse and touch alike; times in milliseconds.
    void pointerDown(int id, QPointF point);
    void pointerMove(int id, QPointF point);
    void pointerUp(int id, QPointF point, std::int64_t timeMs, bool cancel = false);
    void scroll(QPointF point, double deltaY);

    void trayTap(int piece);
    void trayStart(int piece, QPointF fieldPoint);
    void trayMove(QPointF fieldPoint);
    void trayEnd();

    // Keyboard on the table: choose a loose group, move it, put it down, turn it, send it back.
    void keyChoose(QPointF direction);
    void keyNudge(QPointF direction);
    void keyPut();
    void keyTurn();
    void keyToTray();

    [[nodiscard]] JigsawPose clamped(int group, int rot, double x, double y) const;
    [[nodiscard]] QPointF freeSpot() const;

signals:
    void tableRepaint();
    void overlayRepaint();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class JigsawTableArea;
    void layoutField();
    void onModel();
    void sync(bool animate);
    [[nodiscard]] std::optional<JigsawXf> target(int piece) const;
    void ensureTicking();
    void tick();
    void zoomAt(QPointF point, double z);
    void clampView();
    [[nodiscard]] QRectF fitWorld() const;
    void animateCamera(double zoom, QPointF pan, std::int64_t duration);
    struct Hit {
        int group = 0;
        int piece = 0;
    };
    [[nodiscard]] std::optional<Hit> hit(QPointF point) const;
    void shake(int group);
    void moveDragTo(QPointF point);
    void finishDrag(bool cancel = false);
    void put(int group, JigsawPose pose, const std::map<int, JigsawXf>* start, bool quiet = false);
    void play(GameCue cue, double volume = 1.0);
    void notice(const QString& text);
    void reportSolved();
    void repaintAll();
    void placeBadges();
    void syncGroupItems();

    Inputs inputs_;
    QPointer<JigsawTableModel> model_;
    JigsawTableArea* table_ = nullptr;
    JigsawTrayView* tray_ = nullptr;
    JigsawOverlayView* overlay_ = nullptr;
    QWidget* preview_ = nullptr;
    std::vector<JigsawHolderBadge*> badges_;
    std::vector<JigsawPieceItem*> groupItems_;

    double zoom_ = 0.1;
    QPointF pan_;
    std::map<int, QPointF> pointers_;
    std::vector<int> pointerOrder_;
    std::optional<QPointF> panAnchor_;
    struct Pinch {
        double distance = 0;
        QPointF midpoint;
        QPointF pan;
        double zoom = 0;
    };
    std::optional<Pinch> pinch_;
    std::int64_t lastTapTime_ = 0;
    QPointF lastTapPoint_;
    std::map<int, JigsawXf> settled_;
    std::map<int, JigsawAnim> anims_;
    std::map<int, std::int64_t> flashes_;
    std::optional<int> shakeGroup_;
    std::int64_t shakeStart_ = 0;
    bool synced_ = false;
    std::optional<std::int64_t> solvedAt_;
    bool solvedReported_ = false;
    QPointF edgeVelocity_;
    QSizeF tableSize_;
    bool fitted_ = false;
    bool cameraMoved_ = false;
    QRectF trayRect_;
    std::optional<JigsawDrag> drag_;
    std::optional<int> keyGroup_;
    struct CameraFlight {
        double fromZoom = 0;
        QPointF fromPan;
        double toZoom = 0;
        QPointF toPan;
        std::int64_t start = 0;
        std::int64_t duration = 0;
    };
    std::optional<CameraFlight> flight_;
    bool ticking_ = false;
    std::int64_t lastTick_ = 0;
    std::uint64_t tickTimer_ = 0;
    QMetaObject::Connection modelLink_;
};

} // namespace kavo::jigsaw
