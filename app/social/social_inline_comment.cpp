/*
 * Writes a comment under a post, as a new reply, a reply to another comment or an edit of the
 * user's own, and merges a confirmed comment into the post's JSON. open() and edit() choose the
 * target, send() posts it and hands the server's comment to the onSent callback. The members hold
 * the state, and refresh() derives what the widgets show from it, so each change of state ends
 * there. Two guards protect a running send: the operation id ties retries to one write, and the
 * access generation discards an answer that comes after the content was hidden.
 */
#include "social/social_inline_comment.h"

#include "base/errors.h"
#include "session/app_state.h"
#include "social/circle_text_field.h"
#include "social/social_controller.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_frames.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Empty for a missing item and for one without an id, so two absent targets compare as equal.
QString idOf(const std::optional<Json>& item)
{
    if (!item) return {};
    const Json* id = jsonMember(*item, "id");
    return id ? socialIdText(*id) : QString();
}

QString authorName(const Json& comment)
{
    const Json* author = jsonMember(comment, "author");
    const Json* name = author ? jsonMember(*author, "display_name") : nullptr;
    return name ? jsonString(*name).value_or(QString()) : QString();
}

std::vector<Json> previewsOf(const Json& post)
{
    try {
        return socialItems(post.value("comments_preview", Json()));
    } catch (...) {
        // Previews that are no list of comments count as none.
        return {};
    }
}

} // namespace

// Answers a changed copy of the post; a comment whose state is not "published" leaves the post as
// it was.
Json socialConfirmedComment(const Json& post, const Json& comment)
{
    const Json* state = jsonMember(comment, "state");
    if (!state || !state->is_string() || state->get<std::string>() != "published") return post;
    std::vector<Json> previews = previewsOf(post);
    const QString id = idOf(comment);
    Json next = post;
    for (Json& preview : previews) {
        // A comment already among the previews is replaced in its place, and the reply count
        // stays.
        if (idOf(preview) == id) {
            preview = comment;
            next["comments_preview"] = Json(previews);
            return next;
        }
    }
    const Json* count = jsonMember(post, "reply_count");
    std::int64_t replies = 0;
    if (count) {
        const std::optional<double> number = jsonDouble(*count);
        // The upper bound keeps the cast within 64 bits and leaves room for the added one. A
        // missing, negative or unreadable count is taken as 0, so the result is 1.
        if (number && *number > 0 && *number < 9.0e15) replies = std::int64_t(*number);
    }
    next["reply_count"] = replies + 1;
    previews.insert(previews.begin(), comment);
    // The newest comes first and three remain: d added to c, b, a gives d, c, b.
    if (previews.size() > 3) previews.resize(3);
    next["comments_preview"] = Json(previews);
    return next;
}

