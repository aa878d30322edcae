// The draughts board painter.
#include "games/draughts/draughts_board_painter.h"

#include "games/draughts/draughts_board_wood.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/shell/board_circle.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "verad/verad_text_fit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

namespace kavo::draughts {
namespace {

// Paints the board in two layers: the still one takes the board, the last move and an animation's
// standing pieces, the top one what changes with choices, pointer and animation progress.
// paintDraughtsLayer builds a LayerPainter for one call, which picks the parts by layer and
// animation state. Costly parts are drawn through a raster that keeps images under string keys, so
// a key has to name whatever changes its picture. draughtsStillRepaints tells when the still layer
// must be painted again, and the free functions at the end supply keys, colours and shifted route
// lines.
QColor tone(QRgb rgb, double alpha)
{
    QColor c = QColor::fromRgba(rgb);
    // The factor multiplies the colour's own alpha: 0xFF000000 with 0.3 comes out at 0.3, and a
    // colour already at half alpha would come out at 0.15.
    c.setAlphaF(float(std::clamp(c.alphaF() * alpha, 0.0, 1.0)));
    return c;
}

bool contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Works for a single paint call: it holds references to the canvas, the inputs and the caches,
// which must outlive it, and its name maps start empty with each new painter.
class LayerPainter {
public:
    LayerPainter(QPainter& canvas, const DraughtsPaintInputs& in, DraughtsBoardCaches& caches)
        : canvas_(canvas), in_(in), caches_(caches), g_(in.geometry), r_(in.pieceRadius())
    {
    }

    // While an animation runs, the top layer shows only the moving parts: highlights, routes,
    // hints and the cursor are left out until it ends.
    void paint()
    {
        if (in_.layer == DraughtsLayer::still) {
            board();
            lastMove();
            // Progress alone does not repaint this layer, so what animated(true) draws here must
            // look the same through the whole animation.
            if (in_.animating()) animated(true);
            return;
        }
        if (in_.animating()) {
            animated(false);
            return;
        }
        // The order is the stacking: glows and tints under the pieces, marks and the dragged piece
        // over them, the keyboard-style outline of the cursor square on top.
        highlights();
        pieces();
        overlay();
        cursor();
    }

private:
    void board()
    {
        const DraughtsBoardGeometry g = g_;
        const bool dark = in_.dark;
        const bool names = in_.showNames;
        const DraughtsVariant variant = in_.variant;
        DraughtsBoardCaches& caches = caches_;
        const auto draw = [g, dark, names, variant, &caches](QPainter& p) {
            p.drawPicture(QPointF(0, 0), draughtsBoardPicture(caches.boards, g, dark, names, variant));
        };
        // Without a raster the recorded picture is replayed straight onto the canvas. With one,
        // the key leaves out the side and the pixel ratio, which are handed over as arguments of
        // their own.
        if (in_.raster == nullptr) {
            draw(canvas_);
            return;
        }
        in_.raster->paint(canvas_, draw, draughtsBoardRasterKey(in_), QStringLiteral("board"), QSizeF(g.side, g.side),
                          in_.pixelRatio);
    }

    QPointF c(int square) const { return g_.centre(square); }

    // Tints both ends of the move. A single step without a capture gets no more than that; a
    // longer path or a capture also gets a dashed trail through its squares.
    void lastMove()
    {
        if (!in_.lastMove) return;
        const DraughtsMove& m = *in_.lastMove;
        const QColor gold = tone(kDraughtsGold, in_.dark ? 0.22 : 0.32);
        tint(m.from, gold, QStringLiteral("last-tint"));
        tint(m.to(), gold, QStringLiteral("last-tint"));
        if (m.path.size() >= 2 || m.isCapture())
            polyline(squaresOf(m), tone(kDraughtsGold, 0.55), false, 0.06 * g_.cell, true, 0);
    }

    // The path does not hold the starting square, so it is put in front: from 12 with path 19, 26
    // gives 12, 19, 26.
    static std::vector<int> squaresOf(const DraughtsMove& m)
    {
        std::vector<int> squares{m.from};
        squares.insert(squares.end(), m.path.begin(), m.path.end());
        return squares;
    }

    void piece(const DraughtsAnimatedPiece& p) { piece(p.centre, p.code, p.look); }

    // What the painter draws centred in the box, from the raster's image of it where the board keeps one:
    // a board of 40 pieces of gradients and rings, or a mark's stroked rings, costs many times the copy.
    void kept(QPointF centre, QSizeF box, const QString& key, const QString& layerId, const std::function<void(QPainter&, QPointF)>& draw)
    {
        paintBoardKept(in_.raster, canvas_, draw, key, layerId, centre, box, in_.pixelRatio);
    }

