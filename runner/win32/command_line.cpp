// The program's command-line arguments after its path, as UTF-8 entry arguments for the application.
#include "runner/win32/command_line.h"

#include "runner/win32/wide_text.h"
#include "runner/win32/windows_api.h"

namespace kavo::runner::win32 {

std::vector<std::string> CommandLineArgsUtf8()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return {};
    std::vector<std::string> converted;
    for (int i = 1; i < count; ++i) converted.push_back(WideToUtf8(arguments[i]));
    LocalFree(arguments);
    return converted;
}

} // namespace kavo::runner::win32
