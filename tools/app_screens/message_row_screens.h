// The message rows' named screens: a transcript of runs, the message menu open over a received text, and
// the composer's reply bar.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace kavo {
class AppState;
class ChatMessage;
} // namespace kavo

namespace kavo::tools {

struct RowScreen {
    QSize size;
    std::function<void(QWidget& sheet, AppState& state)> build;
};

[[nodiscard]] std::map<QString, RowScreen> messageRowScreens();

// The messages' rows in their runs, oldest first, in a column on the sheet; the latest sent one says "Sent".
void addMessageRows(QWidget& sheet, AppState& state, const std::vector<ChatMessage>& all);

} // namespace kavo::tools
