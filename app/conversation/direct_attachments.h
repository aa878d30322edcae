// The one-to-one page's media sends: the attachment panel behind the attach button and what each tile
// starts, one media round from picking to the outbox (one at a time) with every ending's clean-up, the
// wait until composing is allowed again, stickers and calls. Files the user picked where they lie are
// never deleted; the round's private copies (a camera photo, a sticker copy, shared files) go when it is
// abandoned, and the outbox owns them once they are handed over. It asks its page only for what the page
// owns.
#pragma once

#include "base/life_guard.h"
#include "conversation/conversation_attachments.h"
#include "media/media_picker_action.h"
#include "model/contact.h"
#include "session/external_shared_file.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kavo {

class ComposerAccessWaiter;
class MediaSendOperation;
class VeradComposer;
struct ChatMediaDraft;
struct ChatMediaRound;
struct ChatScreenServices;

// What the media sends ask of the one-to-one page they belong to.
struct DirectAttachmentsPage {
    // The page: the panel, the pickers and the previews stand over it.
    QWidget* widget = nullptr;
    std::function<bool()> canCompose;
    std::function<bool()> routeIsCurrent;
    std::function<Contact()> contact;
    // The composer while it stands, else none.
    std::function<VeradComposer*()> composer;
    std::function<bool()> emojiOpen;
    std::function<void()> toggleEmoji;
    std::function<QCoro::Task<void>(std::vector<std::shared_ptr<MediaSendOperation>>)> sendMedia;
    std::function<void(const QString&)> notice;
    // A round ended while the page may compose.
    std::function<void()> roundEnded;
};

class DirectAttachments final : public ConversationAttachments {
public:
    DirectAttachments(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                      DirectAttachmentsPage page);
    ~DirectAttachments() override;

    // The attachment panel behind the attach button, then the chosen tile's action.
    QCoro::Task<void> showAttachments() override;
    void showMediaPicker();
    QCoro::Task<void> pickAndSendMedia(MediaPickerAction action, QList<ExternalSharedFile> externalFiles = {},
                                       std::optional<QString> externalShareId = std::nullopt);
    // Yes once the page may compose (at once when it may now), no when the page goes or its account ends.
    QCoro::Task<bool> awaitComposerAccess();
    // Completes the composer-access waiter, after the current event, and drops it.
    void completeComposerAccess(bool allowed);
    QCoro::Task<void> sendSticker(QString file) override;
    void startCall(bool video);
    [[nodiscard]] bool busy() const override { return busy_; }
    void syncAttachAction() override;

private:
    [[nodiscard]] bool primarySession() const;
    void setBusy(bool busy);
    QCoro::Task<QList<ChatMediaDraft>> mediaRound(MediaPickerAction action, QList<ExternalSharedFile> externalFiles,
                                                  std::optional<QString> externalShareId, ChatMediaRound& round);

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    DirectAttachmentsPage page_;
    bool busy_ = false;
    std::shared_ptr<ComposerAccessWaiter> composerAccess_;
    LifeGuard life_;
};

} // namespace kavo
