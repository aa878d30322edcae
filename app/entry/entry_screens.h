// The screens of the entry gate: offline, the start-up error and the placeholders of the
// screens that come with their own features (password introduction, home).
#pragma once

#include "entry/entry_screen.h"

#include <functional>

class QWidget;

namespace kavo {

class AppState;

// "offline" (or, for a database of a newer version, what happened and the way out) and "retry".
[[nodiscard]] QWidget* makeOfflineScreen(const AppState& state, std::function<void()> retry);
// "startupFailed" with the error's text and "retry".
[[nodiscard]] QWidget* makeStartupErrorScreen(const AppState& state, std::function<void()> retry);
// The page of a screen that has no view of its own yet, under the screen's stable key.
[[nodiscard]] QWidget* makePlaceholder(EntryScreen screen, const AppState& state);

} // namespace kavo
