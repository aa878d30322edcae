// The shared parts of the screens against the computer.
#include "vs_computer_screens.h"

#include "platform/preferences.h"

#include <QTemporaryDir>

namespace kavo::tools {

// Keeps one preferences store in a temporary folder for the whole process, and makes a move source
// that plays back a list. The folder is declared before the store, so it exists when the path is
// taken and is removed only after the store is destroyed.
Preferences& screenPreferences()
{
    static QTemporaryDir folder;
    static Preferences preferences(folder.filePath(QStringLiteral("games.json")));
    return preferences;
}

GameAiRecord::StoreOpener screenStore()
{
    return []() -> Preferences& { return screenPreferences(); };
}

ScreenMoveSource scriptedComputer(std::deque<std::string> list, std::chrono::milliseconds delay, Clock& clock)
{
    // Shared so that copies of the returned function use up one list. Once it is empty, the reply
    // is nullopt.
    auto replies = std::make_shared<std::deque<std::string>>(std::move(list));
    return [replies, delay, &clock](std::string, int, std::vector<std::string>, std::optional<std::int64_t>)
               -> QCoro::Task<std::optional<std::string>> {
        if (delay.count() > 0) co_await clock.delay(delay);
        std::optional<std::string> reply;
        if (!replies->empty()) {
            reply = replies->front();
            replies->pop_front();
        }
        co_return reply;
    };
}

} // namespace kavo::tools
