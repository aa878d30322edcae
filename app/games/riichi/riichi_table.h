// The pieces of the riichi table: the viewer's own hand, whose tiles keep their identity across updates so
// that they glide to new places and only new tiles enter.
#pragma once

#include "base/clock.h"
#include "games/riichi/riichi_tile_faces.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::riichi {

// What the screen says of the own hand at one rebuild. Indices 0..n-1 are the held tiles, n the drawn one.
struct RiichiHandConfig {
    QStringList heldTiles;
    std::optional<QString> drawnTile;
    double tileWidth = 40;
    std::optional<int> selectedIndex;
    std::set<int> hinted;
    std::optional<std::set<int>> playable; // none: every tile
    std::set<std::string> doraTiles;        // red fives folded to fives
    std::function<void(int)> onTapTile;
    std::function<void(int)> onPressTile;
    std::function<void(int)> onLongPressTile;
    std::function<void()> onRelease;
    int deal = 0;
    QString handLabel;
};

class RiichiHandView final : public QWidget {
public:
    static constexpr std::chrono::milliseconds kGlide{170};
    static constexpr std::chrono::milliseconds kLift{100};
    static constexpr std::chrono::milliseconds kEntrance{220};
    static constexpr std::chrono::milliseconds kDealStep{20};
    static constexpr std::chrono::milliseconds kHold{500};

    struct Entry {
        int id = 0;
        QString code;
    };

    RiichiHandView(Clock& clock, RiichiHandConfig config, QWidget* parent = nullptr, RiichiTilePainter* tiles = nullptr);
    ~RiichiHandView() override;

    [[nodiscard]] static double widthFor(int held, double w);
    [[nodiscard]] static double heightFor(double w);

    // A new rebuild: a changed deal renumbers every tile, else tiles are matched by code in order.
    void setConfig(RiichiHandConfig config);
    [[nodiscard]] const RiichiHandConfig& config() const { return config_; }
    [[nodiscard]] std::vector<Entry> entries() const;
    [[nodiscard]] const std::set<int>& fresh() const { return fresh_; }

    // Where tile i is drawn now: its box including the entrance offset, and its opacity.
    [[nodiscard]] QRectF tileRect(int index) const;
    [[nodiscard]] double tileOpacity(int index) const;
    // The resting left of index i's slot.
    [[nodiscard]] double slotLeft(int index) const;
    [[nodiscard]] std::optional<int> indexAt(QPointF point) const;
    [[nodiscard]] int focusIndex() const { return focus_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Shown;

    void _assign(bool reset);
    [[nodiscard]] static double entranceOf(const Shown& tile);
    void place(bool entering);
    [[nodiscard]] bool playable(int index) const;
    [[nodiscard]] bool drawnAt(int index) const;
    void cancelHold();
    void describe();

    Clock& clock_;
    RiichiHandConfig config_;
    RiichiTilePainter* tiles_;
    std::unique_ptr<RiichiTilePainter> ownTiles_;
    std::vector<std::unique_ptr<Shown>> shown_;
    int nextId_ = 0;
    int seenDeal_ = -1;
    std::set<int> fresh_;
    std::optional<int> pressed_;
    bool held_ = false;
    std::optional<TimerId> hold_;
    QPointF pressedAt_;
    int focus_ = 0;
    bool keyboardFocus_ = false;
};

} // namespace kavo::riichi