    // A square's tint from an image the raster keeps, per colour and size: a translucent fill of a square's
    // rows every frame goes through Qt's threaded fills.
    void tint(int square, const QColor& colour, const QString& layerId)
    {
        // The size comes from the square's rectangle but only its centre is passed on, so squares
        // of the same size and colour can share one image.
        const QRectF rect = g_.rect(square);
        const QSizeF size = rect.size();
        kept(rect.center(), size,
             QStringLiteral("draughts|tint|%1|%2x%3").arg(colour.rgba(), 8, 16).arg(size.width(), 0, 'f', 3).arg(size.height(), 0, 'f', 3),
             layerId, [colour, size](QPainter& p, QPointF at) {
                 // The callback is given a centre, so the rectangle is moved back by half its
                 // size.
                 p.fillRect(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), colour);
             });
    }

    // A piece in its plain look (lifted or not) is kept per code, look and size.
    void piece(QPointF centre, std::uint8_t code, const DraughtsPieceLook& look)
    {
        const bool dark = in_.dark;
        const double r = r_;
        const auto draw = [code, dark, r, look](QPainter& p, QPointF at) { paintDraughtsPiece(p, at, code, dark, r, look); };
        // Plain means full opacity, full crown, scale 1 and a lift of exactly 0 or 1, so that few
        // different images serve a resting board.
        const bool plain = look.alpha == 1 && look.crown == 1 && look.scale == 1 && (look.lift == 0 || look.lift == 1);
        // Picks the way for a look in motion. Alpha 1 with scale 1.05 and lift 0.4 goes to
        // moving(); alpha 0.5 with lift 0 goes to fading(). Alpha 0.5 with lift 0.4, or a crown
        // other than 1, matches neither and is drawn live below, as is any such look when the
        // canvas is not at the board's ratio.
        if (!plain && code != 0 && look.crown == 1 && (look.alpha == 1 || (look.alpha < 1 && look.lift == 0)) && keptAtRatio()) {
            if (look.alpha == 1) moving(centre, code, look);
            else fading(centre, code, look);
            return;
        }
        if (!plain || code == 0) {
            draw(canvas_, centre);
            return;
        }
        // The piece with its relief, crown and shadow lies within 1.4 radii of its centre, lifted within
        // 1.5 across and 1.7 up and down.
        const QSizeF box = look.lift == 0 ? QSizeF(2.8 * r_, 2.8 * r_) : QSizeF(3 * r_, 3.4 * r_);
        // A board asks for the same few pieces forty times a frame: their keys and layers named once.
        const int lift = look.lift == 0 ? 0 : 1;
        // A reference into the map, so filling it in stores the names for the next piece with the
        // same code and lift. An empty key marks an entry just created.
        std::pair<QString, QString>& names = pieceNames_[{code, lift}];
        if (names.first.isEmpty())
            names = {draughtsPieceRasterKey(code, dark, r_, look.lift), QStringLiteral("piece-%1-%2").arg(code).arg(look.lift)};
        kept(centre, box, names.first, names.second, draw);
    }

    // Kept at the board's ratio: only where the canvas draws at it (a zoomed or re-rendered board is live).
    [[nodiscard]] bool keptAtRatio() const
    {
        if (in_.raster == nullptr || in_.pixelRatio <= 0) return false;
        const QTransform device = canvas_.deviceTransform();
        // A shifted canvas passes, a rotated or sheared one fails on the type. At ratio 2 a canvas
        // scaled by 2 passes and one zoomed to 2.5 does not. The small tolerance absorbs rounding
        // in the matrix.
        return device.type() <= QTransform::TxScale && std::abs(device.m11() - in_.pixelRatio) < 1e-6 &&
               std::abs(device.m22() - in_.pixelRatio) < 1e-6;
    }

    // A look's scale to the nearest half device pixel of the radius: the steps from 1 and the scale they make.
    struct ScaleStep {
        // The whole number goes into keys and names, where a fraction would make nearly equal
        // scales count as different images.
        int steps = 0;
        double scale = 1;
    };
    // Needs a positive pixel ratio, which keptAtRatio() has checked for both callers. With radius
    // 40 and ratio 2 a step is 0.5 / 80 = 0.00625, so scale 1.052 lies 8.32 steps above 1 and
    // becomes 8 steps, or 1.05.
    [[nodiscard]] ScaleStep scaleStep(double scale) const
    {
        const double step = 0.5 / (r_ * in_.pixelRatio);
        const int steps = int(std::lround((scale - 1) / step));
        return {steps, 1 + steps * step};
    }

