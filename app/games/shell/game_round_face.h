// A seat's face cut to a circle with a smooth edge: a widget mask is one bit per logical pixel and leaves
// the circle stepped at a pixel ratio of two, so the face is painted at the painter's ratio and clipped
// by an antialiased path instead.
#pragma once

#include <QWidget>

namespace kavo {

class GameRoundFace final : public QWidget {
public:
    // Takes the face (null: an empty circle) as a hidden child drawn by this widget; diameter in logical pixels.
    GameRoundFace(QWidget* face, int diameter, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* face() const { return face_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* face_;
};

} // namespace kavo
