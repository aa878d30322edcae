// One message of a transcript as its row: the day divider when a day begins, the sender's name above an
// incoming run of a group, the bubble with the avatar slot beside it, the meta line under the last bubble
// of a run (and under an own message while it sends or after it failed), a sideways swipe to reply and
// the entrance of a new message.
#pragma once

#include "conversation/message_bubble.h"
#include "conversation/message_run.h"
#include "model/chat_message.h"
#include "settings/verad_settings_accessible.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace kavo {

class AppState;
class VeradGrowIn;
class VeradMessageMeta;
class VeradSwipeAction;

// The day's pill between runs, read out as a heading.
class VeradDateDivider final : public QWidget, public VeradSettingsNode {
public:
    explicit VeradDateDivider(QString label, QWidget* parent = nullptr);

    [[nodiscard]] const QString& label() const { return label_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::Heading; }
    QString accessibleText() const override { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
};

// The arrival of a message: an own one enters from its bottom end, a received one fades in, both growing
// into the list from the bottom; without animate it stands at once.
class VeradMessageEntrance final : public QWidget {
public:
    VeradMessageEntrance(bool outgoing, bool animate, QWidget* child, QWidget* parent = nullptr);

    [[nodiscard]] VeradGrowIn* grow() const { return grow_; }
    // The enter transition (own) or the fade (received) inside the growth.
    [[nodiscard]] QWidget* inner() const { return inner_; }
    [[nodiscard]] bool isRunning() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    VeradGrowIn* grow_;
    QWidget* inner_;
};

struct VeradMessageRowInputs {
    explicit VeradMessageRowInputs(ChatMessage m) : message(std::move(m)) {}

    ChatMessage message;
    VeradRunPosition position;
    MessageBubble* bubble = nullptr; // the row takes it
    bool animate = false;
    std::function<void()> onSwipeReply; // none: the row does not swipe
    QString senderName;                 // groups: above the first bubble of an incoming run
    QWidget* avatar = nullptr;          // groups: beside the last bubble of an incoming run; the row takes it
    bool showSentLabel = false;
    QString author; // read out before the text; the sender's name when empty
};

class VeradMessageRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double swipeTrigger = 64;
    static constexpr double swipeReach = 88;
    static constexpr int avatarSize = 28;

    VeradMessageRow(AppState& state, VeradMessageRowInputs inputs, QWidget* parent = nullptr);

    // The row of a transcript's builder: the recycled widget refilled in place when it is a row (its bubble
    // too), else a new row with a new bubble.
    [[nodiscard]] static VeradMessageRow* recycle(AppState& state, QWidget* recycled, VeradMessageRowInputs row,
                                                  MessageBubbleInputs bubble);
    // Shows another message, keeping the parts the new one needs. The inputs' bubble replaces the row's;
    // without one the row keeps its bubble, which the caller has given the new message.
    void setInputs(VeradMessageRowInputs inputs);

    [[nodiscard]] const ChatMessage& message() const { return inputs_.message; }
    [[nodiscard]] MessageBubble* bubble() const { return inputs_.bubble; }
    [[nodiscard]] VeradDateDivider* divider() const { return divider_; }
    [[nodiscard]] QLabel* senderLabel() const { return sender_; }
    // The avatar's slot beside incoming bubbles of a group, or null.
    [[nodiscard]] QWidget* avatarSlot() const { return slot_; }
    [[nodiscard]] VeradMessageMeta* meta() const { return meta_; }
    [[nodiscard]] VeradSwipeAction* swipe() const { return swipe_; }
    [[nodiscard]] VeradMessageEntrance* entrance() const { return entrance_; }
    // The space above the message block: none under a divider, 3 inside a run, else 12.
    [[nodiscard]] int topSpacing() const;
    // The height of the day's divider above the message, 0 without one.
    [[nodiscard]] int dividerHeight() const;
    // The author, the text and the time, as a screen reader reads the row.
    [[nodiscard]] QString accessibleText() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    [[nodiscard]] int blockHeight(int width) const;
    void place();

    AppState& state_;
    VeradMessageRowInputs inputs_;
    VeradDateDivider* divider_ = nullptr;
    QWidget* block_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QLabel* sender_ = nullptr;
    QWidget* slot_ = nullptr;
    VeradMessageMeta* meta_ = nullptr;
    VeradSwipeAction* swipe_ = nullptr;
    VeradMessageEntrance* entrance_ = nullptr;
    QString clock_;
};

} // namespace kavo
