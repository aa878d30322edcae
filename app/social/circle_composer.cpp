/*
 * Lets the user write a new circle post with files and an audience, or change the text of an
 * existing one, and sends it. Whether a post was passed in decides the form of the page: when
 * editing, no tiles, file buttons or audience row are built. Handlers change the state and call
 * refresh(), which derives texts and enabled states from it. publish() runs as a coroutine and
 * remembers its circle space, uploaded files and operation id, so a retry after a failure
 * continues where the last attempt stopped. Since the page can disappear at any wait, the
 * coroutines hold a guarded pointer and test it before touching members again.
 */
#include "social/circle_composer.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "media/chat_gallery_picker.h"
#include "media/external_media_access.h"
#include "media/image_decode_width.h"
#include "platform/image_picker.h"
#include "session/app_state.h"
#include "social/circle_post_data.h"
#include "social/circle_text_field.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "social/social_retire.h"
#include "verad/verad_buttons.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// Gives an empty text for a new post and for a post without a readable body, so edited() has
// something to compare with in both cases.
QString bodyOf(const std::optional<Json>& post)
{
    if (!post) return {};
    return socialTextMember(*post, "body").value_or(QString());
}

// Judges by the file name's extension alone; the file is not opened. Anything else is treated as a
// picture.
bool isVideoFile(const QString& path)
{
    const QString extension = socialExtension(QFileInfo(path).fileName());
    return extension == u".mp4" || extension == u".mov" || extension == u".webm";
}

// One picked file at 96 × 96: the picture decoded at the tile's pixels, or the play mark of a video.
class FileTile final : public QWidget {
public:
    // Reads the picture once, in the constructor, so painting does no file access. A video is not
    // decoded, and a decoded width of 0 means that no picture could be read.
    FileTile(const QString& path, QWidget* parent) : QWidget(parent), path_(path), video_(isVideoFile(path))
    {
        setObjectName(QStringLiteral("circle-composer-tile"));
        setFixedSize(CircleComposerPage::tileSide, CircleComposerPage::tileSide);
        if (!video_) {
            const int side = imageDecodeWidth(this, CircleComposerPage::tileSide);
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QSize full = reader.size();
            // Scales while decoding so that a large photo does not fill memory: with a side of
            // 192, a picture of 4000 × 3000 is read as 192 × 144. The 64-bit product can't
            // overflow, and the minimum of 1 saves very wide pictures: 20000 × 50 would otherwise
            // round to a height of 0. If the size is unknown, the picture is read unscaled.
            if (full.isValid() && !full.isEmpty())
                reader.setScaledSize(QSize(side, std::max(1, int(qint64(full.height()) * side / full.width()))));
            picture_ = reader.read();
            decodedWidth_ = picture_.isNull() ? 0 : picture_.width();
        }
        setProperty("video", video_);
        setProperty("decodedWidth", decodedWidth_);
    }
    [[nodiscard]] bool video() const { return video_; }
    [[nodiscard]] int decodedWidth() const { return decodedWidth_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.setClipPath(shape);
        if (video_) {
            painter.fillPath(shape, QColor::fromRgba(tokens.accentSoft ? tokens.accentSoft : tokens.accent));
            glyphAt(painter, VeradGlyph::play, 36, tokens.accent);
        } else if (!picture_.isNull()) {
            const QSizeF source = picture_.size();
            // The larger of the two ratios makes the picture cover the tile. For 192 × 144 in a
            // tile of 96 the ratios are 0.5 and 0.67, so it is drawn at 128 × 96, starting at x
            // -16; the clip path cuts off the overhang and rounds the corners.
            const double scale = std::max(width() / source.width(), height() / source.height());
            const QSizeF drawn = source * scale;
            painter.drawImage(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
                              picture_);
        } else {
            // A picture that can't be decoded still gets a visible tile, so the user can see the
            // file and remove it.
            painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
            glyphAt(painter, VeradGlyph::image, 32, tokens.inkMuted);
        }
    }

private:
    // The glyph centred in the tile.
    void glyphAt(QPainter& painter, VeradGlyph glyph, double side, QRgb color) const
    {
        painter.save();
        painter.translate((width() - side) / 2, (height() - side) / 2);
        paintVeradGlyph(painter, glyph, QSizeF(side, side), color, devicePixelRatioF());
        painter.restore();
    }

