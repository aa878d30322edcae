// The groups page: its bar, its list built from the state and its page actions.
#include "groups/screens/groups_page.h"

#include "base/async.h"
#include "base/json.h"
#include "groups/groups.h"
#include "groups/screens/group_dialogs.h"
#include "groups/screens/group_list_parts.h"
#include "session/app_state.h"
#include "settings/padded_scroll.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_show_if.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// The round avatar of a group: the people glyph on the accent's soft fill.
class GroupCircleAvatar final : public QWidget {
public:
    explicit GroupCircleAvatar(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(40, 40);
        veradWatchScopes(this);
    }

    [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

protected:
    // The widget is fixed at 40 by 40 and the glyph is 20 wide, so an offset of 10 on both axes
    // centres it in the circle.
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(tokens.accentSoft));
        painter.drawEllipse(rect());
        painter.translate(10, 10);
        paintVeradGlyph(painter, VeradGlyph::people, QSizeF(20, 20), tokens.accent, devicePixelRatioF());
    }
};

// A bar title or a line of the list in the ink of the theme it is shown in; always plain text.
class ScopedText final : public QLabel {
public:
    ScopedText(const QString& text, VeradTextStyle style, bool secondary, QWidget* parent = nullptr)
        : QLabel(parent), style_(style), secondary_(secondary)
    {
        // Group titles are chosen by people; as plain text a title such as <b>x</b> is shown
        // letter by letter and not as formatting.
        setTextFormat(Qt::PlainText);
        setText(text);
        // The callback follows later changes of the theme or font scope, and the direct call after
        // it sets the first look.
        veradWatchScopes(this, [this] { syncLooks(); });
        syncLooks();
    }

private:
    void syncLooks()
    {
        setFont(veradContextFont(this, style_));
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(secondary_ ? tokens.inkSecondary : tokens.ink));
        setPalette(palette);
    }

    VeradTextStyle style_;
    bool secondary_;
};

VeradTextStyle titleStyle()
{
    VeradTextStyle style;
    style.size = 20;
    style.weight = 600;
    style.lineHeight = 28;
    return style;
}


// Null entries are skipped before their status is read. The status must be active to count, so
// members who are merely invited or have left are not in the row's number.
int activeMembers(const ChatGroup& group)
{
    return int(std::count_if(group.members.begin(), group.members.end(), [](const FrozenJson& member) {
        return member && memberStatus(*member) == QLatin1String("active");
    }));
}

} // namespace

// The page first shows what the state already holds and then asks for a fresh list. Both change
// sources lead to changed(), so the list has one path for rebuilding whether the app state or the
// group state moved.
GroupsPage::GroupsPage(const ScreenContext& context, std::weak_ptr<GroupState> groups, std::function<void(ChatGroup)> open,
                       QWidget* parent)
    : QWidget(parent), context_(context), groups_(std::move(groups)), open_(std::move(open))
{
    setObjectName(QStringLiteral("groups-page"));
    const AppState& state = context_.state;
    const LocalText t = state.t();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new QWidget;
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    barRow->setSpacing(4);
    close_ = new VeradCircleButton(VeradGlyph::close, t.call(QStringLiteral("cancel")), VeradCircleButton::Kind::quiet);
    close_->setObjectName(QStringLiteral("close-group-selector"));
    connect(close_, &QAbstractButton::clicked, this, [this] { close(); });
    title_ = new ScopedText(v67Text(state, QStringLiteral("groups")), titleStyle(), false);
    title_->setObjectName(QStringLiteral("groups-page-title"));
    newGroup_ = new VeradCircleButton(VeradGlyph::plus, v67Text(state, QStringLiteral("newGroup")),
                                      VeradCircleButton::Kind::quiet);
    newGroup_->setObjectName(QStringLiteral("group-selector-new"));
    // A click cannot wait for a coroutine, so the task is let run by itself with a label that
    // names it.
    connect(newGroup_, &QAbstractButton::clicked, this, [this] { fireAndForget(createGroup(), "the new group"); });
    barRow->addWidget(close_);
    barRow->addWidget(title_, 1);
    barRow->addWidget(newGroup_);
    page->addWidget(bar);

    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("groups-page-body"));
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    page->addWidget(body_, 1);

    // Listening starts before the first rebuild, so a change that arrives during construction is
    // queued and not missed.
    context_.state.whenChanged(allStateSlices, this, [this] { changed(); });
    if (GroupState* live = this->groups()) connect(live, &GroupState::changed, this, [this] { changed(); });
    // Built before the refresh starts: the list is on screen while the request runs, and refresh
    // calls rebuild again when it ends.
    rebuild();
    fireAndForget(refresh(), "the groups page's refresh");
}

