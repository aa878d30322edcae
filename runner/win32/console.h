// A console of the program's own, for a run under a debugger without a parent console.
#pragma once

namespace kavo::runner::win32 {

// Opens a console and points the standard streams, and the engine's, at it; nothing when
// Windows gives no console.
void CreateAndAttachConsole();

} // namespace kavo::runner::win32
