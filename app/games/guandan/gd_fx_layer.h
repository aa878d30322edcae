// The guandan table's effects drawn: the layer over the whole table that ticks every queued effect on its
// own animation, removes finished ones and writes the table's shake, and the painter of one effect at one
// progress (the kit's doudizhu looks for bombs, rockets and sweeps, guandan's own for the rest).
#pragma once

#include "games/guandan/gd_forms.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QPainter;

namespace kavo::guandan {

class GdFxController;

// How long an effect of the kind runs.
[[nodiscard]] int gdFxDurationMs(GdFx kind);
// What one running effect adds to the shake at its progress: from 0.8 (a bomb) or 1 (the other bomb-like
// kinds) down to 0 at 35 %; 0 for every other kind.
[[nodiscard]] double gdFxShakeOf(GdFx kind, double progress);

struct GdFxPainter {
    GdFx kind = GdFx::bomb;
    double progress = 0;
    QString label;
    int serial = 0;
    int suit = 2;
    QString fontFamily;
    QStringList fontFallback;
    // Motion reduced: only the caption, fading in and out, without particles or its landing.
    bool reduced = false;

    void paint(QPainter& painter, QSizeF size) const;
    [[nodiscard]] bool shouldRepaint(const GdFxPainter& old) const
    {
        return progress != old.progress || kind != old.kind || label != old.label;
    }

    // Where guandan's own caption of a kind comes in (none for the kinds the kit draws: -1), and when it
    // starts to fade.
    [[nodiscard]] static double captionStart(GdFx kind);
    [[nodiscard]] static double captionVanish(GdFx kind);
    // The caption's opacity at progress p: 0 before its start and after 1, rising over 16 % of the effect,
    // falling from vanish to 0 at 1.
    [[nodiscard]] static double captionOpacity(double p, double start, double vanish);
};

// Fills its space over the table and takes no input; every effect starts on the layer's first frame after
// it was fired and runs on the layer's own ticker, which only runs while effects do.
class GdFxLayer final : public QWidget {
public:
    explicit GdFxLayer(GdFxController* controller, QWidget* parent = nullptr);
    ~GdFxLayer() override;

    [[nodiscard]] bool ticking() const;
    // One frame at the ticker's elapsed milliseconds.
    void tick(std::int64_t elapsed);
    // The effects drawn now, in drawing order (a fired item waits for its first frame).
    [[nodiscard]] std::vector<GdFxPainter> painters() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Ticker;
    void changedItems();

    GdFxController* controller_;
    Ticker* ticker_;
    bool starting_ = false;
};

} // namespace kavo::guandan
