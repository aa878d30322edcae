// The painted effects over the riichi table: a riichi declaration, a call's callout, a win by ron or tsumo
// and a drawn hand. The controller is told what to fire; the layer steps every running effect once per
// frame on its own animation and paints it. Nothing here changes the game.
#pragma once

#include "games/cards/cards_fx_layer.h"
#include "games/cards/cards_fx_queue.h"
#include "games/riichi/riichi_fx_rays.h"
#include "games/riichi/riichi_fx_stamp.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace kavo::riichi {

enum class RiichiFx { riichi, ron, tsumo, call, draw };

[[nodiscard]] int riichiFxDurationMs(RiichiFx kind);

struct RiichiFxItem {
    RiichiFx kind = RiichiFx::call;
    QString label;
    int pos = 0; // table position 0..3
    int serial = 0;
    std::optional<std::int64_t> start; // the layer's elapsed milliseconds at the item's first frame
    double progress = 0;
};

class RiichiFxController final : public cards::CardsFxQueueOf<RiichiFxItem> {
public:
    using CardsFxQueueOf::CardsFxQueueOf;

    void fire(RiichiFx kind, const QString& label, int pos = 0) { add({kind, label, pos}); }
};

// What the layer keeps between frames: the landed stamps and the rays' effects image.
struct RiichiFxKept {
    RiichiStampImages stamps;
    RiichiRaysImage rays;
};

// Motion reduced: only the callout pill with a short fade, no rays, stamps or flash.
struct RiichiFxPainter : cards::CardsFxPaint<RiichiFx, RiichiFx::call> {
    int pos = 0;
    QStringList fontFallback;
    RiichiFxKept* kept = nullptr; // none: everything painted live

    void paint(QPainter& painter, QSizeF size) const;

    // The point an effect of this kind is drawn at: the seat point, or the centre for wins and draws.
    [[nodiscard]] static QPointF anchorOf(RiichiFx kind, int pos, QSizeF size);
    [[nodiscard]] static QPointF seatPoint(int pos, QSizeF size);
    // The 18 rays at progress t, seeded by the serial; none past 0.8.
    [[nodiscard]] static std::vector<RiichiFxRay> raysOf(int serial, double t, QPointF centre, double s, double length);
    // The stamp's scale at progress t for the settled scale k: twice k at first, dipping below k as it lands.
    [[nodiscard]] static double stampScale(double t, double k);
    // The callout pill around a label of that text size, at the point, for the layer's smaller side s.
    [[nodiscard]] static QRectF pillOf(QSizeF text, QPointF at, double s);
};

// The effects layer over the riichi table.
class RiichiFxLayer final : public cards::CardsFxLayerOf<RiichiFxController, riichiFxDurationMs> {
public:
    explicit RiichiFxLayer(RiichiFxController* controller, QWidget* parent = nullptr)
        : CardsFxLayerOf(controller, QStringLiteral("riichi-fx-layer"), cards::CardsFxStart::atStart, parent)
    {
    }

protected:
    // Finished effects leave without a notification: fire's is the only one.
    void step(std::int64_t elapsed) override { controller_->mutableItems() = stepped(elapsed); }
    void paintEvent(QPaintEvent* event) override;

private:
    RiichiFxKept kept_;
};

} // namespace kavo::riichi