    // A travelling piece's fractional lift changes its look every frame: its resting shadow, kept once, moved
    // and scaled to where the look puts it (a soft fade, which resampling keeps), and its body kept at the
    // look's scale to half a device pixel of its radius, copied (a resampled body blurs its rims).
    void moving(QPointF centre, std::uint8_t code, const DraughtsPieceLook& look)
    {
        const bool dark = in_.dark;
        const double r = r_;
        // Both shadows are computed for the same piece centre; the differences between them in
        // place, radius and strength are what the canvas is set up to make good.
        const DraughtsPieceShadow rest = draughtsPieceShadow(centre, r_);
        const DraughtsPieceShadow cast = draughtsPieceShadow(centre, r_, look);
        // Code 0 is free for the shadow because piece() sends only codes other than 0 here. One
        // shadow image serves all codes, as its drawing takes no code.
        std::pair<QString, QString>& shadow = movingNames_[{0, 0}];
        if (shadow.first.isEmpty())
            shadow = {QStringLiteral("draughts|shadow|%1").arg(r_, 0, 'f', 3), QStringLiteral("shadow")};
        canvas_.save();
        // The gradient's alphas fall a little apart with the lift: the centre's is kept.
        canvas_.setOpacity(canvas_.opacity() * cast.inner / rest.inner);
        // Read from the last call to the first: the resting shadow's centre goes to the origin, is
        // scaled there, then lands on the cast shadow's centre. In another order the scaling would
        // also shift the shadow.
        canvas_.translate(cast.centre);
        canvas_.scale(cast.radius / rest.radius, cast.radius / rest.radius);
        canvas_.translate(-rest.centre);
        // Painted at the piece's centre, not the shadow's: the image holds the resting shadow at
        // its usual place relative to the piece, which the transform above expects.
        kept(centre, QSizeF(2.8 * r_, 2.8 * r_), shadow.first, shadow.second,
             [r](QPainter& p, QPointF at) { paintDraughtsPieceShadow(p, at, r); });
        // The body must be copied without the shadow's opacity and scale, or it would be faded and
        // resampled too.
        canvas_.restore();
        const ScaleStep sized = scaleStep(look.scale);
        const int steps = sized.steps;
        const double scale = sized.scale;
        // Dark and the radius are missing from the map's key since they stay fixed for this
        // painter; the image's key names them because the raster can outlive the call.
        std::pair<QString, QString>& body = movingNames_[{code, steps}];
        if (body.first.isEmpty())
            body = {QStringLiteral("draughts|body|%1|%2|%3|%4").arg(code).arg(dark ? 1 : 0).arg(r_, 0, 'f', 3).arg(steps),
                    QStringLiteral("body-%1-%2").arg(code).arg(steps)};
        // Where the kept body's centre lies for its top to be the look's.
        const QPointF at = draughtsPieceTop(centre, code, r_, look) - draughtsPieceTop(QPointF(0, 0), code, r_, {1, 1, 0, scale});
        // Drawn with lift 0, as the lift is already in the position; the box grows with the scale
        // so that a larger body still fits.
        kept(at, QSizeF(2.8 * r_ * scale, 2.8 * r_ * scale), body.first, body.second,
             [code, dark, r, scale](QPainter& p, QPointF c) { paintDraughtsPieceBody(p, c, code, dark, r, {1, 1, 0, scale}); });
    }

    // A captured piece's fade: kept at the nearest of kFadeSteps steps of its opacity and half device pixel of
    // its radius, each step its own image, so that its parts keep fading over one another as drawn live.
    void fading(QPointF centre, std::uint8_t code, const DraughtsPieceLook& look)
    {
        constexpr int kFadeSteps = 24;
        // An alpha of 0.5 gives step 12 of 24. Below about 0.02 it rounds to step 0, and the piece
        // is left out.
        const int alpha = int(std::lround(look.alpha * kFadeSteps));
        if (alpha <= 0) return;
        const ScaleStep sized = scaleStep(look.scale);
        const int steps = sized.steps;
        // The rounded opacity and scale are what gets drawn, so the picture matches its key
        // exactly. Crown 1 and lift 0 lose nothing: piece() sends only such looks here.
        const DraughtsPieceLook shown{double(alpha) / kFadeSteps, 1, 0, sized.scale};
        std::pair<QString, QString>& names = fadingNames_[{code, alpha, steps}];
        if (names.first.isEmpty())
            names = {QStringLiteral("draughts|fade|%1|%2|%3|%4|%5").arg(code).arg(in_.dark ? 1 : 0).arg(r_, 0, 'f', 3).arg(alpha).arg(steps),
                     QStringLiteral("fade-%1-%2-%3").arg(code).arg(alpha).arg(steps)};
        const bool dark = in_.dark;
        const double r = r_;
        kept(centre, QSizeF(2.8 * r_ * shown.scale, 2.8 * r_ * shown.scale), names.first, names.second,
             [code, dark, r, shown](QPainter& p, QPointF at) { paintDraughtsPiece(p, at, code, dark, r, shown); });
    }

