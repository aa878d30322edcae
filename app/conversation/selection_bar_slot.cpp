/*
 * Keeps at most one selection bar in step with the count it is given, making, updating or removing
 * it on each sync.
 */
#include "conversation/selection_bar_slot.h"

#include "conversation/chat_selection_bar.h"

namespace kavo {

SelectionBarSlot::SelectionBarSlot(AppState& state, QString key, std::function<void(ChatSelectionBar*)> place)
    : state_(state), key_(std::move(key)), place_(std::move(place))
{
}

void SelectionBarSlot::sync(std::optional<int> count, std::function<void()> onCancel, std::function<void()> onDelete,
                            std::function<void()> onForward)
{
    if (!count) {
        if (!bar_) return;
        bar_->hide();
        // Takes the bar out of the page at once; deleteLater defers its destruction, so one of the
        // bar's own actions may end the selection.
        bar_->setParent(nullptr);
        bar_->deleteLater();
        bar_ = nullptr;
        return;
    }
    if (bar_) {
        // The cancel action is taken only when the bar is made; later syncs replace just the count
        // and the other two actions.
        bar_->setSelection(*count, std::move(onDelete), std::move(onForward));
    } else {
        bar_ = new ChatSelectionBar(state_, *count, std::move(onCancel), std::move(onDelete), std::move(onForward));
        if (!key_.isEmpty()) bar_->setObjectName(key_);
        place_(bar_);
    }
}

} // namespace kavo
