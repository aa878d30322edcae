// The short full-table effects that greet a strong play and the end of a hand: bomb, rocket, plane,
// straight, pairs, spring and anti-spring, with the table shake of bombs and rockets. The controller is
// told what to fire; the layer runs every fired effect from its next frame on and paints it.
#pragma once

#include "games/cards/cards_fx_layer.h"
#include "games/cards/cards_fx_queue.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QAbstractAnimation;
class QPainter;

namespace kavo::cards {

enum class DdzFx { bomb, rocket, plane, straight, pairs, spring, antiSpring };

[[nodiscard]] int ddzFxDurationMs(DdzFx kind);

// A real value with a change signal: the table's shake strength 0..1.
class DdzShake final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] double value() const { return value_; }
    void set(double value)
    {
        if (value == value_) return;
        value_ = value;
        emit changed(value_);
    }

signals:
    void changed(double value);

private:
    double value_ = 0;
};

struct DdzFxItem {
    DdzFx kind = DdzFx::bomb;
    QString label;
    int serial = 0;
    std::optional<std::int64_t> start; // the layer's elapsed milliseconds at the item's first frame
    double progress = 0;
};

class DdzFxController final : public CardsFxQueueOf<DdzFxItem> {
public:
    explicit DdzFxController(QObject* parent = nullptr) : CardsFxQueueOf(parent), shake_(new DdzShake(this)) {}

    void fire(DdzFx kind, const QString& label) { add({kind, label}); }
    [[nodiscard]] DdzShake* shake() const { return shake_; }

private:
    DdzShake* shake_;
};

// The stamps of one effects layer drawn once into images: a stamp only fades and pops in, so its plate and
// label are copied from the image of its size and density instead of being blurred and outlined anew on
// every frame. The newest few are kept (the bomb's sparks keep theirs in one more, of every age step).
class DdzFxStamps final {
public:
    static constexpr int kKept = 12;
    using Painter = std::function<void(QPainter&)>;

    explicit DdzFxStamps(int kept = kKept) : kept_(kept) {}

    // The image of the art in a box of the size at the density, drawn by painter when missing.
    const QImage& image(const QString& key, QSizeF size, double ratio, const Painter& painter);
    [[nodiscard]] int count() const { return int(images_.size()); }

private:
    int kept_;
    std::deque<std::pair<QString, QImage>> images_; // oldest first
};

// The bomb's sparks keep an image for each age step of 1/64, colour and density.
inline constexpr int kDdzSparkSteps = 64;
inline constexpr int kDdzSparksKept = 4 * (kDdzSparkSteps + 1) * 2;

// A round-capped spark from head back to tail of the width in the colour. With kept images: the stroke of
// its length and width, painted once level and opaque, copied turned to its way at the colour's alpha (the
// copy's edges land within half a device pixel of the stroke's). Without: stroked as it is.
void ddzPaintSpark(QPainter& painter, DdzFxStamps* sparks, QPointF head, QPointF tail, double width, QColor colour);

// Draws stamp art from its kept image: art is the box the art covers, zoomed about the centre by zoom (the
// pop), the whole faded by opacity. While it pops the image is kept at the next half step of density above
// and only ever shrunk; at rest it is copied pixel for pixel. paint draws the art at full opacity.
void ddzPaintKeptStamp(QPainter& painter, DdzFxStamps& stamps, const QString& key, const QRectF& art, QPointF centre,
                       double zoom, double opacity, const DdzFxStamps::Painter& paint);

// Fills the square of half side `half` about the centre with a round brush that is clear nearer the centre
// than `clearInside` and farther than `clearOutside`: as bands of whole device pixels that leave out the
// clear disc and corners, so the pixels it touches are those the square's fill changes, painted alike (the
// brush must be clear at the square's rim: the bands reach out to whole device pixels).
// Under a turn or shear it fills the whole square.
void ddzFillRound(QPainter& painter, QPointF centre, double half, double clearInside, double clearOutside, const QBrush& brush);

// Discs of one radius and colour: one opaque disc painted once, copied pixel for pixel to each centre taken to
// the nearest device pixel, faded by the colour's alpha. Under a turn or shear each is painted as it is.
void ddzPaintDiscs(QPainter& painter, const std::vector<QPointF>& centres, double radius, QColor colour);

// Motion reduced: only a short fade of the label, no particles, stamps or flights.
struct DdzFxPainter : CardsFxPaint<DdzFx> {
    // Where the stamp's images are kept; none: drawn afresh.
    DdzFxStamps* stamps = nullptr;
    // Where the sparks' images are kept; none: stroked afresh.
    DdzFxStamps* sparks = nullptr;

    void paint(QPainter& painter, QSizeF size) const;

    // When the stamp of an effect pops in, and when it starts to fade.
    [[nodiscard]] static double stampDelay(DdzFx kind);
    [[nodiscard]] static double stampVanish(DdzFx kind);
    // The stamp's opacity at progress t (0 before its delay).
    [[nodiscard]] static double stampOpacity(double t, double delay, double vanish);
    // The text box of a label at font size fs: an empty label still has a box of 0.5 × 1.5 fs.
    [[nodiscard]] static QSizeF labelBox(const QString& label, const QString& family, double fs);
};

// The effects layer; sets the controller's shake (left at 0 while motion is reduced).
class DdzFxLayer final : public CardsFxLayerOf<DdzFxController, ddzFxDurationMs> {
public:
    explicit DdzFxLayer(DdzFxController* controller, QWidget* parent = nullptr)
        : CardsFxLayerOf(controller, QStringLiteral("ddz-fx-layer"), CardsFxStart::atStart, parent)
    {
    }

protected:
    void step(std::int64_t elapsed) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DdzFxStamps stamps_;
    DdzFxStamps sparks_{kDdzSparksKept};
};

} // namespace kavo::cards
