// What moves on the ludo board, above the still board: the glow round the hangar of the colour on turn
// (one layer), and the badges, move preview, resting pieces with their rings, moving sprites and the
// scene's effects (the other layer). Positions come from the scene, cells from the board geometry.
#pragma once

#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_geometry.h"
#include "games/ludo/ludo_model.h"

#include <QEasingCurve>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class QPainter;
class QVariantAnimation;

namespace kavo {
class GameBlurredOvals;
}

namespace kavo::ludo {

class LudoScene;
class LudoTokenImages;

enum class LudoPiecesLayer { turnGlow, pieces };

// The heading of a piece resting on a spot of its colour's route.
[[nodiscard]] double ludoRestHeading(const LudoSpot& spot, int colour, bool legacy = false);

struct LudoLaidPiece {
    int key = 0;
    QPointF centre;
    double scale = 1;
};

// The turn glow's blurred strokes and its sharp rim, made once per size, width and colour and then only drawn.
class LudoGlowImages final {
public:
    // One kept piece of a glow's image and where it sits in it (logical units).
    struct GlowBand {
        QImage image;
        QPointF offset;
    };

    // The blurred stroke of a rounded rectangle at full opacity, in the painter's coordinates.
    void paint(QPainter& p, const QRectF& rect, double radius, double width, double sigma, QColor colour, double opacity);
    // The sharp stroke of a rounded rectangle, kept the same way.
    void paintRim(QPainter& p, const QRectF& rect, double radius, double width, QColor colour);

private:
    // phase: where in its first device pixel the image starts, in 1/kRimPhaseSteps of a pixel.
    static constexpr int kRimPhaseSteps = 256;
    const std::vector<GlowBand>& kept(double ratio, const QRectF& box, const QRectF& rect, double radius, double width, double sigma,
                                      QColor colour, QPoint phase);
    static void draw(QPainter& p, double ratio, const QRectF& box, const std::vector<GlowBand>& bands, double opacity);

    // By device size, width, corner, blur (none for a rim), ratio, colour and phase.
    std::map<std::tuple<int, int, int, int, int, int, QRgb, int, int>, std::vector<GlowBand>> images_;
};

struct LudoPiecesInputs {
    std::set<int> movable;
    std::optional<LudoChoice> preview;
    std::optional<int> previewSeat;
    std::map<int, int> ranks;
    std::set<int> retired;
    bool legacy = false;
    std::map<QString, QString> labels;
    QFont font;
    // The piece under the keyboard focus ring, drawn only while the board has keyboard focus.
    std::optional<int> focusKey;
    // The glow's cache, which the board view keeps; without one the glow is blurred where it is drawn.
    LudoGlowImages* glowImages = nullptr;
    // The resting tokens' cache, which the board view keeps; without one each token is drawn afresh.
    LudoTokenImages* tokenImages = nullptr;
};

class LudoPiecesPainter final {
public:
    LudoPiecesPainter(LudoPiecesLayer layer, const LudoScene& scene, int quarterTurns, QStringList colours,
                      std::vector<int> seatColours, LudoBoardTheme theme, const QVariantAnimation* pulse,
                      std::optional<int> activeColour, LudoPiecesInputs inputs = {}, GameBlurredOvals* shadows = nullptr);

    void paint(QPainter& canvas, QSizeF size) const;
    [[nodiscard]] bool shouldRepaint(const LudoPiecesPainter& old) const;
    // Whether the pulse makes this painter repaint (else only the scene does).
    [[nodiscard]] bool listensToPulse() const;

    // The screen centre and scale of every resting piece not in skip, stacks spread, group by group.
    [[nodiscard]] static std::vector<LudoLaidPiece> layout(const LudoGeometry& geometry, const std::map<int, LudoSpot>& spots,
                                                           const std::set<int>& skip);

    // Where a label effect's text is centred at progress r: above its point, kept off the board's edges.
    [[nodiscard]] static QPointF labelCentre(QPointF at, double r, double side, const QEasingCurve& easeOut);

    [[nodiscard]] int colourOf(int seat) const;
    [[nodiscard]] const LudoHue& hueOfColour(int k) const;
    [[nodiscard]] const LudoHue& hueOfSeat(int seat) const { return hueOfColour(colourOf(seat)); }

private:
    [[nodiscard]] double pulseValue() const;
    void activeGlow(QPainter& p, const LudoGeometry& g, double t) const;
    void badges(QPainter& p, const LudoGeometry& g) const;
    void paintPreview(QPainter& p, const LudoGeometry& g, double t) const;
    void restingPiece(QPainter& p, const LudoGeometry& g, const LudoLaidPiece& laid, double t) const;
    void effects(QPainter& p, const LudoGeometry& g) const;
    void pill(QPainter& p, const QString& text, QPointF centre, QColor background, double c) const;
    void text(QPainter& p, const QString& text, QPointF centre, QColor colour, double size,
              std::optional<QColor> stroke = {}) const;

    LudoPiecesLayer layer_;
    const LudoScene& scene_;
    int quarterTurns_;
    QStringList colours_;
    std::vector<int> seatColours_;
    LudoBoardTheme theme_;
    const QVariantAnimation* pulse_;
    std::optional<int> activeColour_;
    LudoPiecesInputs in_;
    GameBlurredOvals* shadows_;
    QEasingCurve easeOut_;
    QEasingCurve easeOutCubic_;
};

} // namespace kavo::ludo
