// The previewed point of a placement board (gomoku, go, reversi, hex), shared by the page and its board
// view: the page reads the preview and confirms it from its own place button; the board view installs the
// one confirm hook while it is shown. The point is the game's own index.
#pragma once

#include <QObject>
#include <QPointer>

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

// A board view's hold on the page's controller: the board hears its changes and confirms the preview for
// it; holding another controller, or none, lets go of the one held (its connections to the board and the
// board's confirm hook).
class BoardPreviewLink final {
public:
    BoardPreviewLink(QObject* board, std::function<void()> changed, std::function<void()> confirm);
    ~BoardPreviewLink();
    BoardPreviewLink(const BoardPreviewLink&) = delete;
    BoardPreviewLink& operator=(const BoardPreviewLink&) = delete;

    // Lets go of the held controller, then holds this one (none: none).
    void hold(BoardPreviewController* controller);
    [[nodiscard]] BoardPreviewController* controller() const { return controller_.data(); }
    // The held controller's preview, changed and cleared through the link; without one, none and nothing.
    [[nodiscard]] std::optional<int> preview() const { return controller_ ? controller_->preview() : std::nullopt; }
    void setPreview(std::optional<int> point);
    void clear() { setPreview(std::nullopt); }
    // A tap that must be confirmed first (asked) previews its point unless it is previewed already: true,
    // the tap is taken. Otherwise the preview clears and the move goes on: false.
    [[nodiscard]] bool previewFirst(int point, bool asked);
    // A preview the board's new description leaves unplayable (stale) is cleared once this frame is drawn,
    // never while the page builds, unless the preview shown then is playable (a newer description or the
    // user's next point).
    void clearWhenStale(std::function<bool(int point)> stale);

private:
    QObject* board_;
    std::function<void()> changed_;
    std::function<void()> confirm_;
    QPointer<BoardPreviewController> controller_;
};

} // namespace kavo
