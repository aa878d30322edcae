// A console of the program's own, for a run under a debugger without a parent console.
#include "runner/win32/console.h"

#include "runner/common/engine_embedding.h"
#include "runner/win32/windows_api.h"

#include <cstdio>
#include <io.h>
#include <iostream>

namespace kavo::runner::win32 {

void CreateAndAttachConsole()
{
    if (!AllocConsole()) return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    engineEmbedding().resyncOutputStreams();
}

} // namespace kavo::runner::win32
