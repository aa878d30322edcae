// The voice feature's places among the conversation's neighbours: the voice bubble's player, the
// transcript and the menu's transcription entries.
#pragma once

class QWidget;

namespace kavo {

class AppState;

void registerVoiceNeighbours(AppState& state);
// What a menu entry's dialog is shown over: the widget with the focus (the conversation the menu was opened
// from), else the active window, else the first visible window.
[[nodiscard]] QWidget* voiceMenuContext();

} // namespace kavo