    QString path_;
    bool video_;
    QImage picture_;
    int decodedWidth_ = 0;
};

// The picker and the kind are taken by value, so they stay alive in the coroutine while the user
// is choosing. A camera closed without a photo gives an empty list, not an error; a kind other
// than "album" or "camera" throws, which choose() catches.
QCoro::Task<QStringList> pickFiles(std::shared_ptr<ImagePicker> picker, QWidget* parent, QString kind)
{
    QStringList files;
    if (kind == u"album") {
        auto picking = pickOriginalChatMedia(picker, parent);
        const QList<PickedMediaFile> picked = co_await std::move(picking);
        for (const PickedMediaFile& file : picked) files << file.path;
    } else if (kind == u"camera") {
        auto capturing = picker->capturePhoto(parent);
        const std::optional<PickedMediaFile> photo = co_await std::move(capturing);
        if (photo) files << photo->path;
    } else {
        throw StateError("No camera to record a video with");
    }
    co_return files;
}

} // namespace

CircleComposerPage::CircleComposerPage(SocialController& social, std::optional<Json> post, QWidget* parent)
    : QWidget(parent), social_(social), post_(std::move(post)), originalBody_(bodyOf(post_))
{
    setObjectName(QStringLiteral("circle-composer"));
    if (post_) audience_ = CircleAudience::fromPost(*post_);
    const AppState& state = social.appState();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    send_ = new QPushButton(circleText(state, QStringLiteral("publish")), this);
    VeradStyle::applyTo(send_);
    send_->setObjectName(QStringLiteral("send-circle-post"));
    connect(send_, &QPushButton::clicked, this, [this] { publish(); });
    column->addWidget(new VeradPageHeader(circleText(state, QStringLiteral("publish")), {send_},
                                          VeradPageHeader::tr("Back"), this));
    body_ = addSocialScrollBody(this, column);
    auto* list = static_cast<QVBoxLayout*>(body_->layout());
    list->setContentsMargins(16, 8, 16, 24);
    list->setSpacing(10);
    progress_ = new QProgressBar(body_);
    progress_->setObjectName(QStringLiteral("circle-composer-progress"));
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    list->addWidget(progress_);
    caption_ = new CircleTextField(5, 12, maxLength, body_);
    caption_->setObjectName(QStringLiteral("circle-caption"));
    caption_->setPlaceholderText(circleText(state, QStringLiteral("caption")));
    caption_->setAccessibleName(caption_->placeholderText());
    caption_->setFrameShape(QFrame::NoFrame);
    // The text is set before onEdited is assigned, so filling it in can't call refresh() while the
    // error line and other widgets are still missing.
    caption_->setText(originalBody_);
    // A changed text is another post: its attempt gets an id of its own.
    caption_->onEdited = [this] {
        operationId_.reset();
        refresh();
    };
    list->addWidget(caption_);
    auto* counter = new SocialToneLabel(QString(), &VeradTokens::inkMuted, body_);
    counter->setObjectName(QStringLiteral("circle-caption-counter"));
    counter->setAlignment(Qt::AlignRight);
    counter->setFont(veradPlainFont(12, 400));
    list->addWidget(counter);
    // An edit sends just the text and the revision, so files and audience can't be changed there.
    // tiles_ and audienceRow_ stay null, which rebuildTiles() and refresh() check for.
    if (!post_) {
        tiles_ = new QWidget(body_);
        tiles_->setObjectName(QStringLiteral("circle-composer-tiles"));
        list->addWidget(tiles_);
        // Wrapped two to a row, so the three fit a narrow window.
        auto* choices = new QGridLayout;
        choices->setSpacing(12);
        int choiceIndex = 0;
        const std::pair<const char*, VeradGlyph> kinds[] = {
            {"album", VeradGlyph::image}, {"camera", VeradGlyph::camera}, {"video", VeradGlyph::video}};
        for (const auto& [kind, glyph] : kinds) {
            auto* button = new QPushButton(circleText(state, QString::fromLatin1(kind)), body_);
            VeradStyle::applyTo(button);
            button->setObjectName(QStringLiteral("circle-choose-") + QString::fromLatin1(kind));
            button->setIcon(veradGlyphButtonIcon(glyph, 18, VeradThemeScope::tokensOf(this).accent, devicePixelRatioF()));
            const QString chosen = QString::fromLatin1(kind);
            connect(button, &QPushButton::clicked, this, [this, chosen] { choose(chosen); });
            // The index gives row and column: album at 0, 0, camera at 0, 1 and video at 1, 0. The
            // stretch on column 2 takes the spare width, so the buttons stay together on the left.
            choices->addWidget(button, choiceIndex / 2, choiceIndex % 2);
            ++choiceIndex;
            choices_.push_back(button);
        }
        choices->setColumnStretch(2, 1);
        list->addLayout(choices);
        auto* line = new QFrame(body_);
        line->setFrameShape(QFrame::HLine);
        line->setObjectName(QStringLiteral("circle-composer-divider"));
        list->addWidget(line);
        audienceRow_ = new QPushButton(body_);
        VeradStyle::applyTo(audienceRow_);
        audienceRow_->setFlat(true);
        audienceRow_->setObjectName(QStringLiteral("circle-visibility"));
        connect(audienceRow_, &QPushButton::clicked, this, [this] {
            // The page is passed as a parameter, not captured: parameters are copied into the
            // coroutine, while the captures of this temporary lambda would be gone after the first
            // wait.
            [](QPointer<CircleComposerPage> self) -> QCoro::Task<void> {
                auto choosing = chooseCircleAudience(self, self->social_, self->audience_);
                const std::optional<CircleAudience> chosen = co_await std::move(choosing);
                // The composer may have been closed while the audience page was open, and an empty
                // choice means that the user went back, which leaves the audience unchanged.
                if (self && chosen) self->setAudience(*chosen);
            }(this);
        });
        list->addWidget(audienceRow_);
    }
    errorLine_ = new SocialToneLabel(QString(), &VeradTokens::danger, body_);
    errorLine_->setObjectName(QStringLiteral("circle-composer-error"));
    errorLine_->setWordWrap(true);
    list->addWidget(errorLine_);
    list->addSpacing(16);
    auto* note = new SocialToneLabel(circleText(state, QStringLiteral("privacy")), &VeradTokens::inkMuted, body_);
    note->setObjectName(QStringLiteral("circle-composer-privacy"));
    note->setWordWrap(true);
    note->setFont(veradPlainFont(12, 400));
    list->addWidget(note);
    list->addStretch(1);
    // Lets decideBack() answer when the page is about to be left, so unsent work is not lost
    // without a question.
    new VeradPopScope(this, [this]() -> QCoro::Task<bool> { return decideBack(); });
    // The keyboard that comes to the page goes to its text: typing writes, and Esc leaves from there.
    setFocusProxy(caption_);
    connect(&social_, &SocialController::changed, this, [this] { refresh(); });
    rebuildTiles();
    refresh();
}

