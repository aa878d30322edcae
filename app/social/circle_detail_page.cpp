/*
 * Shows one post with its comments and a box for adding, answering and editing comments. load()
 * fetches into post_, comments_ and next_, rebuildList() turns these into the card and rows, and
 * refresh() updates what surrounds them: progress, error and comment box. A change to the fetched
 * data therefore needs rebuildList() as well as refresh(). generation_ marks the newest load,
 * while seenGeneration_ holds the controller's content counter, so a signal or a return to the
 * page fetches only when content has moved. The page can be destroyed during a co_await, so
 * coroutines check a QPointer before touching members again.
 */
#include "social/circle_detail_page.h"

#include "base/errors.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "social/circle_feed_page.h"
#include "social/circle_post_data.h"
#include "social/circle_post_view.h"
#include "social/circle_pressable.h"
#include "social/circle_text_field.h"
#include "social/social_controller.h"
#include "social/social_edited_marker.h"
#include "social/social_failures.h"
#include "social/social_inline_comment.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "social/social_retire.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo {
namespace {

QString detailTextOf(const Json& item, const char* key) { return socialTextMember(item, key).value_or(QString()); }

// A missing id gives an empty string, which the callers put into request paths and object names as
// it is.
QString detailIdOf(const Json& item)
{
    const Json* id = jsonMember(item, "id");
    return id ? socialIdText(*id) : QString();
}

QString detailAuthorName(const Json& item)
{
    const Json* author = jsonMember(item, "author");
    return author ? detailTextOf(*author, "display_name") : QString();
}

} // namespace

CircleDetailPage::CircleDetailPage(SocialController& social, QString postId, std::optional<QString> activityId,
                                   QWidget* parent)
    : QWidget(parent), social_(social), postId_(std::move(postId)), activityId_(std::move(activityId))
{
    setObjectName(QStringLiteral("circle-detail"));
    const AppState& state = social.appState();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VeradPageHeader(circleText(state, QStringLiteral("details")), {}, VeradPageHeader::tr("Back"), this));
    body_ = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    QWidget* list = addSocialScrollBody(body_, bodyColumn);
    list->setObjectName(QStringLiteral("circle-detail-list"));
    // The cast is unchecked: addSocialScrollBody must return a widget whose layout is a
    // QVBoxLayout.
    list_ = static_cast<QVBoxLayout*>(list->layout());
    list_->setSpacing(4);
    progress_ = new QProgressBar(list);
    progress_->setObjectName(QStringLiteral("circle-detail-progress"));
    // An equal minimum and maximum of 0 makes Qt draw a busy bar without a percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    list_->addWidget(progress_);
    // The stretch has to stay last to keep short content at the top, so later items go in by index
    // and are never appended.
    list_->addStretch(1);

    box_ = new QWidget(body_);
    box_->setObjectName(QStringLiteral("circle-comment-box"));
    auto* boxColumn = new QVBoxLayout(box_);
    boxColumn->setContentsMargins(12, 6, 12, 10);
    boxColumn->setSpacing(4);
    targetRow_ = new QWidget(box_);
    auto* targetLine = new QHBoxLayout(targetRow_);
    targetLine->setContentsMargins(0, 0, 0, 0);
    targetText_ = new SocialToneLabel(QString(), &VeradTokens::inkMuted, targetRow_);
    targetText_->setObjectName(QStringLiteral("circle-comment-target"));
    // The line shows a user's display name; plain text keeps markup in that name from being
    // rendered.
    targetText_->setTextFormat(Qt::PlainText);
    targetLine->addWidget(targetText_, 1);
    targetClose_ = new VeradCircleButton(VeradGlyph::close, social.text(QStringLiteral("cancel")),
                                         VeradCircleButton::Kind::quiet, targetRow_);
    targetClose_->setObjectName(QStringLiteral("circle-comment-target-close"));
    targetClose_->setToolTip(targetClose_->accessibleName());
    // Cancelling an edit empties the field, because it holds the existing comment's text.
    // Cancelling a reply keeps what was typed, which then becomes an ordinary comment. Either way
    // the operation id goes, since the request would now be a different one.
    connect(targetClose_, &QAbstractButton::clicked, this, [this] {
        if (editTarget_) {
            editTarget_.reset();
            field_->blockSignals(true);
            field_->clear();
            field_->blockSignals(false);
        }
        replyTo_.reset();
        operationId_.reset();
        refresh();
    });
    targetLine->addWidget(targetClose_);
    boxColumn->addWidget(targetRow_);
    auto* row = new QHBoxLayout;
    field_ = new CircleTextField(1, 4, SocialInlineComment::maxLength, box_);
    field_->setObjectName(QStringLiteral("circle-comment"));
    field_->setPlaceholderText(circleText(state, QStringLiteral("comment")));
    field_->setAccessibleName(field_->placeholderText());
    field_->onSubmit = [this] { send(); };
    // Edited text is a new request and needs a new id; unchanged text keeps its id, so a retry
    // after a failure repeats the same operation.
    field_->onEdited = [this] { operationId_.reset(); };
    row->addWidget(field_, 1);
    sendButton_ = new VeradCircleButton(VeradGlyph::send, social.text(QStringLiteral("write")),
                                        VeradCircleButton::Kind::filled, box_);
    sendButton_->setObjectName(QStringLiteral("send-circle-comment"));
    sendButton_->setToolTip(sendButton_->accessibleName());
    connect(sendButton_, &QAbstractButton::clicked, this, [this] { send(); });
    row->addWidget(sendButton_, 0, Qt::AlignBottom);
    boxColumn->addLayout(row);
    bodyColumn->addWidget(box_);
    column->addWidget(body_, 1);
    connect(&social_, &SocialController::changed, this, [this] { changed(); });
    refresh();
    // This has to come last: a QCoro task starts running at once, and load() calls refresh(),
    // which uses the widgets built above. navigator_ is still null here, so routeCurrent() lets
    // this first load through before the page is pushed.
    load();
}

