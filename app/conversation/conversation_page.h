// The page of one conversation, one-to-one or of a group: the header, the rows over the transcript, the
// transcript of the conversation's window with its history controls and jump button, and below it the reply
// bar over the composer, the read-only notice or the selection bar. What differs between the kinds of
// conversation is its face's answer. The home embeds it in its pane or pushes it as a page; it reads where it
// stands from the ConversationPaneScope above it.
#pragma once

#include "conversation/composer_emoji_slot.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_face.h"
#include "conversation/conversation_font.h"
#include "conversation/conversation_header_slot.h"
#include "conversation/conversation_selection.h"
#include "conversation/conversation_selection_actions.h"
#include "conversation/transcript_follow.h"
#include "session/screen_context.h"
#include "texts/app_language.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>
#include <optional>

namespace kavo {

class ChatSelectionBar;
class ChatTranscriptView;
class ConversationPageFrame;
class ConversationRowParts;
class PersonalizedEmojiPanel;
class ReplyPreview;
class TranscriptLatestEnd;
class VeradComposer;
class VeradConversationHeader;
class VeradEntranceTracker;
class VeradJumpToLatest;

// What the page's face works with of the page.
struct ConversationPageViews {
    ConversationPageFrame& frame;
    ConversationRowParts& rows;
    ConversationSelection& selection;
    // The forward and the delete of the selection or of one row.
    ConversationSelectionActions& selectionActions;
    ConversationBottomBar& bottom;
    TranscriptLatestEnd& latest;
    TranscriptFollow& follow;
    VeradEntranceTracker& entrance;
};

class ConversationPage final : public QWidget {
    Q_OBJECT
public:
    // The transcript counts as away from the newest message beyond this offset.
    static constexpr double awayDistance = TranscriptFollow::awayDistance;

    using FaceMaker = std::function<std::unique_ptr<ConversationFace>(ConversationPage& page)>;
    ConversationPage(const ScreenContext& context, const FaceMaker& face, QWidget* parent = nullptr);
    ~ConversationPage() override;

    [[nodiscard]] const ScreenContext& context() const { return context_; }
    // The kind of conversation shown, as what it is.
    template <class Face>
    [[nodiscard]] Face& face() const
    {
        return dynamic_cast<Face&>(*face_);
    }
    [[nodiscard]] ConversationThread& thread() const { return parts_->thread; }

    // The reload: brings the window up to date with the store. Completes when this reload (and a reload asked
    // for meanwhile) has ended.
    QCoro::Task<void> load();
    void requestLoad();
    [[nodiscard]] const store::MessageList& rows() const { return face_->rows(); }
    [[nodiscard]] std::optional<int> rowIndexOf(const QString& rowId) const { return face_->rowIndexOf(rowId); }
    // The span of the window and its moves: earlier and newer pages, the beginning, the newest end, a reveal.
    [[nodiscard]] const HistoryPager& history() const { return parts_->history; }
    [[nodiscard]] ConversationHistoryMoves& historyMoves() const { return parts_->moves; }
    [[nodiscard]] int rowsBuilt() const { return rowsBuilt_; }

    // Sending, replying and selecting.
    void send();
    [[nodiscard]] const std::optional<QString>& replyTarget() const { return replyTarget_; }
    void setReplyTarget(std::optional<QString> messageId);
    // The target's message went: the reply bar follows at the next refresh.
    void forgetReplyTarget() { replyTarget_.reset(); }
    void startReply(const ChatMessage& message);
    [[nodiscard]] const ConversationSelection& selection() const { return *selection_; }
    void selectMessage(const ChatMessage& message);
    void clearSelection();

    // The emoji panel under the composer.
    // Takes the keyboard from the composer.
    void releaseComposerFocus();
    void toggleEmojiPanel();
    void setEmojiPanelOpen(bool open);
    [[nodiscard]] bool emojiPanelOpen() const { return emoji_->open(); }
    [[nodiscard]] PersonalizedEmojiPanel* emojiPanel() const { return emoji_->panel(); }

    // The page is shown in front on its route and in a visible pane, and stands in the home's wide pane.
    [[nodiscard]] bool inView() const;
    [[nodiscard]] bool paneForm() const;
    void showNotice(const QString& text) { face_->notice(text); }

    // Shows what the face's window holds now; `forceRows` rebuilds every row.
    void refreshTranscript(bool forceRows = false);
    void rebuildHeader();
    // The parts of the page its face works with.
    [[nodiscard]] ConversationPageViews views();

    [[nodiscard]] VeradConversationHeader* header() const { return headerSlot_->header(); }
    [[nodiscard]] ChatTranscriptView* transcript() const { return transcript_; }
    [[nodiscard]] VeradComposer* composer() const { return bottom_ ? bottom_->composer() : nullptr; }
    [[nodiscard]] VeradJumpToLatest* jumpButton() const { return jump_; }
    [[nodiscard]] ChatSelectionBar* selectionBar() const { return bottom_->selectionBar(); }
    [[nodiscard]] ReplyPreview* replyBar() const { return bottom_->replyBar(); }

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPage();
    void refreshSelectionMode();
    void passFocusToComposer();
    // Where Tab stops on the page, in order: the header's back, title and actions, the transcript, the
    // composer's attach, field and send (or the selection bar).
    [[nodiscard]] std::vector<QWidget*> tabStops() const;
    // The conversation's fonts or bubbles changed: the rows and the composer show them.
    void stylingChanged();
    // The interface language changed: the rows and the composer are built again in it.
    void languageChanged();

    ScreenContext context_;
    std::unique_ptr<ConversationFace> face_;
    std::optional<ConversationFaceParts> parts_;
    std::optional<ConversationSelection> selection_;
    std::optional<QString> replyTarget_;
    std::unique_ptr<VeradEntranceTracker> entrance_;
    std::unique_ptr<TranscriptFollow> follow_;
    std::unique_ptr<TranscriptLatestEnd> latest_;
    std::unique_ptr<ComposerEmojiSlot> emoji_;
    std::unique_ptr<ConversationHeaderSlot> headerSlot_;
    std::unique_ptr<ConversationPageFrame> frame_;
    std::unique_ptr<ConversationSelectionActions> selectionActions_;
    std::unique_ptr<ConversationRowParts> rowParts_;
    std::unique_ptr<ConversationBottomBar> bottom_;
    ChatTranscriptView* transcript_ = nullptr;
    VeradJumpToLatest* jump_ = nullptr;
    int rowsBuilt_ = 0;
    ConversationStyling styling_;
    AppLanguage language_ = AppLanguage::en;
};

} // namespace kavo
