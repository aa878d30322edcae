// The conversation page's pinned message: the bar over the transcript, pinning and unpinning (shared with
// the contact) and the jump to it.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_card_summary.h"
#include "conversation/chat_history_window.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/conversation_text_table.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_pinned_bar.h"

#include <QVBoxLayout>

namespace kavo {

std::optional<QString> ChatScreen::pinnedMessageId() const
{
    if (!services_->conversationPin || !ownsConversation()) return std::nullopt;
    return services_->conversationPin(contact_.id);
}

QCoro::Task<void> ChatScreen::changePin(std::optional<QString> messageId)
{
    const QPointer<ChatScreen> self(this);
    try {
        if (!services_->setConversationPin) throw std::runtime_error("Shared message pins unavailable");
        QCoro::Task<void> changing = services_->setConversationPin(contact_.id, std::move(messageId));
        co_await std::move(changing);
    } catch (const std::exception& failure) {
        qWarning("Kavos: the pin was not changed: %s", failure.what());
        if (self) self->showSnack(messageEditPinText(self->context_.state.config().language(), QStringLiteral("pinFailed")));
        co_return;
    }
    if (self) self->refreshPinnedBar();
}

QCoro::Task<void> ChatScreen::setPinnedMessage(ChatMessage message)
{
    // The pinned message's own action unpins it.
    const bool pinned = pinnedMessageId() == message.id;
    QCoro::Task<void> changing = changePin(pinned ? std::nullopt : std::optional<QString>(message.id));
    co_await std::move(changing);
}

QCoro::Task<void> ChatScreen::removePinnedMessage()
{
    QCoro::Task<void> changing = changePin(std::nullopt);
    co_await std::move(changing);
}

QCoro::Task<void> ChatScreen::jumpToPinnedMessage(QString messageId)
{
    QCoro::Task<void> revealing = revealChatMessage(std::move(messageId));
    co_await std::move(revealing);
}

void ChatScreen::refreshPinnedBar()
{
    if (!pinnedHolder_) return;
    const std::optional<QString> pinned = pinnedMessageId();
    const AppLanguage language = context_.state.config().language();
    const QString label = messageEditPinText(language, QStringLiteral("pinned"));
    QString text = label;
    if (pinned) {
        const ChatMessage* source = nullptr;
        for (const store::MessageRecord& message : visible_)
            if (message->id == *pinned) source = message.get();
        if (!source)
            if (const auto found = references_.find(*pinned); found != references_.end()) source = found->second.get();
        if (source && source->kind == MessageKind::text)
            text = chatCardSummary(context_.state, *source, source->body()).value_or(source->body());
    }
    const double inset = chatPageReadableInset(this, embedded());
    const QString shows = pinned ? QStringList{*pinned, text, QString::number(inset), QString::number(int(language))}.join(QLatin1Char('\x1f'))
                                 : QString();
    if (shows == pinnedBarShows_) return;
    pinnedBarShows_ = shows;
    if (pinnedBar_) {
        pinnedBar_->hide();
        pinnedBar_->setParent(nullptr);
        pinnedBar_->deleteLater();
        pinnedBar_ = nullptr;
    }
    if (!pinned) {
        pinnedHolder_->hide();
        return;
    }
    const QPointer<ChatScreen> self(this);
    const QString id = *pinned;
    pinnedBar_ = new VeradPinnedBar(
        label, text, messageEditPinText(language, QStringLiteral("unpin")),
        [self, id] {
            if (self) fireAndForget(self->jumpToPinnedMessage(id), "the jump to the pinned message");
        },
        [self] {
            if (self) fireAndForget(self->removePinnedMessage(), "the removal of the pin");
        },
        inset, pinnedHolder_);
    pinnedHolder_->layout()->addWidget(pinnedBar_);
    // Shown last: showing lays the page out again, which asks for this bar.
    pinnedHolder_->show();
}

void ChatScreen::refreshTaskPin()
{
    if (!taskPinHolder_) return;
    const ConversationNeighbours& n = conversationNeighbours(context_.state);
    if (!n.taskPin || !n.taskPinMessages || !primarySession()) {
        if (taskPin_) {
            taskPin_->hide();
            taskPin_->deleteLater();
            taskPin_ = nullptr;
        }
        return;
    }
    if (!taskPin_) {
        taskPin_ = n.taskPin(context_.state, currentContact());
        if (!taskPin_) return;
        taskPinHolder_->layout()->addWidget(taskPin_);
        taskPinRows_.clear();
    }
    if (taskPinRows_ == visible_ && !taskPinRows_.empty()) return;
    taskPinRows_ = visible_;
    n.taskPinMessages(taskPin_, visible_);
}

} // namespace kavo