CircleComposerPage::~CircleComposerPage() = default;

bool CircleComposerPage::visibleNow() const { return social_.active(); }

// A changed audience alone does not count as work to protect, so leaving then asks nothing.
bool CircleComposerPage::edited() const { return caption_->text() != originalBody_ || !attachments_.isEmpty(); }

// A file that is already attached is skipped. If nothing new remains, the operation id is kept,
// since the post is still the same one.
void CircleComposerPage::addFiles(const QStringList& files)
{
    bool added = false;
    for (const QString& file : files) {
        if (attachments_.contains(file)) continue;
        attachments_ << file;
        added = true;
    }
    if (!added) return;
    operationId_.reset();
    rebuildTiles();
    refresh();
}

void CircleComposerPage::removeFile(const QString& file)
{
    // During publishing the list must stay as it was sent. The upload record is left alone, so a
    // file removed and added again needs no second upload.
    if (publishing_ || !attachments_.removeOne(file)) return;
    operationId_.reset();
    rebuildTiles();
    refresh();
}

void CircleComposerPage::setAudience(const CircleAudience& audience)
{
    if (audience == audience_) return;
    audience_ = audience;
    // A narrower audience must never be answered with an earlier attempt's wider post.
    operationId_.reset();
    refresh();
}

void CircleComposerPage::rebuildTiles()
{
    if (!tiles_) return;
    // A click on a remove button leads here through removeFile(), while that button is still
    // handling its signal; the old holders therefore go to retireWidget() instead of a plain
    // delete.
    for (QWidget* old : tiles_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) retireWidget(old);
    // A widget keeps its first layout and ignores a second one, so the old grid must go before the
    // new one is made.
    delete tiles_->layout();
    auto* flow = new QGridLayout(tiles_);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    const int perRow = 4;
    int index = 0;
    for (const QString& file : attachments_) {
        auto* holder = new QWidget(tiles_);
        holder->setFixedSize(tileSide, tileSide);
        auto* tile = new FileTile(file, holder);
        tile->setProperty("file", file);
        auto* remove = new VeradCircleButton(VeradGlyph::close, social_.text(QStringLiteral("remove")),
                                             VeradCircleButton::Kind::filled, holder);
        remove->setObjectName(QStringLiteral("circle-composer-remove"));
        remove->setToolTip(remove->accessibleName());
        remove->setFixedSize(28, 28);
        // A button of 28 placed 30 before the right edge and 2 from the top leaves the same gap of
        // 2 on both sides.
        remove->move(tileSide - 30, 2);
        remove->setEnabled(!publishing_);
        connect(remove, &QAbstractButton::clicked, this, [this, file] { removeFile(file); });
        // Four tiles to a row: the fifth file, index 4, starts the second row at 1, 0. The stretch
        // on the unused column after them keeps short rows to the left.
        flow->addWidget(holder, index / perRow, index % perRow);
        ++index;
    }
    flow->setColumnStretch(perRow, 1);
    tiles_->setVisible(!attachments_.isEmpty());
}

