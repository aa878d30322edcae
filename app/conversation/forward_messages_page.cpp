/*
 * Lets the user choose one contact or group and sends it copies of the given messages, one after
 * another. Choosing a row rebuilds the list, and sending reloads each source, creates a send
 * operation for it and waits for that send before the next. The operations and the set of
 * forwarded ids outlive a failed attempt, so a retry continues where the last one stopped, to the
 * same target. Since the page can be destroyed during any wait, each resumed step checks that it
 * still exists before touching its members.
 */
#include "conversation/forward_messages_page.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/clock.h"
#include "messaging/send_operations.h"
#include "profile/user_avatar.h"
#include "session/contact_names.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_buttons.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// Twenty-four hours in microseconds: 86,400 seconds times 1,000,000.
constexpr std::int64_t kReadOnceLifeMicros = 86'400'000'000;

// Contacts and groups share the single target_ string; the prefix keeps a group id from being
// taken for an equal contact id.
QString groupTarget(const QString& groupId)
{
    return QStringLiteral("group:") + groupId;
}

// One target row: its avatar or group glyph, its name and the choice mark.
class ForwardTargetRow final : public VeradPaintedButton {
public:
    // The row takes ownership of leading by becoming its parent. A leading widget 40 high placed
    // at y = 10 is centred in the fixed height of 60.
    ForwardTargetRow(QWidget* leading, QString title, bool selected, QWidget* parent = nullptr)
        : VeradPaintedButton(parent), title_(std::move(title)), selected_(selected)
    {
        setAccessibleName(title_);
        setSelectable(true);
        setSelected(selected);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(60);
        leading->setParent(this);
        leading->move(16, 10);
        veradWatchScopes(this);
    }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        const VeradTokens& tokens = theme.tokens;
        if (selected_ || hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(selected_ ? tokens.accentSoft : tokens.fillSubtle));
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 14, 14);
        }
        QFont font = theme.textTheme[VeradTextRole::bodyLarge].font();
        font.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(tokens.ink));
        // The name starts at 68, which is 16 of margin, 40 of avatar and a gap of 12. In a row 360
        // wide it gets 236 pixels and ends at 304, 12 before the mark at 316.
        const QRectF text(68, 0, width() - 68 - 56, height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(font).elidedText(title_, Qt::ElideRight, int(text.width())));
        const QRectF mark(width() - 44, (height() - 24) / 2.0, 24, 24);
        painter.setRenderHint(QPainter::Antialiasing);
        if (selected_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(tokens.accent));
            painter.drawEllipse(mark);
            painter.save();
            // An inset of 3 on each side centres the 18-pixel check in the 24-pixel circle.
            painter.translate(mark.topLeft() + QPointF(3, 3));
            paintVeradGlyph(painter, VeradGlyph::check, QSizeF(18, 18), tokens.onAccent, devicePixelRatioF());
            painter.restore();
        } else {
            painter.setPen(QPen(QColor::fromRgba(tokens.inkMuted), 1.5));
            painter.setBrush(Qt::NoBrush);
            // Drawn one pixel inside the square so that the 1.5-pixel outline, centred on the
            // ellipse's edge, is not wider than the filled mark.
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        }
    }

private:
    QString title_;
    // Fixed for the life of the row, which is why a new choice rebuilds the rows instead of
    // updating them.
    bool selected_;
};

// Order matters, and lists of different lengths are unequal. A renamed group also counts as a
// difference, so its row is rebuilt with the new title.
bool sameGroups(const std::vector<ForwardGroup>& a, const std::vector<ForwardGroup>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ForwardGroup& x, const ForwardGroup& y) { return x.id == y.id && x.title == y.title; });
}

} // namespace

// Checked when the page is opened and again on each reloaded copy, since a message may be recalled
// in between.
bool canForwardMessage(const ChatMessage& message)
{
    if (message.status == QLatin1String("recalled") || message.status == QLatin1String("failed")
        || message.status == QLatin1String("sending"))
        return false;
    return message.kind != MessageKind::call && !message.id.startsWith(QLatin1String("pending-"));
}

