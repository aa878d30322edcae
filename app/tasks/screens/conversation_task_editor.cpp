// The task editor page.
#include "tasks/screens/conversation_task_editor.h"

#include "base/async.h"
#include "base/clock.h"
#include "conversation/conversation_text_table.h"
#include "conversation/history_time_pickers.h"
#include "session/app_state.h"
#include "tasks/conversation_tasks.h"
#include "tasks/screens/task_controls.h"
#include "tasks/screens/task_dates.h"
#include "tasks/screens/task_text.h"
#include "tasks/screens/task_toolbar.h"
#include "tasks/task_texts.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_navigator.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_style.h"
#include "verad/verad_text_area.h"
#include "verad/verad_text_field.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {
namespace {

TaskText* caption(const QString& text)
{
    // Made without a parent; the layout it is added to hands it to the form widget, which then
    // owns it.
    return new TaskText(text, VeradTextRole::labelMedium, taskMuted, 1);
}

} // namespace

// A form row on the field fill: a leading glyph, a caption with the value under it, and at its end a
// chevron or a control of its own.
class ConversationTaskEditor::FormRow final : public VeradPaintedButton {
public:
    // The left margin of 52 keeps the labels clear of the leading glyph, which is painted by hand
    // at x 14 to 38 and takes no part in the layout. Only widgets given to addEnd() claim layout
    // space at the right edge.
    FormRow(VeradGlyph glyph, const QString& caption) : VeradPaintedButton(nullptr, 0.98), glyph_(glyph)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(64);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(52, 8, 8, 8);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        caption_ = new TaskText(caption, VeradTextRole::labelMedium, taskMuted, 1);
        value_ = new TaskText(QString(), VeradTextRole::bodyLarge, taskInk, 1);
        for (QWidget* text : {static_cast<QWidget*>(caption_), static_cast<QWidget*>(value_)}) {
            // Without this a press on either label could land on the label instead of the row, and
            // the row's click would not fire there.
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(text);
        }
        row->addLayout(column, 1);
        end_ = new QHBoxLayout;
        end_->setContentsMargins(0, 0, 0, 0);
        row->addLayout(end_);
    }

    void setValue(const QString& value)
    {
        value_->setText(value);
        // The caption and the value are separate labels, so the button's own accessible name has
        // to join them, as in "Assignee: Ann". It is rebuilt with each value, which is why the
        // value should change only through here.
        setAccessibleName(caption_->text() + QStringLiteral(": ") + value);
    }
    [[nodiscard]] QString value() const { return value_->text(); }
    void setChevron(bool chevron)
    {
        chevron_ = chevron;
        update();
    }
    void addEnd(QWidget* widget) { end_->addWidget(widget); }
    [[nodiscard]] QSize sizeHint() const override { return {320, std::max(64, layout()->sizeHint().height())}; }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        const VeradTokens& tokens = theme.tokens;
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) painter.setOpacity(0.55);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(shape, QColor::fromRgba(theme.looks.fieldFill));
        paintTaskGlyph(painter, glyph_, QRectF(14, (height() - 24) / 2.0, 24, 24), 22, tokens.inkSecondary);
        // The chevron is only painted, at 40 to 16 pixels from the right edge, where a widget from
        // addEnd() would also sit. The due row therefore shows one or the other, switched in
        // refresh().
        if (chevron_) paintTaskGlyph(painter, VeradGlyph::chevron, QRectF(width() - 40, (height() - 24) / 2.0, 24, 24), 18, tokens.inkMuted);
        // Full opacity again, so that the focus ring is not dimmed along with a disabled row.
        painter.setOpacity(1);
        paintFocusRing(painter, shape);
    }

private:
    VeradGlyph glyph_;
    TaskText* caption_;
    TaskText* value_;
    QHBoxLayout* end_;
    bool chevron_ = false;
};

