// The online state of a table whose screen rebuilds itself on the state's signal, with the turn's
// countdown: the clock steps while a countdown is there.
#pragma once

#include "games/cards/cards_online_state.h"

#include <QObject>

#include <optional>
#include <string>

namespace kavo::cards {

// The signal half: a template cannot declare signals of its own.
class CardsOnlineObject : public QObject, public CardsOnlineState {
    Q_OBJECT
signals:
    // Something the screen shows changed: rebuild.
    void changed();

protected:
    CardsOnlineObject(QObject* parent, const GameOnlineContract& contract, std::string signature, int seats, Clock& clock,
                      GameFeedback* feedback);

    void redraw() override;
};

template <class Countdown>
class CardsOnlineObjectOf : public CardsOnlineObject {
public:
    [[nodiscard]] const std::optional<Countdown>& countdown() const { return countdown_; }

protected:
    using CardsOnlineObject::CardsOnlineObject;

    [[nodiscard]] bool counting() const final { return countdown_.has_value(); }

    std::optional<Countdown> countdown_;
};

} // namespace kavo::cards
