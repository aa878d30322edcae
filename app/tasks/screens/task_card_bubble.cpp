// The task card bubble.
#include "tasks/screens/task_card_bubble.h"

#include "base/async.h"
#include "session/app_state.h"
#include "tasks/screens/conversation_tasks_page.h"
#include "tasks/screens/task_controls.h"
#include "tasks/screens/task_dates.h"
#include "tasks/screens/task_text.h"
#include "tasks/task_texts.h"
#include "tasks/tasks.h"
#include "verad/verad_color.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Shows a task card as one large button in a conversation. The constructor lays out the labels
// from the card reference and works out, once, which conversation the card leads to for the
// signed-in user. The header glyph and the hover tint ask textColor_ for their colour whenever
// they are painted, so they follow the theme in force. A click goes through tapped(), which tests
// the lock and the scope at that moment and then opens the tasks page with this card's task first.
class HeaderMark final : public QWidget {
public:
    explicit HeaderMark(std::function<QRgb(const VeradTokens&)> color) : color_(std::move(color))
    {
        setFixedSize(20, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintTaskGlyph(painter, VeradGlyph::tasks, QRectF(rect()), 18, color_(VeradThemeScope::tokensOf(this)));
    }

private:
    std::function<QRgb(const VeradTokens&)> color_;
};

} // namespace

// Keeps a reference to the state, which must outlive the bubble. scope_ is set here only, so a
// bubble that already exists does not follow a change of the signed-in user.
TaskCardBubble::TaskCardBubble(AppState& state, TaskCardReference card, std::function<QRgb(const VeradTokens&)> textColor,
                               QWidget* parent)
    : VeradPaintedButton(parent, 0.98), state_(state), card_(std::move(card)), textColor_(std::move(textColor))
{
    setObjectName(QStringLiteral("task-card-") + card_.taskId);
    const QString own = state_.session().user ? state_.session().user->id : QString();
    scope_ = taskScopeFromContext(card_.contextId, own, taskText(state_, QStringLiteral("tasks")));
    // A card that leads nowhere is left out of the tab order. The lock plays no part here, because
    // it can change during the bubble's life.
    setFocusPolicy(scope_ ? Qt::StrongFocus : Qt::NoFocus);
    setAccessibleName(taskText(state_, QStringLiteral("tasks")) + QStringLiteral(": ") + card_.title);
    // The height depends on the width the bubble is given, as long text needs more lines in a
    // narrow one; heightForWidth() answers from the layout.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new HeaderMark(textColor_));
    auto* label = new TaskText(taskText(state_, QStringLiteral("tasks")), VeradTextRole::labelLarge, textColor_, 1);
    label->setWeight(600);
    header->addWidget(label, 1);
    column->addLayout(header);
    auto* title = new TaskText(card_.title, VeradTextRole::bodyLarge, textColor_, 0);
    title->setObjectName(QStringLiteral("task-card-title"));
    title->setWeight(600);
    column->addWidget(title);
    auto* assignee = new TaskText(taskText(state_, QStringLiteral("assignee")) + QStringLiteral(" · ") + card_.assigneeName,
                                  VeradTextRole::bodyMedium, textColor_, 0);
    assignee->setObjectName(QStringLiteral("task-card-assignee"));
    column->addWidget(assignee);
    if (card_.due) {
        auto* due = new TaskText(taskDate(*card_.due), VeradTextRole::bodyMedium, textColor_, 1);
        due->setObjectName(QStringLiteral("task-card-due"));
        column->addWidget(due);
    }
    // Lets clicks and hovering on the text reach the button beneath. It has to run after the last
    // label was added, since a label made later would catch the mouse itself; the header's glyph
    // does the same in its own constructor.
    for (TaskText* text : findChildren<TaskText*>()) text->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] { tapped(); });
}

// The lock is read at each call, so a card shown before the app was locked stops reacting without
// being rebuilt.
bool TaskCardBubble::tappable() const
{
    return !state_.locked() && scope_.has_value();
}

// Keeps a card with a short title from shrinking to a sliver: a layout 140 px wide asks for 200,
// one of 260 px keeps its 260.
QSize TaskCardBubble::sizeHint() const
{
    const QSize hint = layout()->sizeHint();
    return {std::max(hint.width(), 200), hint.height()};
}

QSize TaskCardBubble::minimumSizeHint() const { return layout()->minimumSize(); }

int TaskCardBubble::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void TaskCardBubble::paintButton(QPainter& painter)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(-2, -2, 2, 2), 12, 12);
    // The tint appears only where a tap would do something.
    if (underMouse() && tappable()) painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(textColor_(VeradThemeScope::tokensOf(this)), 0.06)));
    paintFocusRing(painter, shape);
}

void TaskCardBubble::tapped()
{
    // Gives null when the state has no tasks object, and the tap then does nothing.
    Tasks* tasks = Tasks::of(state_);
    if (!tappable() || !tasks) return;
    fireAndForget(openConversationTasksPage(this, *tasks, *scope_, card_.taskId), "the tasks page");
}

} // namespace kavo
