// The showcase joined to the program: its picture cache among the state's unlocked caches, and the settings
// pane's "My showcase" destination.
#pragma once

class QObject;

namespace kavo {

class AppState;

void linkShowcase(AppState& state, const QObject* context);

} // namespace kavo
