// What every card table's effects layer shares: it fills its space over the table, takes no input, and
// runs the effects its controller holds on a ticker of its own (an endless animation whose time is the
// run's elapsed time, so the injected animation driver moves it in tests) while there are any and the layer
// is shown; a hidden layer's effects wait. A game's
// layer (CardsFxLayerOf its controller) steps its items, with its shake where it has one, and paints them.
#pragma once

#include <QString>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kavo::cards {

// Lays an effects layer over the table down to the top of the player's hand and raises it: an effect never
// covers the cards the player must see. A table without a hand (handTop at or past its bottom) is covered
// whole.
void placeFxAbove(QWidget& layer, const QRect& table, double handTop);

// The items stepped to the elapsed time of the run: an item's first frame is its start, finished ones go.
template <class Item, class Duration>
[[nodiscard]] std::vector<Item> steppedFx(std::vector<Item> items, std::int64_t elapsed, Duration durationOf)
{
    std::vector<Item> kept;
    for (Item& item : items) {
        if (!item.start) item.start = elapsed;
        item.progress = double(elapsed - *item.start) / durationOf(item.kind);
        if (item.progress >= 1) continue;
        kept.push_back(std::move(item));
    }
    return kept;
}

// A fresh run counts from zero: the items already running keep their progress on the new timeline.
template <class Item, class Duration>
void rebasedFx(std::vector<Item>& items, Duration durationOf)
{
    for (Item& item : items)
        if (item.start) item.start = -std::int64_t(std::lround(item.progress * durationOf(item.kind)));
}

// Where a fired effect's time begins when the ticker starts for it: at the start itself, or on the first
// frame after it.
enum class CardsFxStart { atStart, atFirstFrame };

class CardsFxLayer : public QWidget {
public:
    ~CardsFxLayer() override;

    [[nodiscard]] bool ticking() const;
    // One frame at the ticker's elapsed milliseconds.
    void tick(std::int64_t elapsed);

protected:
    CardsFxLayer(const QString& name, CardsFxStart start, QWidget* parent);

    // Whether the controller holds effects.
    [[nodiscard]] virtual bool hasEffects() const = 0;
    // The running effects onto a fresh run (rebasedFx).
    virtual void rebase() = 0;
    // Every effect one frame on (steppedFx), the game's shake with it.
    virtual void step(std::int64_t elapsed) = 0;
    // The game calls it whenever its controller's effects change, and once it listens to it.
    void changedItems();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Ticker;
    Ticker* ticker_;
    CardsFxStart start_;
    bool starting_ = false;
};

// The layer over a controller with items(), mutableItems() and the changed signal, whose items run for
// DurationOf(kind) milliseconds.
template <class Controller, auto DurationOf>
class CardsFxLayerOf : public CardsFxLayer {
public:
    CardsFxLayerOf(Controller* controller, const QString& name, CardsFxStart start, QWidget* parent)
        : CardsFxLayer(name, start, parent), controller_(controller)
    {
        connect(controller_, &Controller::changed, this, [this] { changedItems(); });
        changedItems();
    }

protected:
    [[nodiscard]] bool hasEffects() const override { return !controller_->items().empty(); }
    void rebase() override { rebasedFx(controller_->mutableItems(), DurationOf); }
    // The controller's items one frame on; the game stores them back.
    [[nodiscard]] auto stepped(std::int64_t elapsed) const { return steppedFx(controller_->items(), elapsed, DurationOf); }

    Controller* controller_;
};

// What a table's effects painter paints from, whatever its effects: the effect's kind and progress, its
// label, its serial (the seed of its particles), the label's font and whether motion is reduced (then only
// the label, fading). It repaints when the progress, the kind or the label moved.
template <class Kind, Kind kFirst = Kind{}>
struct CardsFxPaint {
    Kind kind = kFirst;
    double progress = 0;
    QString label;
    int serial = 0;
    QString fontFamily;
    bool reduced = false;

    [[nodiscard]] bool shouldRepaint(const CardsFxPaint& old) const
    {
        return progress != old.progress || kind != old.kind || label != old.label;
    }
};

} // namespace kavo::cards
