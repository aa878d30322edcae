// Forwarding: copies of one or more messages sent to one other conversation of the user's choice (a contact,
// or an active group once groups are there) as new messages of the user's own. Each source is read again
// before it is sent; its operation is made once and kept, so a retry after a failure sends the same client
// ids and only what did not go out yet, to the same target. While a run is in progress the page cannot be
// left; when it goes, every media copy not sent is discarded with its prepared upload.
#pragma once

#include "model/chat_message.h"
#include "model/contact.h"
#include "session/screen_context.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kavo {

class MediaSendOperation;
class TextSendOperation;
class VeradPopScope;

// A group a copy may go to: its id (without "group:") and title.
struct ForwardGroup {
    QString id;
    QString title;
};

// What forwarding works through; the root fills it, tests fill fakes. Empty group members: no groups.
struct ForwardServices {
    std::function<QCoro::Task<store::MessageRecord>(QString messageId)> loadMessage;
    std::function<std::optional<Timestamp>(const QString& messageId)> readDeleteDeadlineFor;
    std::function<bool(const QString& messageId)> mediaInvalidated;
    std::function<QCoro::Task<QString>(ChatMessage message)> ensureMediaAvailable;
    std::function<QCoro::Task<ChatMessage>(Contact contact, std::shared_ptr<TextSendOperation> operation)> sendText;
    std::function<QCoro::Task<ChatMessage>(Contact contact, std::shared_ptr<MediaSendOperation> operation)> sendMedia;
    // The active groups offered as targets (groups of fixed membership left out).
    std::function<std::vector<ForwardGroup>()> groups;
    std::function<QCoro::Task<ChatMessage>(QString groupId, std::shared_ptr<TextSendOperation> operation)> sendGroupText;
    std::function<QCoro::Task<ChatMessage>(QString groupId, std::shared_ptr<MediaSendOperation> operation)> sendGroupMedia;
    // Abandons an unsent media copy: its started upload and prepared files.
    std::function<void(std::shared_ptr<MediaSendOperation> operation)> discardMediaSend;
};

// False for a recalled, failed or sending message, a call record and a message still pending.
[[nodiscard]] bool canForwardMessage(const ChatMessage& message);

class ForwardMessagesPage final : public QWidget {
    Q_OBJECT
public:
    ForwardMessagesPage(const ScreenContext& context, std::shared_ptr<const ForwardServices> services,
                        store::MessageList sources, QWidget* parent = nullptr);
    ~ForwardMessagesPage() override;

    [[nodiscard]] const std::optional<QString>& target() const { return target_; }
    // Chooses the target (a contact id, or "group:" and a group id) while it may still change.
    void choose(const QString& target);
    [[nodiscard]] bool targetFixed() const;
    [[nodiscard]] bool sending() const { return sending_; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] const QSet<QString>& forwarded() const { return forwarded_; }
    [[nodiscard]] QPushButton* sendButton() const { return send_; }
    // The page may act: still shown, the same session, signed in, in front and unlocked.
    [[nodiscard]] bool accessible();
    QCoro::Task<void> send();

private:
    [[nodiscard]] std::vector<ForwardGroup> offeredGroups() const;
    void rebuildRows();
    void refresh();
    QCoro::Task<store::MessageRecord> loadSource(store::MessageRecord source);

    ScreenContext context_;
    std::shared_ptr<const ForwardServices> services_;
    store::MessageList sources_;
    std::optional<QString> target_;
    bool sending_ = false;
    bool closed_ = false;
    std::optional<QString> error_;
    QSet<QString> forwarded_;
    QHash<QString, std::shared_ptr<TextSendOperation>> textOperations_;
    QHash<QString, std::shared_ptr<MediaSendOperation>> mediaOperations_;
    std::optional<std::optional<QString>> session_;
    // The groups the rows show, to rebuild them only when the groups change.
    std::vector<ForwardGroup> shownGroups_;
    QVBoxLayout* rows_ = nullptr;
    QLabel* errorLine_ = nullptr;
    QPushButton* send_ = nullptr;
    VeradPopScope* popScope_ = nullptr;
};

// Opens the page for the messages unless the list is empty or one of them cannot be forwarded; completes
// when the page is closed.
QCoro::Task<void> forwardChatMessages(const ScreenContext& context, std::shared_ptr<const ForwardServices> services,
                                      store::MessageList messages);

} // namespace kavo
