// The yes-or-no question before a conversation action that cannot be undone (deleting selected messages,
// and the group pages' actions): yes only when the user confirmed and the program is still unlocked then.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace kavo {

class AppState;

QCoro::Task<bool> confirmGroupAction(QWidget* context, AppState& state, QString question);

} // namespace kavo
