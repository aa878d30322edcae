// Sending from a conversation page: the composer's request becomes the thread's text send with the message it
// answers, a refused request (an empty text, one over the envelope's limit) is told by the page's rule, and
// the media the attachments hand over go to the thread's outbox. The page is told what to do around a send.
#pragma once

#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class ChatOutbox;
class Clock;
class ConversationThread;
class MediaSendOperation;
class TextSendOperation;
struct ComposerSendRequest;

// How a page tells a refused send; the pages differ.
struct ConversationSendRules {
    // An empty text is felt and told; otherwise it is ignored.
    bool tellEmpty = false;
    // The limit notice comes again no sooner than this after the last one (zero: whenever it is met).
    std::chrono::milliseconds limitSpacing{0};
};

// What the sender asks of its page.
struct ConversationSenderPage {
    // Whether a text may be queued now (none: whenever the outbox stands).
    std::function<bool()> mayQueue;
    // The message the text answers, and the end of the answer once the text is made.
    std::function<std::optional<QString>()> replyTarget;
    std::function<void()> clearReplyTarget;
    // Just before a send is queued (none: nothing), and once it stands in the outbox.
    std::function<void()> before;
    std::function<void()> queued;
    // A notice to the user, and whether this notice stands now (none: never); a standing limit notice is not
    // told again.
    std::function<void(const QString&)> notice;
    std::function<bool(const QString&)> showing;
};

class ConversationSender final {
public:
    // outbox: none once the session has none; nothing is sent then.
    ConversationSender(AppState& state, const Clock& clock, ConversationThread& thread, ChatOutbox* outbox,
                       ConversationSendRules rules, ConversationSenderPage page);
    ConversationSender(const ConversationSender&) = delete;
    ConversationSender& operator=(const ConversationSender&) = delete;

    // The composer's send: a refusal is told, a text is queued with the reply target, which ends; a failure
    // to queue it is told.
    void request(const ComposerSendRequest& request);
    // The envelope's limit was met (a send, typing or pasting): the notice by the page's rule.
    void limitReached();
    // Queues a text made elsewhere (a game card's); a failure to queue goes to the caller.
    void sendText(std::shared_ptr<TextSendOperation> operation);
    // Queues media; SendSessionGone without an outbox.
    QCoro::Task<void> sendMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations);

private:
    AppState& state_;
    const Clock& clock_;
    ConversationThread& thread_;
    ChatOutbox* const outbox_;
    const ConversationSendRules rules_;
    ConversationSenderPage page_;
    std::optional<std::int64_t> lastLimitNotice_;
    LifeGuard life_;
};

} // namespace kavo
