// The result sheet of a card table's room: a bottom sheet, at most its shape's width, whose body the game
// makes anew from its live view whenever that changes (a rematch's progress shows at once); the body's close
// dismisses the sheet, and so does the live view's close request where it has one.
#pragma once

#include "games/shell/game_sheet.h"

#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace kavo::cards {

// The sheet's card: its widest, its tallest as a share of the window, and whether the body stands flush
// with the card's edges.
struct CardsResultShape {
    int width = 560;
    double heightShare = 1.0;
    bool flush = false;
};

class CardsResultOverlay final : public GameSheet {
public:
    // The body for the live view as it is now, in the card; previous is the body it replaces (none at first),
    // still there for what the new one takes over from it.
    using Body = std::function<QWidget*(std::function<void()> close, QWidget* previous, QWidget* card)>;

    // Live has a changed signal, and may have a closeRequested one; without a live view the sheet stays empty.
    template <class Live>
    CardsResultOverlay(const QString& name, Live* live, Body body, CardsResultShape shape = {})
        : GameSheet(name, Place::bottom, shape.heightShare), live_(live), body_(std::move(body))
    {
        card->setMaximumWidth(shape.width);
        if (shape.flush) column->setContentsMargins(0, 0, 0, 0);
        if (live) {
            QObject::connect(live, &Live::changed, this, [this] { rebuild(); });
            if constexpr (requires { &Live::closeRequested; })
                QObject::connect(live, &Live::closeRequested, this, [this] { dismiss(); });
        }
        rebuild();
    }

    // The body made anew from the live view as it is (a choice the body keeps changed). The body it
    // replaces leaves the card now and is deleted later, as the change may come inside a press of one of
    // its buttons.
    void rebuild();

private:
    QPointer<QObject> live_;
    Body body_;
    QPointer<QWidget> shown_;
};

} // namespace kavo::cards