GroupsPage::~GroupsPage() = default;

// Meant for use within one step. Actions that wait take the weak pointer along and lock it
// themselves.
GroupState* GroupsPage::groups() const
{
    return groups_.lock().get();
}

// Invitations move to the front and both halves keep their listed order: A, B invited, C, D
// invited becomes B, D, A, C. Without a group state the list is empty.
QList<ChatGroup> GroupsPage::shownGroups() const
{
    const GroupState* live = groups();
    if (!live) return {};
    QList<ChatGroup> listed = live->listedGroups();
    std::stable_partition(listed.begin(), listed.end(), [](const ChatGroup& group) { return group.invited(); });
    return listed;
}

// Reloads the groups and turns any failure into the error row. The raw group state pointer is used
// before the wait and not after it.
QCoro::Task<void> GroupsPage::refresh()
{
    GroupState* live = groups();
    if (!live) co_return;
    const QPointer<GroupsPage> self(this);
    // A count and not a flag, because F5 or retry can start a second refresh before the first has
    // ended.
    ++refreshing_;
    std::optional<QString> failed;
    try {
        QCoro::Task<void> refreshing = live->refreshGroups(true);
        co_await std::move(refreshing);
    } catch (const std::exception&) {
        // The page shows the one text of an unavailable list; the cause is the refresh's to log.
        failed = QStringLiteral("groupsLoadFailed");
    }
    // The page may be closed during the wait; from here on members are reached through self after
    // this test.
    if (!self) co_return;
    --self->refreshing_;
    // Success clears an earlier error, and as the error is part of the signature, the rebuild
    // below removes its row.
    self->error_ = failed ? std::optional<QString>(v67Text(self->context_.state, *failed)) : std::nullopt;
    self->rebuild();
}

// Runs one action at a time and ignores a request while another runs or the app is locked. The
// action is a by-value parameter for a reason: a lambda coroutine reads its captures from the
// closure, so the closure must live until the action has finished.
QCoro::Task<void> GroupsPage::pageAction(std::function<QCoro::Task<void>()> action)
{
    if (busy_ || context_.state.locked()) co_return;
    const QPointer<GroupsPage> self(this);
    setBusy(true);
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (const std::exception& failure) {
        // A catch block cannot contain co_await, so the message is started on its own. If the page
        // is gone there is nowhere to show it and the failure is dropped here.
        if (self)
            fireAndForget(showVeradSnackBar(self, self->context_.state.t().error(failure), QString(), self->context_.clock),
                          "the groups page's failure");
    }
    // Reached after success and failure alike, so the buttons do not stay disabled.
    if (self) self->setBusy(false);
}

// Asks for the title first and hands the request to pageAction second. The page is not busy while
// the dialog is open, so pageAction tests busy and locked again once the answer is there.
QCoro::Task<void> GroupsPage::createGroup()
{
    if (busy_ || context_.state.locked()) co_return;
    const QPointer<GroupsPage> self(this);
    QCoro::Task<std::optional<QString>> asking = editGroupTitle(this, context_.state);
    const std::optional<QString> name = co_await std::move(asking);
    // No name means the dialog gave no answer, and nothing is created.
    if (!self || !name) co_return;
    const std::weak_ptr<GroupState> groups = groups_;
    const QString title = *name;
    // Captures the weak group state and the title but not the page, so closing the page midway
    // leaves the request with everything it uses.
    const auto create = [groups, title]() -> QCoro::Task<void> {
        const std::shared_ptr<GroupState> live = groups.lock();
        // pageAction catches this and shows it like a failure of the request itself.
        if (!live) throw StateError("Group unavailable");
        QCoro::Task<void> creating = live->createGroup(title);
        co_await std::move(creating);
    };
    QCoro::Task<void> running = self->pageAction(create);
    co_await std::move(running);
}

// The same pattern as createGroup without the question: the group is copied into the closure, so a
// rebuild that replaces its row does not disturb the answer.
QCoro::Task<void> GroupsPage::answerInvitation(ChatGroup group, bool join)
{
    const std::weak_ptr<GroupState> groups = groups_;
    const auto answer = [groups, group, join]() -> QCoro::Task<void> {
        const std::shared_ptr<GroupState> live = groups.lock();
        // Checked when the action runs, since the group state can end while the page still shows
        // its rows.
        if (!live) throw StateError("Group unavailable");
        QCoro::Task<bool> acting =
            live->groupAction(group, join ? QStringLiteral("accept") : QStringLiteral("reject"), Json::object());
        (void)co_await std::move(acting);
    };
    QCoro::Task<void> running = pageAction(answer);
    co_await std::move(running);
}