// Safe to repeat, since it changes widgets and not the page's state. An inactive controller hides
// the whole body, and publishing locks text, files and audience so that they can't differ from
// what is being sent.
void CircleComposerPage::refresh()
{
    const bool shown = visibleNow();
    const AppState& state = social_.appState();
    send_->setEnabled(shown && !publishing_ && !picking_);
    body_->setVisible(shown);
    progress_->setVisible(publishing_);
    // A range of 0 to 0 is Qt's busy bar, used when there are no files to count. Otherwise the bar
    // counts files: after two of five uploads it shows 2 of 5.
    if (attachments_.isEmpty()) progress_->setRange(0, 0);
    else {
        progress_->setRange(0, int(attachments_.size()));
        progress_->setValue(uploadedCount_);
    }
    caption_->setEnabled(!publishing_);
    if (auto* counter = body_->findChild<QLabel*>(QStringLiteral("circle-caption-counter")))
        counter->setText(QStringLiteral("%1/%2").arg(caption_->text().size()).arg(maxLength));
    for (QPushButton* choice : choices_) choice->setEnabled(!publishing_ && !picking_);
    if (audienceRow_) {
        QString subtitle = circleText(state, audience_.visibility);
        // The number of people appears only when ids are present, so "friends" and "only_me" show
        // the mode alone.
        if (!audience_.audienceIds.isEmpty()) subtitle += QStringLiteral(" · ") + QString::number(audience_.audienceIds.size());
        audienceRow_->setText(circleText(state, QStringLiteral("audience")) + QStringLiteral("\n") + subtitle);
        audienceRow_->setAccessibleName(circleText(state, QStringLiteral("audience")) + QStringLiteral(", ") + subtitle);
        audienceRow_->setProperty("subtitle", subtitle);
        audienceRow_->setIcon(veradGlyphButtonIcon(audience_.visibility == u"only_me" ? VeradGlyph::lock : VeradGlyph::people,
                                                   22, VeradThemeScope::tokensOf(this).inkSecondary, devicePixelRatioF()));
        audienceRow_->setEnabled(!publishing_);
    }
    for (auto* remove : findChildren<QAbstractButton*>(QStringLiteral("circle-composer-remove"))) remove->setEnabled(!publishing_);
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
}