    // A ring, filled or not, kept per colour, size and width.
    void keptRing(QPointF centre, double radius, double width, const QColor& ink, const std::optional<QColor>& fill, const QString& layerId)
    {
        // The stroke reaches half its width beyond the radius, and a margin of 1 is left on each
        // side: radius 10 and width 2 give a box of 24, whose edge lies 12 from the centre and the
        // ring's 11.
        const double side = 2 * radius + width + 2;
        kept(centre, QSizeF(side, side), draughtsRingRasterKey(radius, width, ink.rgba(), fill ? fill->rgba() : 0), layerId,
             [radius, width, ink, fill](QPainter& p, QPointF at) {
                 p.setRenderHint(QPainter::Antialiasing);
                 // The fill goes first, so that the stroke lies over its edge.
                 if (fill) fillBoardCircle(p, at, radius, *fill);
                 strokeBoardCircle(p, at, radius, width, ink);
             });
    }

    // A captured piece's fading ring grows, thins and fades every frame: kept at the nearest half device
    // pixel of its radius and quarter of its width in its full colour, each step its own image, and copied
    // at the frame's opacity (a stroked ring goes through Qt's stroker and rasteriser). The crown's burst,
    // whose radius sweeps twice as far, shown once per crowning, is stroked: its steps would keep about four
    // times the pixels.
    void ring(const DraughtsAnimatedRing& ring, QRgb color, bool keep)
    {
        if (ring.opacity <= 0 || ring.width <= 0) return;
        // The live way puts the opacity into the colour; the kept way below leaves the colour full
        // and puts the opacity on the canvas, so one image serves different opacities.
        if (!keep || !keptAtRatio()) {
            strokeBoardCircle(canvas_, ring.centre, ring.radius, ring.width, tone(color, ring.opacity));
            return;
        }
        const double ratio = in_.pixelRatio;
        // At ratio 2 a radius of 20.3 becomes 81 steps, drawn as 20.25, and a width of 3.1 becomes
        // 25 steps, drawn as 3.125. The minimum of 1 keeps a tiny ring from getting no size at
        // all.
        const int radiusSteps = std::max(1, int(std::lround(2 * ratio * ring.radius)));
        const int widthSteps = std::max(1, int(std::lround(4 * ratio * ring.width)));
        canvas_.save();
        canvas_.setOpacity(canvas_.opacity() * std::min(ring.opacity, 1.0));
        // The radius and width are rebuilt from the steps rather than taken from the ring, so the
        // key and the layer name speak of the same image.
        keptRing(ring.centre, radiusSteps / (2 * ratio), widthSteps / (4 * ratio), QColor::fromRgba(color), std::nullopt,
                 draughtsRingLayerId(color, radiusSteps, widthSteps));
        canvas_.restore();
    }

    void animated(bool stillPart)
    {
        // Both layers work out the frame from the same inputs and each takes its own part of it.
        // The animation is dereferenced unchecked: paint() comes here only while animating()
        // holds.
        const DraughtsAnimationFrame frame = draughtsAnimationFrame(*in_.animation, in_.variant, g_, in_.progress);
        if (stillPart) {
            for (const DraughtsAnimatedPiece& p : frame.standing) piece(p);
            return;
        }
        // Captured pieces and their rings lie under the travelling piece, which is drawn last to
        // pass over them.
        for (const DraughtsAnimatedPiece& p : frame.captured) piece(p);
        for (const DraughtsAnimatedRing& f : frame.fading) ring(f, kDraughtsPaleGold, true);
        if (frame.burst) ring(*frame.burst, kDraughtsGold, false);
        piece(frame.traveller);
    }

