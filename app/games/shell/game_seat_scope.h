// The seats of the room a game screen runs in, for screens that are not handed them: the room page puts a
// seat scope around its body with each seat's name and a maker of its picture, and a screen below finds a
// seat's name and picture through it. Outside a room a seat reads "Player" and its number.
#pragma once

#include "base/json.h"
#include "verad/verad_scope.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kavo {

class AppState;

class GameSeatScope final : public VeradScope {
    Q_OBJECT
public:
    // The picture of a seat at a size in points.
    using AvatarOf = std::function<QWidget*(int seat, double size, QWidget* parent)>;

    GameSeatScope(QWidget* host, QStringList names, AvatarOf avatarOf);
    // Takes the new seats; the dependants are told only when a name differs (a new picture alone is not
    // worth a repaint).
    void setSeats(QStringList names, AvatarOf avatarOf);

    [[nodiscard]] const QStringList& names() const { return names_; }
    [[nodiscard]] const AvatarOf& avatarOf() const { return avatarOf_; }

    // The nearest scope above the context, or nullptr.
    [[nodiscard]] static GameSeatScope* of(const QObject* context);

private:
    QStringList names_;
    AvatarOf avatarOf_;
};

// The scope's name of the seat when it has one, else "Player" and the seat's number.
[[nodiscard]] QString gameSeatName(const QObject* context, const AppState& state, int seat);

// The seat's picture (22 points, round) when the scope knows the seat, then its name in bold on one line.
// It follows the scope: a new name is shown, a new picture alone waits for the next name change.
class GameSeatLabel final : public QWidget {
public:
    GameSeatLabel(const AppState& state, int seat, QWidget* parent);
    [[nodiscard]] QString name() const;
    [[nodiscard]] bool hasPicture() const { return picture_ != nullptr; }

private:
    void follow();

    const AppState& state_;
    int seat_;
    QWidget* picture_ = nullptr;
    class GameLineText* text_ = nullptr;
};

[[nodiscard]] GameSeatLabel* gameSeatLabel(const AppState& state, int seat, QWidget* parent);

// The occupied seats over all seats of a room ("1/2"); an absent list counts as empty.
[[nodiscard]] QString veradRoomSeats(const Json& room);

} // namespace kavo