QCoro::Task<void> CircleComposerPage::choose(QString kind)
{
    // Allows one picker at a time. Sending is disabled too while picking_ is set, so files can't
    // arrive in the middle of a post.
    if (publishing_ || picking_) co_return;
    picking_ = true;
    refresh();
    QPointer<CircleComposerPage> self(this);
    // Taken before the first wait, because the page's members can't be reached once it is gone.
    // The controller itself must outlive the coroutine.
    SocialController& social = social_;
    AppState& state = social.appState();
    try {
        // Kept as a local so that the function and its captures live in the coroutine's frame
        // until the picking is over.
        std::function<QCoro::Task<QStringList>()> pick = [self, kind, picker = state.devices().imagePicker]() { return pickFiles(picker, self, kind); };
        auto picking = media::withExternalMediaAccess<QStringList>(state, pick);
        const QStringList files = co_await std::move(picking);
        // Files that arrive after the page was closed or hidden are dropped without a message;
        // failures are treated the same way below.
        if (self && self->visibleNow()) self->addFiles(files);
    } catch (...) {
        if (self && self->visibleNow()) socialError(self, state.clock(), std::current_exception());
    }
    if (!self) co_return;
    // Reached after success and failure alike; without it the file buttons and the send button
    // would stay disabled.
    self->picking_ = false;
    self->refresh();
}

