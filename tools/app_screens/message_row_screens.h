// The message rows' named screens: a transcript of runs, the message menu open over a received text, and
// the composer's reply bar.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace kavo {
class AppState;
}

namespace kavo::tools {

struct RowScreen {
    QSize size;
    std::function<void(QWidget& sheet, AppState& state)> build;
};

[[nodiscard]] std::map<QString, RowScreen> messageRowScreens();

} // namespace kavo::tools