ForwardMessagesPage::ForwardMessagesPage(const ScreenContext& context, std::shared_ptr<const ForwardServices> services,
                                         store::MessageList sources, QWidget* parent)
    : QWidget(parent), context_(context), services_(std::move(services)), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("forward-page"));
    const LocalText t = context_.state.t();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new VeradPageHeader(v69Text(context_.state, QStringLiteral("forward")), {}, t.call(QStringLiteral("back")));
    header->setObjectName(QStringLiteral("forward-header"));
    column->addWidget(header);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyTo(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(12, 8, 12, 8);
    rows_->setSpacing(2);
    veradSetSeeThroughWidget(scroll, list);
    column->addWidget(scroll, 1);
    errorLine_ = new QLabel(this);
    errorLine_->setObjectName(QStringLiteral("forward-error"));
    errorLine_->setWordWrap(true);
    errorLine_->setContentsMargins(20, 4, 20, 4);
    column->addWidget(errorLine_);
    send_ = new QPushButton(this);
    send_->setObjectName(QStringLiteral("forward-send"));
    send_->setDefault(true);
    VeradStyle::applyTo(send_);
    send_->setMinimumHeight(48);
    auto* sendRow = new QHBoxLayout;
    sendRow->setContentsMargins(16, 8, 16, 16);
    sendRow->addWidget(send_);
    column->addLayout(sendRow);
    connect(send_, &QPushButton::clicked, this, [this] { fireAndForget(send(), "the forward"); });
    // Must exist before the first rebuildRows, which ends in refresh and there uses popScope_,
    // send_ and errorLine_.
    popScope_ = new VeradPopScope(this, true);
    veradWatchScopes(this, [this] { refresh(); });
    context_.state.whenChanged(StateSlice::contacts | StateSlice::config | StateSlice::lock | StateSlice::session, this,
                               [this] { rebuildRows(); });
    // The groups announce their changes with the hints: the rows follow only when the offered groups differ.
    context_.state.whenChanged(StateSlice::hints, this, [this] {
        if (!sameGroups(offeredGroups(), shownGroups_)) rebuildRows();
    });
    rebuildRows();
}

ForwardMessagesPage::~ForwardMessagesPage()
{
    // Makes accessible refuse from here on. A QPointer to the page is not yet cleared while this
    // body runs, so the pointer check alone would still pass.
    closed_ = true;
    // Copies that did not go out leave nothing behind: their prepared uploads and files go.
    if (services_->discardMediaSend)
        for (auto it = mediaOperations_.cbegin(); it != mediaOperations_.cend(); ++it)
            if (!forwarded_.contains(it.key())) services_->discardMediaSend(it.value());
}

std::vector<ForwardGroup> ForwardMessagesPage::offeredGroups() const
{
    return services_->groups ? services_->groups() : std::vector<ForwardGroup>();
}

bool ForwardMessagesPage::targetFixed() const
{
    // Once an operation exists the target stays fixed, even after a failure. Otherwise a retry
    // could send prepared copies, or the rest of the set, to a different conversation from the one
    // that got the first messages.
    return sending_ || !textOperations_.isEmpty() || !mediaOperations_.isEmpty();
}

void ForwardMessagesPage::choose(const QString& target)
{
    if (targetFixed()) return;
    target_ = target;
    rebuildRows();
}

bool ForwardMessagesPage::accessible()
{
    if (closed_) return false;
    const AppState& state = context_.state;
    // The first call remembers the session token and later calls must find the same one, so a send
    // begun in one session stops if another replaces it. A locked program or one in the background
    // is refused as well.
    if (!session_) session_ = state.session().token;
    return state.session().token == *session_ && state.session().token && state.session().user && state.lock().foreground
           && !state.locked();
}

void ForwardMessagesPage::rebuildRows()
{
    while (QLayoutItem* item = rows_->takeAt(0)) {
        // Out of sight at once; deleted later, as the row's own click may be the caller.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // Deleting a layout item does not delete its widget, so the two are disposed of
        // separately.
        delete item;
    }
    AppState& state = context_.state;
    const QPointer<ForwardMessagesPage> self(this);
    const auto addRow = [&](const QString& id, QWidget* leading, const QString& title) {
        auto* row = new ForwardTargetRow(leading, title, target_ == id);
        row->setObjectName(QStringLiteral("forward-target-") + id);
        connect(row, &QAbstractButton::clicked, this, [self, id] {
            if (self) self->choose(id);
        });
        rows_->addWidget(row);
    };
    // Named as every other screen names a contact: the note, else the display name, else the username.
    for (const Contact& contact : state.contacts().contacts)
        addRow(contact.id, new UserAvatar(contact.username, 40, kAvatarIconColor, contact.avatarPreset, contact.avatarImage),
               displayContactName(state, contact));
    // Remembered for the hints listener, which compares the groups on offer with these before it
    // rebuilds.
    shownGroups_ = offeredGroups();
    for (const ForwardGroup& group : shownGroups_) {
        auto* glyph = new VeradGlyphIcon(VeradGlyph::people, 40, VeradThemeScope::tokensOf(this).accent);
        addRow(groupTarget(group.id), glyph, group.title);
    }
    rows_->addStretch(1);
    // New rows start out enabled; refresh disables them if the target is already fixed.
    refresh();
}

