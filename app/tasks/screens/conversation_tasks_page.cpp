// The conversation tasks page.
#include "tasks/screens/conversation_tasks_page.h"

#include "base/async.h"
#include "conversation/conversation_text_table.h"
#include "session/app_state.h"
#include "settings/settings_loading_bar.h"
#include "tasks/conversation_tasks.h"
#include "tasks/screens/conversation_task_editor.h"
#include "tasks/screens/task_controls.h"
#include "tasks/screens/task_dates.h"
#include "tasks/screens/task_text.h"
#include "tasks/screens/task_toolbar.h"
#include "tasks/task_texts.h"
#include "tasks/tasks.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// Shows one conversation's tasks as a filtered, sorted list driven by a
// ConversationTaskController. Buttons, chips, F5 and the timer act on the controller or on the
// filter; the controller's changed signal and a new filter both end in rebuild(), which throws the
// rows away and makes them again from the current state. Row callbacks therefore carry their own
// copy of the task, never a pointer into the list. Code that resumes after a wait looks at a
// QPointer before it touches the page, which may be gone by then.
const QString kDone = QStringLiteral("done");
const QString kCancelled = QStringLiteral("cancelled");

// Each id serves three uses: the value of filter_, the chip's id and the key of the chip's text.
// The order is that of the chips and of the arrow keys. kDone has to be defined above this list,
// because constants of one file are initialised in the order they stand.
const QStringList kTaskFilters{QStringLiteral("all"), QStringLiteral("mine"), QStringLiteral("todo"), kDone};

// The completion toggle: an empty circle, a checked mark when done, a crossed circle when cancelled.
class TaskToggle final : public VeradPaintedButton {
public:
    // The 40 px square is the area that takes the click; the ring drawn in it is only 20 px wide.
    // The status is fixed for the toggle's life, so a new status shows once rebuild() has made a
    // new row.
    explicit TaskToggle(QString status) : status_(std::move(status)) { setFixedSize(40, 40); }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(10, 10, 20, 20);
        const bool done = status_ == kDone;
        QColor color = QColor::fromRgba(done ? tokens.accent : tokens.inkMuted);
        if (!isEnabled()) color.setAlphaF(color.alphaF() * 0.55);
        if (done) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(ring);
            QPen tick(QColor::fromRgba(tokens.onAccent), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(tick);
            painter.setBrush(Qt::NoBrush);
            QPainterPath path;
            path.moveTo(15, 20.5);
            path.lineTo(18.5, 24);
            path.lineTo(25, 16.5);
            painter.drawPath(path);
        } else {
            painter.setPen(QPen(color, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(ring);
            // The ends lie 6.5 px from the centre (20, 20) on both axes, about 9.2 px away, so
            // they meet the ring, whose 2 px line covers the radii 9 to 11.
            if (status_ == kCancelled) painter.drawLine(QPointF(13.5, 26.5), QPointF(26.5, 13.5));
        }
        QPainterPath shape;
        shape.addEllipse(QRectF(4, 4, 32, 32));
        paintFocusRing(painter, shape);
    }

private:
    QString status_;
};

// One task's card on the surface; the context-menu key anywhere in it opens the row's actions.
class TaskRowCard final : public QWidget {
public:
    // An empty function means that the row has no actions.
    explicit TaskRowCard(std::function<void()> openMenu) : openMenu_(std::move(openMenu)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).surface));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // An ignored context-menu event travels on to the parent widget, so a row without actions
        // does not swallow it.
        if (!openMenu_) {
            event->ignore();
            return;
        }
        event->accept();
        openMenu_();
    }

private:
    std::function<void()> openMenu_;
};

// The page's ground in the canvas colour of its theme.
class Canvas final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

TaskText* smallText(const QString& text, TaskText::Color color, const QString& key)
{
    auto* label = new TaskText(text, VeradTextRole::labelMedium, std::move(color), 1);
    label->setObjectName(key);
    return label;
}

} // namespace

const QStringList& taskFilters() { return kTaskFilters; }

