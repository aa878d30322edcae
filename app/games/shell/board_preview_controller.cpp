// The preview and the confirm hook of a placement board.
#include "games/shell/board_preview_controller.h"

#include <QTimer>

namespace kavo {

// Shares one previewed point and one confirm hook between a page and its board. The controller
// holds both; the link ties a board to a controller, passes its changes on and takes the hook back
// when it lets go or is destroyed.
void BoardPreviewController::setPreview(std::optional<int> point)
{
    if (point == preview_) return;
    preview_ = point;
    emit changed();
}

void BoardPreviewController::confirm()
{
    if (!hook_) return;
    // A copy: the hook may install another or withdraw itself while it runs.
    const std::function<void()> hook = hook_;
    hook();
}

void BoardPreviewController::installConfirm(const void* owner, std::function<void()> hook)
{
    owner_ = owner;
    hook_ = std::move(hook);
}

void BoardPreviewController::withdrawConfirm(const void* owner)
{
    // If view B installed its hook before view A withdraws, the owner is B and A's call leaves the
    // hook alone.
    if (owner_ != owner) return;
    owner_ = nullptr;
    hook_ = nullptr;
}

BoardPreviewLink::BoardPreviewLink(QObject* board, std::function<void()> changed, std::function<void()> confirm)
    : board_(board), changed_(std::move(changed)), confirm_(std::move(confirm))
{
}

BoardPreviewLink::~BoardPreviewLink() { hold(nullptr); }

void BoardPreviewLink::hold(BoardPreviewController* controller)
{
    if (controller_) {
        // Both steps need the old controller, so they come before the new one is stored. A
        // controller already destroyed reads as null here and needs neither.
        QObject::disconnect(controller_, nullptr, board_, nullptr);
        controller_->withdrawConfirm(board_);
    }
    controller_ = controller;
    if (controller == nullptr) return;
    QObject::connect(controller, &BoardPreviewController::changed, board_, [changed = changed_] { changed(); });
    controller->installConfirm(board_, confirm_);
}

void BoardPreviewLink::setPreview(std::optional<int> point)
{
    if (controller_) controller_->setPreview(point);
}

bool BoardPreviewLink::previewFirst(int point, bool asked)
{
    // With asked set, a first tap on point 12 previews it and returns true; a second tap on 12
    // falls through, clears the preview and lets the move go on.
    if (asked && (!controller_ || controller_->preview() != point)) {
        setPreview(point);
        return true;
    }
    clear();
    return false;
}

void BoardPreviewLink::clearWhenStale(std::function<bool(int point)> stale)
{
    const std::optional<int> shown = preview();
    if (!shown || !stale(*shown)) return;
    // The link lives as long as its board, which the timer dies with.
    QTimer::singleShot(0, board_, [this, stale = std::move(stale)] {
        // Read again, since the preview or the controller may have changed before the timer ran.
        const std::optional<int> now = preview();
        if (now && stale(*now)) clear();
    });
}

} // namespace kavo
