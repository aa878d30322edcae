// The previewed point of a placement board (gomoku, go, reversi, hex), shared by the page and its board
// view: the page reads the preview and confirms it from its own place button; the board view installs the
// one confirm hook while it is shown. The point is the game's own index.
#pragma once

#include <QObject>

#include <functional>
#include <optional>

namespace kavo {

class BoardPreviewController final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] std::optional<int> preview() const { return preview_; }
    // Stores a different point and tells the listeners; the same point again does nothing.
    void setPreview(std::optional<int> point);
    void clear() { setPreview(std::nullopt); }

    // Runs the installed confirm hook; nothing without one.
    void confirm();

    // The view that installs the hook names itself as its owner, so that a view going away withdraws the
    // hook only while it is still its own (a newer view may have installed one meanwhile).
    void installConfirm(const void* owner, std::function<void()> hook);
    void withdrawConfirm(const void* owner);
    [[nodiscard]] bool hasConfirm() const { return bool(hook_); }
    [[nodiscard]] const void* confirmOwner() const { return owner_; }

signals:
    void changed();

private:
    std::optional<int> preview_;
    std::function<void()> hook_;
    const void* owner_ = nullptr;
};

} // namespace kavo
