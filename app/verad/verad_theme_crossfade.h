// The theme cross-fade: a picture of the application taken just before it changes its look, laid over
// it and faded out, so a change of theme, brightness or font never jumps.
#pragma once

#include "base/life_guard.h"

#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <functional>

namespace kavo {

class VeradAnimation;

class VeradThemeCrossfade final : public QWidget {
    Q_OBJECT
public:
    // Wraps the application; onReleased runs every time a picture is dropped (end of a fade, discard).
    VeradThemeCrossfade(QWidget* child, std::function<void()> onReleased, std::chrono::milliseconds duration,
                        QWidget* parent = nullptr);
    // With the page motion's duration.
    VeradThemeCrossfade(QWidget* child, std::function<void()> onReleased = {}, QWidget* parent = nullptr);

    // Takes a picture of the application as last painted and starts fading it out (the reduced
    // duration when reduced); false when there is nothing to take yet.
    bool capture(bool reduced);
    // Drops a pending picture at once.
    void discard();

    [[nodiscard]] QWidget* child() const { return child_; }
    [[nodiscard]] bool hasPicture() const { return !picture_.isNull(); }
    [[nodiscard]] const QPixmap& picture() const { return picture_; }
    // The picture's opacity now, 1 at the start of a fade.
    [[nodiscard]] double pictureOpacity() const;
    [[nodiscard]] std::uint64_t generation() const { return generation_.current(); }
    [[nodiscard]] QWidget* layer() const { return layer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void release(std::uint64_t generation);
    void drop();

    QWidget* child_;
    QWidget* layer_;
    std::function<void()> onReleased_;
    std::chrono::milliseconds duration_;
    VeradAnimation* fade_;
    QPixmap picture_;
    Generation generation_;
};

} // namespace kavo
