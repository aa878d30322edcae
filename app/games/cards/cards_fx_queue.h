// The queue of a table's fired effects: what was fired, each with the next serial, until the effects layer
// has played it; its listeners hear of a fired effect, never of a frame.
#pragma once

#include <QObject>

#include <vector>

namespace kavo::cards {

// The signal half: a template cannot declare signals of its own.
class CardsFxSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// Item has a serial; the layer steps mutableItems() and takes the finished ones out.
template <class Item>
class CardsFxQueueOf : public CardsFxSignal {
public:
    using CardsFxSignal::CardsFxSignal;

    [[nodiscard]] const std::vector<Item>& items() const { return items_; }
    std::vector<Item>& mutableItems() { return items_; }
    [[nodiscard]] int serial() const { return serial_; }

protected:
    // Appends the item with the next serial and tells the listeners; the caller does not wait for it.
    void add(Item item)
    {
        item.serial = ++serial_;
        items_.push_back(std::move(item));
        emit changed();
    }

private:
    std::vector<Item> items_;
    int serial_ = 0;
};

} // namespace kavo::cards