void ForwardMessagesPage::refresh()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const LocalText t = context_.state.t();
    errorLine_->setVisible(error_.has_value());
    errorLine_->setText(error_.value_or(QString()));
    QPalette palette = errorLine_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.tokens.danger));
    errorLine_->setPalette(palette);
    send_->setText(t.call(error_ ? QStringLiteral("retry") : QStringLiteral("send")));
    send_->setIcon(veradGlyphButtonIcon(VeradGlyph::send, 20, theme.tokens.onAccent, devicePixelRatioF()));
    send_->setEnabled(!sending_ && target_.has_value());
    // The page cannot be popped while a send runs, and becomes free to close again when send
    // clears sending_.
    popScope_->setCanPop(!sending_);
    for (int i = 0; i < rows_->count(); ++i)
        if (QWidget* row = rows_->itemAt(i)->widget()) row->setEnabled(!targetFixed());
}

// Reads the message afresh and throws unless it may still be forwarded. As this is a coroutine,
// each throw reaches the caller at its co_await, where send turns it into the error line.
QCoro::Task<store::MessageRecord> ForwardMessagesPage::loadSource(store::MessageRecord source)
{
    const QPointer<ForwardMessagesPage> self(this);
    if (!services_->loadMessage) throw ApiException("Media is unavailable");
    QCoro::Task<store::MessageRecord> loading = services_->loadMessage(source->id);
    const store::MessageRecord loaded = co_await std::move(loading);
    // The order matters: self is tested first because accessible reads members of a page that may
    // have gone during the wait.
    if (!self || !accessible() || !loaded) throw ApiException("Media is unavailable");
    const ChatMessage& message = *loaded;
    bool usable = message.peerId == source->peerId && message.kind == source->kind && canForwardMessage(message);
    if (usable && services_->mediaInvalidated && services_->mediaInvalidated(message.id)) usable = false;
    const Timestamp now = context_.clock.now();
    const std::optional<Timestamp> deadline =
        services_->readDeleteDeadlineFor ? services_->readDeleteDeadlineFor(message.id) : std::nullopt;
    if (usable && deadline && now >= *deadline) usable = false;
    // A known deadline decides alone; the age limit applies only to a read-once message without
    // one. A message exactly 86,400,000,000 microseconds old is refused, one a microsecond younger
    // passes.
    if (usable && message.burnAfterRead && !deadline && now.micros() - message.createdAt.micros() >= kReadOnceLifeMicros)
        usable = false;
    if (!usable) throw ApiException("Media is unavailable");
    co_return loaded;
}

