// The task pin of a conversation.
#include "tasks/screens/conversation_task_pin.h"

#include "base/async.h"
#include "session/app_state.h"
#include "tasks/conversation_tasks.h"
#include "tasks/screens/conversation_tasks_page.h"
#include "tasks/screens/task_controls.h"
#include "tasks/screens/task_dates.h"
#include "tasks/screens/task_text.h"
#include "tasks/task_texts.h"
#include "tasks/tasks.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavo {
namespace {

// Shows one open task of a conversation at a time and keeps it current. bind() creates a
// controller whose tasks, busy state and error text feed the strip; its changed signal runs
// rebuild(), which discards the content and builds taskStrip(), pendingStrip() or nothing. The
// timer, app state changes and navigation all lead to refresh(), which declines while the
// controller is busy. Button handlers and coroutines can outlast a strip or the pin, so they hold
// QPointers or copied values rather than references into the current content.
const QString kPinDone = QStringLiteral("done");

// The glyph alone, in a colour of the theme it is shown in.
class GlyphMark final : public QWidget {
public:
    GlyphMark(VeradGlyph glyph, TaskText::Color color, double size = 20) : glyph_(glyph), color_(std::move(color)), size_(size)
    {
        setFixedSize(28, 28);
        // Clicks on the glyph fall through to the widget beneath, so in the pending strip they
        // reach the button that holds it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is a function resolved at every paint, so a repaint after a theme change
        // picks up the new tokens without rebuilding the mark.
        paintTaskGlyph(painter, glyph_, QRectF(rect()), size_, color_(VeradThemeScope::tokensOf(this)));
    }

private:
    VeradGlyph glyph_;
    TaskText::Color color_;
    double size_;
};

// A tappable area that holds other views: a hover tint and the focus ring over its children.
class TapArea final : public VeradPaintedButton {
public:
    TapArea() : VeradPaintedButton(nullptr, 0.99) { setFocusPolicy(Qt::StrongFocus); }
    [[nodiscard]] QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    [[nodiscard]] QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    [[nodiscard]] bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    // The title inside may wrap to two lines, so the height depends on the width; -1 is Qt's
    // answer for no such dependency.
    [[nodiscard]] int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : -1; }

protected:
    void paintButton(QPainter& painter) override
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        if (underMouse() && isEnabled()) painter.fillPath(shape, QColor::fromRgba(VeradThemeScope::tokensOf(this).fillSubtle));
        paintFocusRing(painter, shape);
    }
};

// "Complete": a check (a small ring while saving) with the label, or the icon alone with the label as
// its tooltip on a compact screen.
class CompleteControl final : public VeradPaintedButton {
public:
    CompleteControl(const QString& label, bool compact, bool busy) : label_(label), compact_(compact), busy_(busy)
    {
        setFocusPolicy(Qt::StrongFocus);
        // The label is set as tooltip and accessible name in both forms, because the compact form
        // paints no text.
        setToolTip(label);
        setAccessibleName(label);
        setFixedHeight(40);
        if (compact_) setFixedWidth(44);
    }
    [[nodiscard]] bool isCompact() const { return compact_; }
    [[nodiscard]] QSize sizeHint() const override
    {
        if (compact_) return {44, 40};
        const double text = QFontMetricsF(labelFont()).horizontalAdvance(label_);
        // Left margin 12, icon 18, gap 8, text, right margin 14. Rounding up keeps the last letter
        // whole: a text of 61.3 gives 113.3, hence 114.
        return {int(std::ceil(12 + 18 + 8 + text + 14)), 40};
    }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) painter.setOpacity(0.45);
        QPainterPath shape;
        // The radius of 20 exceeds half of the 38 pixel high shape; Qt limits it to that half,
        // which gives fully round ends.
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
        if (underMouse() && isEnabled()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
        // In the compact form the icon is centred: at width 44 it starts at (44 - 18) / 2 = 13.
        const double start = compact_ ? (width() - 18) / 2.0 : 12;
        const QRectF icon(start, (height() - 18) / 2.0, 18, 18);
        if (busy_) {
            painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree: this starts at twelve o'clock and
            // runs 270 degrees clockwise, leaving the upper left quarter open. The inset of 1
            // keeps the 2 pixel pen inside the icon's square.
            painter.drawArc(icon.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
        } else {
            paintTaskGlyph(painter, VeradGlyph::check, icon, 18, tokens.accent);
        }
        if (!compact_) {
            painter.setFont(labelFont());
            painter.setPen(QColor::fromRgba(tokens.accent));
            // The offset 26 is the icon's 18 plus the gap of 8 counted in sizeHint(); the two must
            // change together or the label gets clipped.
            painter.drawText(QRectF(start + 26, 0, width() - start - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
        }
        // Opacity is restored first so that the focus ring is not dimmed along with a disabled
        // control.
        painter.setOpacity(1);
        paintFocusRing(painter, shape);
    }

private:
    [[nodiscard]] QFont labelFont() const
    {
        // Measuring and painting both take the font from here, so the width reserved by sizeHint()
        // fits the text drawn.
        return veradContextFont(this, VeradThemeScope::of(this).textTheme[VeradTextRole::labelLarge]);
    }

    QString label_;
    bool compact_;
    bool busy_;
};

// A strip on the surface colour, closed by a divider.
class Strip final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(tokens.surface));
        // The divider takes the widget's own last pixel row, so content laid out down to the
        // bottom edge would cover it.
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(tokens.line));
    }
};