// The filled save button: the check, or the small ring while the save runs, before the label.
class ConversationTaskEditor::SaveButton final : public VeradPaintedButton {
public:
    explicit SaveButton(const QString& label) : label_(label)
    {
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setBusy(bool busy)
    {
        // Changes the icon only. Blocking further clicks is the work of refresh(), which disables
        // the button along with the fields.
        busy_ = busy;
        update();
    }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] QSize sizeHint() const override { return {200, 48}; }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) painter.setOpacity(0.5);
        QPainterPath shape;
        // A radius of half the height gives fully round ends, 24 at the minimum height of 48.
        shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(shape, QColor::fromRgba(tokens.accentFill));
        const QFont font = veradContextFont(this, VeradThemeScope::of(this).textTheme[VeradTextRole::labelLarge]);
        painter.setFont(font);
        const double text = QFontMetricsF(font).horizontalAdvance(label_);
        // Centres icon, gap and label as one group. With a width of 200 and a label 60 wide the
        // group is 86, so the icon starts at 57 and the label 26 further on, at 83. The icon has
        // the same size in both states, so the label does not shift when a save starts.
        const double start = (width() - (18 + 8 + text)) / 2;
        const QRectF icon(start, (height() - 18) / 2.0, 18, 18);
        if (busy_) {
            painter.setPen(QPen(QColor::fromRgba(tokens.onAccent), 2, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree and a negative span runs clockwise:
            // three quarters of a circle from twelve o'clock round to nine. The inset of 1 keeps
            // the 2 pixel pen inside the icon's square.
            painter.drawArc(icon.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
        } else {
            paintTaskGlyph(painter, VeradGlyph::check, icon, 18, tokens.onAccent);
        }
        painter.setPen(QColor::fromRgba(tokens.onAccent));
        // The 2 extra pixels keep rounding of the measured width from clipping the last letter.
        painter.drawText(QRectF(start + 26, 0, text + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
        painter.setOpacity(1);
        paintFocusRing(painter, shape);
    }

private:
    QString label_;
    bool busy_ = false;
};

// Builds every widget first and calls changed() last, because refresh() touches all of them
// without null checks. The controller is held through a QPointer, as it belongs to another page
// and may be destroyed while the editor is open. The serial goes into the route name, so serial 3
// gives "task-editor-3", the name save() later looks for in the navigator.
ConversationTaskEditor::ConversationTaskEditor(ConversationTaskController& controller, std::optional<ConversationTask> task,
                                               int serial, QWidget* parent)
    : QWidget(parent), c_(&controller), state_(controller.state()), task_(std::move(task)), routeName_(QStringLiteral("task-editor-%1").arg(serial))
{
    setObjectName(QStringLiteral("task-editor"));
    const AppState& state = state_;
    const auto& user = state.session().user;
    // An edited task keeps its assignee; a new task, or one without an assignee, starts with the
    // signed-in user. With no user the id stays empty.
    assignee_ = task_ && !task_->assigneeId.isEmpty() ? task_->assigneeId : (user ? user->id : QString());
    // A task may come without content. Its due time, title and notes then start empty, as for a
    // new task.
    if (task_ && task_->content) due_ = task_->content->due;

    const QString titleText = taskText(state, task_ ? QStringLiteral("edit") : QStringLiteral("create"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TaskToolbar(titleText, {}, conversationText(state.config().language(), QStringLiteral("back"))));
    auto* holder = new QWidget;
    stack_ = new QStackedLayout(holder);
    layout->addWidget(holder, 1);
    // The order of the addWidget calls fixes the indexes refresh() uses: 0 is this blank page, 1
    // the refresh message, 2 the form. A page inserted between them would shift the rest.
    stack_->addWidget(new QWidget);
    auto* gone = new QWidget;
    auto* goneColumn = new QVBoxLayout(gone);
    auto* refreshText = new TaskText(taskText(state, QStringLiteral("refresh")), VeradTextRole::bodyLarge, taskInk, 0);
    refreshText->setObjectName(QStringLiteral("task-editor-refresh"));
    refreshText->setAlignment(Qt::AlignHCenter);
    goneColumn->addStretch(1);
    goneColumn->addWidget(refreshText);
    goneColumn->addStretch(1);
    stack_->addWidget(gone);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyToScrollBars(scroll);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(6);
    scroll->setWidget(form);
    stack_->addWidget(scroll);

    column->addWidget(caption(taskText(state, QStringLiteral("title"))));
    title_ = new VeradTextField(taskText(state, QStringLiteral("title")));
    title_->setObjectName(QStringLiteral("task-title"));
    // Set before the text, so a stored title is held to the same limit as a typed one.
    title_->setMaxLength(int(maxTaskTitleLength));
    if (task_ && task_->content) title_->setText(task_->content->title);
    // The navigator focuses the page it shows: a new task is typed straight into its title.
    else setFocusProxy(title_);
    column->addWidget(title_);
    counter_ = new TaskText(QString(), VeradTextRole::labelSmall, taskMuted, 1);
    counter_->setObjectName(QStringLiteral("task-title-counter"));
    counter_->setAlignment(Qt::AlignTrailing);
    column->addWidget(counter_);
    // Connected after the initial setText(), since refresh() would otherwise run while most of the
    // widgets are still null.
    connect(title_, &QLineEdit::textChanged, this, [this] { refresh(); });

    column->addWidget(caption(taskText(state, QStringLiteral("notes"))));
    notesBox_ = new VeradTextArea(taskText(state, QStringLiteral("notes")), 3, 6);
    notes_ = notesBox_->editor();
    notes_->setObjectName(QStringLiteral("task-notes"));
    if (task_ && task_->content) notes_->setPlainText(task_->content->notes);
    column->addWidget(notesBox_);
    // Connected after the stored notes are filled in, so limitNotes() first looks at them when the
    // text next changes.
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] { limitNotes(); });
    column->addSpacing(8);

    auto* assignee = new FormRow(VeradGlyph::person, taskText(state, QStringLiteral("assignee")));
    assignee->setObjectName(QStringLiteral("task-assignee"));
    assignee->setChevron(true);
    assigneeField_ = assignee;
    connect(assignee, &QAbstractButton::clicked, this, [this] { fireAndForget(chooseAssignee(), "the assignee menu"); });
    column->addWidget(assignee);
    column->addSpacing(4);

    auto* due = new FormRow(VeradGlyph::clock, taskText(state, QStringLiteral("due")));
    due->setObjectName(QStringLiteral("task-due"));
    dueRow_ = due;
    clear_ = taskIconButton(VeradGlyph::close, taskText(state, QStringLiteral("noDue")), QStringLiteral("task-due-clear"));
    // The button sits inside the due row but takes its own clicks, so clearing the time does not
    // also open the date sheet.
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        due_.reset();
        refresh();
    });
    due->addEnd(clear_);
    connect(due, &QAbstractButton::clicked, this, [this] { fireAndForget(chooseDue(), "the due time"); });
    column->addWidget(due);

    error_ = new TaskText(QString(), VeradTextRole::bodyMedium, taskError, 0);
    error_->setObjectName(QStringLiteral("task-editor-error"));
    column->addSpacing(4);
    column->addWidget(error_);
    column->addSpacing(12);
    auto* save = new SaveButton(taskText(state, QStringLiteral("save")));
    save->setObjectName(QStringLiteral("task-save"));
    save_ = save;
    // The local button hides the method of the same name, hence the explicit this.
    connect(save, &QAbstractButton::clicked, this, [this] { fireAndForget(this->save(), "the task's save"); });
    column->addWidget(save);
    column->addStretch(1);

    // Connected only now that all widgets exist.
    connect(c_, &ConversationTaskController::changed, this, [this] { changed(); });
    // The page that owns the controller may go first: the editor then shows nothing.
    connect(c_, &QObject::destroyed, this, [this] { changed(); });
    // Fills the page for the first time. If the controller is not visible at this point, the
    // editor is invalidated from the start.
    changed();
}

