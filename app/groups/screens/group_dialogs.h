// The group name dialog the group screens share: one field of at most 80 characters under "Group name",
// Cancel and Save. (The yes-or-no question of the group screens is confirmGroupAction, beside the
// conversation's own use of it.)
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace kavo {

class AppState;

inline constexpr int kGroupTitleMaxLength = 80;

// The trimmed new name, or none when cancelled or when the app locked meanwhile. Save does nothing while
// the trimmed text is empty; the answer comes 300 ms after the dialog closed.
QCoro::Task<std::optional<QString>> editGroupTitle(QWidget* context, AppState& state, QString initial = {});

} // namespace kavo