// The pending strip is one tappable strip on the surface colour.
class PendingStrip final : public VeradPaintedButton {
public:
    PendingStrip() : VeradPaintedButton(nullptr, 1.0) { setFocusPolicy(Qt::StrongFocus); }
    [[nodiscard]] QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    [[nodiscard]] QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.fillRect(rect(), QColor::fromRgba(tokens.surface));
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(tokens.line));
        QPainterPath shape;
        shape.addRect(QRectF(rect()).adjusted(2, 2, -2, -2));
        paintFocusRing(painter, shape);
    }
};

} // namespace

std::optional<TaskCardReference> latestConversationTaskCard(const std::vector<std::shared_ptr<const ChatMessage>>& messages,
                                                            const AppState& state)
{
    std::optional<TaskCardReference> latest;
    std::optional<Timestamp> at;
    for (const auto& message : messages) {
        if (!message) continue;
        std::optional<TaskCardReference> card = taskCardFromMessage(*message, state);
        if (!card) continue;
        // The strict comparison keeps the earlier entry on a tie: with cards created at 10, 20 and
        // 20, the second one wins. Messages without a card never reach this line, so a newer plain
        // message does not displace an older card.
        if (!at || message->createdAt > *at) {
            at = message->createdAt;
            latest = std::move(card);
        }
    }
    return latest;
}

QList<ConversationTask> pinnedTaskOrder(const QList<ConversationTask>& tasks, const std::optional<QString>& cardTaskId)
{
    QList<ConversationTask> open;
    for (const ConversationTask& task : tasks)
        if (!task.closed()) open.push_back(task);
    const Timestamp undated = undatedTaskSortTime();
    std::stable_sort(open.begin(), open.end(), [&](const ConversationTask& a, const ConversationTask& b) {
        const bool aCard = cardTaskId && a.id == *cardTaskId;
        const bool bCard = cardTaskId && b.id == *cardTaskId;
        // Decides only when exactly one of the two is the card's task. With card t9 due Friday, t1
        // due Monday and t2 undated, the result is t9, t1, t2.
        if (aCard != bCard) return aCard;
        const Timestamp aDue = taskSortDue(a, undated);
        const Timestamp bDue = taskSortDue(b, undated);
        if (aDue != bDue) return aDue < bDue;
        return a.id < b.id;
    });
    return open;
}

