// The embedded colour emoji face (KavoEmoji) that every text falls back on for the emoji its own font lacks.
#pragma once

namespace kavo {

// Registers the chat faces and this face once and names it the substitute of every face the font database
// knows, so an emoji missing from any of them is drawn from it. False when the face could not be read
// (emoji then fall back on the platform's fonts, or show as boxes).
bool registerEmojiFallback();

} // namespace kavo
