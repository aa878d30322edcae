/*
 * Draws the card from one shown post, either the loaded one or an override laid over it after a
 * like or a sent comment, and runs its requests as coroutines. rebuild() throws the content widget
 * away and makes it anew, but carries the attachment grid and the inline comment box over, while
 * refreshActions() touches only the like and comment buttons. A like fills the override first,
 * asks the server next and goes back to the earlier state on failure. The menu leads from
 * menuEntries() through the sheet to runMenu(). The coroutines hold a QPointer to the card and
 * test it after a wait before using the card again, since it may be deleted meanwhile.
 */
#include "social/circle_post_view.h"

#include "model/json_values.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "social/circle_audience.h"
#include "social/circle_composer.h"
#include "social/circle_post_data.h"
#include "social/circle_pressable.h"
#include "social/social_attachment.h"
#include "social/social_controller.h"
#include "social/social_edited_marker.h"
#include "social/social_failures.h"
#include "social/social_inline_comment.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "texts/list_join.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo {
namespace {

// A missing member reads as an empty string, so callers can join it into names and labels without
// a test.
QString postTextOf(const Json& item, const char* key) { return socialTextMember(item, key).value_or(QString()); }

// Any exception ends in an empty list, so one malformed member cannot stop the card from being
// built and callers test only for emptiness.
std::vector<Json> listOf(const Json& post, const char* key)
{
    try {
        return socialItems(post.value(key, Json()));
    } catch (...) {
        // A member that is no list of objects shows as none.
        return {};
    }
}

QString postAuthorName(const Json& item)
{
    const Json* author = jsonMember(item, "author");
    return author ? postTextOf(*author, "display_name") : QString();
}

// The author's avatar as a button (it opens the author's moments).
class AvatarButton final : public VeradPaintedButton {
public:
    AvatarButton(const Json& post, QWidget* parent) : VeradPaintedButton(parent, 0.96)
    {
        const Json* author = jsonMember(post, "author");
        const Json none = Json::object();
        // A missing or non-object author is read as an empty object: the name becomes empty and
        // the preset 0. The reference may point at the local object, which therefore has to live
        // as long as it does.
        const Json& who = author && author->is_object() ? *author : none;
        const QString name = postTextOf(who, "display_name");
        avatar_ = new UserAvatar(name, 42, kAvatarIconColor, socialSmallInteger(who, "avatar_preset").value_or(0),
                                 socialTextMember(who, "avatar_image"), this);
        // The avatar covers nearly the whole button; without this it would take the clicks meant
        // for the button beneath.
        avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A 42 px avatar at (1, 1) in a 44 px button leaves one pixel free on each side, and the
        // ring's ellipse in paintButton() is inset by the same pixel. The three sizes belong
        // together.
        avatar_->move(1, 1);
        setFixedSize(44, 44);
        setAccessibleName(name);
    }

protected:
    void paintButton(QPainter& painter) override
    {
        QPainterPath shape;
        shape.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        paintFocusRing(painter, shape);
    }

private:
    UserAvatar* avatar_;
};

// The attachments laid out for the width they get; tiles are made again when their size changes.
class AttachmentGrid final : public QWidget {
public:
    AttachmentGrid(SocialController& social, std::vector<Json> attachments, QWidget* parent)
        : QWidget(parent), social_(social), attachments_(std::move(attachments))
    {
        setObjectName(QStringLiteral("circle-attachments"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The height depends on the column count and tile size, which both follow from the width,
        // so the layout has to ask for it through heightForWidth().
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        const CircleGridLayout grid = circleAttachmentGrid(int(attachments_.size()), width);
        // Rounds up to whole rows: 5 attachments in 3 columns give (5 + 2) / 3 = 2 rows.
        const int rows = (int(attachments_.size()) + grid.columns - 1) / grid.columns;
        // The gaps lie only between rows: 2 rows of tiles 100 px high need 2 × 100 + 4 = 204. The
        // max keeps an empty list at 0 instead of −4. The 4 must match the gap used in
        // resizeEvent().
        return int(rows * grid.tile.height() + std::max(0, rows - 1) * 4);
    }
    // Before a layout has given the grid a width, 320 px is assumed, with the height that belongs
    // to it.
    [[nodiscard]] QSize sizeHint() const override { return QSize(320, heightForWidth(320)); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const CircleGridLayout grid = circleAttachmentGrid(int(attachments_.size()), width());
        const QSize tile = grid.tile.toSize();
        // The comparison uses the size rounded to whole pixels, so a resize that leaves it equal
        // keeps the tiles with what they have loaded. A tile gets its size in its constructor,
        // which is why a new size means new tiles.
        if (tile != tileSize_) {
            qDeleteAll(tiles_);
            // Cleared together with the deletion, as the placing loop below runs on every resize
            // and would otherwise follow dangling pointers.
            tiles_.clear();
            tileSize_ = tile;
            // With no room yet, no tiles are made; the empty size is remembered, so the first real
            // size differs from it and makes them.
            if (!tile.isEmpty())
                for (const Json& attachment : attachments_) {
                    auto* made = new SocialAttachment(social_, attachment, tile, this);
                    // Children added to a widget that is already visible stay hidden until shown.
                    made->show();
                    tiles_.push_back(made);
                }
        }
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            // Places row by row: with 3 columns, index 4 lands in column 1, row 1, which for 100
            // px tiles is at (104, 104).
            const int column = int(i) % grid.columns;
            const int row = int(i) / grid.columns;
            const QSizeF at = grid.tile;
            // A file tile may be narrower than its cell but is still placed by the full cell
            // width, so the columns stay aligned.
            const double width = tiles_[i]->kind() == u"file" ? std::min<double>(at.width(), SocialAttachment::fileTileWidth)
                                                              : at.width();
            tiles_[i]->setGeometry(QRectF(column * (at.width() + 4), row * (at.height() + 4), width, at.height()).toRect());
        }
    }

private:
    SocialController& social_;
    std::vector<Json> attachments_;
    std::vector<SocialAttachment*> tiles_;
    QSize tileSize_;
};

// The heart is drawn in an 18 × 18 logical square; at a ratio of 2 the pixmap has 36 × 36 device
// pixels and the path coordinates stay the same.
QIcon heartIcon(bool filled, QRgb color, double ratio)
{
    QPixmap pixmap(QSize(18, 18) * ratio);
    // Set before the painter is opened, so that it scales the drawing by the ratio.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents; the clear background has to be put there first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    // Starts at the lower tip, goes up the left side to the dip at (9, 5.2) and down the right.
    // The halves mirror each other around x = 9, so a point x on one side is 18 − x on the other
    // (2.5 and 15.5); change both together.
    heart.moveTo(9, 15.5);
    heart.cubicTo(2, 10.5, 1.5, 7, 2.5, 5);
    heart.cubicTo(3.8, 2.4, 7.5, 2.2, 9, 5.2);
    heart.cubicTo(10.5, 2.2, 14.2, 2.4, 15.5, 5);
    heart.cubicTo(16.5, 7, 16, 10.5, 9, 15.5);
    heart.closeSubpath();
    if (filled) painter.fillPath(heart, QColor::fromRgba(color));
    else {
        painter.setPen(QPen(QColor::fromRgba(color), 1.6));
        painter.drawPath(heart);
    }
    return QIcon(pixmap);
}

// Makes only the bare button; its text and icon come from refreshActions(), which rebuild() calls
// at the end.
QPushButton* actionButton(const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    VeradStyle::applyTo(button);
    button->setObjectName(key);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

CirclePostView::CirclePostView(SocialController& social, Json post, bool inlineComments, QWidget* parent)
    : QWidget(parent), social_(social), post_(std::move(post)), inlineComments_(inlineComments)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 12, 12, 12);
    column_->setSpacing(4);
    // Comes last because rebuild() inserts the content into column_.
    rebuild();
}

// False without a signed-in user or an author id. It reads the loaded post, not the override, so
// an optimistic change cannot alter whose post this is.
bool CirclePostView::ownPost() const
{
    const std::optional<UserAccount>& user = social_.appState().session().user;
    const Json* author = jsonMember(post_, "author_id");
    return user && author && socialIdText(*author) == user->id;
}

void CirclePostView::setPost(Json post)
{
    // Compared before the move below replaces the old post. Two posts that both lack an id count
    // as the same.
    const bool samePost = postTextOf(post, "id") == postTextOf(post_, "id");
    post_ = std::move(post);
    // After a successful like the override stays until this call drops it, so the confirmed state
    // remains visible while the page loads. During a running like of the same post it is kept, or
    // the heart would jump back.
    if (!samePost || !busy_) override_.reset();
    rebuild();
}

// Serves both the sheet and the check in runMenu(), so an entry that is not offered for the post
// is not run either.
QStringList CirclePostView::menuEntries() const
{
    if (!ownPost()) return {QStringLiteral("report")};
    return {QStringLiteral("audience"), QStringLiteral("edit"), QStringLiteral("delete")};
}

void CirclePostView::rebuild()
{
    const Json& post = shownPost();
    const QString id = postTextOf(post, "id");
    const AppState& state = social_.appState();
    // The old content stays alive until the new one is complete, because the attachment grid still
    // hangs in it and has to be moved out first.
    QWidget* previous = content_;
    content_ = new QWidget(this);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* avatar = new AvatarButton(post, content_);
    avatar->setObjectName(QStringLiteral("circle-author-") + id);
    connect(avatar, &QAbstractButton::clicked, this, [this] {
        // Looked up at the click: the callbacks are public members that can only be set after the
        // constructor has already built these buttons.
        if (onAuthor) onAuthor();
    });
    row->addWidget(avatar, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    row->addLayout(right, 1);

    auto* top = new QHBoxLayout;
    auto* name = new SocialToneLabel(postAuthorName(post), &VeradTokens::ink, content_);
    name->setObjectName(QStringLiteral("circle-author-name-") + id);
    // Names and texts written by users are shown literally; the label would otherwise detect and
    // render markup in them.
    name->setTextFormat(Qt::PlainText);
    name->setFont(veradPlainFont(15, 600));
    top->addWidget(name, 1);
    auto* menu = new VeradCircleButton(VeradGlyph::more, social_.text(QStringLiteral("more")),
                                       VeradCircleButton::Kind::quiet, content_);
    menu->setObjectName(QStringLiteral("circle-post-menu-") + id);
    menu->setToolTip(menu->accessibleName());
    connect(menu, &QAbstractButton::clicked, this, [this] { openMenu(); });
    top->addWidget(menu);
    right->addLayout(top);

    const Json* body = jsonMember(post, "body");
    // An absent, non-text or empty body adds no widget, so no empty line is left above the
    // attachments.
    if (body && body->is_string() && !body->get<std::string>().empty())
        right->addWidget(new SocialTranslatedText(social_, post, content_));

    std::vector<Json> attachments = listOf(post, "attachments");
    // Copied before the attachments are moved into the new grid, since the copy is what the next
    // rebuild compares with.
    const Json attachmentList(attachments);
    if (!grid_ || !sameJsonValue(attachmentList, gridAttachments_)) {
        // Also reached without a grid, where deleting null does nothing. A post with no
        // attachments leaves grid_ null and comes through here on each rebuild.
        delete grid_;
        grid_ = attachments.empty() ? nullptr : new AttachmentGrid(social_, std::move(attachments), content_);
        gridAttachments_ = attachmentList;
    } else {
        // Moves the grid out of the old content, whose deletion below would otherwise destroy it.
        grid_->setParent(content_);
    }
    if (grid_) {
        right->addWidget(grid_);
        // Changing the parent hides a widget, so a kept grid has to be shown again.
        grid_->show();
    }

    QString info = socialDate(postTextOf(post, jsonMember(post, "published_at") ? "published_at" : "created_at"));
    if (ownPost()) {
        // One's own post without a visibility member is labelled as for friends.
        const QString visibility = socialTextMember(post, "visibility").value_or(QStringLiteral("friends"));
        // The separator appears only after a date, so a line with the audience alone does not
        // begin with a dot.
        info += (info.isEmpty() ? QString() : QStringLiteral(" · ")) + circleText(state, visibility);
    }
    auto* infoLine = new SocialToneLabel(info, &VeradTokens::inkMuted, content_);
    infoLine->setObjectName(QStringLiteral("circle-post-info-") + id);
    infoLine->setTextFormat(Qt::PlainText);
    infoLine->setFont(veradPlainFont(12, 400));
    right->addWidget(infoLine);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(4);
    like_ = actionButton(QStringLiteral("circle-like-") + id, content_);
    connect(like_, &QAbstractButton::clicked, this, [this] { react(); });
    actions->addWidget(like_);
    comment_ = nullptr;
    // Only an explicit 0 turns comments off: an empty optional is unequal to 0, so a post without
    // the flag gets the button. The inline box further down follows the same test.
    if (socialSmallInteger(post, "comments_enabled") != 0) {
        comment_ = actionButton(QStringLiteral("circle-comment-button-") + id, content_);
        connect(comment_, &QAbstractButton::clicked, this, [this] {
            // With the inline box the comment is written in place; otherwise the owner of the card
            // decides through onComment.
            if (inlineComments_ && inline_) inline_->open();
            else if (onComment) onComment();
        });
        actions->addWidget(comment_);
    }
    actions->addStretch(1);
    right->addLayout(actions);

    // The earlier previews belong to the old content; buildPreviews() leaves this null when there
    // is nothing to show.
    previews_ = nullptr;
    buildPreviews();
    if (previews_) right->addWidget(previews_);
    // Inserted at index 0 to stay above the inline box, which remains in the column between
    // rebuilds.
    column_->insertWidget(0, content_);
    // Takes the old buttons, labels and previews with it. By now like_, comment_, previews_ and
    // grid_ all refer to the new content.
    delete previous;

    const bool boxWanted = inlineComments_ && socialSmallInteger(post, "comments_enabled") != 0;
    // The box is a child of the card and not of content_, so a rebuild does not replace it while
    // someone is writing.
    if (boxWanted && !inline_) {
        inline_ = new SocialInlineComment(
            social_, post,
            [this](const Json& comment) {
                // Starts from the shown post rather than the loaded one, so that a like held only
                // in the override is part of what is passed on. The card is redrawn before the
                // owner hears of the change.
                override_ = socialConfirmedComment(shownPost(), comment);
                rebuild();
                if (onChanged) onChanged();
            },
            circleText(state, QStringLiteral("comment")), this);
        // 54 = 44 px of avatar button + 10 px of row spacing, which lines the box up with the text
        // column.
        inline_->setContentsMargins(54, 0, 0, 0);
        column_->addWidget(inline_);
    } else if (!boxWanted && inline_) {
        delete inline_;
        inline_ = nullptr;
    }
    if (inline_) inline_->setPost(post);
    // Tab order: the card's controls, then its comment box.
    setTabOrder(avatar, menu);
    // The like and comment buttons were just made without text or icon and get them here.
    refreshActions();
}

// Called by rebuild() while the new content_ is being filled. Comments are listed only where the
// inline box is in use, as their taps lead into it; likes are shown in both cases.
void CirclePostView::buildPreviews()
{
    const Json& post = shownPost();
    const std::vector<Json> likes = listOf(post, "likes_preview");
    const std::vector<Json> comments = inlineComments_ ? listOf(post, "comments_preview") : std::vector<Json>{};
    if (likes.empty() && comments.empty()) return;
    previews_ = new QWidget(content_);
    previews_->setObjectName(QStringLiteral("circle-previews-") + postTextOf(post, "id"));
    previews_->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(previews_);
    list->setContentsMargins(10, 8, 10, 8);
    list->setSpacing(4);
    if (!likes.empty()) {
        QStringList names;
        for (const Json& like : likes) names << postTextOf(like, "display_name");
        auto* line = new SocialToneLabel(QStringLiteral("♡ ") + joinedList(social_.appState().config().language(), names), &VeradTokens::inkSecondary,
                                         previews_);
        line->setObjectName(QStringLiteral("circle-likes-") + postTextOf(post, "id"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        list->addWidget(line);
    }
    const std::optional<UserAccount>& user = social_.appState().session().user;
    // Walks the list backwards, so its last entry becomes the top row: A, B, C is shown as C, B,
    // A.
    for (auto it = comments.rbegin(); it != comments.rend(); ++it) {
        // A copy, because the handlers below keep the comment beyond this loop and independent of
        // the post it came from.
        const Json comment = *it;
        auto* row = new CirclePressable(social_.appState().clock(), previews_);
        row->setObjectName(QStringLiteral("circle-preview-comment-") + postTextOf(comment, "id"));
        auto* rowColumn = new QVBoxLayout(row);
        rowColumn->setContentsMargins(4, 2, 4, 2);
        rowColumn->setSpacing(0);
        auto* text = new QHBoxLayout;
        text->setSpacing(0);
        auto* who = new SocialToneLabel(postAuthorName(comment) + QStringLiteral(": "), &VeradTokens::ink, row);
        who->setTextFormat(Qt::PlainText);
        who->setFont(veradPlainFont(13, 600));
        text->addWidget(who, 0, Qt::AlignTop);
        auto* said = new SocialToneLabel(postTextOf(comment, "body"), &VeradTokens::ink, row);
        said->setObjectName(QStringLiteral("circle-preview-body-") + postTextOf(comment, "id"));
        said->setTextFormat(Qt::PlainText);
        said->setWordWrap(true);
        said->setFont(veradPlainFont(13, 400));
        // Caps the text at three lines and 2 px to spare: a line spacing of 16 gives 50. Longer
        // text is cut off.
        said->setMaximumHeight(said->fontMetrics().lineSpacing() * 3 + 2);
        text->addWidget(said, 1);
        rowColumn->addLayout(text);
        rowColumn->addWidget(new SocialEditedMarker(social_, comment, row));
        // Name and text are separate labels; the row joins them so that assistive tools announce
        // one item.
        row->setAccessibleName(who->text() + said->text());
        row->onTap = [this, comment] {
            // Tested at the tap, since these rows are built before rebuild() creates or removes
            // the box.
            if (inline_) inline_->open(comment);
        };
        const Json* author = jsonMember(comment, "author_id");
        // Only the user's own comment opens for editing. The others get an empty handler rather
        // than none, because CirclePressable treats a missing one as a tap and a long press would
        // start a reply.
        if (user && author && socialIdText(*author) == user->id)
            row->onLongPress = [this, comment] {
                if (inline_) inline_->edit(comment);
            };
        else row->onLongPress = [] {};
        list->addWidget(row);
    }
}

// Updates the two buttons in place, so a like shows at once without rebuilding the card. Needs
// like_ to exist, which holds after the first rebuild().
void CirclePostView::refreshActions()
{
    const Json& post = shownPost();
    const AppState& state = social_.appState();
    const bool liked = socialLiked(post);
    QString label = circleText(state, liked ? QStringLiteral("unlike") : QStringLiteral("like"));
    // Without a like mark the label has no number, whereas the comment button shows 0 for a
    // missing reply count.
    if (const std::optional<std::int64_t> count = socialLikeCount(post)) label += QLatin1Char(' ') + QString::number(*count);
    like_->setText(label);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // The icon is a finished pixmap in the theme colour and pixel ratio of this moment; it changes
    // only when this method runs again.
    like_->setIcon(heartIcon(liked, liked ? tokens.danger : tokens.inkSecondary, devicePixelRatioF()));
    like_->setEnabled(!busy_);
    if (comment_) {
        comment_->setText(circleText(state, QStringLiteral("comment")) + QLatin1Char(' ') +
                          QString::number(socialCount(post, "reply_count")));
        comment_->setIcon(veradGlyphButtonIcon(VeradGlyph::chat, 18, tokens.inkSecondary, devicePixelRatioF()));
    }
}

QCoro::Task<void> CirclePostView::react()
{
    // The disabled button already stops clicks, but react() is public and can be called directly.
    // One mark request runs at a time.
    if (busy_) co_return;
    // A copy, since shownPost() may refer to the override that is replaced below, and the old
    // state is needed again if the request fails.
    const Json base = shownPost();
    const bool liked = socialLiked(base);
    // Set before the first wait, so a second call finds it, and before refreshActions(), which
    // disables the button by it.
    busy_ = true;
    // An unliked post with 4 likes shows 5 and a filled heart from here on, before the server has
    // answered.
    override_ = socialOptimisticMark(base, !liked);
    refreshActions();
    Json body = Json::object();
    body["kind"] = "like";
    body["enabled"] = !liked;
    QPointer<CirclePostView> self(this);
    SocialController& social = social_;
    std::exception_ptr failure;
    try {
        auto marking = social.post(QStringLiteral("/social/posts/") + postTextOf(base, "id") + QStringLiteral("/mark"), body);
        (void)co_await std::move(marking);
    } catch (...) {
        // Kept for later, so that success and failure both pass the test for a deleted card and
        // the reset of busy_ first.
        failure = std::current_exception();
    }
    if (!self) co_return;
    self->busy_ = false;
    if (failure) {
        // Returns to what was shown at the press, not to post_: an earlier change that lives only
        // in the override survives. The 5 of the example becomes 4 again.
        self->override_ = base;
        self->refreshActions();
        if (social.active()) socialError(self, social.appState().clock(), failure);
        co_return;
    }
    // Enables the button again; the override stays and keeps showing the new state.
    self->refreshActions();
    if (self->onChanged) self->onChanged();
}

QCoro::Task<void> CirclePostView::openMenu()
{
    std::vector<VeradSheetChoice> choices;
    const AppState& state = social_.appState();
    for (const QString& entry : menuEntries()) {
        const QString label = entry == u"report" ? social_.text(entry)
                              : entry == u"edit" ? social_.text(entry)
                                                 : circleText(state, entry);
        choices.push_back({QStringLiteral("circle-post-") + entry, label});
    }
    QPointer<CirclePostView> self(this);
    auto asking = showVeradSheet(this, social_.text(QStringLiteral("more")), std::move(choices),
                                 QStringLiteral("circle-post-menu-sheet"));
    const std::optional<QString> picked = co_await std::move(asking);
    // Nothing picked means the sheet was dismissed.
    if (!self || !picked) co_return;
    // Undoes the prefix given to the choices above: "circle-post-edit" without its first 12
    // characters is "edit". Both places have to use the same prefix.
    auto running = self->runMenu(picked->mid(int(QStringLiteral("circle-post-").size())));
    co_await std::move(running);
}

QCoro::Task<void> CirclePostView::runMenu(QString entry)
{
    // Checked anew, since the card may have received another post while the sheet was open.
    if (!menuEntries().contains(entry)) co_return;
    QPointer<CirclePostView> self(this);
    SocialController& social = social_;
    // A copy of the loaded post, so id, revision and audience stay those of one post even if
    // setPost() runs during a wait.
    const Json post = post_;
    const QString id = postTextOf(post, "id");
    const AppState& state = social.appState();
    try {
        if (entry == u"delete") {
            auto asking = socialConfirm(this, social, circleText(state, QStringLiteral("delete_confirm")));
            const bool confirmed = co_await std::move(asking);
            // Tested before the request is made: if the card vanished while the question was open,
            // nothing is deleted.
            if (!confirmed || !self) co_return;
            auto deleting = social.del(QStringLiteral("/social/posts/") + id);
            co_await std::move(deleting);
        } else if (entry == u"audience") {
            auto choosing = chooseCircleAudience(this, social, CircleAudience::fromPost(post));
            const std::optional<CircleAudience> chosen = co_await std::move(choosing);
            if (!chosen || !self) co_return;
            Json body = Json::object();
            const Json* revision = jsonMember(post, "revision");
            // The revision the user was looking at goes along with the change, as null if the post
            // has none.
            body["revision"] = revision ? *revision : Json();
            const Json audience = chosen->toJson();
            // The audience members are laid beside the revision at the top level of the body, not
            // nested under a key.
            for (auto it = audience.begin(); it != audience.end(); ++it) body[it.key()] = it.value();
            auto sending = social.post(QStringLiteral("/social/circles/posts/") + id + QStringLiteral("/visibility"), body);
            (void)co_await std::move(sending);
        } else if (entry == u"edit") {
            // The composer's result is not looked at, so onChanged runs after it closes whatever
            // it returned; only an exception prevents that.
            auto editing = openCircleComposer(this, social, post);
            (void)co_await std::move(editing);
        } else {
            const LocalText t = state.t();
            // Reached only for "report", the one entry left after the check at the top.
            auto* reason = new QLineEdit;
            reason->setObjectName(QStringLiteral("circle-report-reason"));
            reason->setMaxLength(1000);
            reason->setPlaceholderText(social.text(QStringLiteral("reason")));
            reason->setAccessibleName(social.text(QStringLiteral("reason")));
            // The reason is read after the dialog has ended, from this shared string, so it does
            // not matter whether the field still exists then.
            auto typed = std::make_shared<QString>();
            QObject::connect(reason, &QLineEdit::textChanged, reason, [typed](const QString& text) { *typed = text; });
            VeradConfirmOptions options;
            options.key = QStringLiteral("circle-report-dialog");
            options.footer = reason;
            auto asking = showVeradConfirmDialog(this, social.text(QStringLiteral("report")), QString(),
                                                 t.call(QStringLiteral("cancel")), t.call(QStringLiteral("confirm")), options);
            const bool confirmed = co_await std::move(asking);
            const QString text = typed->trimmed();
            // A reason of blanks alone counts as empty after trimming, and no report is sent.
            if (!confirmed || text.isEmpty() || !self) co_return;
            Json body = Json::object();
            body["reason"] = text.toStdString();
            auto sending = social.post(QStringLiteral("/social/posts/") + id + QStringLiteral("/report"), body);
            (void)co_await std::move(sending);
        }
    } catch (...) {
        // With the card gone or the controller inactive the error is dropped silently. Returning
        // here keeps onChanged for entries that went through.
        if (self && social.active()) socialError(self, social.appState().clock(), std::current_exception());
        co_return;
    }
    if (self && self->onChanged) self->onChanged();
}

} // namespace kavo