// Works only on the tasks it is given, so the page filters what has been loaded and asks for
// nothing. A filter id it does not know lets every task through, just as "all" does.
QList<ConversationTask> shownTasks(const QList<ConversationTask>& tasks, const QString& filter, const QString& ownId,
                                   const std::optional<QString>& firstTaskId)
{
    QList<ConversationTask> shown;
    for (const ConversationTask& task : tasks) {
        const bool pass = filter == QLatin1String("mine")   ? task.assigneeId == ownId && !task.closed()
                          : filter == QLatin1String("todo") ? !task.closed()
                          : filter == kDone                 ? task.status == kDone
                                                            : true;
        if (pass) shown.push_back(task);
    }
    const Timestamp undated = undatedTaskSortTime();
    // The sort is stable so that tasks with equal keys keep the controller's order and do not swap
    // places on a refresh. With "b" as the first task, an open "c" without a due time, an open "a"
    // due tomorrow and a done "b" come out as b, a, c: b is first although it is closed, and a's
    // date is before the one that stands in for c's. The first task is subject to the filter like
    // the others.
    std::stable_sort(shown.begin(), shown.end(), [&](const ConversationTask& a, const ConversationTask& b) {
        const bool aFirst = firstTaskId && a.id == *firstTaskId;
        const bool bFirst = firstTaskId && b.id == *firstTaskId;
        if (aFirst != bFirst) return aFirst;
        if (a.closed() != b.closed()) return !a.closed();
        return taskSortDue(a, undated) < taskSortDue(b, undated);
    });
    return shown;
}