// Covers the new group button and the invitations' buttons. Close and retry stay usable while an
// action runs.
void GroupsPage::setBusy(bool busy)
{
    busy_ = busy;
    newGroup_->setEnabled(!busy);
    // Entries are guarded pointers: one whose button was deleted with an old list reads as null
    // and is passed over.
    for (const QPointer<QWidget>& control : actionControls_)
        if (control) control->setEnabled(!busy);
}

// The page can stand inside a sheet or as a page of its own. The nearest overlay above it is
// dismissed if there is one, otherwise the navigator goes back.
void GroupsPage::close()
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* overlay = qobject_cast<VeradOverlay*>(up)) {
            overlay->dismiss();
            return;
        }
    context_.navigator.pop();
}

// Gathers a burst of changes into one rebuild: three signals in a row queue a single call, run
// when control returns to the event loop. This also keeps a row's widgets from being replaced in
// the middle of the signal that caused the change.
void GroupsPage::changed()
{
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before rebuilding, so a change raised by the rebuild itself queues another one.
        rebuildQueued_ = false;
        rebuild();
    }, Qt::QueuedConnection);
}

// Whatever the list's content depends on must be part of this text, or rebuild will take a changed
// list for the one already shown. It holds the language, the lock, the error and the full data of
// the groups in their shown order.
QString GroupsPage::signature() const
{
    const AppState& state = context_.state;
    QStringList parts{QString::number(int(state.config().language())), QString::number(state.locked()),
                      error_.value_or(QString())};
    for (const ChatGroup& group : shownGroups()) parts << QString::fromUtf8(dumpJson(group.toJson()));
    return parts.join(u'\x1e');
}

