// A short notice of the room page: the snack bar of the window, replacing the one shown now.
#pragma once

#include <QString>

class QWidget;

namespace kavo {

class AppState;

// Without a window (the context gone) nothing is shown.
void showRoomNotice(QWidget* context, const AppState& state, const QString& text);

} // namespace kavo