    void highlights()
    {
        // When the choice is narrowed, the movable pieces glow amber and more strongly, at 0.55
        // instead of 0.32.
        const QRgb glow = in_.narrowed ? kDraughtsAmber : in_.primary;
        const QRgb glowTone = tone(glow, in_.narrowed ? 0.55 : 0.32).rgba();
        for (const int square : in_.movable) {
            // The selected square is left to its own tint at the end.
            if (in_.selected == square) continue;
            const double radius = 1.22 * r_;
            const QPointF at = c(square);
            caches_.glows.paint(canvas_, QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius), 0.32 * r_, glowTone);
        }
        if (in_.flashSquare) {
            // The sine starts at 0, peaks at 1 for flash 0.5 and returns to 0 at flash 1, so the
            // flash swells and dies away without a jump. At the peak the rings stand at 1.4 piece
            // radii with alpha 0.9.
            const double s = std::sin(in_.flash * std::numbers::pi);
            canvas_.fillRect(g_.rect(*in_.flashSquare), tone(kDraughtsRed, 0.45 * s));
            for (const int square : in_.flashMovable)
                strokeBoardCircle(canvas_, c(square), (1.15 + 0.25 * s) * r_, 0.16 * r_, tone(kDraughtsAmber, 0.9 * s));
        }
        if (in_.selected) tint(*in_.selected, tone(in_.primary, 0.28), QStringLiteral("selected-tint"));
    }

    void pieces()
    {
        for (int q = 0; q < int(in_.board.size()); ++q) {
            const std::uint8_t code = in_.board[std::size_t(q)];
            if (code == 0) continue;
            // Skipped only while there is a drag point, since overlay() then draws this piece at
            // the pointer. A drag start without a point leaves the piece on its square.
            if (in_.dragPoint && in_.dragFrom == q) continue;
            DraughtsPieceLook look;
            look.lift = in_.selected == q ? 1 : 0;
            piece(c(q), code, look);
        }
        // The selection comes from outside and may not fit this board, so the index is checked
        // before the piece is looked up. The ring comes after the loop to lie over neighbouring
        // pieces.
        if (in_.selected && *in_.selected >= 0 && *in_.selected < int(in_.board.size())) {
            const bool king = draughtsIsKing(in_.board[std::size_t(*in_.selected)]);
            // The ring is moved up with the lifted piece, further for a king: at radius 40 by 20
            // instead of 14.
            const QPointF at = c(*in_.selected) - QPointF(0, (king ? 0.5 : 0.35) * r_);
            // The lower bound of 1.6 takes over below a radius of about 14.5, where 0.11 of the
            // radius would be too thin to see well.
            keptRing(at, 1.04 * r_, std::max(0.11 * r_, 1.6), QColor::fromRgba(in_.primary), std::nullopt, QStringLiteral("selected"));
        }
    }

    // Only one of three choice marks is shown: offered routes win over a pending move, and that
    // over the selected piece's targets. The hint and the dragged piece come on top of whichever
    // it was.
    void overlay()
    {
        const double cell = g_.cell;
        if (!in_.routes.empty()) {
            routeChoice();
        } else if (in_.pending) {
            route(*in_.pending, QColor::fromRgba(in_.primary));
        } else if (in_.selected) {
            if (in_.showHints) targetsWithHints();
            else
                for (const DraughtsMove& m : in_.selectedMoves) fillBoardCircle(canvas_, c(m.to()), 0.12 * cell, tone(in_.primary, 0.7));
        }
        // A pulse from 0 to 1 moves the hint's alpha between 0.55 and 0.95, so it never fades out
        // fully.
        if (in_.hint) route(*in_.hint, tone(kDraughtsHintGreen, 0.55 + 0.4 * in_.pulse));
        if (in_.dragFrom && in_.dragPoint) {
            // The square the drag started on is not tinted, as dropping there is no move.
            if (in_.hover && *in_.hover != *in_.dragFrom) tint(*in_.hover, tone(in_.primary, 0.25), QStringLiteral("hover-tint"));
            // A start square outside the board gives code 0 instead of a read past the end.
            const std::uint8_t code = *in_.dragFrom >= 0 && *in_.dragFrom < int(in_.board.size()) ? in_.board[std::size_t(*in_.dragFrom)] : 0;
            DraughtsPieceLook look;
            look.lift = 1;
            // Drawn above the drag point by 0.35 of a cell and a little enlarged, so that it
            // stands out from the pieces on the board.
            paintDraughtsPiece(canvas_, *in_.dragPoint - QPointF(0, 0.35 * cell), code, in_.dark, 1.12 * r_, look);
        }
    }