// Keeps references to tasks and its state, which must outlive the page. The controller is given
// the member scope_, because the parameter has already been moved from when c_ is made; this
// relies on scope_ being declared before c_.
ConversationTasksPage::ConversationTasksPage(Tasks& tasks, TaskScope scope, std::optional<QString> taskId, QWidget* parent)
    : QWidget(parent), tasks_(tasks), scope_(std::move(scope)), firstTaskId_(std::move(taskId)),
      c_(new ConversationTaskController(tasks, scope_, false, this)), timer_(tasks.state().clock())
{
    setObjectName(QStringLiteral("conversation-tasks-page"));
    setFocusPolicy(Qt::StrongFocus);
    c_->setFocusTaskId(firstTaskId_);
    const AppState& state = tasks_.state();

    refresh_ = taskIconButton(VeradGlyph::refresh, taskText(state, QStringLiteral("retry")), QStringLiteral("task-refresh"));
    connect(refresh_, &QAbstractButton::clicked, this, [this] { manualLoad(); });
    create_ = taskIconButton(VeradGlyph::plus, taskText(state, QStringLiteral("create")), QStringLiteral("task-create"));
    connect(create_, &QAbstractButton::clicked, this, [this] { fireAndForget(edit(), "the new task's editor"); });
    toolbar_ = new TaskToolbar(taskText(state, QStringLiteral("tasks")), {refresh_, create_}, conversationText(state.config().language(), QStringLiteral("back")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    // Everything below the toolbar becomes a child of body_, so rebuild() can hide it in one sweep
    // while the toolbar with its back button stays.
    body_ = new Canvas;
    body_->setObjectName(QStringLiteral("task-page-body"));
    layout->addWidget(body_, 1);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    auto* name = new TaskText(scope_.name, VeradTextRole::bodyMedium, taskMuted, 1);
    name->setObjectName(QStringLiteral("task-scope-name"));
    name->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(20, 0, 20, 0);
    nameRow->addWidget(name);
    column->addLayout(nameRow);
    std::vector<VeradFilterChoice> choices;
    for (const QString& filter : taskFilters()) choices.push_back({filter, taskText(state, filter)});
    filters_ = new VeradFilterBar(std::move(choices), filter_, taskText(state, QStringLiteral("tasks")), QStringLiteral("task-filter-"));
    filters_->setObjectName(QStringLiteral("task-filters"));
    connect(filters_, &VeradFilterBar::selectedChanged, this, [this](const QString& id) { setFilter(id); });
    // A chip that has the focus gets the key presses itself, so the page watches the chips through
    // eventFilter() to see the arrow keys before they do.
    for (const QString& filter : taskFilters())
        if (VeradFilterChip* chip = filters_->chip(filter)) chip->installEventFilter(this);
    column->addWidget(filters_);
    loadingBar_ = new SettingsLoadingBar;
    loadingBar_->setObjectName(QStringLiteral("task-loading"));
    column->addWidget(loadingBar_);
    error_ = new TaskText(QString(), VeradTextRole::bodyMedium, taskError, 0);
    error_->setObjectName(QStringLiteral("task-error"));
    auto* errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(20, 0, 20, 0);
    errorRow->addWidget(error_);
    column->addLayout(errorRow);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("task-list"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without its own background the viewport lets the canvas colour show behind the cards.
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(16, 4, 16, 24);
    rows_->setSpacing(10);
    // This stretch stays the last item for the page's whole life: it holds a short list at the
    // top, rebuild() inserts the rows in front of it and stops clearing when it alone is left.
    rows_->addStretch(1);
    veradSetSeeThroughWidget(scroll_, list_);
    column->addWidget(scroll_, 1);

    connect(c_, &ConversationTaskController::changed, this, [this] { rebuild(); });
    startTimer();
    // Sets the buttons, the bar and the list from the controller's state before the first load has
    // begun.
    rebuild();
    // The first load waits until a frame has been shown, so opening the page is not held up by it.
    // The page can be closed before that, hence the guarded pointer.
    const QPointer<ConversationTasksPage> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (self) fireAndForget(self->c_->load(), "the task list");
    });
}

// The order matters. The timer stops first so that no tick starts another load, and the signal is
// cut before dispose() so that a change reported from there cannot run rebuild() on a page being
// torn down. The controller object itself is deleted afterwards as a child of the page.
ConversationTasksPage::~ConversationTasksPage()
{
    timer_.stop();
    disconnect(c_, nullptr, this, nullptr);
    c_->dispose();
}

// Empty when nobody is signed in.
QString ConversationTasksPage::ownId() const
{
    const auto& user = tasks_.state().session().user;
    return user ? user->id : QString();
}

// A page that stands in no navigator counts as being in front, so it refreshes too.
bool ConversationTasksPage::inFront() const
{
    const VeradNavigator* navigator = VeradNavigator::of(this);
    return !navigator || navigator->currentPage() == this;
}

void ConversationTasksPage::startTimer()
{
    timer_.start(kRefreshEvery, [this] { tick(); });
}

// Starts the next wait before looking at the conditions, so a skipped refresh does not end the
// series. A refresh is skipped while a change is being saved or another page, such as the task
// editor, lies on top; the next try comes 8 s later.
void ConversationTasksPage::tick()
{
    startTimer();
    if (c_->visible() && c_->canAutomaticallyRefresh() && !c_->saving() && inFront())
        fireAndForget(c_->load(true), "the task list's refresh");
}

// Serves the refresh button and F5. The key works whether or not the button is enabled, so the
// conditions are tested here again.
void ConversationTasksPage::manualLoad()
{
    if (c_->visible() && !c_->loading()) fireAndForget(c_->load(), "the task list");
}

// An unknown id or the current one changes nothing. Otherwise the list is made anew from the tasks
// already loaded, without a new load.
void ConversationTasksPage::setFilter(const QString& filter)
{
    if (!taskFilters().contains(filter) || filter == filter_) return;
    // Stored before the bar is told: should the bar report the selection back through
    // selectedChanged, the nested call finds the filter already set and returns.
    filter_ = filter;
    filters_->setSelected(filter);
    rebuild();
}

QList<ConversationTask> ConversationTasksPage::shown() const
{
    return shownTasks(c_->tasks(), filter_, ownId(), firstTaskId_);
}

// Makes the whole view match the controller. It runs on each of the controller's changes, so it
// may be called while a row's own button is still handling its click, and it must leave the focus
// where the user had it.
void ConversationTasksPage::rebuild()
{
    const AppState& state = tasks_.state();
    const bool visible = c_->visible();
    refresh_->setEnabled(visible && !c_->loading());
    // The same conditions as in edit(): without participants there is no editor to open.
    create_->setEnabled(visible && !c_->saving() && !c_->participants().isEmpty());
    // This sweep also shows the loading bar and the error line, so it has to come before the lines
    // that decide on those two.
    for (QObject* child : body_->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) widget->setVisible(visible);
    loadingBar_->setVisible(visible && c_->loading());
    error_->setText(c_->errorText().value_or(QString()));
    error_->setVisible(visible && c_->errorText().has_value());
    // The focused widget is about to be replaced, so its object name is kept instead. Row names
    // end in the task's id, as in "task-complete-" plus the id, so the same control of the same
    // task is found again even if its row has moved. This has to be read before the rows are
    // removed.
    const QString focused = QApplication::focusWidget() && list_->isAncestorOf(QApplication::focusWidget())
                                ? QApplication::focusWidget()->objectName()
                                : QString();
    // The old rows go after the event that is running: a row's own button may have started this.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Hidden before it loses its parent, since a widget without a parent is a window of
            // its own.
            widget->hide();
            // Taken out of list_ at once although the deletion comes later; otherwise the search
            // for the focused name at the end could find the old row's control instead of the new
            // one.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    // While the controller is not visible the list stays empty, so no task text is left in the
    // widgets.
    if (!visible) return;
    const QList<ConversationTask> tasks = shown();
    int at = 0;
    // Judged by the filtered list: "empty" can appear although the conversation has tasks, and
    // together with the "more" button when further pages exist. It is held back during a load or
    // after an error, when an empty list proves nothing.
    if (tasks.isEmpty() && !c_->loading() && !c_->errorText()) {
        auto* empty = new TaskText(taskText(state, QStringLiteral("empty")), VeradTextRole::bodyLarge, taskMuted, 0);
        empty->setObjectName(QStringLiteral("task-empty"));
        empty->setAlignment(Qt::AlignHCenter);
        empty->setContentsMargins(0, 32, 0, 0);
        rows_->insertWidget(at++, empty);
    }
    for (const ConversationTask& task : tasks) rows_->insertWidget(at++, row(task));
    // Offered whatever the filter shows, as the next page may hold tasks that pass it.
    if (c_->nextCursor()) {
        auto* more = new QPushButton(taskText(state, QStringLiteral("more")));
        more->setObjectName(QStringLiteral("task-more"));
        more->setFlat(true);
        more->setEnabled(!c_->loading());
        connect(more, &QPushButton::clicked, this, [this] {
            if (!c_->loading()) fireAndForget(c_->load(false, true), "the next task page");
        });
        rows_->insertWidget(at++, more, 0, Qt::AlignHCenter);
    }
    // The focus returns only if the new list has an enabled control of that name; a removed task
    // or a control disabled during saving gets none.
    if (!focused.isEmpty())
        if (auto* again = list_->findChild<QWidget*>(focused); again && again->isEnabled()) again->setFocus(Qt::OtherFocusReason);
}

// Builds the card for one task from its state at this moment; nothing in it is updated later,
// rebuild() replaces it. A task without content keeps its row, with a notice as its title, no menu
// and a disabled toggle, and still shows its status and assignee.
QWidget* ConversationTasksPage::row(const ConversationTask& task)
{
    const AppState& state = tasks_.state();
    const QString own = ownId();
    const bool creator = task.creatorId == own;
    // The creator and the assignee may change the task; for other participants the row is
    // read-only.
    const bool mayAct = creator || task.assigneeId == own;
    const bool cancelled = task.status == kCancelled;
    const bool menu = task.content && mayAct && !cancelled;
    const QPointer<ConversationTasksPage> self(this);
    std::function<void()> openMenu;
    if (menu)
        openMenu = [self, task] {
            // Checked when called, not when built: the context-menu event reaches the card even
            // while its buttons are disabled for saving.
            if (self && !self->c_->saving()) fireAndForget(self->showActions(task), "the task's actions");
        };
    auto* card = new TaskRowCard(openMenu);
    card->setObjectName(QStringLiteral("task-row-") + task.id);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 6, 8, 12);
    column->setSpacing(4);

    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    auto* toggle = new TaskToggle(task.status);
    toggle->setObjectName(QStringLiteral("task-complete-") + task.id);
    const QString toggleTip = taskText(state, task.status == kDone ? QStringLiteral("todo") : kDone);
    toggle->setToolTip(toggleTip);
    toggle->setAccessibleName(toggleTip);
    toggle->setEnabled(mayAct && task.content && !cancelled && !c_->saving());
    connect(toggle, &QAbstractButton::clicked, this, [self, task] {
        if (!self || self->c_->saving()) return;
        fireAndForget(self->c_->setStatus(task, task.status == kDone ? QStringLiteral("todo") : kDone), "the task's status");
    });
    // The line's items centre on each other: the title sits level with the toggle's ring.
    first->addWidget(toggle, 0, Qt::AlignVCenter);
    auto* title = new TaskText(task.content ? task.content->title : taskText(state, QStringLiteral("keyChanged")),
                               VeradTextRole::titleSmall, taskInk, 0);
    title->setObjectName(QStringLiteral("task-title-") + task.id);
    title->setWeight(600);
    first->addWidget(title, 1, Qt::AlignVCenter);
    if (menu) {
        auto* actions = taskIconButton(VeradGlyph::more, taskText(state, QStringLiteral("edit")), QStringLiteral("task-actions-") + task.id);
        actions->setEnabled(!c_->saving());
        // The lambda keeps a copy of openMenu, as the local one ends with this method.
        connect(actions, &QAbstractButton::clicked, this, [openMenu] { openMenu(); });
        first->addWidget(actions, 0, Qt::AlignVCenter);
    }
    column->addLayout(first);

    auto* details = new QVBoxLayout;
    // 44 is the toggle's 40 px plus the 4 px spacing of the first line, so the details start right
    // under the title.
    details->setContentsMargins(44, 0, 8, 0);
    details->setSpacing(6);
    if (task.content && !task.content->notes.isEmpty()) {
        auto* notes = new TaskText(task.content->notes, VeradTextRole::bodyMedium, taskInk, 0);
        notes->setObjectName(QStringLiteral("task-notes-") + task.id);
        details->addWidget(notes);
    }
    auto* last = new QHBoxLayout;
    last->setSpacing(12);
    auto* status = smallText(taskText(state, task.status), taskAccent, QStringLiteral("task-status-") + task.id);
    status->setWeight(600);
    last->addWidget(status);
    // The task holds only the assignee's id; the name comes from the controller's participants. An
    // assignee who is not among them gets no label.
    for (const TaskParticipant& participant : c_->participants())
        if (participant.id == task.assigneeId) {
            last->addWidget(smallText(participant.name, taskMuted, QStringLiteral("task-assignee-") + task.id));
            break;
        }
    if (task.content && task.content->due) {
        // A closed task is never overdue. The time is compared when the row is built, so a task
        // that falls due while the page is open turns overdue at the next rebuild.
        const bool overdue = !task.closed() && *task.content->due < state.clock().now();
        const QString when = taskDate(*task.content->due);
        last->addWidget(smallText(overdue ? taskText(state, QStringLiteral("overdue")) + QStringLiteral(" · ") + when : when,
                                  overdue ? TaskText::Color(taskError) : TaskText::Color(taskMuted),
                                  QStringLiteral("task-due-") + task.id));
    }
    last->addStretch(1);
    details->addLayout(last);
    column->addLayout(details);
    return card;
}

