// The square ludo board of the table: the still board, the turn glow and the pieces as three layers (each
// its own repaint unit, transparent to input), the pulse that makes the glow, rings and preview breathe,
// the board's raster cache, and the routing of every tap or key to exactly one of three callbacks.
#pragma once

#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_geometry.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_pieces_painter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QVariantAnimation;

namespace kavo {
class BoardRaster;
class Clock;
class GameBlurredOvals;
} // namespace kavo

namespace kavo::ludo {

class LudoScene;
class LudoBoardLayer;
class LudoPieceAccess;

struct LudoBoardInputs {
    std::string rule = "flight";
    QStringList colours;
    std::vector<int> seatColours;
    std::set<int> inPlay;
    int quarterTurns = 0;
    std::set<int> movable;
    std::optional<LudoChoice> preview;
    int mySeat = 0;
    std::optional<int> activeColour;
    std::map<int, int> ranks;
    std::set<int> retired;
    bool legacy = false;
    std::map<QString, QString> labels;
    std::function<void(int key)> onTapPiece;
    std::function<void()> onConfirm;
    std::function<void(int row, int col)> onTapBoard;
    QString semanticsLabel;
};

class LudoBoardView final : public QWidget {
public:
    static constexpr int kPulseMs = 900;
    static constexpr int kBurstSweeps = 6;

    // The scene outlives the view; the raster cache runs on the clock.
    LudoBoardView(LudoScene& scene, LudoBoardInputs inputs, Clock& clock, QWidget* parent = nullptr);
    ~LudoBoardView() override;

    void setInputs(LudoBoardInputs inputs);
    [[nodiscard]] const LudoBoardInputs& inputs() const { return in_; }

    // The board square inside the widget, and its geometry.
    [[nodiscard]] QRectF square() const;
    [[nodiscard]] LudoGeometry geometry() const;
    // Routes one tap at a point of the square (logical pixels from its top-left corner).
    void tap(QPointF point, double side);

    [[nodiscard]] double pulse() const;
    [[nodiscard]] bool pulsing() const;
    [[nodiscard]] bool bursting() const { return burst_; }
    [[nodiscard]] std::optional<int> focusedPiece() const { return focusKey_; }
    [[nodiscard]] BoardRaster& raster() { return *raster_; }
    [[nodiscard]] QWidget* layer(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncPulse();
    QVariantAnimation& pulseAnimation();
    void rebuild();
    void placeLayers();
    void syncAccess();
    void moveFocus(int step);
    [[nodiscard]] LudoBoardTheme theme() const;
    [[nodiscard]] LudoBoardPainter boardPainter() const;
    [[nodiscard]] LudoPiecesPainter piecesPainter(LudoPiecesLayer layer) const;
    [[nodiscard]] bool piecesPulse() const { return !in_.movable.empty() || in_.preview.has_value(); }
    [[nodiscard]] std::optional<std::pair<int, int>> cellOf(int key) const;

    LudoScene& scene_;
    LudoBoardInputs in_;
    std::unique_ptr<BoardRaster> raster_;
    std::unique_ptr<GameBlurredOvals> shadows_;
    std::unique_ptr<LudoGlowImages> glowImages_;
    std::unique_ptr<LudoTokenImages> tokenImages_;
    QVariantAnimation* pulse_ = nullptr;
    std::optional<int> lastActive_;
    bool burst_ = false;
    std::optional<int> focusKey_;
    bool keyboardFocus_ = false;
    LudoBoardLayer* board_ = nullptr;
    LudoBoardLayer* glow_ = nullptr;
    LudoBoardLayer* pieces_ = nullptr;
    std::vector<LudoPieceAccess*> access_;
};

} // namespace kavo::ludo
