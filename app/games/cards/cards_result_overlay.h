// The result sheet of a card table's room: a bottom sheet at most 560 wide whose body the game makes anew
// from its live view whenever that changes (a rematch's progress shows at once); the body's close
// dismisses the sheet.
#pragma once

#include "games/shell/game_sheet.h"

#include <QPointer>

#include <functional>

namespace kavo::cards {

class CardsResultOverlay final : public GameSheet {
public:
    // The body for the live view as it is now, in the card; previous is the body it replaces (none at first),
    // still there for what the new one takes over from it.
    using Body = std::function<QWidget*(std::function<void()> close, QWidget* previous, QWidget* card)>;

    // Live has a changed signal; without a live view the sheet stays empty.
    template <class Live>
    CardsResultOverlay(const QString& name, Live* live, Body body) : GameSheet(name, Place::bottom), live_(live), body_(std::move(body))
    {
        card->setMaximumWidth(560);
        if (live) QObject::connect(live, &Live::changed, this, [this] { rebuild(); });
        rebuild();
    }

private:
    void rebuild();

    QPointer<QObject> live_;
    Body body_;
    QWidget* shown_ = nullptr;
};

} // namespace kavo::cards