    // Gathers the squares of the selected piece's moves first and draws the marks afterwards, so
    // that no capture line of a later move runs over an earlier move's marks.
    void targetsWithHints()
    {
        const double cell = g_.cell;
        std::vector<int> destinations;
        std::vector<int> inner;
        std::vector<int> taken;
        for (const DraughtsMove& m : in_.selectedMoves) {
            destinations.push_back(m.to());
            // Counts up to i + 1 because size() - 1 would wrap around on an empty path. For path
            // 19, 28, 37 the squares 19 and 28 are inner, while 37 is the destination.
            for (std::size_t i = 0; i + 1 < m.path.size(); ++i) inner.push_back(m.path[i]);
            taken.insert(taken.end(), m.captured.begin(), m.captured.end());
            if (m.isCapture()) polyline(squaresOf(m), tone(in_.primary, 0.38), false, 0.07 * cell, false, 0);
        }
        for (const int q : taken) cross(q, tone(kDraughtsRed, 0.75), 0.34);
        // A square one move passes through may be where another ends; it then gets the
        // destination's ring alone.
        for (const int q : inner)
            if (!contains(destinations, q)) fillBoardCircle(canvas_, c(q), 0.1 * cell, tone(in_.primary, 0.55));
        for (const int q : destinations) {
            const bool hovered = in_.hover == q;
            const double radius = (hovered ? 0.36 : 0.3) * cell;
            keptRing(c(q), radius, 0.06 * cell, tone(in_.primary, 0.85), tone(in_.primary, hovered ? 0.45 : 0.22),
                     hovered ? QStringLiteral("target-hovered") : QStringLiteral("target"));
        }
        // Last and in full colour, so that the waypoints stand out from the translucent marks.
        for (const int q : in_.waypoints) strokeBoardCircle(canvas_, c(q), 0.2 * cell, 0.06 * cell, QColor::fromRgba(in_.primary));
    }

    void routeChoice()
    {
        const double cell = g_.cell;
        const int k = int(in_.routes.size());
        // Spreads the routes evenly about the centre line: three lie at -0.13, 0 and 0.13 of a
        // cell, two at -0.065 and 0.065. draughtsRouteChoiceLines uses the same formula and has to
        // change with it.
        for (int i = 0; i < k; ++i)
            route(in_.routes[std::size_t(i)], QColor::fromRgba(draughtsRouteColor(i)), (i - (k - 1) / 2.0) * 0.13 * cell);
        const double b = 0.27 * cell;
        // There may be fewer badges than routes; the rest of the routes then go without a number.
        for (int i = 0; i < k && i < int(in_.badges.size()); ++i) {
            const QPointF at = c(in_.badges[std::size_t(i)]);
            // Shadow, disc, rim and number are stacked in this order, the shadow 1.5 lower than
            // the disc. The disc takes its route's colour by the same index.
            fillBoardCircle(canvas_, at + QPointF(0, 1.5), b, tone(0xFF000000, 0.3));
            fillBoardCircle(canvas_, at, b, QColor::fromRgba(draughtsRouteColor(i)));
            strokeBoardCircle(canvas_, at, b, std::max(0.14 * b, 1.2), Qt::white);
            // The interface family, as on the board's names; the size is fixed, not scaled with the text.
            canvas_.setFont(veradPlainFont(1.15 * b, 900));
            canvas_.setPen(Qt::white);
            // The text box is twice as wide as the disc, which leaves the number room, and the
            // centred alignment puts it back on the middle. Shown numbers start at 1, indices at
            // 0.
            canvas_.drawText(QRectF(at.x() - 2 * b, at.y() - 2 * b, 4 * b, 4 * b), Qt::AlignCenter, QString::number(i + 1));
        }
    }

    // The offset shifts only the line; crosses and the end ring stay on the centres of their
    // squares.
    void route(const DraughtsMove& m, const QColor& color, double offset = 0)
    {
        const double cell = g_.cell;
        polyline(squaresOf(m), color, true, 0.11 * cell, false, offset);
        for (const int q : m.captured) cross(q, color, 0.3);
        // The ring's radius of 0.3 of a cell equals the length polyline() takes off an arrow's
        // last stretch, so an unshifted line ends on the ring.
        strokeBoardCircle(canvas_, c(m.to()), 0.3 * cell, 0.07 * cell, color);
    }