SocialInlineComment::SocialInlineComment(SocialController& social, Json post, std::function<void(const Json&)> onSent,
                                         QString hint, QWidget* parent)
    : QWidget(parent), social_(social), post_(std::move(post)), onSent_(std::move(onSent))
{
    const QString postId = idOf(post_);
    setObjectName(QStringLiteral("inline-comment-box-") + postId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(4);
    box_ = new QWidget(this);
    auto* boxColumn = new QVBoxLayout(box_);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(2);
    target_ = new SocialToneLabel(QString(), &VeradTokens::inkMuted, box_);
    // The line holds an author's display name, which must not be read as markup.
    target_->setTextFormat(Qt::PlainText);
    target_->setObjectName(QStringLiteral("inline-comment-target-") + postId);
    boxColumn->addWidget(target_);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    field_ = new CircleTextField(1, 4, maxLength, box_);
    field_->setObjectName(QStringLiteral("inline-comment-") + postId);
    field_->setPlaceholderText(hint);
    field_->setAccessibleName(hint);
    field_->onSubmit = [this] { send(); };
    // Another text is another write.
    field_->onEdited = [this] { operationId_.reset(); };
    row->addWidget(field_, 1);
    const LocalText t = social_.appState().t();
    sendButton_ = new VeradCircleButton(VeradGlyph::send, t.call(QStringLiteral("send")), VeradCircleButton::Kind::filled, box_);
    sendButton_->setObjectName(QStringLiteral("send-inline-comment-") + postId);
    sendButton_->setToolTip(sendButton_->accessibleName());
    connect(sendButton_, &QAbstractButton::clicked, this, [this] { send(); });
    row->addWidget(sendButton_, 0, Qt::AlignBottom);
    cancel_ = new VeradCircleButton(VeradGlyph::close, t.call(QStringLiteral("cancel")), VeradCircleButton::Kind::quiet, box_);
    cancel_->setObjectName(QStringLiteral("cancel-inline-comment-") + postId);
    cancel_->setToolTip(cancel_->accessibleName());
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        field_->clearFocus();
        // Cancelling only closes the box; the text and the operation id stay as they are.
        open_ = false;
        refresh();
    });
    row->addWidget(cancel_, 0, Qt::AlignBottom);
    boxColumn->addLayout(row);
    column->addWidget(box_);
    errorLine_ = new SocialToneLabel(QString(), &VeradTokens::danger, this);
    errorLine_->setObjectName(QStringLiteral("inline-comment-error-") + postId);
    noticeLine_ = new SocialToneLabel(QString(), &VeradTokens::inkMuted, this);
    noticeLine_->setObjectName(QStringLiteral("inline-comment-notice-") + postId);
    column->addWidget(errorLine_);
    column->addWidget(noticeLine_);
    connect(&social_, &SocialController::changed, this, [this] { accessChanged(); });
    refresh();
}

SocialInlineComment::~SocialInlineComment() { ++accessGeneration_; }

void SocialInlineComment::setPost(Json post) { post_ = std::move(post); }

// Stricter than what refresh() needs for showing: in the background the box stays visible, but
// nothing can be opened or sent.
bool SocialInlineComment::usable() const { return social_.active(); }

void SocialInlineComment::open(std::optional<Json> replyTo)
{
    if (!usable() || sending_) return;
    open_ = true;
    edited_.reset();
    // Must run before replyTo_ is replaced, as it compares the old target with the new. Going from
    // the post itself to comment 7 compares "" with "7" and drops the id; the same target keeps
    // it.
    if (idOf(replyTo) != idOf(replyTo_)) operationId_.reset();
    replyTo_ = std::move(replyTo);
    refresh();
    focusSoon();
}

void SocialInlineComment::edit(const Json& comment)
{
    if (!usable() || sending_) return;
    const std::optional<UserAccount>& user = social_.appState().session().user;
    const Json* author = jsonMember(comment, "author_id");
    // Only the signed-in user's own comment can be edited; for others the call does nothing.
    if (!user || !author || socialIdText(*author) != user->id) return;
    open_ = true;
    edited_ = comment;
    replyTo_.reset();
    const Json* body = jsonMember(comment, "body");
    field_->setText(body ? jsonString(*body).value_or(QString()) : QString());
    operationId_.reset();
    refresh();
    focusSoon();
}