ConversationTaskPin::ConversationTaskPin(Tasks& tasks, TaskScope scope, std::optional<TaskCardReference> latest, QWidget* parent)
    : QWidget(parent), tasks_(&tasks), scope_(std::move(scope)), latest_(std::move(latest)), timer_(tasks.state().clock())
{
    setObjectName(QStringLiteral("task-pin"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The order matters: rebuild() adds to column_ and shows nothing without the controller that
    // bind() creates.
    bind();
    startTimer();
    rebuild();
}

ConversationTaskPin::~ConversationTaskPin()
{
    // The timer's callback captures this, so it is stopped before the controller it would use is
    // released.
    timer_.stop();
    unbind();
}

void ConversationTaskPin::bind()
{
    AppState& state = tasks_->state();
    c_ = new ConversationTaskController(*tasks_, scope_, true, this);
    c_->setFocusTaskId(latest_ ? std::optional<QString>(latest_->taskId) : std::nullopt);
    // Remembered so that reconfigure() can tell a changed session from the same one and bind anew.
    boundToken_ = state.session().token;
    // Counting starts at the present value, so changes made before this binding do not ask for a
    // refresh.
    seenTaskChange_ = tasks_->taskChanges().taskChangeCount;
    changeUnseen_ = false;
    connect(c_, &ConversationTaskController::changed, this, [this] {
        rebuild();
        // The answer that just landed may predate the change: ask again.
        if (changeUnseen_ && !c_->loading() && !c_->saving()) scheduleRefresh();
    });
    stateConnection_ = state.whenChanged(allStateSlices, this, [this] { stateChanged(); });
}

void ConversationTaskPin::unbind()
{
    disconnect(stateConnection_);
    if (!c_) return;
    // Disconnected before dispose(), so that a signal sent while it shuts down cannot rebuild the
    // pin from a controller on its way out.
    disconnect(c_, nullptr, this, nullptr);
    c_->dispose();
    // Deletion waits for the event loop, because a call of the controller may still be on the
    // stack. The QPointers held by handlers and coroutines turn null once it is deleted.
    c_->deleteLater();
    c_ = nullptr;
}

void ConversationTaskPin::reconfigure(Tasks& tasks, TaskScope scope, std::optional<TaskCardReference> latest)
{
    const bool same = &tasks == tasks_ && scope.kind == scope_.kind && scope.id == scope_.id
                      && tasks.state().session().token == boundToken_;
    // The old and new values are compared before scope_ and latest_ are overwritten below;
    // afterwards the difference could no longer be seen.
    const std::optional<QString> before = latest_ ? std::optional<QString>(latest_->taskId) : std::nullopt;
    const std::optional<QString> after = latest ? std::optional<QString>(latest->taskId) : std::nullopt;
    const std::optional<QString> titleBefore = latest_ ? std::optional<QString>(latest_->title) : std::nullopt;
    const std::optional<QString> titleAfter = latest ? std::optional<QString>(latest->title) : std::nullopt;
    const bool sameShown = scope.name == scope_.name && after == before && titleAfter == titleBefore;
    scope_ = std::move(scope);
    latest_ = std::move(latest);
    if (same) {
        // Told again what it shows (a page refreshing its transcript): the strip stays as it is.
        if (sameShown) return;
        if (after != before) {
            // The card's task sorts first, so index 0 brings the new card's task into view.
            shownIndex_ = 0;
            c_->setFocusTaskId(after);
            scheduleRefresh();
        }
        // A changed title or scope name alone needs only new widgets; the tasks are not loaded
        // again.
        rebuild();
        return;
    }
    unbind();
    tasks_ = &tasks;
    bind();
    // bind() itself asks for no load, so one is scheduled here, while rebuild() already replaces
    // the previous binding's content.
    scheduleRefresh();
    rebuild();
}

void ConversationTaskPin::startTimer()
{
    timer_.start(kRefreshEvery, [this] {
        // Rearmed before refreshing, so the cycle goes on even when refresh() declines this turn.
        startTimer();
        refresh();
    });
}

void ConversationTaskPin::refresh()
{
    // A pin on a covered page skips its turns; routeChanged() catches up when the page is in front
    // again.
    if (!c_ || !routeCurrent_ || !c_->visible()) return;
    if (c_->loading() || c_->saving() || !c_->canAutomaticallyRefresh()) return;
    // Cleared only when a load really starts. A change that arrives during a load leaves the flag
    // set, because refresh() returned above; when that load ends, the changed handler finds the
    // flag and schedules another.
    changeUnseen_ = false;
    fireAndForget(c_->load(true), "the task pin");
}

void ConversationTaskPin::scheduleRefresh()
{
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    const QPointer<ConversationTaskPin> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        if (!self) return;
        // Reset before refresh(), because a load may report a change at once and its handler must
        // be able to schedule again.
        self->refreshScheduled_ = false;
        self->refresh();
    });
    // The pin may show nothing (no height): the window paints the frame.
    window()->update();
}

