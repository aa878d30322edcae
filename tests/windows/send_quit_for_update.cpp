// What an outside updater does before it replaces Kavos's files: broadcasts the registered message
// "Kavos.QuitForUpdate" to every top-level window. Ends with 0 once the broadcast went out, 1 when it could
// not be sent, and says whether the main window was there to take it.
#include <windows.h>

#include <cstdio>

int main()
{
    const UINT quitForUpdate = RegisterWindowMessageW(L"Kavos.QuitForUpdate");
    if (quitForUpdate == 0) {
        std::fprintf(stderr, "send_quit_for_update: the message could not be registered (%lu)\n", GetLastError());
        return 1;
    }
    const HWND window = FindWindowW(L"ORIVEL_RUNNER_WIN32_WINDOW", L"Kavos");
    std::printf("send_quit_for_update: the main window %s\n", window ? (IsWindowVisible(window) ? "is shown" : "is hidden")
                                                                      : "was not found");
    // Hidden windows take broadcasts too; a hung one does not hold the sender up.
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(HWND_BROADCAST, quitForUpdate, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer)) {
        std::fprintf(stderr, "send_quit_for_update: the broadcast failed (%lu)\n", GetLastError());
        return 1;
    }
    std::printf("send_quit_for_update: sent\n");
    return 0;
}