QCoro::Task<void> ForwardMessagesPage::send()
{
    if (sending_ || !target_ || !accessible()) co_return;
    AppState& state = context_.state;
    const QString target = *target_;
    // Contact and group id are copied out before the first wait, so later changes to the lists do
    // not alter where this run sends.
    std::optional<Contact> contact;
    for (const Contact& listed : state.contacts().contacts)
        if (listed.id == target) contact = listed;
    std::optional<QString> groupId;
    if (!contact)
        for (const ForwardGroup& group : offeredGroups())
            if (groupTarget(group.id) == target) groupId = group.id;
    // The chosen contact or group is no longer listed; nothing has been marked as sending yet, so
    // the page stays usable.
    if (!contact && !groupId) co_return;
    const QPointer<ForwardMessagesPage> self(this);
    // Held locally so that the services outlive the page if it is destroyed during a wait.
    const std::shared_ptr<const ForwardServices> services = services_;
    // Set before the first co_await, so a second click finds it and returns at the top.
    sending_ = true;
    error_.reset();
    refresh();
    try {
        for (const store::MessageRecord& source : sources_) {
            if (!self) co_return;
            // If the second of three messages fails, forwarded_ holds just the first, and the
            // retry resumes at the second without sending the first again.
            if (forwarded_.contains(source->id)) continue;
            // Leaves the loop without an error. The count at the end then falls short, so the page
            // stays open and the rest can be sent later.
            if (!accessible()) break;
            QCoro::Task<store::MessageRecord> reloading = loadSource(source);
            const store::MessageRecord current = co_await std::move(reloading);
            if (!self) co_return;
            const ChatMessage& message = *current;
            const bool mediaKind =
                message.kind == MessageKind::image || message.kind == MessageKind::video || message.kind == MessageKind::file;
            const bool hasLocal = message.mediaPreviewPath && !message.mediaPreviewPath->isEmpty();
            const bool readOnce = state.onboarding().readOnceEnabled;
            if (mediaKind && (message.media || hasLocal)) {
                // The left-open case: a copy is built only from a manifest.
                if (!message.media) throw ApiException("Media is unavailable");
                // A retry reuses the operation of the failed attempt, including the read-once
                // setting it was created with, rather than preparing the file again.
                std::shared_ptr<MediaSendOperation> operation = mediaOperations_.value(message.id);
                if (!operation) {
                    if (!services->ensureMediaAvailable) throw ApiException("Media is unavailable");
                    QCoro::Task<QString> ensuring = services->ensureMediaAvailable(message);
                    const QString file = co_await std::move(ensuring);
                    if (!self) co_return;
                    if (!accessible()) break;
                    operation = std::make_shared<MediaSendOperation>(readOnce, message.kind, message.media->mimeType,
                                                                     message.media->originalName, file,
                                                                     message.media->durationMs);
                    // Stored before the send so that it survives a failure. From here the target
                    // is fixed, and the destructor discards the operation if its message never
                    // goes out.
                    mediaOperations_.insert(message.id, operation);
                    refresh();
                    // Fetching the file may take long enough for the message to be recalled or
                    // expire, so it is checked once more just before sending; the reloaded record
                    // itself is not used.
                    QCoro::Task<store::MessageRecord> again = loadSource(source);
                    (void)co_await std::move(again);
                    if (!self) co_return;
                }
                QCoro::Task<ChatMessage> sending = contact ? services->sendMedia(*contact, operation)
                                                           : services->sendGroupMedia(*groupId, operation);
                (void)co_await std::move(sending);
            } else {
                std::shared_ptr<TextSendOperation> operation = textOperations_.value(message.id);
                if (!operation) {
                    // Media kinds with neither a manifest nor a local preview arrive here too and
                    // go out as their body text.
                    operation = std::make_shared<TextSendOperation>(message.body(), readOnce);
                    textOperations_.insert(message.id, operation);
                    refresh();
                }
                QCoro::Task<ChatMessage> sending = contact ? services->sendText(*contact, operation)
                                                           : services->sendGroupText(*groupId, operation);
                (void)co_await std::move(sending);
            }
            if (!self) co_return;
            // Marked only after the send has completed; an exception skips this line, so the
            // message is tried again.
            forwarded_.insert(message.id);
        }
    } catch (...) {
        if (!self) co_return;
        error_ = state.t().error(std::current_exception(), v69Text(state, QStringLiteral("forwardFailed")));
        KavoFeedback::error(state.devices());
    }
    if (!self) co_return;
    sending_ = false;
    refresh();
    // True only when every source went out, over one or several attempts. A failure or an early
    // break leaves the set smaller, and the page remains with its send button enabled.
    if (forwarded_.size() == qsizetype(sources_.size())) {
        state.notifyFeatureChange(StateSlice::messages);
        KavoFeedback::success(state.devices());
        // The copies are out either way, but the page is popped only if the session is the same
        // and the program is unlocked and in front.
        if (accessible())
            if (VeradNavigator* navigator = VeradNavigator::of(this)) (void)navigator->pop();
    }
}

// All or nothing: one message that cannot be forwarded, such as a call or one still sending, keeps
// the page from opening for the whole selection.
QCoro::Task<void> forwardChatMessages(const ScreenContext& context, std::shared_ptr<const ForwardServices> services,
                                      store::MessageList messages)
{
    if (messages.empty()) co_return;
    for (const store::MessageRecord& message : messages)
        if (!canForwardMessage(*message)) co_return;
    auto* page = new ForwardMessagesPage(context, std::move(services), std::move(messages));
    QCoro::Task<VeradNavigator::Result> pushing = context.navigator.pushPage(page, QStringLiteral("forward"));
    (void)co_await std::move(pushing);
}

} // namespace kavo
