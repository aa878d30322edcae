// Selection mode of a conversation: the bar that replaces the composer while messages are selected (the
// count, cancel, forward and delete) and the row wrapper that selects on a tap and shows a check circle.
// The one-to-one and the group conversation pages use both.
#pragma once

#include "verad/verad_motion.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;

namespace kavo {

class AppState;
class VeradAnimation;
class VeradRoundButton;

class ChatSelectionBar final : public QWidget {
    Q_OBJECT
public:
    // How long a change of the bar's state takes to show.
    static constexpr std::chrono::milliseconds stateDuration{200};

    // An empty delete or forward action disables its button.
    ChatSelectionBar(AppState& state, int count, std::function<void()> onCancel, std::function<void()> onDelete,
                     std::function<void()> onForward, QWidget* parent = nullptr);

    // Another count or other actions: the bar as it stood fades out over the new state.
    void setSelection(int count, std::function<void()> onDelete, std::function<void()> onForward);

    [[nodiscard]] VeradRoundButton* cancelButton() const { return cancel_; }
    [[nodiscard]] VeradRoundButton* forwardButton() const { return forward_; }
    [[nodiscard]] VeradRoundButton* deleteButton() const { return delete_; }
    [[nodiscard]] QLabel* countLabel() const { return count_; }
    // The motion of a state change: 200 ms on the standard curve, the short fade while motion is reduced.
    [[nodiscard]] VeradMotionSpec stateMotion() const;
    // The opacity of the previous state laid over the new one: 1 when a change begins, 0 when none shows.
    [[nodiscard]] double previousOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setActions(std::function<void()> onDelete, std::function<void()> onForward);

    AppState& state_;
    VeradRoundButton* cancel_;
    QLabel* count_;
    VeradRoundButton* forward_;
    VeradRoundButton* delete_;
    std::function<void()> onDelete_;
    std::function<void()> onForward_;
    QWidget* previous_;         // paints the picture of the state before the change
    QPixmap previousPicture_;
    VeradAnimation* fade_;      // 0 → 1 as the previous state fades out
};

// Outside selection mode the row itself; in it a 40-wide check circle before the row's message, which then
// takes no pointer input, the soft accent behind a selected message, and a tap that toggles. Announced as a
// checkable button.
class MessageSelectionTile final : public QAbstractButton {
    Q_OBJECT
public:
    MessageSelectionTile(bool selectionMode, bool selected, std::function<void()> onTap, QWidget* row,
                         QWidget* parent = nullptr);

    [[nodiscard]] bool selectionMode() const { return selectionMode_; }
    [[nodiscard]] bool selected() const { return isChecked(); }
    [[nodiscard]] QWidget* row() const { return row_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void nextCheckState() override {}

private:
    [[nodiscard]] int leading() const { return selectionMode_ ? 40 : 0; }
    // The part of the tile the selection marks: the message, below a day's divider the row may open with.
    [[nodiscard]] QRect marked() const;

    bool selectionMode_;
    QWidget* row_;
};

} // namespace kavo
