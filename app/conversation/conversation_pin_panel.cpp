// The pinned message's bar over the transcript, the pin's changes and the jump to its message.
#include "conversation/conversation_pin_panel.h"

#include "base/async.h"
#include "conversation/chat_card_summary.h"
#include "conversation/conversation_text_table.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_pinned_bar.h"
#include "session/app_state.h"

#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

namespace kavo {

ConversationPinPanel::ConversationPinPanel(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                                           QString conversationId, ConversationPinPanelPage page)
    : context_(context), services_(std::move(services)), conversationId_(std::move(conversationId)),
      page_(std::move(page)), holder_(new QWidget)
{
    holder_->setObjectName(QStringLiteral("chat-pinned"));
    auto* column = new QVBoxLayout(holder_);
    column->setContentsMargins(0, 0, 0, 0);
    holder_->hide();
}

std::optional<QString> ConversationPinPanel::pinnedMessageId() const
{
    if (!services_->conversationPin || !page_.ownsConversation()) return std::nullopt;
    return services_->conversationPin(conversationId_);
}

QCoro::Task<void> ConversationPinPanel::changePin(std::optional<QString> messageId)
{
    const LifeGuard::Watch alive = life_.watch();
    try {
        if (!services_->setConversationPin) throw std::runtime_error("Shared message pins unavailable");
        QCoro::Task<void> changing = services_->setConversationPin(conversationId_, std::move(messageId));
        co_await std::move(changing);
    } catch (const std::exception& failure) {
        qWarning("Kavos: the pin was not changed: %s", failure.what());
        if (alive.alive()) page_.snack(messageEditPinText(context_.state.config().language(), QStringLiteral("pinFailed")));
        co_return;
    }
    if (alive.alive()) refresh();
}

QCoro::Task<void> ConversationPinPanel::setPinnedMessage(ChatMessage message)
{
    // The pinned message's own action unpins it.
    const bool pinned = pinnedMessageId() == message.id;
    QCoro::Task<void> changing = changePin(pinned ? std::nullopt : std::optional<QString>(message.id));
    co_await std::move(changing);
}

QCoro::Task<void> ConversationPinPanel::removePinnedMessage()
{
    QCoro::Task<void> changing = changePin(std::nullopt);
    co_await std::move(changing);
}

QCoro::Task<void> ConversationPinPanel::jumpToPinnedMessage(QString messageId)
{
    QCoro::Task<void> revealing = page_.reveal(std::move(messageId));
    co_await std::move(revealing);
}

void ConversationPinPanel::refresh()
{
    // Nothing shows before the page placed the holder.
    if (!holder_->parentWidget()) return;
    const std::optional<QString> pinned = pinnedMessageId();
    const AppLanguage language = context_.state.config().language();
    const QString label = messageEditPinText(language, QStringLiteral("pinned"));
    QString text = label;
    if (pinned)
        if (const ChatMessage* source = page_.message(*pinned); source && source->kind == MessageKind::text)
            text = chatCardSummary(context_.state, *source, source->body()).value_or(source->body());
    const double inset = chatPageReadableInset(page_.widget, page_.embedded());
    const QString shows = pinned ? QStringList{*pinned, text, QString::number(inset), QString::number(int(language))}.join(QLatin1Char('\x1f'))
                                 : QString();
    if (shows == shows_) return;
    shows_ = shows;
    if (bar_) {
        bar_->hide();
        bar_->setParent(nullptr);
        bar_->deleteLater();
        bar_ = nullptr;
    }
    if (!pinned) {
        holder_->hide();
        return;
    }
    const QString id = *pinned;
    bar_ = new VeradPinnedBar(
        label, text, messageEditPinText(language, QStringLiteral("unpin")),
        [this, alive = life_.watch(), id] {
            if (alive.alive()) fireAndForget(jumpToPinnedMessage(id), "the jump to the pinned message");
        },
        [this, alive = life_.watch()] {
            if (alive.alive()) fireAndForget(removePinnedMessage(), "the removal of the pin");
        },
        inset, holder_);
    holder_->layout()->addWidget(bar_);
    // Shown last: showing lays the page out again, which asks for this bar.
    holder_->show();
}

} // namespace kavo
