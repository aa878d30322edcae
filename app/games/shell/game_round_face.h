// A seat's face cut to a circle with a smooth edge: a widget mask is one bit per logical pixel and leaves
// the circle stepped at a pixel ratio of two, so the face is drawn through an effect that keeps only an
// antialiased disc of it, at the device's pixels.
#pragma once

#include <QWidget>

namespace kavo {

class GameRoundFace final : public QWidget {
public:
    // Takes the face (null: an empty circle) as its child, filling it; diameter in logical pixels.
    GameRoundFace(QWidget* face, int diameter, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* face() const { return face_; }
    // Shows the face in grey (the weights of the eye, its alpha kept), as a seat that has left.
    void setGreyed(bool greyed);
    [[nodiscard]] bool greyed() const { return greyed_; }

private:
    QWidget* face_;
    bool greyed_ = false;
};

} // namespace kavo
