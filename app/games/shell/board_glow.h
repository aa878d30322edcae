// A board's glow of passes out and back (a winning line's rings, a hint's mark): six passes of one length by
// default, each between unlit (0) and lit (1), on an animation that repaints the layer it glows on.
#pragma once

#include "verad/verad_animation.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace kavo {

class BoardGlow final {
public:
    BoardGlow(QWidget* layer, std::chrono::milliseconds pass, int passes = 6);
    ~BoardGlow();
    BoardGlow(const BoardGlow&) = delete;
    BoardGlow& operator=(const BoardGlow&) = delete;

    // From unlit, out and back; a restart begins the count anew. While the layer is hidden nothing runs and
    // the glow rests where its pass ends (lit when it was started hidden).
    void start();
    // Unlit and at rest; the layer repaints.
    void stop();

    [[nodiscard]] bool running() const { return passes_ > 0; }
    [[nodiscard]] double value() const;

private:
    void step();

    QWidget* layer_;
    // Owned by the layer, which may outlive the glow while its owner is taken down.
    QPointer<VeradAnimation> pulse_;
    std::chrono::milliseconds pass_;
    int most_;
    int passes_ = 0; // the passes run; 0 while it rests
};

} // namespace kavo
