// What stands below a conversation's transcript: the reply bar over the composer (with the emoji panel under
// it), the notice of a conversation the user cannot write to, or the selection bar while messages are
// selected; the bar decides which of them shows. The composer's send hands the page a request for its
// text; the bar knows nothing of the outbox.
#pragma once

#include "base/life_guard.h"
#include "conversation/composer_send_request.h"
#include "conversation/conversation_reply_bar.h"
#include "conversation/selection_bar_slot.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kavo {

class AppState;
class ChatTextLimitFormatter;
class ComposerEmojiSlot;
class ConversationSelection;
class VeradComposer;
struct VeradComposerOptions;

// The stable keys of the bar's parts; an empty key leaves the part unnamed.
struct ConversationBottomKeys {
    QString replyPreview;
    QString selectionBar;
    QString readOnly;
    QString composerBar;
    QString composerField;
    QString composerAttach;
    QString composerSend;
};

// What the bar asks of its page.
struct ConversationBottomPage {
    const ConversationSelection* selection = nullptr;
    // The emoji panel under the composer; none: the bar shows none.
    ComposerEmojiSlot* emoji = nullptr;
    // Whether the user may write here (none: always); otherwise the read-only notice takes the composer's place.
    std::function<bool()> writable;
    // The read-only notice's text; none: the page never stands read-only.
    std::function<QString()> readOnlyText;
    // Whether a send may go out now.
    std::function<bool()> maySend;
    std::function<void(ComposerSendRequest)> sendRequested;
    // The envelope's limit was met while typing or pasting.
    std::function<void()> textLimitReached;
    // The page's own composer actions (attach, voice) and connections.
    std::function<void(VeradComposerOptions&)> composerActions;
    // The conversation's own font for the composer, asked at each refresh (none: the theme's).
    std::function<std::optional<QFont>()> textFont;
    std::function<void(VeradComposer*)> composerMade;
    // The message being answered, and the preview's options (asked only when it is built).
    std::function<std::optional<QString>()> replyTarget;
    std::function<ReplyPreviewOptions()> replyOptions;
    // The selection bar's actions; delete and forward are offered only when the selection allows them.
    std::function<void()> cancelSelection;
    std::function<void()> deleteSelection;
    std::function<void()> forwardSelection;
};

class ConversationBottomBar final {
public:
    // group: the text budget is the group envelope's.
    ConversationBottomBar(AppState& state, ReplyPreviewSources replySources, ConversationBottomKeys keys, bool group,
                          ConversationBottomPage page);
    ~ConversationBottomBar();
    ConversationBottomBar(const ConversationBottomBar&) = delete;
    ConversationBottomBar& operator=(const ConversationBottomBar&) = delete;

    // Places the bar's parts in the page's column, below the reply holder that `addConversationLowerRows` made.
    void place(QVBoxLayout* column, QWidget* replyHolder);
    // The composer's form: the wide pane's large controls and the readable inset. True when the composer must
    // be made again for it (as it must before the first refresh).
    bool setForm(bool largeControls, double inset);
    [[nodiscard]] bool formFits() const;
    // Shows what the selection, the reply target and the page's writability call for.
    void refresh();
    // Opens or closes the emoji panel under the composer; true when that changed it.
    bool setEmojiOpen(bool open);

    // The composer's send: a request for its text while a send may go out.
    void send();

    [[nodiscard]] bool composing() const;
    [[nodiscard]] VeradComposer* composer() const { return composer_; }
    [[nodiscard]] ChatSelectionBar* selectionBar() const { return selectionBar_.bar(); }
    [[nodiscard]] ReplyPreview* replyBar() const { return replyBar_.preview(); }
    [[nodiscard]] QLabel* readOnlyNotice() const { return readOnly_; }

private:
    [[nodiscard]] bool writable() const;
    void makeComposer();

    AppState& state_;
    const ConversationBottomKeys keys_;
    const bool group_;
    ConversationBottomPage page_;
    ConversationReplyBar replyBar_;
    SelectionBarSlot selectionBar_;
    std::unique_ptr<ChatTextLimitFormatter> textLimit_;
    QVBoxLayout* column_ = nullptr;
    VeradComposer* composer_ = nullptr;
    QLabel* readOnly_ = nullptr;
    bool largeControls_ = false;
    double inset_ = 0;
    LifeGuard life_;
};

} // namespace kavo