ConversationTaskEditor::~ConversationTaskEditor()
{
    // Cuts the controller's signals before the members go. QObject's own disconnection comes only
    // after they are destroyed, so a signal in between would run changed() on a half-destroyed
    // editor.
    if (c_) disconnect(c_, nullptr, this, nullptr);
}

bool ConversationTaskEditor::visible() const
{
    // A destroyed controller counts as not visible. Its QPointer is already null when destroyed()
    // is emitted, so the handler for that signal takes the same path as a lock.
    return c_ && c_->visible();
}

bool ConversationTaskEditor::saving() const
{
    return c_ && c_->saving();
}

QList<TaskParticipant> ConversationTaskEditor::participants() const
{
    // Without a controller the list is empty, and refresh() then shows no assignee name.
    return c_ ? c_->participants() : QList<TaskParticipant>();
}

void ConversationTaskEditor::setAssignee(const QString& id)
{
    // The id is stored as given; refresh() looks up the name and leaves the row's value empty
    // while no participant has that id.
    assignee_ = id;
    refresh();
}

void ConversationTaskEditor::limitNotes()
{
    if (notes_->toPlainText().size() <= maxTaskNotesLength) return;
    // What goes past the limit is cut where it was typed or pasted, the caret kept where it was.
    QTextCursor cursor = notes_->textCursor();
    const int position = std::min<int>(cursor.position(), int(maxTaskNotesLength));
    const QString text = notes_->toPlainText();
    const qsizetype over = text.size() - maxTaskNotesLength;
    // Takes the excess out just before the caret, where a paste has put it. With a limit of 10, a
    // text of 13 and the caret at 7, over is 3 and cut is 4: characters 4 to 6 go, and 4 + 6 = 10
    // remain. The clamp covers a caret closer to the start than the excess, where the cut begins
    // at 0.
    const qsizetype cut = std::clamp<qsizetype>(cursor.position() - over, 0, maxTaskNotesLength);
    const QString kept = text.left(cut) + text.mid(cut + over);
    // Keeps setPlainText() from emitting textChanged and entering this method again.
    const QSignalBlocker blocker(notes_);
    notes_->setPlainText(kept);
    cursor = notes_->textCursor();
    // setPlainText() sends the caret to the start, so it is put back at the cut, 4 in the example
    // above.
    cursor.setPosition(std::min<int>(int(cut), position));
    notes_->setTextCursor(cursor);
}

