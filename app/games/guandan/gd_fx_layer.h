// The guandan table's effects drawn: the layer over the whole table that ticks every queued effect on its
// own animation, removes finished ones and writes the table's shake, and the painter of one effect at one
// progress (the kit's doudizhu looks for bombs, rockets and sweeps, guandan's own for the rest).
#pragma once

#include "games/cards/cards_fx.h"
#include "games/cards/cards_fx_layer.h"
#include "games/guandan/gd_forms.h"
#include "games/guandan/gd_fx.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QPainter;

namespace kavo::guandan {

// How long an effect of the kind runs.
[[nodiscard]] int gdFxDurationMs(GdFx kind);
// What one running effect adds to the shake at its progress: from 0.8 (a bomb) or 1 (the other bomb-like
// kinds) down to 0 at 35 %; 0 for every other kind.
[[nodiscard]] double gdFxShakeOf(GdFx kind, double progress);

// The flying jokers' stars keep an image for each size step of 1/64 of their growth, colour and density.
inline constexpr int kGdStarSteps = 64;
inline constexpr int kGdStarsKept = 2 * (kGdStarSteps + 1) * 2;

// Motion reduced: only the caption, fading in and out, without particles or its landing.
struct GdFxPainter : cards::CardsFxPaint<GdFx> {
    int suit = 2;
    QStringList fontFallback;
    // Where the captions' images are kept; none: drawn afresh.
    cards::DdzFxStamps* stamps = nullptr;
    // Where the flying jokers' stars (each size step, colour and density) and the kit's sparks are kept;
    // none: drawn afresh.
    cards::DdzFxStamps* stars = nullptr;
    cards::DdzFxStamps* sparks = nullptr;

    void paint(QPainter& painter, QSizeF size) const;

    // Where guandan's own caption of a kind comes in (none for the kinds the kit draws: -1), and when it
    // starts to fade.
    [[nodiscard]] static double captionStart(GdFx kind);
    [[nodiscard]] static double captionVanish(GdFx kind);
    // The caption's opacity at progress p: 0 before its start and after 1, rising over 16 % of the effect,
    // falling from vanish to 0 at 1.
    [[nodiscard]] static double captionOpacity(double p, double start, double vanish);
};

// The effects layer; writes the table's shake.
class GdFxLayer final : public cards::CardsFxLayerOf<GdFxController, gdFxDurationMs> {
public:
    explicit GdFxLayer(GdFxController* controller, QWidget* parent = nullptr)
        : CardsFxLayerOf(controller, QStringLiteral("gd-fx-layer"), cards::CardsFxStart::atFirstFrame, parent)
    {
    }

    // The effects drawn now, in drawing order (a fired item waits for its first frame).
    [[nodiscard]] std::vector<GdFxPainter> painters() const;

protected:
    void step(std::int64_t elapsed) override;
    void paintEvent(QPaintEvent* event) override;

private:
    mutable cards::DdzFxStamps stamps_; // lent to the painters it hands out
    mutable cards::DdzFxStamps stars_{kGdStarsKept};
    mutable cards::DdzFxStamps sparks_{cards::kDdzSparksKept};
};

} // namespace kavo::guandan
