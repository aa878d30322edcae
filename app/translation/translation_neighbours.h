// The translated text as the conversation's text presentation, and the message menu's "Translate" entry.
#pragma once

namespace kavo {

class AppState;

// Sets the translation's members of the conversation's neighbours, leaving the others' as they are.
void registerTranslationNeighbours(AppState& state);

} // namespace kavo