void ConversationTaskEditor::changed()
{
    // A one-way switch: invalidated_ is never set back to false, so an editor that was hidden once
    // does not return to its form even when the controller becomes visible again. It also makes
    // the clearing below run only once.
    if (!visible() && !invalidated_) {
        // Nothing typed survives a lock or a session change.
        invalidated_ = true;
        // This emits textChanged and so runs refresh() at once, while due_ is still set. The
        // refresh() at the end of this method brings the due row up to date.
        title_->clear();
        {
            const QSignalBlocker blocker(notes_);
            notes_->clear();
        }
        due_.reset();
    }
    refresh();
}

void ConversationTaskEditor::refresh()
{
    const AppState& state = state_;
    // Visibility is tested first, so a locked session shows the blank page and the message appears
    // only once the controller is visible again.
    stack_->setCurrentIndex(!visible() ? 0 : invalidated_ ? 1 : 2);
    const bool busy = saving();
    counter_->setText(QStringLiteral("%1/%2").arg(title_->text().size()).arg(maxTaskTitleLength));
    QString name;
    bool known = false;
    // The name is looked up on every refresh instead of being stored, so a roster that loads or
    // changes after the editor opened still shows correctly.
    for (const TaskParticipant& participant : participants())
        if (participant.id == assignee_) {
            name = participant.name;
            known = true;
            break;
        }
    assigneeField_->setValue(known ? name : QString());
    FormRow* due = dueRow_;
    due->setValue(due_ ? taskDate(*due_) : taskText(state, QStringLiteral("noDue")));
    // Chevron and clear button share the end of the row: no due time shows the chevron, a set one
    // the button.
    due->setChevron(!due_);
    clear_->setVisible(due_.has_value());
    const std::optional<QString> error = c_ ? c_->errorText() : std::nullopt;
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    save_->setBusy(busy);
    // Locks the form for as long as the controller is saving, whichever page started that save.
    // This is also what stops a second click on the save button.
    for (QWidget* control : std::initializer_list<QWidget*>{title_, notesBox_, assigneeField_, dueRow_, clear_, save_})
        control->setEnabled(!busy);
}

