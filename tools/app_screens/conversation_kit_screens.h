// The conversation kit's named screens: its pieces laid out on a sheet over the real root, so they take
// the root's theme.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace kavo::tools {

struct KitScreen {
    QSize size;
    std::function<void(QWidget& sheet)> build;
};

[[nodiscard]] std::map<QString, KitScreen> conversationKitScreens();

// A canvas-coloured sheet covering the host, with the screen built on it.
void showKitScreen(QWidget& host, const KitScreen& screen);

} // namespace kavo::tools