// Takes the task by value, because the row that asked may be replaced while the sheet is open.
QCoro::Task<void> ConversationTasksPage::showActions(ConversationTask task)
{
    const AppState& state = tasks_.state();
    const bool creator = task.creatorId == ownId();
    std::vector<VeradSheetChoice> choices;
    if (creator) choices.push_back({QStringLiteral("task-action-edit"), taskText(state, QStringLiteral("edit"))});
    QStringList statuses{QStringLiteral("todo"), QStringLiteral("doing"), kDone};
    if (creator) statuses.push_back(kCancelled);
    for (const QString& status : statuses)
        if (status != task.status) choices.push_back({QStringLiteral("task-action-") + status, taskText(state, status)});
    const QPointer<ConversationTasksPage> self(this);
    auto asking = showVeradSheet(this, task.content ? task.content->title : QString(), std::move(choices),
                                 QStringLiteral("task-actions-sheet"));
    const std::optional<QString> chosen = co_await std::move(asking);
    // The sheet may have been open for long: the page can be gone, the tasks no longer visible or
    // another change on its way, so all of it is tested again before acting.
    if (!self || !chosen || !self->c_->visible() || self->c_->saving()) co_return;
    // Cuts the prefix off the choice's id: "task-action-doing" gives the status "doing", while
    // "edit" is the one id that is no status.
    const QString picked = chosen->mid(QStringLiteral("task-action-").size());
    if (picked == QLatin1String("edit")) {
        auto editing = self->edit(task);
        co_await std::move(editing);
        co_return;
    }
    auto changing = self->c_->setStatus(task, picked);
    co_await std::move(changing);
}