void SocialInlineComment::focusSoon()
{
    QPointer<SocialInlineComment> self(this);
    // The field may have become visible only in the refresh just before, so the focus waits a
    // frame. By then the box may be closed or gone, hence the second look.
    VeradFrames::afterNextFrame(this, [self] {
        if (self && self->usable() && self->open_) self->field_->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<void> SocialInlineComment::send()
{
    const QString text = field_->text().trimmed();
    if (!usable() || sending_ || text.isEmpty()) co_return;
    // Remembered before waiting, to tell later whether the content was hidden in between.
    const std::uint64_t access = accessGeneration_;
    // An id left from a failed attempt is used again, so the retry counts as the same write and
    // not as a second comment.
    if (!operationId_) operationId_ = social_.socialOperation();
    sending_ = true;
    error_.reset();
    notice_.reset();
    refresh();
    Json body = Json::object();
    QString path;
    if (edited_) {
        const Json* revision = jsonMember(*edited_, "revision");
        body["revision"] = revision ? *revision : Json();
        path = QStringLiteral("/social/posts/") + idOf(edited_) + QStringLiteral("/edit");
    } else {
        const Json* space = jsonMember(post_, "space_id");
        path = QStringLiteral("/social/spaces/") + (space ? socialIdText(*space) : QString()) + QStringLiteral("/posts");
    }
    body["operation_id"] = operationId_->toStdString();
    body["kind"] = "reply";
    // The parent is the post even when answering a comment; that comment goes into "reply_to_id".
    body["parent_id"] = post_.value("id", Json());
    if (replyTo_) body["reply_to_id"] = replyTo_->value("id", Json());
    body["body"] = text.toStdString();
    QPointer<SocialInlineComment> self(this);
    SocialController& social = social_;
    std::optional<Json> comment;
    bool failed = false;
    try {
        auto sending = social.post(path, std::move(body));
        const Json answer = co_await std::move(sending);
        const Json* post = jsonMember(answer, "post");
        // An answer without a post object takes the same path as a failed request.
        if (!post || !post->is_object()) throw StateError("Invalid comment response");
        comment = *post;
    } catch (...) {
        failed = true;
    }
    // After a loss of access accessChanged() has already reset the fields and a newer send may be
    // running, so an outdated answer must not even clear sending_.
    if (!self || self->accessGeneration_ != access) co_return;
    self->sending_ = false;
    // Only in the background, not hidden: text, target and id stay for another attempt.
    if (!self->usable()) {
        self->refresh();
        co_return;
    }
    if (failed) {
        self->error_ = social.text(QStringLiteral("retry"));
        self->refresh();
        co_return;
    }
    if (self->onSent_) self->onSent_(*comment);
    // The callback may have destroyed this widget, so the pointer is checked again before its
    // fields are touched.
    if (!self) co_return;
    self->field_->blockSignals(true);
    self->field_->clear();
    self->field_->blockSignals(false);
    self->operationId_.reset();
    self->replyTo_.reset();
    self->edited_.reset();
    self->field_->clearFocus();
    self->open_ = false;
    const Json* state = jsonMember(*comment, "state");
    // The notice outlasts the closed box, because refresh() keeps the widget visible while one is
    // set.
    if (state && state->is_string() && state->get<std::string>() == "pending")
        self->notice_ = social.text(QStringLiteral("pending"));
    self->refresh();
}

void SocialInlineComment::accessChanged()
{
    if (!social_.contentVisible()) {
        // Outdates a running send. Its flag is cleared below because that send will no longer do
        // it, and the draft goes too, so that the next session does not see it.
        ++accessGeneration_;
        field_->blockSignals(true);
        field_->clear();
        field_->blockSignals(false);
        field_->clearFocus();
        operationId_.reset();
        replyTo_.reset();
        edited_.reset();
        error_.reset();
        notice_.reset();
        open_ = false;
        sending_ = false;
    }
    refresh();
}

void SocialInlineComment::refresh()
{
    const bool visible = social_.contentVisible();
    // A closed box can still leave an error or a notice to show, but hidden content hides those as
    // well.
    setVisible(visible && (open_ || error_ || notice_));
    box_->setVisible(open_);
    QString line;
    if (edited_) line = social_.text(QStringLiteral("edit"));
    else if (replyTo_) line = social_.text(QStringLiteral("reply")) + QLatin1Char(' ') + authorName(*replyTo_);
    target_->setText(line);
    target_->setVisible(!line.isEmpty());
    // Locked while sending, so that typing cannot change the text or drop the operation id of the
    // write under way.
    field_->setReadOnly(sending_);
    field_->setEnabled(visible);
    sendButton_->setEnabled(usable() && !sending_);
    sendButton_->setGlyph(sending_ ? VeradGlyph::hourglass : VeradGlyph::send);
    cancel_->setEnabled(!sending_);
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
    noticeLine_->setText(notice_.value_or(QString()));
    noticeLine_->setVisible(notice_.has_value());
}

} // namespace kavo
