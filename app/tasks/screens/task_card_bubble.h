// The task card in a conversation's transcript: the checklist header, the task's title, its assignee
// and due time in the bubble's text colour; a tap opens the tasks page on that task, while the app is
// unlocked and the card's conversation is one of the signed-in user's.
#pragma once

#include "messaging/task_scope.h"
#include "tasks/task_cards.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_tokens.h"

#include <functional>
#include <optional>

namespace kavo {

class AppState;

class TaskCardBubble final : public VeradPaintedButton {
    Q_OBJECT
public:
    TaskCardBubble(AppState& state, TaskCardReference card, std::function<QRgb(const VeradTokens&)> textColor,
                   QWidget* parent = nullptr);

    [[nodiscard]] const TaskCardReference& card() const { return card_; }
    // The card's conversation for the signed-in user, named "Tasks"; none when it is not theirs.
    [[nodiscard]] const std::optional<TaskScope>& scope() const { return scope_; }
    [[nodiscard]] bool tappable() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    void tapped();

    AppState& state_;
    const TaskCardReference card_;
    std::function<QRgb(const VeradTokens&)> textColor_;
    std::optional<TaskScope> scope_;
};

} // namespace kavo