// Replaces the whole list when the signature differs. Skipping equal states preserves the scroll
// position and the keyboard focus, which would be lost with the old widgets.
void GroupsPage::rebuild()
{
    // Done before the early return, so the body's visibility follows the lock on every call.
    veradShowIf(body_, !context_.state.locked());
    const QString now = signature();
    // The test of list_ lets the first build through, when there is nothing to keep.
    if (list_ && now == shownSignature_) return;
    shownSignature_ = now;

    const AppState& state = context_.state;
    const LocalText t = state.t();
    auto* cards = new QWidget;
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Both collections refer to the list being replaced and are filled again in the order the new
    // one is laid out, from top to bottom, which is the order the arrow keys follow.
    actionControls_.clear();
    stops_.clear();
    const QPointer<GroupsPage> self(this);

    if (error_) {
        auto* retry = new VeradCircleButton(VeradGlyph::refresh, t.call(QStringLiteral("retry")),
                                            VeradCircleButton::Kind::quiet);
        retry->setObjectName(QStringLiteral("group-selector-retry"));
        // The handlers reach the page through a guarded pointer and test it before use.
        connect(retry, &QAbstractButton::clicked, this, [self] {
            if (self) fireAndForget(self->refresh(), "the groups page's retry");
        });
        VeradSettingsRowOptions options;
        options.title = *error_;
        options.destructive = true;
        options.trailing = groupRowButtons({retry});
        options.key = QStringLiteral("group-selector-error");
        column->addWidget(new VeradSettingsGroup({new VeradSettingsRow(std::move(options))}, std::nullopt, nullptr, 16));
        // The error row comes first in the column, so its button is the first stop.
        stops_.emplace_back(retry);
    }

    const QList<ChatGroup> shown = shownGroups();
    // A list that failed to load is not known to be empty.
    if (shown.isEmpty() && !error_) {
        auto* empty = new ScopedText(v67Text(state, QStringLiteral("emptyGroups")), VeradTextStyle{}, true);
        empty->setObjectName(QStringLiteral("group-selector-empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(16, 32, 16, 32);
        column->addWidget(empty);
    }
    std::vector<QWidget*> rows;
    for (const ChatGroup& group : shown) {
        VeradSettingsRowOptions options;
        options.leading = new GroupCircleAvatar;
        options.title = group.title;
        options.titleMaxLines = 1;
        options.key = QStringLiteral("group-selector-") + group.id;
        // An invitation gets two answer buttons and cannot be tapped open; any other group shows
        // its member count and opens on a tap.
        if (group.invited()) {
            options.detail = v67Text(state, QStringLiteral("invitation"));
            auto* decline = new VeradCircleButton(VeradGlyph::close, v67Text(state, QStringLiteral("decline")),
                                                  VeradCircleButton::Kind::quiet);
            decline->setObjectName(QStringLiteral("group-selector-decline-") + group.id);
            auto* join = new VeradCircleButton(VeradGlyph::check, v67Text(state, QStringLiteral("join")),
                                               VeradCircleButton::Kind::quiet);
            join->setObjectName(QStringLiteral("group-selector-join-") + group.id);
            connect(decline, &QAbstractButton::clicked, this, [self, group] {
                if (self) fireAndForget(self->answerInvitation(group, false), "the declined invitation");
            });
            connect(join, &QAbstractButton::clicked, this, [self, group] {
                if (self) fireAndForget(self->answerInvitation(group, true), "the accepted invitation");
            });
            actionControls_.emplace_back(decline);
            actionControls_.emplace_back(join);
            // The decline button is the row's one stop for the arrow keys.
            stops_.emplace_back(decline);
            options.trailing = groupRowButtons({decline, join});
        } else {
            const int members = activeMembers(group);
            options.detail = countedText(state.config().language(), v67Text(state, QStringLiteral("memberCount")), members);
            options.showChevron = true;
            // The closure holds a copy of the group as it was listed at this build. The opener may
            // be empty, in which case a tap does nothing.
            options.onTap = [self, group] {
                if (self && self->open_) self->open_(group);
            };
        }
        auto* row = new VeradSettingsRow(std::move(options));
        // A row that opens is itself the stop; an invitation has already added its button.
        if (!group.invited()) stops_.emplace_back(row);
        rows.push_back(row);
    }
    // With nothing to show no settings group is made, which leaves the error row or the empty text
    // alone in the column.
    if (!rows.empty()) column->addWidget(new VeradSettingsGroup(std::move(rows)));
    column->addStretch(1);

    QScrollArea* scroll = paddedScroll(cards, {16, 8, 16, 24});
    scroll->setObjectName(QStringLiteral("group-selector-list"));
    // setWidget fills the content's background: the sheet's card should show through.
    scroll->widget()->setAutoFillBackground(false);
    // Done once all stops are known, so that arrow keys pressed on any of them reach eventFilter.
    for (const QPointer<QWidget>& stop : stops_) stop->installEventFilter(this);
    replaceGroupList(body_, list_, scroll);
    // New buttons start out enabled. A rebuild during a running action must pass the busy state on
    // to them.
    setBusy(busy_);
}

// Finds the stop that is, or contains, the given widget and moves to the next usable one in the
// direction of step. With stops retry, a disabled decline and a row, step 1 from retry lands on
// the row. False means the widget belongs to no stop.
bool GroupsPage::moveFocus(QWidget* from, int step)
{
    const auto at = std::find_if(stops_.begin(), stops_.end(), [from](const QPointer<QWidget>& stop) {
        return stop && (stop == from || stop->isAncestorOf(from));
    });
    if (at == stops_.end()) return false;
    for (auto next = at + step; next >= stops_.begin() && next < stops_.end(); next += step)
        if (*next && (*next)->isEnabled() && (*next)->isVisible()) {
            (*next)->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    // Past the last usable stop the focus stays put, but the key still counts as handled and goes
    // no further.
    return true;
}

// Up and Down are taken before the focused widget sees them; other keys pass through. The filter
// is installed on stops alone, which are widgets, so the cast below holds.
bool GroupsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up)
            return moveFocus(static_cast<QWidget*>(watched), key == Qt::Key_Down ? 1 : -1);
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that the focused child left unused, for instance those pressed on a button of the
// bar.
void GroupsPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        // Works with or without an error row, and beside a refresh that is already running.
        fireAndForget(refresh(), "the groups page's refresh");
        return;
    }
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && !stops_.empty()) {
        // From the bar into the list.
        for (const QPointer<QWidget>& stop : stops_)
            if (stop && stop->isEnabled()) {
                // Up and Down both enter at the first enabled stop, which skips invitation buttons
                // disabled by a running action. If none is enabled the key goes on to the base
                // class.
                stop->setFocus(Qt::TabFocusReason);
                return;
            }
    }
    QWidget::keyPressEvent(event);
}

void GroupsPage::paintEvent(QPaintEvent*)
{
    // In the sheet its card shows through; elsewhere the page stands on the canvas.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<VeradOverlay*>(up)) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
