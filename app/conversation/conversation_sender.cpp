// The one send road of a conversation page, from the composer's request or the attachments to the thread.
#include "conversation/conversation_sender.h"

#include "base/clock.h"
#include "base/errors.h"
#include "conversation/chat_text_limit.h"
#include "conversation/composer_send_request.h"
#include "conversation/conversation_thread.h"
#include "messaging/send_operations.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"

namespace kavo {

ConversationSender::ConversationSender(AppState& state, const Clock& clock, ConversationThread& thread, ChatOutbox* outbox,
                                       ConversationSendRules rules, ConversationSenderPage page)
    : state_(state), clock_(clock), thread_(thread), outbox_(outbox), rules_(rules), page_(std::move(page))
{
}

void ConversationSender::request(const ComposerSendRequest& request)
{
    if (request.refusal == ComposerSendRequest::Refusal::empty) {
        if (!rules_.tellEmpty) return;
        KavoFeedback::warning(state_.devices());
        if (page_.notice) page_.notice(state_.t().call(QStringLiteral("messageRequired")));
        return;
    }
    if (request.refusal == ComposerSendRequest::Refusal::tooLong) {
        limitReached();
        return;
    }
    KavoFeedback::light(state_.devices());
    // The reply target is read before it is cleared, as the other order would lose which message
    // is answered. It is cleared before the send is queued, so it does not return when the outbox
    // refuses the text.
    const std::optional<QString> answered = page_.replyTarget ? page_.replyTarget() : std::nullopt;
    auto operation = std::make_shared<TextSendOperation>(request.text, state_.onboarding().readOnceEnabled, std::nullopt, answered);
    if (page_.clearReplyTarget) page_.clearReplyTarget();
    try {
        sendText(std::move(operation));
    } catch (const std::exception& failure) {
        // The outbox refused the entry (another session's operation): nothing stands for it.
        if (page_.notice) page_.notice(state_.t().error(failure));
    }
}

void ConversationSender::limitReached()
{
    const QString limit = chatTextLimitNotice(state_.config().language());
    // A notice that still stands ends the call before lastLimitNotice_ is written, so typing on at
    // the limit does not push the spacing forward.
    if (page_.showing && page_.showing(limit)) return;
    const std::int64_t now = clock_.monotonicMicros();
    const std::int64_t spacing = std::chrono::duration_cast<std::chrono::microseconds>(rules_.limitSpacing).count();
    // With a spacing of 2000 ms, a notice at 5,000,000 µs holds back one at 6,500,000 and lets one
    // through at 7,000,000. Attempts held back leave the stored time as it was.
    if (spacing > 0 && lastLimitNotice_ && now - *lastLimitNotice_ < spacing) return;
    lastLimitNotice_ = now;
    KavoFeedback::warning(state_.devices());
    if (page_.notice) page_.notice(limit);
}

void ConversationSender::sendText(std::shared_ptr<TextSendOperation> operation)
{
    // The text is dropped silently here, and neither before nor queued runs; sendMedia throws
    // instead when there is no outbox.
    if (!outbox_ || (page_.mayQueue && !page_.mayQueue())) return;
    if (page_.before) page_.before();
    thread_.sendText(std::move(operation));
    // Reached only when the thread did not throw; a refusal goes to the caller, and request turns
    // it into a notice.
    if (page_.queued) page_.queued();
}

QCoro::Task<void> ConversationSender::sendMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations)
{
    if (!outbox_) throw SendSessionGone();
    if (page_.before) page_.before();
    // Queuing can outlast this sender, so page_ is read afterwards only if the watch still holds.
    // An exception from the thread skips queued and reaches whoever awaits this task.
    const LifeGuard::Watch alive = life_.watch();
    QCoro::Task<void> queuing = thread_.sendMedia(std::move(operations));
    co_await std::move(queuing);
    if (!alive.alive()) co_return;
    if (page_.queued) page_.queued();
}

} // namespace kavo
