// The program's command-line arguments after its path, as UTF-8 entry arguments for the application.
#pragma once

#include <string>
#include <vector>

namespace kavo::runner::win32 {

// An argument that is not valid UTF-16 keeps its place as an empty text; no arguments when
// Windows cannot split the command line.
[[nodiscard]] std::vector<std::string> CommandLineArgsUtf8();

} // namespace kavo::runner::win32
