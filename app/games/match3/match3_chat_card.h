// The match-3 body of a game card in a conversation: the level (or the random board) and its goals, then
// the running challenge (the best score so far and whose it is, how many have played, the time left) or
// the ranking of the finished one.
#pragma once

#include "base/json.h"
#include "games/match3/match3_spec.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kavo {
class GameChatCardBodies;
}

namespace kavo::match3 {

class M3GemArt;

enum class Match3CardKind { challenge, result };

// "result" is a result card; every other kind of link shows the challenge.
[[nodiscard]] Match3CardKind match3CardKind(const QString& kind);

class Match3ChatCardBody final : public QWidget {
    Q_OBJECT
public:
    using SeatName = std::function<QString(int seat)>;
    using SeatAvatar = std::function<QWidget*(int seat, double size, QWidget* parent)>;

    // A position that the challenge reader refuses leaves the body empty below the card's shared parts.
    Match3ChatCardBody(const Json& position, Match3CardKind kind, SeatName seatName, SeatAvatar seatAvatar, QWidget* parent = nullptr);
    ~Match3ChatCardBody() override;

    // The short text of a goal in a chip.
    [[nodiscard]] static QString goalShort(const QWidget* context, const Match3Goal& goal);

private:
    std::unique_ptr<M3GemArt> art_;
};

// The body under the game's id, "match3", drawn for a card whose room has a position.
void registerMatch3ChatCard(GameChatCardBodies& bodies);

} // namespace kavo::match3
