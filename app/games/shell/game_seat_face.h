// A seat's face where the seat brings no picture of its own: the initials of the seat's name on the
// theme's accent disc. Every seat avatar of the game tables comes from here or from the seat's own maker,
// so no seat shows an empty circle.
#pragma once

#include "games/shell/game_online_views.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

// The first letter of the first two words, upper-cased; "?" for a name without letters or digits.
[[nodiscard]] QString gameInitials(const QString& name);

class GameInitialsFace final : public QWidget {
    Q_OBJECT
public:
    explicit GameInitialsFace(QString name, QWidget* parent = nullptr);

    void setName(const QString& name);
    [[nodiscard]] const QString& initials() const { return initials_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initials_;
};

// Marks the circle a seat's face stands in, with the face it shows (null: none), so that a check of the
// screens finds every seat's circle and what it holds.
void gameMarkSeatAvatar(QWidget* slot, QWidget* face);
[[nodiscard]] bool gameIsSeatAvatar(const QWidget* widget);
[[nodiscard]] QWidget* gameSeatAvatarFace(const QWidget* slot);

// The seat's own picture, else its initials.
[[nodiscard]] QWidget* gameSeatFace(const GameSeatInfo& seat, QWidget* parent);
// The same as a maker, for the pieces that take one.
[[nodiscard]] std::function<QWidget*(QWidget* parent)> gameSeatFaceMaker(const GameSeatInfo& seat);

} // namespace kavo
