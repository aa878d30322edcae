// The latest state of a table's room, which its result sheet rebuilds itself from.
#pragma once

#include <QObject>

namespace kavo::cards {

// The signal half: a template cannot declare signals of its own.
class CardsLiveSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

template <class View>
class CardsLiveViewOf final : public CardsLiveSignal {
public:
    explicit CardsLiveViewOf(View view, QObject* parent = nullptr) : CardsLiveSignal(parent), view_(std::move(view)) {}
    explicit CardsLiveViewOf(QObject* parent = nullptr) : CardsLiveSignal(parent) {}
    [[nodiscard]] const View& view() const { return view_; }
    void set(View view)
    {
        view_ = std::move(view);
        emit changed();
    }

private:
    View view_;
};

} // namespace kavo::cards