void ConversationTaskPin::stateChanged()
{
    const TaskChangeSlice& changes = tasks_->taskChanges();
    // The listener hears every state slice; the counter filters out calls that have nothing to do
    // with tasks.
    if (changes.taskChangeCount == seenTaskChange_) return;
    // Recorded before the context check, so a change in another conversation is dismissed once and
    // not examined again at the next state change.
    seenTaskChange_ = changes.taskChangeCount;
    const auto& user = tasks_->state().session().user;
    if (changes.taskChangeContext != scope_.contextId(user ? user->id : QString())) return;
    changeUnseen_ = true;
    scheduleRefresh();
}

// Walks outward from the pin: the nearest navigator must show the page holding the pin, the next
// one out the page holding that navigator, and so on. If the inner one shows the pin's page but
// the outer one has moved to another, the pin is not current. Without any navigator it counts as
// current.
void ConversationTaskPin::routeChanged()
{
    // Current when every navigator around the pin shows the page it stands in.
    bool current = true;
    for (QWidget* inner = this; inner;) {
        VeradNavigator* navigator = VeradNavigator::of(inner);
        if (!navigator) break;
        QWidget* page = navigator->currentPage();
        if (!page || (page != inner && !page->isAncestorOf(inner))) current = false;
        inner = navigator->parentWidget();
    }
    // Only the step from covered to current asks for a refresh. routeCurrent_ starts false, so the
    // first show on a current page schedules the first load as well.
    if (current && !routeCurrent_) scheduleRefresh();
    routeCurrent_ = current;
}

void ConversationTaskPin::showEvent(QShowEvent*)
{
    for (QWidget* inner = this; inner;) {
        VeradNavigator* navigator = VeradNavigator::of(inner);
        if (!navigator) break;
        // showEvent() runs at every show, and a second connection would call routeChanged() twice
        // per signal. An entry whose navigator was deleted is null and matches none.
        const bool known = std::any_of(watched_.begin(), watched_.end(), [navigator](const auto& w) { return w == navigator; });
        if (!known) {
            watched_.emplace_back(navigator);
            connect(navigator, &VeradNavigator::routesChanged, this, &ConversationTaskPin::routeChanged);
        }
        inner = navigator->parentWidget();
    }
    // Evaluated right away, because route changes from before the connection were not heard.
    routeChanged();
}

void ConversationTaskPin::resizeEvent(QResizeEvent*)
{
    // Rebuilds only when the form flips: shrinking the window from 400 to 350 does, going on to
    // 340 does not.
    if (compact() != wasCompact_) rebuild();
}

// The pin paints nothing itself; the strips fill their own background, so an empty pin leaves no
// trace.
void ConversationTaskPin::paintEvent(QPaintEvent*) {}

bool ConversationTaskPin::compact() const
{
    // The window's width counts, not the pin's. A text scale of 1.4 gives 19.6 and stays wide; 1.5
    // gives 21 and turns compact.
    return window()->width() < kCompactWidth || 14 * VeradViewScope::textScaleOf(this) > 20;
}

QList<ConversationTask> ConversationTaskPin::openTasks() const
{
    // Computed afresh from the controller at each call, which must be bound. The list can shrink
    // between calls, so shownIndex_ is taken modulo its size wherever it is used.
    return pinnedTaskOrder(c_->tasks(), latest_ ? std::optional<QString>(latest_->taskId) : std::nullopt);
}

void ConversationTaskPin::rebuild()
{
    wasCompact_ = compact();
    QWidget* focus = QApplication::focusWidget();
    // The focused control is remembered by object name, since the widget itself is about to be
    // replaced. The complete button's name carries the task id, so its focus returns only if the
    // same task is shown; the next button keeps its name from task to task.
    const QString focused = focus && content_ && content_->isAncestorOf(focus) ? focus->objectName() : QString();
    dropContent();
    if (!c_ || !c_->visible()) {
        updateGeometry();
        return;
    }
    const QList<ConversationTask> open = openTasks();
    if (open.isEmpty()) {
        // With no open task, the card's title stands in only while loading or after an error. A
        // finished load without open tasks leaves the pin empty.
        if (latest_ && (c_->errorText() || c_->loading())) content_ = pendingStrip();
    } else {
        content_ = taskStrip(open);
    }
    if (content_) {
        column_->addWidget(content_);
        // The control may be gone or disabled, as the next button is during a save; then the focus
        // is not given back.
        if (!focused.isEmpty())
            if (auto* again = content_->findChild<QWidget*>(focused); again && again->isEnabled()) again->setFocus(Qt::OtherFocusReason);
    }
    updateGeometry();
}