QCoro::Task<void> ConversationTaskEditor::chooseAssignee()
{
    if (invalidated_ || !visible() || saving()) co_return;
    std::vector<VeradSheetChoice> choices;
    // The prefix makes the sheet's choice keys; it is cut off again after the answer, so
    // "task-assignee-u7" gives back "u7".
    for (const TaskParticipant& participant : participants())
        choices.push_back({QStringLiteral("task-assignee-") + participant.id, participant.name});
    // The page can be deleted while the sheet is open. After the wait only this guarded pointer
    // may be used, not the members directly.
    const QPointer<ConversationTaskEditor> self(this);
    auto asking = showVeradSheet(this, taskText(state_, QStringLiteral("assignee")), std::move(choices),
                                 QStringLiteral("task-assignee-sheet"));
    const std::optional<QString> chosen = co_await std::move(asking);
    // Without a choice the assignee stays as it was. An answer that arrives after the editor was
    // invalidated is dropped, so it cannot refill a cleared form.
    if (!self || !chosen || self->invalidated_) co_return;
    self->setAssignee(chosen->mid(QStringLiteral("task-assignee-").size()));
}

QCoro::Task<void> ConversationTaskEditor::chooseDue()
{
    if (invalidated_ || !visible() || saving()) co_return;
    const AppState& state = state_;
    // The sheets work in local time and start from the current due time, or from now if there is
    // none.
    const QDateTime initial = (due_ ? *due_ : state.clock().now()).toDateTime().toLocalTime();
    const QString title = taskText(state, QStringLiteral("due"));
    const QPointer<ConversationTaskEditor> self(this);
    // Asked after each sheet, since either wait can outlast the page or the session. self is
    // tested first because the other two calls go through it.
    const auto stillOpen = [&self] { return self && self->visible() && !self->invalidated_; };
    auto pickingDay = pickHistoryDate(this, state.t(), title, initial.date(), QDate(2000, 1, 1), QDate(2100, 1, 1),
                                      QStringLiteral("task-due"));
    const std::optional<QDate> day = co_await std::move(pickingDay);
    if (!day || !stillOpen()) co_return;
    // Past the first wait everything goes through self; title and initial are locals of the
    // coroutine and still valid.
    auto pickingTime = pickHistoryTime(self, self->state_.t(), title,
                                       QTime(initial.time().hour(), initial.time().minute()), QStringLiteral("task-due"));
    const std::optional<QTime> time = co_await std::move(pickingTime);
    if (!time || !stillOpen()) co_return;
    // due_ is written only after both answers, so a cancelled time sheet does not leave a new day
    // with the old time. Seconds are dropped: picking 14:37 means 14:37:00 local time.
    self->due_ = Timestamp::fromDateTime(QDateTime(*day, QTime(time->hour(), time->minute()), Qt::LocalTime));
    self->refresh();
}

QCoro::Task<void> ConversationTaskEditor::save()
{
    if (invalidated_ || !visible()) co_return;
    // Looked up before the wait, because afterwards this page may be gone and could not be asked
    // for its navigator.
    const QPointer<VeradNavigator> navigator(VeradNavigator::of(this));
    // Takes the focus off a field of this page before its text is read below; a focus outside the
    // page is left alone.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    const QPointer<ConversationTaskEditor> self(this);
    const QPointer<ConversationTaskController> controller(c_);
    // The field values are copied into the call here, so a later clearing of the form does not
    // alter what is being saved. An empty task_ means create, a set one means edit.
    auto saving = c_->save(TaskContent{title_->text(), notes_->toPlainText(), due_}, assignee_, task_);
    const bool saved = co_await std::move(saving);
    // The page was deleted during the save, so there is nothing left to close or refresh.
    if (!self) co_return;
    // Closing needs a live navigator that still holds this route; if the user has already left the
    // page, popping would close some other one. If the session ended meanwhile, the page stays and
    // changed() has emptied it.
    if (saved && controller && controller->visible() && navigator && navigator->routeNames().contains(routeName_)) {
        // Under another page the editor just leaves; on top it goes back (a settings pane's navigator
        // closes the pane when the editor was its first page).
        if (navigator->currentName() != routeName_) navigator->remove(routeName_);
        else navigator->pop();
        co_return;
    }
    // Reached when the page was not closed: unlocks the fields if the controller has finished
    // saving and shows its error text, with the typed values still in place unless the editor was
    // invalidated.
    refresh();
}

} // namespace kavo