// Takes one of two paths, an edit in a single request or a new post in steps: circle space,
// uploads, then the post itself. Both end in the same cleanup after the try block.
QCoro::Task<void> CircleComposerPage::publish()
{
    if (publishing_ || !visibleNow()) co_return;
    const QString text = caption_->text().trimmed();
    if (text.isEmpty() && attachments_.isEmpty()) {
        // An empty text is allowed when an edited post has attachments of its own, so a photo's
        // caption can be deleted. A new post with nothing but blanks and no files is ignored
        // silently.
        bool keepsMedia = false;
        if (post_) {
            const Json* attached = jsonMember(*post_, "attachments");
            keepsMedia = attached && attached->is_array() && !attached->empty();
        }
        if (!keepsMedia) co_return;
    }
    caption_->clearFocus();
    publishing_ = true;
    error_.reset();
    refresh();
    QPointer<CircleComposerPage> self(this);
    SocialController& social = social_;
    std::exception_ptr failure;
    try {
        if (post_) {
            Json body = Json::object();
            const Json* revision = jsonMember(*post_, "revision");
            // Sends back the revision that the page was opened with, or null when the post has
            // none.
            body["revision"] = revision ? *revision : Json();
            body["body"] = text.toStdString();
            auto saving = social.post(QStringLiteral("/social/posts/") + socialIdText(post_->value("id", Json())) +
                                          QStringLiteral("/edit"),
                                      std::move(body));
            (void)co_await std::move(saving);
        } else {
            // The id survives a failed attempt, so pressing send again with the same content
            // repeats the same operation. Changing the text, files or audience resets it, and the
            // next attempt then gets a new id.
            if (!operationId_) operationId_ = social.socialOperation();
            const QString operation = *operationId_;
            // Asked for once per page; a retry reuses the stored space and goes straight to the
            // uploads.
            if (!space_) {
                auto asking = social.post(QStringLiteral("/social/circles"), Json::object());
                const Json answer = co_await std::move(asking);
                const Json* space = jsonMember(answer, "space");
                if (!space || !space->is_object()) throw FormatError("Invalid circle space");
                if (!self) co_return;
                self->space_ = *space;
            }
            const QString spaceId = socialIdText(self->space_->value("id", Json()));
            // A copy, so the loop and the attachment order below don't depend on the page's list
            // during the waits.
            const QStringList files = self->attachments_;
            for (const QString& file : files) {
                if (!self) co_return;
                // Skips what an earlier attempt has already uploaded: if the second of three files
                // fails, the retry starts with the second. The page is tested again after the
                // upload because it may have closed meanwhile.
                if (!self->uploaded_.contains(file)) {
                    auto uploading = social.upload(spaceId, file);
                    const QString mediaId = co_await std::move(uploading);
                    if (!self) co_return;
                    self->uploaded_.insert(file, mediaId);
                }
                self->uploadedCount_ = int(self->uploaded_.size());
                self->refresh();
            }
            Json body = Json::object();
            body["operation_id"] = operation.toStdString();
            body["kind"] = "post";
            body["body"] = text.toStdString();
            Json media = Json::array();
            // Follows the order in which the files were picked, not the order of the upload
            // record.
            for (const QString& file : files) media.push_back(self->uploaded_.value(file).toStdString());
            body["attachments"] = media;
            const Json audience = self->audience_.toJson();
            // Puts "visibility" and "audience_ids" directly into the body, beside the text, not in
            // an object of their own.
            for (auto it = audience.begin(); it != audience.end(); ++it) body[it.key()] = it.value();
            auto sending = social.post(QStringLiteral("/social/spaces/") + spaceId + QStringLiteral("/posts"), std::move(body));
            (void)co_await std::move(sending);
        }
    } catch (...) {
        // Kept for later, so that the test for a closed page and the reset of publishing_ are
        // written once for both outcomes.
        failure = std::current_exception();
    }
    if (!self) co_return;
    self->publishing_ = false;
    if (!failure) {
        // Set before the signal, because the text still differs from the original and decideBack()
        // would otherwise ask whether to discard a post that was just sent.
        self->leavingAllowed_ = true;
        self->refresh();
        // Nothing touches the page after this signal, since openCircleComposer() answers it by
        // popping the page.
        emit self->published();
        co_return;
    }
    if (self->visibleNow()) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& refusal) {
            // A refusal by the service is shown in its own words, other failures as a general
            // request to try again. The text and files stay in place for the next attempt.
            self->error_ = QString::fromStdString(refusal.message());
        } catch (...) {
            self->error_ = social.text(QStringLiteral("retry"));
        }
    }
    self->refresh();
}

// Decides in this order: a page that is released or unchanged may go, a page that is publishing
// must stay, and otherwise the user is asked. The answer is remembered in leavingAllowed_, so a
// second attempt to leave does not ask again.
QCoro::Task<bool> CircleComposerPage::decideBack()
{
    if (leavingAllowed_ || (!publishing_ && !edited())) co_return true;
    if (publishing_) co_return false;
    QPointer<CircleComposerPage> self(this);
    auto asking = socialConfirm(this, social_, circleText(social_.appState(), QStringLiteral("discard")));
    const bool confirmed = co_await std::move(asking);
    // A page that vanished during the question counts as a refusal, so its members are not used.
    if (!self || !confirmed) co_return false;
    self->leavingAllowed_ = true;
    emit self->left();
    co_return true;
}

// Uses maybePop() and not pop(), so that the page's own check can still refuse; without a
// navigator it does nothing.
QCoro::Task<void> CircleComposerPage::back()
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (!navigator) co_return;
    auto popping = navigator->maybePop();
    (void)co_await std::move(popping);
}

// Answers true after a successful publish or edit and false after going back, so the caller knows
// whether there is something new to show.
QCoro::Task<bool> openCircleComposer(QWidget* context, SocialController& social, std::optional<Json> post)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    if (!navigator) throw StateError("No navigator to show the composer on");
    auto* page = new CircleComposerPage(social, std::move(post));
    QObject::connect(page, &CircleComposerPage::published, page, [navigator] { navigator->pop(QVariant(true)); });
    auto pushed = navigator->pushPage(page, QStringLiteral("circle-composer"));
    const VeradNavigator::Result result = co_await std::move(pushed);
    co_return result && result->toBool();
}

} // namespace kavo