// Loops because a rebuild set off by hiding may install new content meanwhile; the next turn
// removes that too, so the caller finds content_ null.
void ConversationTaskPin::dropContent()
{
    // Taken before it is hidden: the focus leaving it may rebuild the pin meanwhile, and a strip that lost
    // its parent without being hidden would show as a window of its own once its queued show ran.
    while (QWidget* gone = std::exchange(content_, nullptr)) {
        // Gone from the pin now, deleted after the event that may have come from one of its buttons.
        gone->hide();
        // Leaving the parent also takes the widget out of column_, so its replacement does not
        // share the space until the deletion runs.
        gone->setParent(nullptr);
        gone->deleteLater();
    }
}

// Needs latest_ to be set, which rebuild() checks before calling.
QWidget* ConversationTaskPin::pendingStrip()
{
    const AppState& state = tasks_->state();
    auto* strip = new PendingStrip;
    strip->setObjectName(QStringLiteral("task-pin-pending"));
    strip->setAccessibleName(latest_->title);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(new GlyphMark(VeradGlyph::pin, taskAccent), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* title = new TaskText(latest_->title, VeradTextRole::bodyMedium, taskInk, 1);
    title->setObjectName(QStringLiteral("task-pin-title"));
    // The texts let clicks through, so a tap on the title or the error opens the tasks page like
    // the rest of the strip.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(title);
    if (c_->errorText()) {
        auto* error = new TaskText(*c_->errorText(), VeradTextRole::bodySmall, taskError, 2);
        error->setObjectName(QStringLiteral("task-pin-error"));
        error->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(error);
    }
    row->addLayout(column, 1);
    if (c_->loading()) {
        row->addWidget(new TaskProgressRing(18, 2), 0, Qt::AlignVCenter);
    } else {
        auto* retry = taskIconButton(VeradGlyph::refresh, taskText(state, QStringLiteral("retry")), QStringLiteral("task-pin-retry"));
        // The handler is tied to the controller of this build; if that has been deleted by the
        // time of the click, nothing happens.
        const QPointer<ConversationTaskController> c(c_);
        connect(retry, &QAbstractButton::clicked, this, [c] {
            if (c) fireAndForget(c->load(), "the task pin");
        });
        row->addWidget(retry, 0, Qt::AlignVCenter);
    }
    // Copied, because reconfigure() may replace latest_ while the strip still exists.
    const QString taskId = latest_->taskId;
    connect(strip, &QAbstractButton::clicked, this, [this, taskId] { fireAndForget(open(taskId), "the tasks page"); });
    return strip;
}

QWidget* ConversationTaskPin::taskStrip(const QList<ConversationTask>& open)
{
    const AppState& state = tasks_->state();
    const QString own = state.session().user ? state.session().user->id : QString();
    // The list must not be empty, or the modulo would divide by zero. An index of 4 left over from
    // a longer list shows entry 1 of 3 tasks, captioned 2/3.
    const ConversationTask task = open[shownIndex_ % open.size()];
    auto* strip = new Strip;
    strip->setObjectName(QStringLiteral("conversation-task-pin"));
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(12, 6, 8, 7);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new GlyphMark(VeradGlyph::pin, taskAccent), 0, Qt::AlignVCenter);

    auto* tap = new TapArea;
    tap->setObjectName(QStringLiteral("task-pin-open-") + task.id);
    auto* lines = new QVBoxLayout(tap);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->setSpacing(1);
    QString caption = taskText(state, QStringLiteral("tasks"));
    if (open.size() >= 2) caption += QStringLiteral(" · %1/%2").arg(shownIndex_ % open.size() + 1).arg(open.size());
    auto* captionText = new TaskText(caption, VeradTextRole::labelSmall, taskMuted, 1);
    captionText->setObjectName(QStringLiteral("task-pin-caption"));
    // A task without content shows the keyChanged text instead of a title and, further down, gets
    // no complete button.
    auto* title = new TaskText(task.content ? task.content->title : taskText(state, QStringLiteral("keyChanged")),
                               VeradTextRole::bodyMedium, taskInk, 2);
    title->setObjectName(QStringLiteral("task-pin-title"));
    title->setWeight(600);
    lines->addWidget(captionText);
    lines->addWidget(title);
    QString assigneeName;
    for (const TaskParticipant& participant : c_->participants())
        if (participant.id == task.assigneeId) {
            auto* assignee = new TaskText(participant.name, VeradTextRole::labelSmall, taskMuted, 1);
            assignee->setObjectName(QStringLiteral("task-pin-assignee"));
            lines->addWidget(assignee);
            assigneeName = participant.name;
            break;
        }
    // The texts cover most of the area; without this they, not the button, would be under the
    // pointer.
    for (QWidget* text : tap->findChildren<TaskText*>()) text->setAttribute(Qt::WA_TransparentForMouseEvents);
    tap->setAccessibleName(caption + QStringLiteral(", ") + title->text());
    const QString taskId = task.id;
    connect(tap, &QAbstractButton::clicked, this, [this, taskId] { fireAndForget(this->open(taskId), "the tasks page"); });
    row->addWidget(tap, 1);

    if (open.size() >= 2) {
        auto* next = taskIconButton(VeradGlyph::chevron, taskText(state, QStringLiteral("nextTask")), QStringLiteral("task-pin-next"));
        next->setEnabled(!c_->saving());
        connect(next, &QAbstractButton::clicked, this, [this] {
            if (!c_ || c_->saving()) return;
            const qsizetype count = openTasks().size();
            // The count is read again at the click, since tasks may have come or gone since the
            // strip was built. It wraps around: with 3 tasks, index 2 becomes (2 + 1) % 3 = 0.
            if (count > 0) shownIndex_ = int((shownIndex_ % count + 1) % count);
            rebuild();
        });
        row->addWidget(next, 0, Qt::AlignVCenter);
    }
    if ((task.creatorId == own || task.assigneeId == own) && task.content) {
        // The compact and busy forms are fixed at construction, so a change of either shows only
        // through a rebuild.
        auto* done = new CompleteControl(taskText(state, QStringLiteral("complete")), compact(), c_->saving());
        done->setObjectName(QStringLiteral("task-pin-complete-") + task.id);
        // An error also blocks completing; the retry button in the error row is then the way on.
        done->setEnabled(!c_->loading() && !c_->saving() && !c_->errorText());
        // The task is captured by value, so the click completes the one shown even if the
        // controller's list has changed since.
        connect(done, &QAbstractButton::clicked, this, [this, task] { fireAndForget(complete(task), "the task's completion"); });
        row->addWidget(done, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
    if (c_->errorText()) {
        auto* errorRow = new QHBoxLayout;
        auto* error = new TaskText(*c_->errorText(), VeradTextRole::bodySmall, taskError, 2);
        error->setObjectName(QStringLiteral("task-pin-error"));
        errorRow->addWidget(error, 1);
        auto* retry = taskIconButton(VeradGlyph::refresh, taskText(state, QStringLiteral("retry")), QStringLiteral("task-pin-retry"));
        retry->setEnabled(!c_->loading() && !c_->saving());
        const QPointer<ConversationTaskController> c(c_);
        connect(retry, &QAbstractButton::clicked, this, [c] {
            if (c) fireAndForget(c->load(), "the task pin");
        });
        errorRow->addWidget(retry, 0, Qt::AlignVCenter);
        column->addLayout(errorRow);
    }
    return strip;
}

// Takes the task by value, because the coroutine goes on after its caller has returned.
QCoro::Task<void> ConversationTaskPin::complete(ConversationTask task)
{
    const QPointer<ConversationTaskPin> self(this);
    const QPointer<ConversationTaskController> c(c_);
    if (!c) co_return;
    auto changing = c->setStatus(task, kPinDone);
    co_await std::move(changing);
    // The pin or its controller may be gone after the wait, so both are checked before use.
    // Success needs no message here.
    if (!self || !c || !c->visible() || !c->errorText()) co_return;
    fireAndForget(showVeradSnackBar(self, *c->errorText(), QString(), self->tasks_->state().clock()), "the completion's failure");
}

QCoro::Task<void> ConversationTaskPin::open(QString taskId)
{
    // A tap is ignored while a save is running, so the page does not open over a half-finished
    // change.
    if (!c_ || !c_->visible() || c_->saving()) co_return;
    const QPointer<ConversationTaskPin> self(this);
    auto opening = openConversationTasksPage(this, *tasks_, scope_, std::move(taskId));
    co_await std::move(opening);
    // Tasks may have changed on the page, so the strip asks again without waiting for the timer;
    // refresh() still applies its own checks.
    if (self) self->refresh();
}

} // namespace kavo
