// The place of the selection bar on a conversation page: the bar is made when selection begins, told each
// change of the count and of the actions offered, and removed when selection ends.
#pragma once

#include "conversation/chat_selection_bar.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class AppState;

class SelectionBarSlot final {
public:
    // key: the bar's stable key (none when empty); place: puts a new bar into the page's layout (and shows it
    // at once where the page wants it before the layout's own show).
    SelectionBarSlot(AppState& state, QString key, std::function<void(ChatSelectionBar*)> place);

    // The count of a selection, none outside selection mode. An empty delete or forward action disables it.
    void sync(std::optional<int> count, std::function<void()> onCancel, std::function<void()> onDelete,
              std::function<void()> onForward);
    [[nodiscard]] ChatSelectionBar* bar() const { return bar_; }

private:
    AppState& state_;
    QString key_;
    std::function<void(ChatSelectionBar*)> place_;
    QPointer<ChatSelectionBar> bar_;
};

} // namespace kavo
