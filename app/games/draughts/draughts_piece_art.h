// Draughts men and kings in relief (an ivory and an ebony palette): a shadow, one disc or two stacked
// for a king with its crown, grooves and rim; lifted, faded, scaled and with a scaled crown for the
// animations; and the small piece icon of the pages.
#pragma once

#include <QPointF>
#include <QWidget>

#include <cstdint>

class QPainter;

namespace kavo::draughts {

struct DraughtsPieceLook {
    double alpha = 1;
    double crown = 1; // 0 hides the crown
    double lift = 0;  // 0..1
    double scale = 1;
};

// Draws the piece of the square code (0 draws nothing, nor does alpha 0) at the centre with the radius.
void paintDraughtsPiece(QPainter& canvas, QPointF centre, std::uint8_t code, bool dark, double radius,
                        const DraughtsPieceLook& look = {});
// The piece's shadow: a radial fade of the two alphas (times the look's) in a circle, as the piece casts it.
struct DraughtsPieceShadow {
    QPointF centre;
    double radius = 0;
    double inner = 0; // its alpha at the centre
    double rim = 0;   // its alpha at 0.78 of the radius
};
[[nodiscard]] DraughtsPieceShadow draughtsPieceShadow(QPointF centre, double radius, const DraughtsPieceLook& look = {});
// paintDraughtsPiece in its two layers, drawn one over the other: the shadow, then the discs and crown.
void paintDraughtsPieceShadow(QPainter& canvas, QPointF centre, double radius, const DraughtsPieceLook& look = {});
void paintDraughtsPieceBody(QPainter& canvas, QPointF centre, std::uint8_t code, bool dark, double radius,
                            const DraughtsPieceLook& look = {});
// The king's crown of size a at the centre.
void paintDraughtsCrown(QPainter& canvas, QPointF centre, double size, double opacity);
// Where the top face of the piece shows: raised for a king and by the lift.
[[nodiscard]] QPointF draughtsPieceTop(QPointF centre, std::uint8_t code, double radius, const DraughtsPieceLook& look = {});

// One piece in a square box (the side choice, the player bars, the material count).
class DraughtsPieceIcon final : public QWidget {
public:
    DraughtsPieceIcon(std::uint8_t code, int size, bool dark, QWidget* parent = nullptr);
    void setCode(std::uint8_t code);
    void setDark(bool dark);
    [[nodiscard]] std::uint8_t code() const { return code_; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint8_t code_;
    int size_;
    bool dark_;
};

} // namespace kavo::draughts
