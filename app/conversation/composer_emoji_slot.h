// The emoji panel under a conversation's composer: whether the user opened it, placed below the composer
// the first time it shows, and its stickers sent through the page's media sends.
#pragma once

#include "base/life_guard.h"
#include "session/screen_context.h"

#include <QString>

#include <functional>

class QVBoxLayout;

namespace kavo {

class ConversationAttachments;
class PersonalizedEmojiPanel;
class VeradComposer;

class ComposerEmojiSlot final {
public:
    // `composer`: the page's composer while it stands, else none.
    ComposerEmojiSlot(const ScreenContext& context, QString key, std::function<VeradComposer*()> composer,
                      ConversationAttachments& attachments);

    [[nodiscard]] bool open() const { return open_; }
    // True when that changed it.
    bool setOpen(bool open);
    // Shows the panel in `column` while `shown`, placing it below the composer the first time.
    void show(QVBoxLayout* column, bool shown);
    [[nodiscard]] PersonalizedEmojiPanel* panel() const { return panel_; }

private:
    ScreenContext context_;
    QString key_;
    std::function<VeradComposer*()> composer_;
    ConversationAttachments& attachments_;
    bool open_ = false;
    PersonalizedEmojiPanel* panel_ = nullptr;
    LifeGuard life_;
};

} // namespace kavo