// Outdates a running load before the base destructors clear the QPointers that load holds.
CircleDetailPage::~CircleDetailPage() { ++generation_; }

// Tells whether the controller is active, not whether the page is on screen; routeCurrent() covers
// the page's place in the navigator.
bool CircleDetailPage::visibleNow() const { return social_.active(); }

// Without a navigator, or when it reports no current page, the page counts as current. It also
// does when it sits inside the current page.
bool CircleDetailPage::routeCurrent() const
{
    if (!navigator_) return true;
    QWidget* current = navigator_->currentPage();
    return !current || current == this || current->isAncestorOf(this);
}

QString CircleDetailPage::userId() const
{
    const std::optional<UserAccount>& user = social_.appState().session().user;
    return user ? user->id : QString();
}

// The navigator is looked up on showing, when the page has its place in the widget tree. Once it
// is found, later shows return early, so routesChanged is connected only once.
void CircleDetailPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (navigator_) return;
    navigator_ = VeradNavigator::of(this);
    if (navigator_) {
        // Records the starting state so that the first route signal is not mistaken for a return
        // to this page.
        routeWasCurrent_ = routeCurrent();
        connect(navigator_, &VeradNavigator::routesChanged, this, [this] { routesChanged(); });
    }
}

// Reloads only when the page goes from covered to current and content moved meanwhile. For
// example, with 7 seen, another page on top and the counter now at 8, coming back loads; with the
// counter still at 7 it does nothing.
void CircleDetailPage::routesChanged()
{
    const bool current = routeCurrent();
    const bool returned = current && !routeWasCurrent_;
    routeWasCurrent_ = current;
    if (!returned || seenGeneration_ == std::int64_t(social_.contentGeneration())) return;
    QPointer<CircleDetailPage> self(this);
    // By the next frame the page may be gone, covered again or inactive, so all three are checked
    // again.
    VeradFrames::afterNextFrame(this, [self] {
        if (self && self->routeCurrent() && self->visibleNow()) self->load();
    });
}

