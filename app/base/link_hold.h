// What a link put in place, undone when its holder goes: a link returns one and its owner keeps it as a
// member, so the language undoes the links in reverse order of their making.
#pragma once

#include <functional>
#include <utility>

namespace kavo {

class LinkHold final {
public:
    LinkHold() = default;
    explicit LinkHold(std::function<void()> undo) : undo_(std::move(undo)) {}
    LinkHold(LinkHold&& other) noexcept : undo_(std::exchange(other.undo_, {})) {}
    LinkHold& operator=(LinkHold&& other) noexcept
    {
        if (this != &other) {
            release();
            undo_ = std::exchange(other.undo_, {});
        }
        return *this;
    }
    LinkHold(const LinkHold&) = delete;
    LinkHold& operator=(const LinkHold&) = delete;
    ~LinkHold() { release(); }

private:
    void release()
    {
        if (std::function<void()> undo = std::exchange(undo_, {})) undo();
    }

    std::function<void()> undo_;
};

} // namespace kavo