    void polyline(const std::vector<int>& squares, const QColor& color, bool arrow, double width, bool dashed, double offset)
    {
        // The code below reads the last two points, so fewer than two squares draw nothing.
        if (squares.size() < 2) return;
        std::vector<QPointF> centres;
        for (const int q : squares) centres.push_back(c(q));
        const std::vector<QPointF> points = draughtsOffsetPath(centres, offset);
        const double cell = g_.cell;
        const QPointF last = points.back();
        const QPointF before = points[points.size() - 2];
        const QPointF d = last - before;
        const double length = std::hypot(d.x(), d.y());
        // Two equal last points have no direction; the zero vector avoids a division by zero, and
        // the arrowhead is then skipped.
        const QPointF u = length > 0 ? d / length : QPointF(0, 0);
        QPainterPath path(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(i + 1 == points.size() && arrow ? last - 0.3 * cell * u : points[i]);
        QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Pen dash lengths count in pen widths, so a width of 0 has to be kept out of the
        // divisions.
        if (dashed && width > 0) {
            // Dashes of 0.16 cell every 0.28 cell, the round caps counted in.
            const double dash = std::max(0.16 * cell - width, 0.01) / width;
            // With cell 100 and width 6 the pattern is a dash of 10 and a gap of 18. The round
            // caps add 3 at each end, so what shows is a dash of 16 and a gap of 12.
            const double gap = (0.12 * cell + width) / width;
            pen.setDashPattern({dash, gap});
        }
        canvas_.setBrush(Qt::NoBrush);
        canvas_.setPen(pen);
        canvas_.drawPath(path);
        if (!arrow || length <= 0) return;
        const QPointF v(-u.y(), u.x());
        // The head is built around the point where the line stops. It reaches 1.4 widths ahead and
        // 1.6 behind, which covers the line's round end, and it is 3 widths across.
        const QPointF e = last - 0.3 * cell * u;
        QPainterPath head(e + 1.4 * width * u);
        head.lineTo(e - 1.6 * width * u + 1.5 * width * v);
        head.lineTo(e - 1.6 * width * u - 1.5 * width * v);
        head.closeSubpath();
        canvas_.fillPath(head, color);
    }

    void cross(int square, const QColor& color, double size)
    {
        const double cell = g_.cell;
        const double h = size * cell / 2;
        const QPointF at = c(square);
        // Draws both diagonals in one ink. The second line takes h with opposite signs and so runs
        // from bottom left to top right.
        const auto lines = [&](const QColor& ink, double width) {
            canvas_.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap));
            canvas_.drawLine(at - QPointF(h, h), at + QPointF(h, h));
            canvas_.drawLine(at - QPointF(h, -h), at + QPointF(h, -h));
        };
        // A dark cross wider by 2 goes under the coloured one and leaves an edge of 1 on each
        // side, which keeps the mark readable on light and dark squares.
        lines(tone(0xFF000000, 0.35), 0.075 * cell + 2);
        lines(color, 0.075 * cell);
    }

    void cursor()
    {
        if (!in_.cursor) return;
        // Pulled in by 1.5 on each side, so that less of the stroke falls on the neighbouring
        // squares.
        const QRectF rect = g_.rect(*in_.cursor).adjusted(1.5, 1.5, -1.5, -1.5);
        canvas_.setBrush(Qt::NoBrush);
        canvas_.setPen(QPen(QColor::fromRgba(in_.primary), std::max(0.06 * g_.cell, 2.0)));
        canvas_.drawRoundedRect(rect, 0.12 * g_.cell, 0.12 * g_.cell);
    }

    QPainter& canvas_;
    const DraughtsPaintInputs& in_;
    DraughtsBoardCaches& caches_;
    const DraughtsBoardGeometry g_;
    const double r_;
    // Raster keys and layer names by code and lift, 0 or 1. Theme and radius are not part of the
    // map's key as they cannot change during one paint.
    std::map<std::pair<std::uint8_t, int>, std::pair<QString, QString>> pieceNames_;
    // The moving pieces' bodies by code and scale step; the shadow at code 0.
    std::map<std::pair<std::uint8_t, int>, std::pair<QString, QString>> movingNames_;
    // The fading pieces' images by code, opacity step and scale step.
    std::map<std::tuple<std::uint8_t, int, int>, std::pair<QString, QString>> fadingNames_;
};

// The unit normal of a segment, turned to point up, or right for a vertical segment. The result is
// the same from a to b as from b to a, so routes that run over the same stretch in opposite
// directions are still shifted by one rule. Equal points give no normal and so no shift.
QPointF normalOf(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0) return QPointF(0, 0);
    QPointF normal(-d.y() / length, d.x() / length);
    // On screen y grows downwards, so a positive y points down and is turned round. From (0, 0) to
    // (0, 10) the first normal is (-1, 0) and becomes (1, 0).
    if (normal.y() > 0 || (normal.y() == 0 && normal.x() < 0)) normal = -normal;
    return normal;
}

} // namespace

QRgb draughtsRouteColor(int index)
{
    constexpr QRgb colors[6] = {0xFF4F7BFF, 0xFFFF8A3D, 0xFF18B8A0, 0xFFE5489A, 0xFF9B6BFF, 0xFF7CB342};
    // The colours repeat after six. The added 6 covers C++'s negative remainders: index -1 gives
    // 5, not a read before the array.
    return colors[((index % 6) + 6) % 6];
}

