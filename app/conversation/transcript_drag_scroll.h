// The transcript dragged by the pointer: a press and a move past the drag distance begin a drag, which
// moves the offset with the pointer until the release. It watches the viewport the pointer presses in.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

namespace kavo {

struct TranscriptDragHooks {
    std::function<double()> offset;
    std::function<void(double)> moveTo;
    std::function<void()> dragStarted;
};

class TranscriptDragScroll final : public QObject {
public:
    TranscriptDragScroll(QWidget* viewport, TranscriptDragHooks hooks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TranscriptDragHooks hooks_;
    std::optional<QPoint> pressAt_;
    double pressOffset_ = 0;
    bool dragging_ = false;
};

} // namespace kavo
