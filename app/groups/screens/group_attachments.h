// The group page's attachment panel: the games check before it opens, the tiles of the group, and what each
// tile starts (a game, the tasks page, the emoji panel, a media pick); the media pick from the drafts to
// one send for the group, deleting on every way out the private copies it did not hand over; and a sticker
// of the emoji panel sent as it lies. It asks its page only for what the page owns.
#pragma once

#include "base/life_guard.h"
#include "conversation/conversation_attachments.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace kavo {

class GroupThread;
class MediaSendOperation;
class TextSendOperation;
class VeradComposer;
struct ChatMediaDraft;
struct ChatScreenServices;

// What the attachments ask of the group page they belong to.
struct GroupAttachmentsPage {
    // The page: the panel, the pickers and the previews stand over it.
    QWidget* widget = nullptr;
    // Whether the page may act now, and whether it may also write to the group (the user is a member).
    std::function<bool()> active;
    std::function<bool()> mayWrite;
    // The composer while it stands, else none.
    std::function<VeradComposer*()> composer;
    std::function<bool()> emojiOpen;
    std::function<void(bool)> setEmojiOpen;
    std::function<void(std::shared_ptr<TextSendOperation>)> sendText;
    std::function<QCoro::Task<void>(std::vector<std::shared_ptr<MediaSendOperation>>)> sendMedia;
    std::function<void(const QString&)> notice;
};

class GroupAttachments final : public ConversationAttachments {
public:
    GroupAttachments(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> chat,
                     const GroupThread& thread, QString groupId, GroupAttachmentsPage page);

    // The attachment panel behind the attach button, then the chosen tile's action.
    QCoro::Task<void> showAttachments() override;
    // A sticker of the emoji panel, sent to the group as it is (its file stays where it lies).
    QCoro::Task<void> sendSticker(QString file) override;
    [[nodiscard]] bool busy() const override { return busy_; }
    // Enables the composer's attach button unless a pick runs.
    void syncAttachAction() override;

private:
    void setBusy(bool busy);
    // The media tiles ("photos", "camera", "files"): the drafts picked, one send.
    QCoro::Task<void> pickMedia(QString choice);
    QCoro::Task<QList<ChatMediaDraft>> collectDrafts(QString choice, QStringList& privateFiles);
    // The game card goes out as a plain text send of the group, or fails once the page cannot write to it.
    static QCoro::Task<void> sendGameCard(LifeGuard::Watch alive, GroupAttachments* attachments, QString text);

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> chat_;
    const GroupThread& thread_;
    QString groupId_;
    GroupAttachmentsPage page_;
    bool busy_ = false;
    LifeGuard life_;
};

} // namespace kavo