QCoro::Task<void> ConversationTasksPage::edit(std::optional<ConversationTask> task)
{
    // Tested here as well as on the create button, since the method is public and showActions()
    // calls it after a wait.
    if (!c_->visible() || c_->saving() || c_->participants().isEmpty()) co_return;
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (!navigator) co_return;
    // Made only after the navigator was found, as the editor has no parent yet. It works on this
    // page's controller, and the counter gives each editor opened from this page a number of its
    // own: 1, 2 and so on.
    auto* editor = new ConversationTaskEditor(*c_, std::move(task), ++editors_);
    const QPointer<ConversationTasksPage> self(this);
    auto pushing = navigator->pushPage(editor, editor->routeName());
    (void)co_await std::move(pushing);
    // Loads again however the editor was left, as its result is not looked at. The page may have
    // been closed in the meantime.
    if (self && self->c_->visible()) fireAndForget(self->c_->load(), "the task list");
}

void ConversationTasksPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        manualLoad();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ConversationTasksPage::eventFilter(QObject* watched, QEvent* event)
{
    // The chips are one group: the arrow keys move the choice along them.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        int step = key->key() == Qt::Key_Right ? 1 : key->key() == Qt::Key_Left ? -1 : 0;
        if (step != 0 && key->modifiers() == Qt::NoModifier) {
            // In a right-to-left layout the next chip lies to the left, so the direction is turned
            // round.
            if (layoutDirection() == Qt::RightToLeft) step = -step;
            const QStringList& filters = taskFilters();
            for (qsizetype i = 0; i < filters.size(); ++i)
                if (filters_->chip(filters[i]) == watched) {
                    const qsizetype next = std::clamp<qsizetype>(i + step, 0, filters.size() - 1);
                    setFilter(filters[next]);
                    if (VeradFilterChip* chip = filters_->chip(filters[next])) chip->setFocus(Qt::TabFocusReason);
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The scope and the task id are taken by value because the coroutine can outlive its caller, and
// the widget is used only before the wait, so it may be deleted while the page is open.
QCoro::Task<void> openConversationTasksPage(QWidget* from, Tasks& tasks, TaskScope scope, std::optional<QString> taskId)
{
    VeradNavigator* navigator = from ? VeradNavigator::of(from) : nullptr;
    if (!navigator) co_return;
    // Made only once there is a navigator to take it, since it is created without a parent.
    auto* page = new ConversationTasksPage(tasks, std::move(scope), std::move(taskId));
    auto pushing = navigator->pushPage(page, QStringLiteral("conversation-tasks"));
    (void)co_await std::move(pushing);
}

} // namespace kavo