// Lists the inputs the still layer is drawn from. Whatever that layer comes to read must be added
// here, or an old picture stays on screen. Progress is left out on purpose, so that the steps of
// an animation repaint only the top layer.
bool draughtsStillRepaints(const DraughtsPaintInputs& now, const DraughtsPaintInputs& before)
{
    if (now.layer == DraughtsLayer::top) return true;
    const bool same = now.animation == before.animation && now.animating() == before.animating() &&
                      now.lastMove == before.lastMove && now.dark == before.dark && now.showNames == before.showNames &&
                      now.variant == before.variant && now.geometry.side == before.geometry.side &&
                      now.geometry.n == before.geometry.n && now.geometry.flipped == before.geometry.flipped &&
                      now.raster == before.raster;
    if (!same) return true;
    return now.pixelRatio != before.pixelRatio;
}

// The radius is written with three decimals, so sizes that differ by less share an image. The
// pixel ratio is not in the key; it is handed to the raster separately.
QString draughtsPieceRasterKey(std::uint8_t code, bool dark, double radius, double lift)
{
    return QStringLiteral("draughts|piece|%1|%2|%3|%4").arg(code).arg(dark ? 1 : 0).arg(radius, 0, 'f', 3).arg(lift);
}

// Both colours are written as hexadecimal with their alpha, so rings that differ only in opacity
// get separate images. keptRing() passes 0 for a ring without a fill.
QString draughtsRingRasterKey(double radius, double width, QRgb ink, QRgb fill)
{
    return QStringLiteral("draughts|ring|%1|%2|%3|%4").arg(radius, 0, 'f', 3).arg(width, 0, 'f', 3).arg(ink, 8, 16).arg(fill, 8, 16);
}

// Names the layer by step counts instead of sizes, so each rounded size of a fading ring has a
// layer of its own.
QString draughtsRingLayerId(QRgb ink, int radiusSteps, int widthSteps)
{
    return QStringLiteral("ring-%1-%2-%3").arg(ink, 8, 16).arg(radiusSteps).arg(widthSteps);
}

QString draughtsBoardRasterKey(const DraughtsPaintInputs& in)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("draughts|%1|%2|%3|%4|%5")
        .arg(in.geometry.n)
        .arg(flag(in.dark), flag(in.geometry.flipped), QString::fromLatin1(draughtsVariantName(in.variant)), flag(in.showNames));
}

void paintDraughtsLayer(QPainter& canvas, const DraughtsPaintInputs& inputs, DraughtsBoardCaches& caches)
{
    // A board without a size or without squares has a cell of 0 and nothing to draw.
    if (inputs.geometry.cell <= 0) return;
    // The painter changes pen, brush, font and render hints as it goes; the save and restore keep
    // them from the caller.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    LayerPainter(canvas, inputs, caches).paint();
    canvas.restore();
}

// Shifts a line sideways and keeps its number of points. The ends move along the normal of their
// one segment, an inner point along the mean of its two neighbours' normals. For (0, 0), (10, 10),
// (20, 0) the normals are (0.71, -0.71) and (-0.71, -0.71), so the middle point moves straight up
// by 0.71 of the offset.
std::vector<QPointF> draughtsOffsetPath(const std::vector<QPointF>& points, double offset)
{
    if (offset == 0 || points.size() < 2) return points;
    std::vector<QPointF> moved;
    moved.reserve(points.size());
    const std::size_t last = points.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        QPointF normal;
        if (i == 0) normal = normalOf(points[0], points[1]);
        else if (i == last) normal = normalOf(points[last - 1], points[last]);
        else normal = (normalOf(points[i - 1], points[i]) + normalOf(points[i], points[i + 1])) / 2;
        moved.push_back(points[i] + offset * normal);
    }
    return moved;
}

// Gives the lines of the offered routes in the order of the routes, so an index here is a route's
// index. Unlike the drawn arrows they run to the last square's shifted centre, without the part
// cut off for the head.
std::vector<std::vector<QPointF>> draughtsRouteChoiceLines(const DraughtsPaintInputs& in)
{
    std::vector<std::vector<QPointF>> lines;
    const int k = int(in.routes.size());
    for (int i = 0; i < k; ++i) {
        const DraughtsMove& m = in.routes[std::size_t(i)];
        std::vector<QPointF> centres{in.geometry.centre(m.from)};
        for (const int q : m.path) centres.push_back(in.geometry.centre(q));
        lines.push_back(draughtsOffsetPath(centres, (i - (k - 1) / 2.0) * 0.13 * in.geometry.cell));
    }
    return lines;
}

} // namespace kavo::draughts