// Fetches the post with its first page of comments, or with more the page after next_. One load
// runs at a time: a plain request made meanwhile is remembered in reloadPending_ and run at the
// end, while a second request for more is dropped.
QCoro::Task<void> CircleDetailPage::load(bool more)
{
    // Returning before seenGeneration_ is updated matters: a change that arrives while the page is
    // covered stays unseen, and routesChanged() picks it up on return.
    if (!routeCurrent() || !visibleNow()) co_return;
    if (loading_) {
        if (!more) reloadPending_ = true;
        co_return;
    }
    reloadPending_ = false;
    const std::uint64_t generation = ++generation_;
    // Taken before the request, so content that changes while the answer is on its way shows up as
    // a difference afterwards.
    seenGeneration_ = std::int64_t(social_.contentGeneration());
    loading_ = true;
    error_.reset();
    refresh();
    QPointer<CircleDetailPage> self(this);
    SocialController& social = social_;
    // Copied into the coroutine because the members are gone if the page is destroyed while a
    // request runs.
    const QString postId = postId_;
    const std::optional<QString> activity = activityId_;
    const std::optional<QString> before = more ? next_ : std::nullopt;
    // True while this load is the newest, no reload is waiting and the page is still on top. It is
    // also handed to readCircleEvents, so it must cope with a destroyed page itself.
    const auto current = [self, generation] {
        return self && self->generation_ == generation && !self->reloadPending_ && self->routeCurrent();
    };
    std::exception_ptr failure;
    try {
        auto starting = social.start();
        const bool started = co_await std::move(starting);
        if (!started || !social.circlesEnabled()) throw StateError("Circles unavailable");
        QueryParameters query;
        if (before) query.push_back({QStringLiteral("before"), *before});
        auto asking = social.get(QStringLiteral("/social/posts/") + postId, std::move(query));
        const Json answer = co_await std::move(asking);
        if (self && self->generation_ == generation && self->visibleNow()) {
            const Json* post = jsonMember(answer, "post");
            // post_ must be an object, as send() calls value() on it, which throws for other JSON
            // types.
            if (!post || !post->is_object()) throw FormatError("Invalid post response");
            const std::vector<Json> replies = socialItems(answer.value("replies", Json()));
            self->post_ = *post;
            // Only a request for more keeps the comments already held. A plain load replaces them,
            // so with 40 shown, an answer of 20 leaves 20 and the next_ that belongs to them.
            self->comments_ = more ? socialMerge(self->comments_, replies) : replies;
            const Json* next = jsonMember(answer, "next");
            self->next_ = next && !next->is_null() ? std::optional<QString>(socialIdText(*next)) : std::nullopt;
            // If 7 was recorded above and the counter is now 8, this answer may already be old. It
            // is still shown, but another load follows.
            if (std::int64_t(social.contentGeneration()) != self->seenGeneration_) self->reloadPending_ = true;
            self->rebuildList();
            // Events are marked as read only after the post was drawn, and not when a reload is
            // waiting; the follow-up load then does it. The check is repeated below because the
            // first call can suspend.
            if (current()) {
                if (activity) {
                    auto reading = social.readEvent(*activity);
                    co_await std::move(reading);
                }
                if (current()) {
                    auto marking = social.readCircleEvents(current, postId);
                    co_await std::move(marking);
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A superseded load leaves without touching loading_ or error_, which now belong to whoever
    // raised generation_. This comes before the failure handling, so an outdated failure is not
    // shown.
    if (!self || self->generation_ != generation) co_return;
    if (failure && self->visibleNow()) {
        // Lost access removes the post and comments from the page. After any other failure the
        // earlier content stays visible below the error.
        if (socialAccessRevoked(failure)) {
            self->post_.reset();
            self->comments_.clear();
            self->rebuildList();
        }
        self->error_ = circleText(social.appState(), QStringLiteral("unavailable"));
    }
    self->loading_ = false;
    // loading_ must already be false here, or the nested load() would only set reloadPending_
    // again and return. refresh() runs first because that load() may return at once when the page
    // is covered, and the progress bar has to be hidden then too.
    if (self->reloadPending_ && self->visibleNow()) {
        self->reloadPending_ = false;
        self->refresh();
        auto again = self->load();
        co_await std::move(again);
        co_return;
    }
    self->refresh();
}

// Answers each controller signal: drops the content when social is inactive, loads when the
// content counter moved, and otherwise only refreshes.
void CircleDetailPage::changed()
{
    if (!visibleNow()) {
        // Makes a running load discard its answer. That load then no longer resets loading_, so it
        // is done here.
        ++generation_;
        post_.reset();
        comments_.clear();
        loading_ = false;
        reloadPending_ = false;
        rebuildList();
        refresh();
        return;
    }
    if (std::int64_t(social_.contentGeneration()) != seenGeneration_) load();
    else refresh();
}

// At most one of replyTo_ and editTarget_ is set; this method and editComment() each clear the
// other's target.
void CircleDetailPage::replyTo(const Json& comment)
{
    replyTo_ = comment;
    editTarget_.reset();
    operationId_.reset();
    refresh();
    field_->setFocus(Qt::OtherFocusReason);
}

// Only the comment's author can edit it; the post's owner may delete it but not change it. The
// comment's text replaces whatever was typed in the field.
void CircleDetailPage::editComment(const Json& comment)
{
    const Json* author = jsonMember(comment, "author_id");
    if (!author || socialIdText(*author) != userId()) return;
    editTarget_ = comment;
    replyTo_.reset();
    field_->setText(detailTextOf(comment, "body"));
    operationId_.reset();
    refresh();
    field_->setFocus(Qt::OtherFocusReason);
}

// The comment's author and the post's author may delete. With a post by user 5 and a comment by
// user 9, both 5 and 9 may, and 7 may not. Without a signed-in user the answer is false, so an
// empty id is never compared.
bool CircleDetailPage::canDelete(const Json& comment) const
{
    const QString me = userId();
    if (me.isEmpty()) return false;
    const Json* author = jsonMember(comment, "author_id");
    const Json* owner = post_ ? jsonMember(*post_, "author_id") : nullptr;
    return (author && socialIdText(*author) == me) || (owner && socialIdText(*owner) == me);
}

// Takes the comment by value, because the row and comments_ it came from can be replaced while the
// confirmation is open. Comments are deleted through the same path as posts.
QCoro::Task<void> CircleDetailPage::deleteComment(Json comment)
{
    if (!canDelete(comment)) co_return;
    QPointer<CircleDetailPage> self(this);
    SocialController& social = social_;
    try {
        auto asking = socialConfirm(this, social, circleText(social.appState(), QStringLiteral("delete_confirm")));
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !self) co_return;
        auto deleting = social.del(QStringLiteral("/social/posts/") + detailIdOf(comment));
        co_await std::move(deleting);
        if (!self) co_return;
        auto reloading = self->load();
        co_await std::move(reloading);
    } catch (...) {
        if (self) socialError(self, social.appState().clock(), std::current_exception());
    }
}

// Sends a new comment, a reply or an edit, depending on the target. The whole body is built before
// the first co_await, so it does not change with later taps.
QCoro::Task<void> CircleDetailPage::send()
{
    const QString text = field_->text().trimmed();
    if (sending_ || text.isEmpty() || !post_ || !visibleNow()) co_return;
    sending_ = true;
    // An id left from a failed attempt is used again, so sending the same text twice counts as one
    // operation.
    if (!operationId_) operationId_ = social_.socialOperation();
    refresh();
    Json body = Json::object();
    QString path;
    // An edit carries the revision it started from, or null if the comment has none, and goes to
    // the comment's own path. Everything else is a new post in the space of post_.
    if (editTarget_) {
        const Json* revision = jsonMember(*editTarget_, "revision");
        body["revision"] = revision ? *revision : Json();
        path = QStringLiteral("/social/posts/") + detailIdOf(*editTarget_) + QStringLiteral("/edit");
    } else {
        path = QStringLiteral("/social/spaces/") + socialIdText(post_->value("space_id", Json())) + QStringLiteral("/posts");
    }
    body["operation_id"] = operationId_->toStdString();
    body["kind"] = "reply";
    // The parent is the page's post even when another comment is being answered; that comment is
    // named only by reply_to_id.
    body["parent_id"] = post_->value("id", Json());
    if (replyTo_) body["reply_to_id"] = replyTo_->value("id", Json());
    // A reply starts with whom it answers: for author Ann and the text "thanks", the body is the
    // reply_to text followed by " Ann: thanks". An edit gets no prefix, as the field was filled
    // with the stored body, which already includes one.
    QString said = text;
    if (replyTo_ && !editTarget_)
        said = circleText(social_.appState(), QStringLiteral("reply_to")) + QLatin1Char(' ') + detailAuthorName(*replyTo_) +
               QStringLiteral(": ") + text;
    body["body"] = said.toStdString();
    QPointer<CircleDetailPage> self(this);
    SocialController& social = social_;
    std::exception_ptr failure;
    Json answer;
    try {
        auto sending = social.post(path, std::move(body));
        answer = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    self->sending_ = false;
    // The text, the target and the operation id stay in place after a failure, so pressing send
    // again repeats the same request.
    if (failure) {
        if (self->visibleNow()) socialError(self, social.appState().clock(), failure);
        self->refresh();
        co_return;
    }
    self->field_->blockSignals(true);
    self->field_->clear();
    self->field_->blockSignals(false);
    self->editTarget_.reset();
    self->operationId_.reset();
    if (self->visibleNow()) {
        self->replyTo_.reset();
        const Json* comment = jsonMember(answer, "post");
        const Json* state = comment ? jsonMember(*comment, "state") : nullptr;
        // Only a comment the server reports as published is shown right away; with any other state
        // nothing is added here.
        if (comment && comment->is_object() && state && state->is_string() && state->get<std::string>() == "published") {
            const QString id = detailIdOf(*comment);
            // An edit answers with a comment that is already listed, and a load may have brought a
            // new one in. With ids 3 and 4 listed, an answer with id 4 adds nothing.
            const bool known = std::any_of(self->comments_.begin(), self->comments_.end(),
                                           [&](const Json& c) { return detailIdOf(c) == id; });
            if (!known && self->post_) {
                self->comments_.push_back(*comment);
                self->post_ = socialConfirmedComment(*self->post_, *comment);
                self->rebuildList();
            }
        }
    }
    self->refresh();
    auto reloading = self->load();
    co_await std::move(reloading);
}

// Replaces all comment rows and the button for more, but keeps the card and hands it the new post.
// Without a post it stops after removing the card, so no rows or button remain.
void CircleDetailPage::rebuildList()
{
    for (QWidget* row : rows_) retireWidget(row);
    rows_.clear();
    QWidget* more = more_;
    retireWidget(more);
    more_ = nullptr;
    QWidget* list = list_->parentWidget();
    if (!post_) {
        delete card_;
        card_ = nullptr;
        return;
    }
    if (!card_) {
        card_ = new CirclePostView(social_, *post_, false, list);
        card_->setObjectName(QStringLiteral("circle-post-") + postId_);
        card_->onComment = [this] { field_->setFocus(Qt::OtherFocusReason); };
        card_->onChanged = [this] { load(); };
        const QString owner = detailTextOf(*post_, "author_id");
        card_->onAuthor = [this, owner] { openCircleOwnerFeed(this, social_, owner); };
        // The progress bar is at index 0 and an error item, if present, at 1, so the card goes to
        // 1 or 2.
        list_->insertWidget(list_->indexOf(progress_) + (errorItem_ ? 2 : 1), card_);
    } else {
        card_->setPost(*post_);
    }
    // On a first build without an error the card is at 1, three comments take 2 to 4 and the
    // button for more takes 5, ahead of the stretch.
    int at = list_->indexOf(card_) + 1;
    const AppState& state = social_.appState();
    for (const Json& comment : comments_) {
        auto* row = new CirclePressable(state.clock(), list);
        row->setObjectName(QStringLiteral("circle-comment-") + detailIdOf(comment));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(10);
        const Json* author = jsonMember(comment, "author");
        const Json none = Json::object();
        // An author that is missing or not an object is read as an empty one, so the avatar falls
        // back to preset 0.
        const Json& who = author && author->is_object() ? *author : none;
        auto* avatar = new UserAvatar(detailAuthorName(comment), 36, kAvatarIconColor,
                                      socialSmallInteger(who, "avatar_preset").value_or(0),
                                      socialTextMember(who, "avatar_image"), row);
        line->addWidget(avatar, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new SocialToneLabel(detailAuthorName(comment), &VeradTokens::ink, row);
        name->setTextFormat(Qt::PlainText);
        name->setFont(veradPlainFont(14, 600));
        texts->addWidget(name);
        texts->addWidget(new SocialTranslatedText(social_, comment, row));
        texts->addWidget(new SocialEditedMarker(social_, comment, row));
        auto* date = new SocialToneLabel(socialDate(detailTextOf(comment, "created_at")), &VeradTokens::inkMuted, row);
        date->setFont(veradPlainFont(11, 400));
        texts->addWidget(date);
        line->addLayout(texts, 1);
        if (canDelete(comment)) {
            auto* remove = new VeradCircleButton(VeradGlyph::close, circleText(state, QStringLiteral("delete")),
                                                 VeradCircleButton::Kind::quiet, row);
            remove->setObjectName(QStringLiteral("circle-comment-delete-") + detailIdOf(comment));
            remove->setToolTip(remove->accessibleName());
            connect(remove, &QAbstractButton::clicked, this, [this, comment] { deleteComment(comment); });
            line->addWidget(remove, 0, Qt::AlignTop);
        }
        row->setAccessibleName(detailAuthorName(comment) + QStringLiteral(": ") + detailTextOf(comment, "body"));
        // The handlers hold their own copy of the comment, since comments_ can be replaced while
        // the row still exists.
        row->onTap = [this, comment] { replyTo(comment); };
        const Json* authorId = jsonMember(comment, "author_id");
        if (authorId && socialIdText(*authorId) == userId()) row->onLongPress = [this, comment] { editComment(comment); };
        else row->onLongPress = [] {};
        list_->insertWidget(at++, row);
        rows_.push_back(row);
    }
    if (next_) {
        more_ = new QPushButton(social_.text(QStringLiteral("more")), list);
        VeradStyle::applyTo(more_);
        more_->setFlat(true);
        more_->setObjectName(QStringLiteral("circle-detail-more"));
        connect(more_, &QPushButton::clicked, this, [this] { load(true); });
        list_->insertWidget(at, more_, 0, Qt::AlignHCenter);
    }
}

// Brings everything except the card and rows in line with the current state. It sends no requests,
// so it can be called after any change of state.
void CircleDetailPage::refresh()
{
    const bool shown = visibleNow();
    body_->setVisible(shown);
    progress_->setVisible(loading_);
    // The error item is built anew on each call, so its text and its presence follow error_.
    retireWidget(errorItem_);
    if (error_) {
        QWidget* list = list_->parentWidget();
        errorItem_ = new QWidget(list);
        errorItem_->setObjectName(QStringLiteral("circle-detail-error"));
        auto* column = new QVBoxLayout(errorItem_);
        auto* text = new SocialToneLabel(*error_, &VeradTokens::danger, errorItem_);
        text->setObjectName(QStringLiteral("circle-detail-error-text"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto* retry = new QPushButton(social_.text(QStringLiteral("retry")), errorItem_);
        VeradStyle::applyTo(retry);
        retry->setObjectName(QStringLiteral("circle-detail-retry"));
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        column->addWidget(retry, 0, Qt::AlignHCenter);
        // Index 1 is directly below the progress bar; a card already there moves down to 2.
        list_->insertWidget(1, errorItem_);
    }
    if (more_) more_->setEnabled(!loading_);
    // Comparing an empty optional with 0 using != gives true, so a post without a usable
    // comments_enabled still shows the box. Only an explicit 0, or having no post, hides it.
    const bool boxShown = post_ && socialSmallInteger(*post_, "comments_enabled") != 0;
    box_->setVisible(boxShown);
    const AppState& state = social_.appState();
    QString target;
    if (editTarget_) target = social_.text(QStringLiteral("edit"));
    else if (replyTo_) target = circleText(state, QStringLiteral("reply_to")) + QLatin1Char(' ') + detailAuthorName(*replyTo_);
    targetText_->setText(target);
    targetRow_->setVisible(!target.isEmpty());
    targetClose_->setAccessibleName(editTarget_ ? state.t().call(QStringLiteral("cancel")) : social_.text(QStringLiteral("cancel")));
    targetClose_->setToolTip(targetClose_->accessibleName());
    // An edit cannot be cancelled while it is being saved. A reply's target can, because send()
    // has already put it into the request.
    targetClose_->setEnabled(!(editTarget_ && sending_));
    // send() clears the field on success, so anything typed while it waits would be lost.
    field_->setEnabled(!sending_);
    sendButton_->setEnabled(!sending_);
}

// Pushes the page and finishes when the navigator's push task does, ignoring that task's result.
QCoro::Task<void> openCircleDetail(QWidget* context, SocialController& social, QString postId,
                                   std::optional<QString> activityId)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    // Inside a coroutine this exception is kept in the returned task and reaches the caller when
    // the task is awaited.
    if (!navigator) throw StateError("No navigator to show the post on");
    // postId is copied rather than moved because the route name below still needs it.
    auto* page = new CircleDetailPage(social, postId, std::move(activityId));
    auto pushed = navigator->pushPage(page, QStringLiteral("kavos-post:") + postId);
    (void)co_await std::move(pushed);
}

} // namespace kavo
