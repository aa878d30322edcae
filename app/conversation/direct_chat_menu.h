// The one-to-one conversation's menu: the details page, then what the user chose there (the first message,
// the history search, the note, the background, deleting the history, blocking, reporting, the safety
// code). It acts through the conversation services and asks its page only for what the page owns.
#pragma once

#include "base/life_guard.h"
#include "conversation/chat_screen_services.h"
#include "model/contact.h"
#include "session/screen_context.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kavo {

class ChatLoadingFlag;
class DirectThread;

// What the menu asks of the page it belongs to.
struct DirectChatMenuPage {
    // The page: the dialogs stand over it, and it repaints when its background changed.
    QWidget* widget = nullptr;
    // Set while the page's history reloads; the first message waits until it rests.
    ChatLoadingFlag* loadingFlag = nullptr;
    std::function<bool()> canCompose;
    // The messages of the page's window, which the search shows before it searched.
    std::function<store::MessageList()> knownMessages;
    std::function<void()> releaseComposerFocus;
    std::function<QCoro::Task<void>()> reload;
    std::function<QCoro::Task<void>()> loadFirstHistory;
    std::function<QCoro::Task<void>(QString)> reveal;
    // The review of a pending key change, unless one runs already.
    std::function<QCoro::Task<void>(SafetyKeyChangedException)> reviewKeyChange;
    std::function<void(const QString&)> snack;
    std::function<void()> close;
    // Reads the conversation's looks (its background among them) from the state again.
    std::function<void()> refreshLooks;
};

class DirectChatMenu final {
public:
    DirectChatMenu(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                   const DirectThread& thread, Contact contact, DirectChatMenuPage page);

    // The details page, then the choice made there, waited for.
    QCoro::Task<void> showChatDetails();

private:
    QCoro::Task<void> actOnDetails(QString choice);
    QCoro::Task<void> searchChatHistory();
    QCoro::Task<void> showChatBackgroundSheet(Contact contact);
    QCoro::Task<void> clearChatHistory();
    QCoro::Task<void> block();
    QCoro::Task<void> report();
    QCoro::Task<void> showSafety();

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    const DirectThread& thread_;
    // The contact the page was opened for: the history it clears, the contact it blocks and reports.
    Contact contact_;
    DirectChatMenuPage page_;
    LifeGuard life_;
};

} // namespace kavo
