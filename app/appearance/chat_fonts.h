// The app's own chat font faces (KavoNunito, KavoComfortaa, KavoExo, KavoLora, KavoJetBrains), embedded with
// their licences and registered with the font database once.
#pragma once

namespace kavo {

// Registers the five faces the first time it runs; later calls do nothing. False when a face could not
// be read (text then falls back on the platform's fonts).
bool registerChatFonts();

} // namespace kavo
