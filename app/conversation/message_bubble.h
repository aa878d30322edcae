// One message of a conversation drawn as its bubble: the presentation chosen by kind (nothing for a
// recalled message, the call row, the media bubble, the neighbours' card and voice bubbles, else the
// text), inside the conversation's bubble style with the quoted message of a reply, "Edited" and the retry
// button of a failed send; and the message menu with the entries that apply, opened by a long press, a
// right click, the menu key or Shift+F10.
#pragma once

#include "conversation/game_card_host.h"
#include "conversation/message_run.h"
#include "conversation/reply_preview.h"
#include "model/chat_message.h"
#include "verad/verad_message_menu.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;

#include <functional>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class AppearanceSettings;
class VeradLongPress;
struct CallRecord;
struct BubbleStyle;
struct MediaBubbleInputs;

// False for a recalled, sending, failed or undecryptable message and for a queued "pending-" row.
[[nodiscard]] bool canReplyToMessage(const ChatMessage& message);

struct MessageBubbleInputs {
    explicit MessageBubbleInputs(ChatMessage m) : message(std::move(m)) {}

    ChatMessage message;
    std::optional<ChatMessage> replyTo;
    QString replyAuthor;
    VeradRunPosition position;
    const AppearanceSettings* appearance = nullptr; // none: the app-wide bubble theme
    ReplyPreviewSources replySources;
    bool pinned = false; // the message is the conversation's pinned one
    std::function<void()> onRecall;
    std::function<void()> onOpened;
    std::function<void()> onRetry;
    std::function<void()> onDelete;
    std::function<void()> onSelect;
    std::function<void()> onForward;
    std::function<void()> onReply;
    std::function<void()> onPin;
    std::function<void()> onEdit;
    std::function<void(bool video)> onCallBack;
    QString copyLabel;
    QString recallLabel;
    QString retryLabel;
    QString deleteFailedLabel;
};

// The menu's entries for the message, in order, each only under its condition.
[[nodiscard]] std::vector<VeradMenuAction> messageMenuActions(const AppState& state, const MessageBubbleInputs& inputs);

// The second line of a call row: the duration of a completed call ("1:05"), else the outcome's text.
[[nodiscard]] QString callRecordLine(const AppState& state, const CallRecord& record);

class MessageBubble final : public QWidget, public GameCardHost {
    Q_OBJECT
public:
    enum class Presentation { nothing, call, media, gameCard, styled };

    MessageBubble(AppState& state, MessageBubbleInputs inputs, QWidget* parent = nullptr);
    ~MessageBubble() override;

    // Shows another message (a recycled row of the transcript): a text bubble keeps its surface and label
    // for another text, anything else is built anew.
    void setInputs(MessageBubbleInputs inputs);

    [[nodiscard]] const MessageBubbleInputs& inputs() const { return inputs_; }
    [[nodiscard]] Presentation presentation() const { return presentation_; }
    [[nodiscard]] VeradCornerRadii radii() const;
    // The styled surface (what the menu lifts), or null when nothing is drawn.
    [[nodiscard]] QWidget* surface() const { return surface_; }
    [[nodiscard]] QWidget* retryButton() const { return retry_; }
    [[nodiscard]] ReplyPreview* replyPreview() const { return reply_; }
    // The danger border of a failed send, when there is one.
    [[nodiscard]] std::optional<QRgb> borderColor() const;
    // The text a screen reader reads for the content.
    [[nodiscard]] QString contentText() const;
    // Sets the column's width; the bubble takes at most the widest a bubble may be in it. True when the
    // width changed (the bubble's size may have changed with it).
    bool setAvailableWidth(double width);

    // Opens the menu and acts on the choice (a test may await it).
    QCoro::Task<void> openMenu();

    // The game card's host.
    [[nodiscard]] const ChatMessage& cardMessage() const override { return inputs_.message; }
    [[nodiscard]] VeradRunPosition cardRunPosition() const override { return inputs_.position; }
    [[nodiscard]] bool cardOutgoing() const override { return inputs_.message.fromMe; }
    [[nodiscard]] std::function<void()> cardRetry() const override;
    [[nodiscard]] QString cardRetryLabel() const override { return inputs_.retryLabel; }
    void openCardMenu(QWidget* anchor) override;
    void showCardAsText() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the bubble draws for a message, by kind and by the neighbours registered.
    enum class Content { nothing, call, media, gameCard, voice, taskCard, contactCard, translated, text };

    [[nodiscard]] Content contentOf(const ChatMessage& message) const;
    [[nodiscard]] MediaBubbleInputs mediaInputs();
    void build();
    // Fills the styled surface from the inputs: its look, the text, the retry button, the quote and "Edited".
    void arrange();
    void clear();
    void act(const QString& id);
    [[nodiscard]] double maximumBubbleWidth() const;
    void applyAvailableWidth();

    AppState& state_;
    MessageBubbleInputs inputs_;
    Presentation presentation_ = Presentation::nothing;
    QWidget* surface_ = nullptr;
    QWidget* retry_ = nullptr;
    ReplyPreview* reply_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* text_ = nullptr; // the plain text's label, when the content is one
    QLabel* edited_ = nullptr;
    VeradLongPress* press_ = nullptr;
    double availableWidth_ = 0;
};

} // namespace kavo
